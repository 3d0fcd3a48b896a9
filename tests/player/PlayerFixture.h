/*
 * Gives player tests a window surrounded by doubles for time, dialogs, launching and media.
 * Commands sent through the MciService instance pass the recorder, go on to DeviceMci and end at a
 * fake device made over the shared world. SetUp resets the store and installs the hooks but builds
 * no window, so a test can prepare its list and files before calling load().
 */
#pragma once
#include "player/mci/DeviceMci.h"
#include "player/window/MovieList.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "platform/TextFiles.h"
#include "tests/player/FakeMediaDevice.h"
#include "tests/player/RecordingMci.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

// Media files the fake device opens: a file of `bytes` bytes in the test's media folder.
inline QString mediaFile(const QString& name, int bytes = 1000)
{
    const QString dir = TestEnv::root() + QStringLiteral("/movies");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name;
    // WriteOnly truncates, so a second call with the same name replaces the content.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(bytes, 'm'));
    return path;
}

// A player window on the virtual clock with the dialog, launcher and media doubles.
class PlayerTest : public ::testing::Test {
protected:
    // Declaration order matters, as members are destroyed in reverse: the recorder goes before the
    // mci it forwards to, and the world outlives both.
    ScopedVirtualClock clock;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    FakeMediaDevice::World world;
    // Not owned: the device the factory made last, null until one is asked for.
    FakeMediaDevice* device = nullptr;
    DeviceMci mci{[this](quintptr) {
        auto d = std::make_unique<FakeMediaDevice>(world);
        device = d.get();
        return d;
    }};
    RecordingMci recorder{mci};
    std::unique_ptr<frmMoviePlayer> w;
    int ended = 0;
    QVector<QStringList> menus;      // enabled items of each menu shown

    void SetUp() override
    {
        TestEnv::resetStore();
        ProgramEnd::setHook([this] { ++ended; });
        frmMoviePlayer::setPopupHook([this](QMenu* m) { menus << enabledItems(m); });
    }
    void TearDown() override
    {
        // The window goes first, while the hooks are still in place; clearing them then keeps no
        // lambda pointing at a finished fixture.
        w.reset();
        frmMoviePlayer::setPopupHook({});
        ProgramEnd::setHook({});
    }
    static QStringList enabledItems(QMenu* m);

    void writeList(const QStringList& lines) { ASSERT_TRUE(TextFiles::writeLines(MovieList::file(), lines)); }
    void load()
    {
        w = std::make_unique<frmMoviePlayer>();
        w->Form_Load();
    }
    // Ticks of the position timers (at either pace) and one-shot timers.
    void tick(int times = 1) { clock->advance(int64_t(frmMoviePlayer::kIdleTickMs) * times); }
    QStringList deviceLog() const { return world.log; }
    bool playing() const { return device && device->isOpen() && device->mode() == MediaStatus::Mode::Playing; }
    QString openedFile() const
    {
        // Searched from the end for the latest open, which may be one the device refused; mid(5)
        // drops "open ".
        for (int i = int(world.log.size()) - 1; i >= 0; --i)
            if (world.log[i].startsWith(QLatin1String("open ")))
                return world.log[i].mid(5);
        return QString();
    }
};

#include <QAction>
#include <QMenu>
inline QStringList PlayerTest::enabledItems(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        // One level of submenu is followed. Its items are listed before its own name, and a
        // disabled submenu keeps its enabled items out.
        if (a->menu())
            for (QAction* s : a->menu()->actions())
                if (!s->isSeparator() && s->isEnabled() && a->isEnabled()) out << s->objectName();
        if (a->isEnabled()) out << a->objectName();
    }
    return out;
}
