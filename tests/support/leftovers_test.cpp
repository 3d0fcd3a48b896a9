// A test binary ended in the middle of a case while it holds an exFAT card through FUSE on a loop
// device, another program holding a folder's lock on the card, and a small disk mounted, or while
// it stands on a display with its window manager and its temporary folders: however it ends,
// nothing of it is left a little later. Started by a script that ends at once, under nohup or as a background job, it runs on to
// its result.
#include "platform/SoundPlayer.h"
#include "tests/support/FolderLockHolder.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/Leftovers.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
const char* const kWaiting = "Leftovers.DISABLED_WaitsForItsWordThenPasses";
const char* const kOnScreen = "Leftovers.DISABLED_StandsOnItsDisplayUntilEnded";
// Where the on-screen binary makes its folder outside its own.
const char* const kElsewhere = "TARVEK_TEST_ELSEWHERE";
// The file a program the on-screen binary starts writes "quit" into when it meets a quit signal.
const char* const kQuitWord = "TARVEK_TEST_QUIT_WORD";

// The arguments that run one of the cases below alone.
QStringList running(const char* test)
{
    return {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QLatin1String(test)};
}

// The environment of a binary started by the tests below: without the bound, which is this one's.
QProcessEnvironment withoutBound()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARVEK_TEST_BOUND"));
    return env;
}

// Whether the process `pid` is gone (or ended, not yet waited for by its new parent).
bool gone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

// "ready <folder> <pid>", as the cases below say it, read from `text`: the folder and the pid.
struct Ready {
    std::string folder;
    qint64 pid = 0;
};
Ready readyIn(const QByteArray& text)
{
    const auto m = QRegularExpression(QStringLiteral("(?:^|\\n)ready (.*) (\\d+)\\n")).match(QString::fromLocal8Bit(text));
    if (!m.hasMatch())
        return {};
    return {QFile::encodeName(m.captured(1)).toStdString(), m.captured(2).toLongLong()};
}

// The X servers a binary stands on and started, as it says them before "ready" (CTest puts the
// test's number before its lines): "displays <display> <server> ...".
std::vector<std::pair<int, qint64>> displaysIn(const QByteArray& text)
{
    std::vector<std::pair<int, qint64>> found;
    const auto m = QRegularExpression(QStringLiteral("(?:^|\\n)(?:\\d+: )?displays ([\\d ]+)\\n")).match(QString::fromLocal8Bit(text));
    const QStringList numbers = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        found.emplace_back(numbers[i].toInt(), numbers[i + 1].toLongLong());
    return found;
}

// What the X server `server` of display `display` left: the server itself, still running; its lock,
// where the lock still names it; the display's socket, where nobody listens on it. Empty when
// nothing.
std::string xLeftovers(int display, qint64 server)
{
    if (!gone(server))
        return "X server " + std::to_string(server) + " of :" + std::to_string(display) + " still running";
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display));
    if (lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == server)
        return lock.fileName().toStdString() + ", naming the server gone";
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(display);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket.constData(), size_t(socket.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused ? socket.toStdString() + ", nobody listening" : std::string();
}

// A second of silence as a wave file (16-bit mono at 8000 Hz) at `path`.
bool writeSilence(const QString& path)
{
    constexpr quint32 kRate = 8000, kBytes = kRate * 2;
    QByteArray wave;
    const auto word = [&wave](quint32 v, int size) {
        for (int i = 0; i < size; ++i)
            wave += char((v >> (8 * i)) & 0xff);
    };
    wave += "RIFF";
    word(36 + kBytes, 4);
    wave += "WAVEfmt ";
    word(16, 4);
    word(1, 2); // plain samples
    word(1, 2); // one channel
    word(kRate, 4);
    word(kRate * 2, 4);
    word(2, 2);
    word(16, 2);
    wave += "data";
    word(kBytes, 4);
    wave += QByteArray(int(kBytes), '\0');
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wave) == wave.size();
}

} // namespace

