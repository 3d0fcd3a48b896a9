#pragma once
#include "platform/ProgramEnd.h"
#include "assistant/AssistantTexts.h"
#include "assistant/StepTable.h"
#include "assistant/PictureBox.h"
#include "assistant/frmLightBar.h"
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"
#include <QLabel>
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"
#include "platform/Launcher.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnv.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

// A loaded assistant window on the virtual clock, with the dialog and launcher doubles.
class AssistantTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    std::unique_ptr<frmLightBar> w;
    int ended = 0;
    QStringList captions;
    QVector<int64_t> captionTimes;
    QVector<bool> stepButtonsAtCaption;   // Next usable when a step began?

    void SetUp() override
    {
        TestEnv::resetStore();
        w = std::make_unique<frmLightBar>();
        ProgramEnd::setHook([this] { ++ended; });
        QObject::connect(w.get(), &QWidget::windowTitleChanged, [this](const QString& t) {
            captions << t;
            captionTimes << now();
            stepButtonsAtCaption << w->btnFF->isEnabled();
        });
        w->Form_Load();
    }
    void TearDown() override
    {
        w.reset();
        ProgramEnd::setHook({});
    }

    int64_t now() { return clock->now(); }
    void advance(int64_t ms) { clock->advance(ms); }

    // A click as the user makes it: a disabled or hidden control gets none.
    static void click(QWidget* c)
    {
        if (!c->isEnabled() || c->isHidden()) return;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) b->click();
        else if (auto* l = qobject_cast<ClickLabel*>(c)) l->click();
    }
    // Play lies under Pause while the presentation plays.
    void clickPlay()
    {
        ASSERT_TRUE(w->btnPause->isHidden()) << "Pause covers Play";
        click(w->btnPlay);
    }
    // Runs fn from the event loop ms from now (inside whatever wait is running then).
    void at(int ms, std::function<void()> fn) { FormTimer::singleShot(ms, w.get(), std::move(fn)); }

    bool shown(const QString& name) const
    {
        QWidget* c = w->control(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c && !c->isHidden();
    }
    // Names of the shown step controls on panel `panel` (-1: all panels).
    QSet<QString> shownOn(int panel, const frmLightBar* f = nullptr) const
    {
        if (!f) f = w.get();
        QSet<QString> out;
        for (const QString& n : StepTable::controlsNamed()) {
            QWidget* c = f->control(n);
            if (!c || c->isHidden() || n.startsWith(QLatin1String("Picture2("))) continue;
            if (panel >= 0 && c->parentWidget() != static_cast<QWidget*>(f->Picture2[panel])) continue;
            if (!n.startsWith(QLatin1String("btn"))) out.insert(n);
        }
        return out;
    }
    QSet<QString> panelsShown(const frmLightBar* f = nullptr) const
    {
        if (!f) f = w.get();
        QSet<QString> out;
        for (int i = 0; i < 3; ++i)
            if (!f->Picture2[i]->isHidden()) out.insert(QStringLiteral("Picture2(%1)").arg(i));
        return out;
    }
    // Everything the steps change: panel controls, panels, label texts.
    QStringList stepState(const frmLightBar* f = nullptr) const
    {
        if (!f) f = w.get();
        QStringList s(shownOn(-1, f).values());
        s << panelsShown(f).values();
        s.sort();
        s << f->lblSteps[1]->text() << f->lblSteps[3]->text() << f->windowTitle();
        return s;
    }
    // What the user sees of the steps: the controls of the top panel, with label texts.
    QStringList onScreen() const
    {
        int top = 2;
        while (top > 0 && w->Picture2[top]->isHidden()) --top;
        QSet<QString> seen = shownOn(top);
        // Pictures at one place: the one above covers the one below.
        if (seen.contains("imgform(2)")) seen.remove("imgform(1)");
        if (seen.contains("imgButtonSmall(5)")) seen.remove("imgButtonSmall(4)");
        QStringList s;
        for (const QString& n : seen) {
            auto* l = qobject_cast<QLabel*>(w->control(n));
            s << (l ? n + "=" + l->text() : n);
        }
        s.sort();
        s << QStringLiteral("panel %1").arg(top) << w->windowTitle();
        return s;
    }
    // Waits out a command's pressed look and step.
    void settle() { advance(5000); }
    void nextTimes(int n)
    {
        for (int i = 0; i < n; ++i) {
            click(w->btnFF);
        }
    }
    int litLamps() const
    {
        int n = 0;
        for (auto* l : w->imgLightOn) n += !l->isHidden();
        return n;
    }
};

inline QString spaces(int n) { return AssistantTexts::blanks(n); }
