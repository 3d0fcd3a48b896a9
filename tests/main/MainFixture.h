#pragma once
#include "main/browser/frmIEspy.h"
#include "main/download/frmDownload.h"
#include "main/mainwindow/frmSkin2.h"
#include "platform/ProgramEnd.h"
#include "main/startup/frmGetSettings.h"
#include "main/startup/frmStartup.h"
#include "engines/scan/PageSnapshot.h"

#include "platform/BrowserView.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

// Reaches the main window's private members.
class frmSkin2Probe {
public:
    static int16_t indUnloading(const frmSkin2& f) { return f.indUnloading; }
    static int16_t indLabelColor(const frmSkin2& f) { return f.indLabelColor; }
    static int16_t indFindAll(const frmSkin2& f) { return f.indFindAll; }
    static int16_t indNoTimeOutQuestion(const frmSkin2& f) { return f.indNoTimeOutQuestion; }
    static int16_t& indQLogged(frmSkin2& f) { return f.indQLogged; }
    static int16_t indFindJunk(const frmSkin2& f) { return f.indFindJunk; }
    static int16_t indFindFullSize(const frmSkin2& f) { return f.indFindFullSize; }
    static int16_t indFindMovies(const frmSkin2& f) { return f.indFindMovies; }
    static int32_t varJunkFound(const frmSkin2& f) { return f.varJunkFound; }
};

// A clean store and folders, the test doubles, and an ending that is only counted.
class MainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ended = 0;
        TestEnv::resetStore();
        QDir(Paths::defaultSaveFolder()).removeRecursively();
        QDir(Paths::defaultFavoritesRoot()).removeRecursively();
        BrowserView::setFactory([](QWidget* p) { return new FakeBrowserView(p); });
        ProgramEnd::setHook([this] { ++ended; });
    }
    void TearDown() override
    {
        frmStartup::release();
        frmDownload::release();
        frmIEspy::release();
        frmGetSettings::release();
        frmSkin2::release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramEnd::setHook({});
        BrowserView::setFactory({});
    }

    static QString get(const QString& key) { return Settings::get(key, QStringLiteral("<none>")); }
    static void set(const QString& key, const QString& value) { Settings::set(key, value); }
    frmSkin2& f() { return frmSkin2::instance(); }
    QStringList titles() const { return dialogs.messageTitles(); }
    // Snapshots are answered in order: once one asked for now is, whatever a report of the page
    // set going before has run. False when it was not answered within `ms`.
    static bool snapshotAnswered(BrowserView* web, int ms)
    {
        bool answered = false;
        web->snapshot([&answered](const PageSnapshot&) { answered = true; });
        return QTest::qWaitFor([&answered] { return answered; }, ms);
    }
    // Loads the main window and lets the grow-in and its waits finish.
    void loadAndGrow()
    {
        f().Form_Load();
        clock->advance(2000);
    }

    ScopedVirtualClock clock;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    int ended = 0;
};
