// What the system does to a program from outside, for each of the seven programs: a file-size
// limit, the quit signals, a display without the screen named, a stale instance lock.
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
const char* const kPrograms[] = {"tarvekon", "tarvekviewer", "cinvor", "tarvekassistant", "lupeon", "brevant", "navello"};
const char* const kSingle[] = {"tarvekon", "cinvor", "tarvekassistant", "lupeon"};

bool runsOnce(const QString& program)
{
    for (const char* p : kSingle)
        if (program == QLatin1String(p))
            return true;
    return false;
}

// Fresh private folders for one program, as a new user has them; no companion can be started.
struct Scratch {
    explicit Scratch(const QString& name)
        : root(TestEnv::makeDir(QStringLiteral("user-") + name)),
          config(root + QStringLiteral("/config")), runtime(root + QStringLiteral("/run"))
    {
        for (const QString& d : {config, runtime})
            QDir().mkpath(d);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        env.insert(QStringLiteral("TARVEK_CONFIG_DIR"), config);
        env.insert(QStringLiteral("TARVEK_DATA_DIR"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("TARVEK_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("TARVEK_PROGRAM_DIR"), TestEnv::makeDir(QStringLiteral("no-programs")));
        env.insert(QStringLiteral("TARVEK_AUDIO_OUTPUT"), QStringLiteral("null"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("TARVEK_SHOW"));
        return env;
    }
    QString lock(const QString& program) const { return runtime + QLatin1Char('/') + program + QStringLiteral(".lock"); }
    QString root, config, runtime;
};

void start(QProcess& p, const QString& program, const QProcessEnvironment& env, const QStringList& args = {})
{
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(TestEnv::programDir() + QLatin1Char('/') + program, args);
}

QString outcome(QProcess& p)
{
    return QStringLiteral("status %1 (%2): %3")
        .arg(p.exitCode())
        .arg(p.exitStatus() == QProcess::NormalExit ? QStringLiteral("ended") : QStringLiteral("crashed or killed"))
        .arg(QString::fromLocal8Bit(p.readAll()));
}

// True once the process has ended (it may have ended already).
bool ended(QProcess& p, int ms) { return p.state() == QProcess::NotRunning || p.waitForFinished(ms); }
} // namespace

// Each signal that asks a program to quit ends it as its own quit does: status 0, its lock
// let go; the player stores its place as its close does.
TEST(Suite, QuitSignalsEndEveryProgramAsItsOwnQuitDoes)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct Run {
            QString program;
            std::unique_ptr<Scratch> scratch;
            std::unique_ptr<QProcess> process;
        };
        std::vector<Run> runs;
        for (const char* name : kPrograms) {
            const QString program = QString::fromLatin1(name);
            Run r{program, std::make_unique<Scratch>(program + QString::number(signal)), std::make_unique<QProcess>()};
            start(*r.process, program, r.scratch->environment());
            runs.push_back(std::move(r));
        }
        for (Run& r : runs) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ": " + r.program.toStdString());
            QProcess& p = *r.process;
            ASSERT_TRUE(p.waitForStarted(30000));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return p.state() != QProcess::Running || TestEnv::catches(p.processId(), signal); }, 60000));
            ASSERT_EQ(p.state(), QProcess::Running) << outcome(p).toStdString();
            // The single-instance programs have their lock by now; the player its window.
            if (runsOnce(r.program))
                EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(r.scratch->lock(r.program)); }, 60000));
            ::kill(pid_t(p.processId()), signal);
        }
        for (Run& r : runs) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ": " + r.program.toStdString());
            QProcess& p = *r.process;
            ASSERT_TRUE(ended(p, 60000));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << outcome(p).toStdString();
            EXPECT_EQ(p.exitCode(), 0) << outcome(p).toStdString();
            EXPECT_FALSE(QFileInfo::exists(r.scratch->lock(r.program)));
            if (r.program == QLatin1String("cinvor")) {
                QFile ini(r.scratch->config + QStringLiteral("/Tarvek32.ini"));
                ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
                const QByteArray text = ini.readAll();
                EXPECT_TRUE(text.contains("[MoviePlayerSettings]") && text.contains("Top=")) << text.constData();
            }
        }
    }
}

// A quit signal taken while a box of the start-up waits (the viewer asked to show a folder of
// one picture) ends the program too: the start-up goes on past the box, and no main loop follows.
TEST(Suite, AQuitSignalDuringAStartUpBoxEndsTheProgram)
{
    const Scratch scratch(QStringLiteral("startup-box"));
    const QString folder = TestEnv::makeDir(QStringLiteral("one-picture"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/only.jpg")));
    QProcess p;
    start(p, QStringLiteral("tarvekviewer"), scratch.environment(), {folder});
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return p.state() != QProcess::Running || TestEnv::catches(p.processId(), SIGTERM); }, 60000));
    QTest::qWait(1500);
    ASSERT_EQ(p.state(), QProcess::Running) << outcome(p).toStdString();
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(ended(p, 60000)) << "the viewer went on after the signal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << outcome(p).toStdString();
    EXPECT_EQ(p.exitCode(), 0) << outcome(p).toStdString();
}