TEST(Leftovers, NothingOfATestBinaryIsLeftHoweverItEnds)
{
    if (const QString why = FuseFolder::whyNotHere(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList args = running(kHolding);
    const QProcessEnvironment env = withoutBound();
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

// A binary that a script starts and leaves, under nohup or as a background job, as docs/behaviour.md
// has it: the script ends while the binary runs a case, and the binary runs on to its result,
// then leaves nothing.
TEST(Leftovers, ATestBinaryLeftRunningByItsScriptFinishesWithItsResult)
{
    const QString nohup = OutsidePrograms::path(QStringLiteral("nohup"));
    struct Start {
        const char* name;
        QStringList before; // what the script puts before the binary
    };
    const Start starts[] = {{"under nohup, in the background", {nohup}}, {"as a background job", {}}};
    int n = 0;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        const QString log = TestEnv::makeDir(QStringLiteral("left-%1").arg(++n)) + QStringLiteral("/output");
        const auto said = [&log] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QProcess script;
        script.setProcessEnvironment(withoutBound());
        // "$0" is where the binary writes; the script says the binary's number and ends when told.
        script.start(OutsidePrograms::path(QStringLiteral("sh")),
                     QStringList{QStringLiteral("-c"), QStringLiteral("\"$@\" > \"$0\" 2>&1 & echo $!; read word"), log}
                         + start.before + QStringList{QCoreApplication::applicationFilePath()} + running(kWaiting));
        ASSERT_TRUE(script.waitForReadyRead(kHangMs)) << "the script said nothing";
        const qint64 pid = script.readLine().trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !readyIn(said()).folder.empty() || gone(pid); }, kHangMs));
        const Ready ready = readyIn(said());
        ASSERT_FALSE(ready.folder.empty()) << "the binary did not get ready; it said:\n" << said().constData();
        EXPECT_EQ(ready.pid, pid);
        // The script ends in the middle of the binary's case; the binary finishes it once told.
        script.write("end\n");
        ASSERT_TRUE(script.waitForFinished(kHangMs)) << "the script did not end";
        QFile word(QFile::decodeName(QByteArray::fromStdString(ready.folder)) + QStringLiteral("/go"));
        ASSERT_TRUE(word.open(QIODevice::WriteOnly));
        word.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone(pid); }, kHangMs)) << said().constData();
        EXPECT_TRUE(said().contains("[  PASSED  ] 1 test.")) << "no result:\n" << said().constData();
        EXPECT_TRUE(QTest::qWaitFor([&] { return describe(ready.folder).empty(); }, kHangMs))
            << "left behind:" << describe(ready.folder);
    }
}

