#include "tests/support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

// Each program starts offscreen, renders its windows and ends by itself with status 0.
TEST(Suite, EveryProgramStartsRendersAndEndsCleanly)
{
    for (const char* name : {"tarvekon", "tarvekviewer", "cinvor", "tarvekassistant", "lupeon", "brevant", "navello"}) {
        const QString program = QString::fromLatin1(name);
        const QString shots = TestEnv::makeDir(QStringLiteral("shots-") + program);
        QByteArray out;
        const int code = TestEnv::run(TestEnv::programDir() + QLatin1Char('/') + program, {}, 90000,
                                      {QStringLiteral("TARVEK_SCREENSHOTS=") + shots}, &out);
        EXPECT_EQ(code, 0) << name << ": " << out.constData();
        const QStringList pngs = QDir(shots).entryList({QStringLiteral("*.png")});
        EXPECT_FALSE(pngs.isEmpty()) << name;
    }
}
