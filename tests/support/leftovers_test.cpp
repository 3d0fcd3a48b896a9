// A test binary ended in the middle of a case while it holds an exFAT card through FUSE on a loop
// device, another program holding a folder's lock on the card, and a small disk mounted: however
// it ends, nothing of it is left a little later.
#include "tests/support/FolderLockHolder.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/Leftovers.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kHangMs = 120000;

// How the binary below ends, once it holds all: what the test tells it on its input, and who
// starts and ends it.
struct Ending {
    enum class By { Test, Shell, CTest };
    const char* name;
    const char* told; // "" tells nothing: the test kills it, or the shell that started it
    By by;
};
const Ending kEndings[] = {
    {"killed outright, alone", "", Ending::By::Test},
    {"ended by its own hang guard", "guard", Ending::By::Test},
    {"its starter killed outright", "", Ending::By::Shell},
    {"ended with its children by CTest at its bound", "wait", Ending::By::CTest},
};

QString lineMatching(QProcess& p, const QRegularExpression& pattern, QByteArray& said)
{
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            said += line;
            const auto m = pattern.match(QString::fromLocal8Bit(line.trimmed()));
            if (m.hasMatch())
                return m.captured(1);
        }
        if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(kHangMs))
            return {};
    }
}

std::string describe(const std::string& folder)
{
    std::string s;
    for (const Leftovers::Process& p : Leftovers::processes(folder))
        s += "\n  process " + std::to_string(p.pid) + " (" + p.name + ")";
    for (const std::string& m : Leftovers::mounts(folder))
        s += "\n  mount " + m;
    for (const std::string& l : Leftovers::loops(folder))
        s += "\n  loop device " + l;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0)
        s += "\n  folder " + folder;
    return s;
}

const char* const kHolding = "Leftovers.DISABLED_HoldsACardALockAndADiskUntilEnded";

} // namespace

TEST(Leftovers, NothingOfATestBinaryIsLeftHoweverItEnds)
{
    if (const QString why = FuseFolder::whyNotHere(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList args{QStringLiteral("--gtest_also_run_disabled_tests"),
                           QStringLiteral("--gtest_filter=") + QLatin1String(kHolding)};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARVEK_TEST_BOUND"));
    int n = 0;
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        if (ending.by == Ending::By::CTest) {
            // CTest's own end of a test at its bound: a second after the binary says it waits.
            const QString dir = TestEnv::makeDir(QStringLiteral("ctest-%1").arg(++n));
            QFile file(dir + QStringLiteral("/CTestTestfile.cmake"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("add_test([=[holding]=] \"" + QFile::encodeName(self) + "\" \"" + args[0].toUtf8() + "\" \""
                       + args[1].toUtf8() + "\")\n"
                       + "set_tests_properties([=[holding]=] PROPERTIES TIMEOUT 600 "
                         "TIMEOUT_AFTER_MATCH \"1;waiting for the bound\")\n");
            file.close();
            run.start(OutsidePrograms::path(QStringLiteral("ctest")),
                      {QStringLiteral("--test-dir"), dir, QStringLiteral("--verbose")});
        } else if (ending.by == Ending::By::Shell) {
            // A shell that waits for the binary, as xvfb-run does; the binary waits for the bound
            // at once and writes no more, so it does not end by a pipe the shell's end closes.
            run.start(OutsidePrograms::path(QStringLiteral("sh")),
                      {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" < /dev/null; :"), self, args[0], args[1]});
        } else {
            run.start(self, args);
        }
        QByteArray said;
        const QString ready = lineMatching(run, QRegularExpression(QStringLiteral("(?:^|: )(ready .*|cannot .*)$")), said);
        ASSERT_TRUE(ready.startsWith(QLatin1String("ready "))) << "the binary did not get ready:\n" << said.constData();
        const std::string folder = QFile::encodeName(ready.mid(6)).toStdString();

        // All is up: the card and the small disk mounted, the card's loop device, the lock's holder
        // and the card's FUSE daemon.
        EXPECT_GE(Leftovers::mounts(folder).size(), 2u) << describe(folder);
        EXPECT_EQ(Leftovers::loops(folder).size(), 1u) << describe(folder);
        EXPECT_GE(Leftovers::processes(folder).size(), 2u) << describe(folder);

        if (*ending.told) {
            run.write(QByteArray(ending.told) + '\n');
            run.closeWriteChannel();
        } else {
            if (ending.by == Ending::By::Shell) {
                ASSERT_FALSE(lineMatching(run, QRegularExpression(QStringLiteral("(waiting) for the bound")), said).isEmpty())
                    << said.constData();
            }
            ::kill(pid_t(run.processId()), SIGKILL);
        }
        ASSERT_TRUE(run.waitForFinished(kHangMs)) << "the binary was not ended:\n" << said.constData();
        said += run.readAll();
        EXPECT_TRUE(QTest::qWaitFor([&] { return describe(folder).empty(); }, kHangMs))
            << "left behind a while after the end:" << describe(folder) << "\nthe run said:\n" << said.constData();
    }
}

// The binary the test above starts and ends: it stands up a card with a lock held on it and a small
// disk, says "ready" with its folder, and waits for a word: "guard" starts a hang guard of a
// second, "wait" says it waits for the bound; meanwhile it is ended.
TEST(Leftovers, DISABLED_HoldsACardALockAndADiskUntilEnded)
{
    const QString base = TestEnv::makeDir(QStringLiteral("held"));
    const FuseFolder card(FuseFolder::Kind::ExFat, base);
    if (!card.mounted()) {
        std::printf("cannot mount the card: %s\n", qPrintable(card.whyNot()));
        FAIL();
    }
    const QString category = card.path() + QStringLiteral("/4");
    ASSERT_TRUE(QDir().mkpath(category));
    const FolderLockHolder holder(category);
    if (!holder.holds()) {
        std::printf("cannot hold the lock: %s\n", qPrintable(holder.whyNot()));
        FAIL();
    }
    const SmallDisk disk(TestEnv::makeDir(QStringLiteral("small")), 64 * 1024);
    std::printf("ready %s\n", QFile::encodeName(TestEnv::root()).constData());
    std::fflush(stdout);
    std::string word;
    std::getline(std::cin, word);
    if (word == "guard") {
        const HangGuard guard("a case the test ends by its guard", std::chrono::seconds(1));
        for (;;)
            ::pause();
    }
    std::printf("waiting for the bound\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