// A binary on a display of its own (xvfb-run) with its window manager up, where XDG_RUNTIME_DIR is
// unset, makes temporary folders as tests do (its own, a stand-in opener's, a program's it starts,
// the toolkit's runtime folder and the sound library's) and one elsewhere, and starts an X server
// of its own and a program: killed outright, ended by its own hang guard, ended with xvfb-run by
// CTest at its bound, or passing, it leaves nothing in its private temporary folder, xvfb-run's own
// folder included, nor elsewhere, and neither X server leaves its lock or socket. Where it does not
// end by itself, what it started gets a quit signal before it is killed.
TEST(Leftovers, AnOnScreenTestBinaryLeavesNothingInTheTemporaryFolderHoweverItEnds)
{
    struct Ending {
        const char* name;
        const char* told; // "" tells nothing: the test kills it
        bool byCTest;
        bool quitSignal; // the watcher ends what the binary started
    };
    const Ending endings[] = {{"killed outright, alone", "", false, true},
                              {"ended by its own hang guard", "guard", false, true},
                              {"ended with xvfb-run by CTest at its bound", "wait", true, false},
                              {"passing", "pass", false, false}};
    const QString xvfbRun = OutsidePrograms::path(QStringLiteral("xvfb-run"));
    const QStringList onDisplay = QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                              QStringLiteral("-screen 0 640x480x24"),
                                              QCoreApplication::applicationFilePath()}
                                  + running(kOnScreen);
    int n = 0;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ++n;
        // Private to the user, as many systems give each user theirs.
        const QString temporary = TestEnv::makeDir(QStringLiteral("on-screen-%1").arg(n));
        ASSERT_TRUE(QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString elsewhere = TestEnv::makeDir(QStringLiteral("on-screen-elsewhere-%1").arg(n));
        const QString quitWord = TestEnv::makeDir(QStringLiteral("on-screen-word-%1").arg(n)) + QStringLiteral("/quit");
        QProcessEnvironment env = withoutBound();
        env.insert(QStringLiteral("TMPDIR"), temporary);
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(kElsewhere), elsewhere);
        env.insert(QString::fromLatin1(kQuitWord), quitWord);
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        if (ending.byCTest) {
            // CTest's own end of a test at its bound: a second after the binary says it waits.
            const QString dir = TestEnv::makeDir(QStringLiteral("on-screen-ctest-%1").arg(n));
            QFile file(dir + QStringLiteral("/CTestTestfile.cmake"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            QByteArray command = "\"" + QFile::encodeName(xvfbRun) + '"';
            for (const QString& arg : onDisplay)
                command += " \"" + QFile::encodeName(arg) + '"';
            file.write("add_test([=[on-screen]=] " + command + ")\n"
                       + "set_tests_properties([=[on-screen]=] PROPERTIES TIMEOUT 600 "
                         "TIMEOUT_AFTER_MATCH \"1;waiting for the bound\")\n");
            file.close();
            run.start(OutsidePrograms::path(QStringLiteral("ctest")),
                      {QStringLiteral("--test-dir"), dir, QStringLiteral("--verbose")});
        } else {
            run.start(xvfbRun, onDisplay);
        }
        QByteArray said;
        const QString ready = lineMatching(run, QRegularExpression(QStringLiteral("(?:^|: )(ready .*|cannot .*)$")), said);
        ASSERT_TRUE(ready.startsWith(QLatin1String("ready "))) << "the binary did not get ready:\n" << said.constData();
        const Ready binary = readyIn(ready.toLocal8Bit() + '\n');
        ASSERT_GT(binary.pid, 0) << ready.toStdString();
        const std::vector<std::pair<int, qint64>> displays = displaysIn(said);
        ASSERT_EQ(displays.size(), 2u) << "xvfb-run's display and the binary's own:\n" << said.constData();
        if (*ending.told) {
            run.write(QByteArray(ending.told) + '\n');
            run.closeWriteChannel();
        } else {
            ::kill(pid_t(binary.pid), SIGKILL);
        }
        ASSERT_TRUE(run.waitForFinished(kHangMs)) << "the binary was not ended:\n" << said.constData();
        said += run.readAll();
        if (QLatin1String(ending.told) == QLatin1String("pass")) {
            EXPECT_EQ(run.exitCode(), 0) << said.constData();
            EXPECT_TRUE(said.contains("[  PASSED  ] 1 test.")) << "no result:\n" << said.constData();
        }
        const auto left = [](const QString& folder) {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return left(temporary).isEmpty(); }, kHangMs))
            << "left in the temporary folder: " << left(temporary).join(QLatin1Char(' ')).toStdString()
            << "\nthe run said:\n" << said.constData();
        EXPECT_TRUE(QTest::qWaitFor([&] { return left(elsewhere).isEmpty(); }, kHangMs))
            << "left elsewhere: " << left(elsewhere).join(QLatin1Char(' ')).toStdString() << "\nthe run said:\n"
            << said.constData();
        for (const auto& [display, server] : displays)
            EXPECT_TRUE(QTest::qWaitFor([&] { return xLeftovers(display, server).empty(); }, kHangMs))
                << "left of X display :" << display << ": " << xLeftovers(display, server) << "\nthe run said:\n"
                << said.constData();
        if (ending.quitSignal) {
            const auto word = [&quitWord] {
                QFile f(quitWord);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return word() == "quit\n"; }, kHangMs))
                << "the binary's program met no quit signal before its end\nthe run said:\n" << said.constData();
        }
    }
}

