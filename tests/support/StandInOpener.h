#pragma once
// A stand-in for the desktop's opener (xdg-open), first on PATH while it lives: a shell script
// with the given body, started for real as the programs start the opener.
#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class StandInOpener {
public:
    explicit StandInOpener(const QByteArray& body) : m_path(qgetenv("PATH"))
    {
        QFile f(m_bin.filePath(QStringLiteral("xdg-open")));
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
