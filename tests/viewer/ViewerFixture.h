#pragma once
#include "viewer/mainwindow/frm_main.h"
#include "viewer/startup/frm_loading.h"
#include "viewer/startup/frmStartup.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

// The viewer on the virtual clock with the dialog and launcher doubles, a clean settings
// store, and folders of small pictures made for each test.
class ViewerTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    int ended = 0;

    void SetUp() override
    {
        TestEnv::resetStore();
        ProgramEnd::setHook([this] { ++ended; });
    }
    void TearDown() override
    {
        frmStartup::release();
        frm_main::release();
        frm_loading::release();
        ProgramEnd::setHook({});
    }

    // A folder with a picture for every name that is a picture type Qt reads, an empty
    // file for every other name. Returned with its trailing "/".
    static QString folder(const QString& name, const QStringList& files)
    {
        const QString dir = TestEnv::makeDir(name);
        for (const QString& f : files) writeFile(QDir(dir).filePath(f));
        return dir + QLatin1Char('/');
    }
    static void writeFile(const QString& path)
    {
        const QString lower = path.toLower();
        const bool picture = lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".gif")) ||
                             lower.endsWith(QLatin1String(".bmp"));
        if (picture) {
            QImage img(40, 30, QImage::Format_RGB32);
            img.fill(QColor(30, 120, 200));
            ASSERT_TRUE(img.save(path, lower.endsWith(QLatin1String(".jpg")) ? "JPG" : lower.endsWith(QLatin1String(".gif")) ? "GIF" : "BMP"));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
    }
    static QStringList pictures(int n)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i) out << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        return out;
    }

    frm_main* main() { return frm_main::instance(); }
    QList<QMdiSubWindow*> children() { return main()->mdi()->subWindowList(); }
    template <typename T> QList<T*> childrenOf()
    {
        QList<T*> out;
        for (QMdiSubWindow* w : children())
            if (auto* t = qobject_cast<T*>(w->widget())) out << t;
        return out;
    }
    QStringList messageTitles() const { return dialogs.messageTitles(); }
    static QString setting(const QString& key) { return Settings::get(key); }
    // Lets deleteLater and close requests happen.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