// The binary the first test above starts: it says "ready" with its folder and its number, and
// passes once the file "go" is in its folder.
TEST(Leftovers, DISABLED_WaitsForItsWordThenPasses)
{
    const QString word = TestEnv::root() + QStringLiteral("/go");
    std::printf("ready %s %d\n", QFile::encodeName(TestEnv::root()).constData(), int(::getpid()));
    std::fflush(stdout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(word); }, kHangMs));
}

// The binary the test above starts: it starts its window manager and makes its temporary folders
// (one of them in the folder kElsewhere names), says "ready" with its folder and its number, and
// waits for a word: "guard" starts a hang guard of a second, "pass" passes, any other word or none
// says it waits for the bound; meanwhile it is ended.
TEST(Leftovers, DISABLED_StandsOnItsDisplayUntilEnded)
{
    const QString wm = TestX::startWindowManager();
    if (!wm.isEmpty()) {
        std::printf("cannot start the window manager: %s\n", qPrintable(wm));
        FAIL();
    }
    const QTemporaryDir own;
    const StandInOpener opener("exit 0");
    const QTemporaryDir outside(qEnvironmentVariable(kElsewhere) + QStringLiteral("/other-user-XXXXXX"));
    TestEnv::alsoTakeAway(outside.path());
    QByteArray made;
    const bool programMade = TestEnv::run(OutsidePrograms::path(QStringLiteral("mktemp")), {QStringLiteral("-d")}, kHangMs,
                                          {}, &made) == 0;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // A sound through the sound server's client, which finds no server here and plays it into
    // silence: once it has played, the client has looked for the server.
    const QString sound = TestEnv::root() + QStringLiteral("/sound.wav");
    SoundPlayer::setAudioOutput(QStringLiteral("pulse"));
    const bool played = writeSilence(sound) && SoundPlayer::instance().play(sound)
                        && QTest::qWaitFor([] { return SoundPlayer::instance().currentPath().isEmpty(); }, kHangMs);
    if (!own.isValid() || !outside.isValid() || !programMade || runtime.isEmpty() || !played) {
        std::printf("cannot make the temporary folders: %s %s %s %s %s\n", qPrintable(own.errorString()),
                    qPrintable(outside.errorString()), made.constData(), qPrintable(runtime), played ? "" : "no sound");
        FAIL();
    }
    // An X server of its own beside xvfb-run's, and a program that says when it meets a quit signal
    // (it writes nothing to this binary once gone: a broken pipe would end it first).
    const PrivateDisplay display(QStringLiteral("320x240x24"));
    QProcess quitting;
    quitting.start(OutsidePrograms::path(QStringLiteral("sh")),
                   {QStringLiteral("-c"), QStringLiteral("trap 'echo quit > \"$0\"; exit 0' TERM; echo up; exec > /dev/null 2>&1; while :; do sleep 1000 & wait $!; done"),
                    qEnvironmentVariable(kQuitWord)});
    QFile xvfbRunsLock(QStringLiteral("/tmp/.X%1-lock").arg(qEnvironmentVariable("DISPLAY").mid(1).toInt()));
    const qint64 xvfbRunsServer = xvfbRunsLock.open(QIODevice::ReadOnly) ? xvfbRunsLock.readAll().trimmed().toLongLong() : 0;
    if (!display.problem().isEmpty() || !quitting.waitForReadyRead(kHangMs) || xvfbRunsServer <= 0) {
        std::printf("cannot start the X server and the program: %s %s\n", qPrintable(display.problem()),
                    qPrintable(quitting.errorString()));
        FAIL();
    }
    std::printf("displays %s %lld %s %lld\n", qPrintable(qEnvironmentVariable("DISPLAY").mid(1)), xvfbRunsServer,
                qPrintable(display.name().mid(1)), display.serverPid());
    std::printf("ready %s %d\n", QFile::encodeName(TestEnv::root()).constData(), int(::getpid()));
    std::fflush(stdout);
    std::string word;
    std::getline(std::cin, word);
    if (word == "pass") {
        quitting.kill();
        quitting.waitForFinished(kHangMs);
        return;
    }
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
