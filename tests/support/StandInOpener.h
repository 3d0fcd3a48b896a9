#pragma once
// A stand-in for the desktop's opener (xdg-open), or another outside program by name, first on
// PATH while it lives: a shell script with the given body, started for real as the programs
// start the opener.
#include "platform/Launcher.h"
#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class StandInOpener {
public:
    explicit StandInOpener(const QByteArray& body, const QString& name = QStringLiteral("xdg-open"))
        : m_path(qgetenv("PATH"))
    {
        QFile f(m_bin.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    }
    ~StandInOpener() { qputenv("PATH", m_path); }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
};

// The real desktop's opener where it can open no folder: no display and no desktop named, no
// handler for folders in the user's data and a browser to fall back on that fails. It starts,
// and fails a moment later.
struct OpenerWithoutFolderHandler {
    TestEnv::EnvOverride display{"DISPLAY", QByteArray()}, wayland{"WAYLAND_DISPLAY", QByteArray()},
        desktop{"XDG_CURRENT_DESKTOP", QByteArray()}, browser{"BROWSER", "false"},
        data{"XDG_DATA_HOME", QFile::encodeName(TestEnv::makeDir(QStringLiteral("no-handlers")))};
};

// A desktop where no browser opens a web address: the real desktop's opener as above, and the
// second outside browser (x-www-browser) one that cannot start either, as without a display.
// Each names the address it was given on its error output.
struct DesktopWithoutBrowser {
    OpenerWithoutFolderHandler opener;
    StandInOpener browser{"echo \"x-www-browser: cannot open display to show $1\" >&2; exit 1",
                          QStringLiteral("x-www-browser")};
};

// Outside programs start for real; a program of the suite is only recorded, and starts as
// `starts` says. The launcher before it comes back when it ends.
class RecordedSuiteStarts final : public ProcessLauncher {
public:
    RecordedSuiteStarts() : m_before(&Launcher::instance()) { Launcher::setInstance(this); }
    ~RecordedSuiteStarts() override { Launcher::setInstance(m_before); }
    RecordedSuiteStarts(const RecordedSuiteStarts&) = delete;
    RecordedSuiteStarts& operator=(const RecordedSuiteStarts&) = delete;
    bool start(const QString& name, const QStringList&, Show) override
    {
        started << name;
        return starts;
    }
    bool startWatched(const QString& program, const QStringList& args, std::function<void(const Ending&)> ended) override
    {
        const bool on = ProcessLauncher::startWatched(program, args, [this, ended = std::move(ended)](const Ending& e) {
            if (ended)
                ended(e);
            ++m_endsTold;
        });
        m_watched += on ? 1 : 0;
        return on;
    }
    // An outside program was started, and every one started has ended and what its end brings
    // has been done (the next step of an opening, a box): the moment a caller that hears of an
    // opener's end has acted on it, however it acted.
    bool openersDone() const { return m_watched > 0 && m_endsTold == m_watched; }
    QStringList started;
    bool starts = true;

private:
    Launcher* m_before;
    int m_watched = 0;
    int m_endsTold = 0;
};
