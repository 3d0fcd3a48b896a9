/*
 * Drives searches of the main window without a network: a fixture page is fed to the fake browser
 * and the outcome is read back from the window's list and tree. Setup stores its setting before
 * the window loads, then clears the dialogs so that a test sees only its own boxes.
 */
#pragma once
#include "tests/main/MainFixture.h"

#include "platform/Controls.h"
#include "platform/TextFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

// The main window loaded and grown in, over the fake browser, with a save folder and a
// page address; helpers to run a search over a fixture page.
class ScanTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        set(QStringLiteral("Tips"), QStringLiteral("1"));
        loadAndGrow();
        dialogs.clear();
        f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("save")));
    }

    // The cast is unchecked, so it holds only while the window's browser is the fake one.
    FakeBrowserView& web() { return *static_cast<FakeBrowserView*>(f().web); }

    static QString fixtureHtml(const QString& name)
    {
        // A file that cannot be opened fails the test but does not stop it; the page is then
        // empty.
        QFile file(QStringLiteral(TARVEK_SCAN_FIXTURES "/") + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    // Starts a search for `address` and lets the page `fixture` load completely.
    void search(const QString& address, const QString& fixture)
    {
        f().txtUrl->setText(address);
        // The click comes first, so the page arrives while the search is waiting for it.
        f().Image1_Click();
        web().setHtml(fixtureHtml(fixture));
        web().completeLoad();
    }

    QStringList found() const
    {
        QStringList out;
        for (int i = 0; i < frmSkin2::instance().lstFoundFiles->count(); ++i)
            out << frmSkin2::instance().lstFoundFiles->item(i)->text();
        return out;
    }

    // Gives captions with direct child counts, such as "Junk Web Images Found (2)".
    QStringList roots() const
    {
        QStringList out;
        const QTreeWidget* t = frmSkin2::instance().trv;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            out << t->topLevelItem(i)->text(0) + QStringLiteral(" (")
                    + QString::number(t->topLevelItem(i)->childCount()) + QLatin1Char(')');
        return out;
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        // The marker tells an unreadable file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    bool shown(const QWidget* w) const { return Controls::isShown(w); }

    static inline const QString kDir = QStringLiteral("http://gallery.test/dir/");
};