// Under a file-size limit smaller than the settings file, no program is ended by SIGXFSZ: each
// write fails, says so, and leaves neither a temporary copy nor a lock; the settings file stays
// as it was.
TEST(Suite, AFileSizeLimitEndsNoProgramAndLeavesNothingBehind)
{
    QByteArray settings = "[Settings]\r\nTips=1\r\nDisableIELP=1\r\n";
    for (int n = 0; settings.size() < 2700; ++n)
        settings += "Category" + QByteArray::number(n % 10 + 1) + "Note" + QByteArray::number(n) + "=" + QByteArray(40, 'c') + "\r\n";
    for (const char* name : kPrograms) {
        const QString program = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        const Scratch scratch(QStringLiteral("fsize-") + program);
        const QString ini = scratch.config + QStringLiteral("/Tarvek32.ini");
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(settings);
        }
        QProcessEnvironment env = scratch.environment();
        env.insert(QStringLiteral("TARVEK_CLOSE_AFTER"), QStringLiteral("1500"));
        QProcess p;
        // The limit and the system's default for SIGXFSZ (which this test binary may ignore,
        // and which a child would keep), set in the child before the program starts.
        p.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit small{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &small);
        });
        start(p, program, env);
        ASSERT_TRUE(p.waitForFinished(program == QLatin1String("tarvekon") ? 120000 : 60000)) << name;
        const QString told = outcome(p);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << told.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << told.toStdString();
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), settings);
        for (const QString& folder : {scratch.config, scratch.runtime}) {
            const QStringList left = QDir(folder).entryList({QStringLiteral(".*"), QStringLiteral("*.lock")},
                                                            QDir::Files | QDir::Hidden | QDir::System);
            EXPECT_EQ(left, QStringList()) << folder.toStdString();
        }
        // The programs that store something at the start or the close say that it failed.
        if (program == QLatin1String("tarvekon") || program == QLatin1String("cinvor"))
            EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << told.toStdString();
    }
}

// A display that exists without the screen named ends every program with one line and
// status 1, as a display that cannot be opened does.
TEST(Suite, ADisplayWithoutTheScreenNamedIsOneClearLineAndStatusOne)
{
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("320x240x24")});
    ASSERT_TRUE(server.waitForStarted(10000)) << "Xvfb is needed (scripts/deps installs it)";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine() || server.state() != QProcess::Running; }, 30000));
    const QByteArray number = server.readLine().trimmed();
    ASSERT_FALSE(number.isEmpty());
    const QString display = QStringLiteral(":") + QString::fromLatin1(number) + QStringLiteral(".7");
    for (const char* name : kPrograms) {
        SCOPED_TRACE(name);
        const Scratch scratch(QStringLiteral("screen-") + QString::fromLatin1(name));
        QProcessEnvironment env = scratch.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), display);
        QProcess p;
        start(p, QString::fromLatin1(name), env);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QByteArray out = p.readAll();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.constData();
        EXPECT_EQ(p.exitCode(), 1) << out.constData();
        EXPECT_EQ(out.count('\n'), 1) << out.constData();
        EXPECT_TRUE(out.contains("\"" + display.toLatin1() + "\" has no screen 7")) << out.constData();
        EXPECT_TRUE(out.contains("QT_QPA_PLATFORM=offscreen")) << out.constData();
    }
    server.terminate();
    server.waitForFinished(10000);
}

// A lock file nobody holds (empty, or a link to a user's file) does not keep a program from
// starting: the player starts, runs until its window is closed and stores its place; the
// user's file stays as it was.
TEST(Suite, AStaleLockDoesNotKeepAProgramFromStarting)
{
    const QString user = TestEnv::makeDir(QStringLiteral("user-files")) + QStringLiteral("/diary.txt");
    const QByteArray words = "dear diary\n";
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to a user file" : "an empty file");
        const Scratch scratch(QStringLiteral("stale-%1").arg(link));
        const QString lock = scratch.lock(QStringLiteral("cinvor"));
        if (link) {
            QFile u(user);
            ASSERT_TRUE(u.open(QIODevice::WriteOnly | QIODevice::Truncate));
            u.write(words);
            u.close();
            ASSERT_TRUE(QFile::link(user, lock));
        } else {
            QFile empty(lock);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment env = scratch.environment();
        env.insert(QStringLiteral("TARVEK_CLOSE_AFTER"), QStringLiteral("1000"));
        QProcess p;
        start(p, QStringLiteral("cinvor"), env);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString told = outcome(p);
        EXPECT_EQ(p.exitCode(), 0) << told.toStdString();
        QFile ini(scratch.config + QStringLiteral("/Tarvek32.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << "the player never ran: " << told.toStdString();
        EXPECT_TRUE(ini.readAll().contains("Top=")) << told.toStdString();
        EXPECT_FALSE(QFileInfo::exists(lock) || QFileInfo(lock).isSymLink());
        if (link) {
            QFile u(user);
            ASSERT_TRUE(u.open(QIODevice::ReadOnly));
            EXPECT_EQ(u.readAll(), words);
        }
    }
}
