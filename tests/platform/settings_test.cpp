#include "platform/Settings.h"
#include "tests/support/TestEnv.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(Settings, Int16ConversionTable)
{
    struct Case { const char* text; std::optional<int16_t> want; };
    const Case cases[] = {
        {"2", 2}, {" 2 ", 2}, {"-7", -7}, {"+7", 7}, {"0", 0},
        {"32767", 32767}, {"-32768", -32768}, {"32768", std::nullopt}, {"70000", std::nullopt},
        {"-32769", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"2.5", 2}, {"3.5", 4}, {"2.51", 3}, {"-2.5", -2}, {"-3.5", -4}, {"2.4999", 2}, {".5", 0}, {"1.", 1},
        {"", std::nullopt}, {"   ", std::nullopt}, {"abc", std::nullopt}, {"1a", std::nullopt},
        {"&H10", std::nullopt}, {"1e3", std::nullopt}, {"--1", std::nullopt}, {"1 2", std::nullopt},
        {".", std::nullopt}, {"+", std::nullopt}, {"32767.5", std::nullopt}, {"32766.5", 32766},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Settings::toInt16(QString::fromUtf8(c.text)), c.want) << "text: '" << c.text << "'";
}

TEST(Settings, BoolConversion)
{
    EXPECT_EQ(Settings::toBool(QStringLiteral("True")), true);
    EXPECT_EQ(Settings::toBool(QStringLiteral("false")), false);
    EXPECT_EQ(Settings::toBool(QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(Settings::fromBool(true), QStringLiteral("True"));
    EXPECT_EQ(Settings::fromBool(false), QStringLiteral("False"));
}

TEST(Settings, ValuesStayText)
{
    TestEnv::resetStore();
    const QStringList values = {QStringLiteral("a, b"), QStringLiteral("@Invalid()"), QStringLiteral("c:\\Tarvek"),
                                QStringLiteral(" padded "), QStringLiteral("Ünïcødé"), QStringLiteral("")};
    int i = 0;
    for (const QString& v : values)
        Settings::set(QStringLiteral("Key%1").arg(i++), v);
    i = 0;
    for (const QString& v : values)
        EXPECT_EQ(Settings::get(QStringLiteral("Key%1").arg(i++), QStringLiteral("default")), v);
    EXPECT_EQ(Settings::get(QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // Awkward keys and values round-trip; keys match in any letter case, as the registry's did.
    Settings::set(QStringLiteral("a=b [c]%;"), QStringLiteral("line1\nline2\\"));
    EXPECT_EQ(Settings::get(QStringLiteral("a=b [c]%;")), QStringLiteral("line1\nline2\\"));
    Settings::set(QStringLiteral("NL"), QStringLiteral("x\ny\r"));
    EXPECT_EQ(Settings::get(QStringLiteral("nl")), QStringLiteral("x\ny\r"));
    Settings::set(QStringLiteral("RUNNING"), QStringLiteral("1"));
    EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("1"));
    // Sections and applications are separate.
    Settings::write(QStringLiteral("Web Tarvek Viewer"), QStringLiteral("Windows"), QStringLiteral("Key0"), QStringLiteral("x"));
    EXPECT_EQ(Settings::get(QStringLiteral("Key0")), values[0]);
    Settings::remove(kSuiteApp, kSuiteSection, QStringLiteral("Key0"));
    EXPECT_FALSE(Settings::contains(kSuiteApp, kSuiteSection, QStringLiteral("Key0")));
}

static QString tool() { return TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool"); }

TEST(Settings, WriteInOneProcessIsReadAtOnceInAnother)
{
    TestEnv::resetStore();
    Settings::set(QStringLiteral("Running"), QStringLiteral("0"));
    EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("0"));
    ASSERT_EQ(TestEnv::run(tool(), {QStringLiteral("write"), QStringLiteral("Running"), QStringLiteral("1")}, 10000), 0);
    EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("1"));
    Settings::set(QStringLiteral("Tips"), QStringLiteral("7"));
    QByteArray out;
    ASSERT_EQ(TestEnv::run(tool(), {QStringLiteral("read"), QStringLiteral("Tips")}, 10000, {}, &out), 0);
    EXPECT_EQ(out, "7");
}

TEST(Settings, ConcurrentWritersLoseNoKey)
{
    TestEnv::resetStore();
    const int n = 60;
    QProcess a, b;
    a.start(tool(), {QStringLiteral("hammer"), QStringLiteral("A"), QString::number(n)});
    b.start(tool(), {QStringLiteral("hammer"), QStringLiteral("B"), QString::number(n)});
    // This process writes too, at the same time.
    for (int i = 0; i < n; ++i)
        Settings::set(QStringLiteral("C%1").arg(i), QString::number(i));
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(a.exitCode(), 0);
    ASSERT_EQ(b.exitCode(), 0);
    for (const char* p : {"A", "B", "C"})
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(Settings::get(QString::fromLatin1(p) + QString::number(i)), QString::number(i)) << p << i;
}
