// The program itself: one instance at a time.
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;
}

TEST(PlayerStartup, ASecondInstanceEndsAtOnceWithoutTouchingAnything)
{
    TestEnv::resetStore();
    const QString program = TestEnv::programDir() + QStringLiteral("/cinvor");
    const QStringList env{QStringLiteral("TARVEK_AUDIO_OUTPUT=null")};
    {
        SingleInstance running(QStringLiteral("cinvor"));
        ASSERT_TRUE(running.acquire());
        QByteArray out;
        EXPECT_EQ(TestEnv::run(program, {}, kHangMs, env, &out), 0) << out.constData();
        EXPECT_TRUE(Settings::get(QStringLiteral("Favorites")).isEmpty());
    }
    // Alone, the program takes the lock (its file names the process) and stays up until it is
    // ended.
    QProcess alone;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("TARVEK_AUDIO_OUTPUT"), QStringLiteral("null"));
    alone.setProcessEnvironment(e);
    alone.setProcessChannelMode(QProcess::MergedChannels);
    alone.start(program, {});
    ASSERT_TRUE(alone.waitForStarted(kHangMs));
    const QString lock = SingleInstance(QStringLiteral("cinvor")).lockPath();
    const QByteArray pid = QByteArray::number(alone.processId()) + '\n';
    QElapsedTimer t;
    t.start();
    const auto holds = [&] {
        QFile f(lock);
        return f.open(QIODevice::ReadOnly) && f.readAll().startsWith(pid);
    };
    while (!holds() && alone.state() == QProcess::Running && t.elapsed() < kHangMs)
        QThread::msleep(20);
    EXPECT_TRUE(holds()) << "the program never took its lock: " << alone.readAll().constData();
    EXPECT_EQ(alone.state(), QProcess::Running) << alone.readAll().constData();
    alone.terminate();
    EXPECT_TRUE(alone.waitForFinished(kHangMs)) << "[still running " << kHangMs / 1000 << " s after it was told to end]";
}
