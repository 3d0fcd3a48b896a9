// The program itself: one instance at a time.
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

TEST(PlayerStartup, ASecondInstanceEndsAtOnceWithoutTouchingAnything)
{
    TestEnv::resetStore();
    const QString program = TestEnv::programDir() + QStringLiteral("/cinvor");
    const QStringList env{QStringLiteral("TARVEK_AUDIO_OUTPUT=null")};
    {
        SingleInstance running(QStringLiteral("cinvor"));
        ASSERT_TRUE(running.acquire());
        QElapsedTimer e;
        e.start();
        QByteArray out;
        EXPECT_EQ(TestEnv::run(program, {}, 20000, env, &out), 0) << out.constData();
        EXPECT_LT(e.elapsed(), 15000);
        EXPECT_TRUE(Settings::get(QStringLiteral("Favorites")).isEmpty());
    }
    // Alone, the program stays up until it is ended (the run times out and is stopped).
    EXPECT_EQ(TestEnv::run(program, {}, 3000, env), -1);
}
