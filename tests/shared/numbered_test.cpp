#include "platform/Dialogs.h"
#include "shared/DownloadWindowLink.h"
#include "shared/NextNumberedName.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class NumberedName : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c()); // "." decimal point, "," thousands
        DownloadWindowLink::instance().unbind();
    }
    void TearDown() override
    {
        DownloadWindowLink::instance().unbind();
        QLocale::setDefault(QLocale::system());
    }
    QString folderWith(const QStringList& files)
    {
        const QString dir = TestEnv::makeDir(QStringLiteral("num%1").arg(++m_count));
        for (const QString& f : files) {
            QFile file(dir + QLatin1Char('/') + f);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << f.toStdString();
        }
        return dir;
    }
    ScriptedDialogs dialogs;
    int m_count = 0;
};

struct Case { QStringList files; QString name; QString expected; };

} // namespace

TEST_F(NumberedName, FolderContentsGiveTheNextNumber)
{
    const QVector<Case> cases = {
        {{"3_beach.jpg", "12_sunset.jpg"}, "_", "13_"},
        {{"photo123.jpg"}, "_", "124_"},
        {{"holiday2005.jpg"}, "_", "3_"},                 // only the first 8 characters count
        {{"123456789_a.jpg"}, "_", "12345679_"},
        {{"12345678_9.jpg"}, "_", "12345679_"},
        {{"abcdefgh_12.jpg"}, "_", "1_"},                 // the underscore lies beyond 8
        {{"abc_12.jpg"}, "_", "1_"},
        {{"_5.jpg"}, "_", "1_"},
        {{"5.jpg"}, "_", "6_"},
        {{"a.b.7.jpg"}, "_", "8_"},
        {{"ab12cd34.jpg"}, "_", "35_"},
        {{"photo 7.png"}, "_", "8_"},                     // blanks around a number are allowed
        {{"-5_a.jpg"}, "_", "1_"},                        // negative numbers never count
        {{"1e3_a.jpg"}, "_", "1001_"},
        {{"1,5_a.jpg"}, "_", "16_"},                      // thousands separator
        {{"9e15_a.jpg"}, "_", "9E+15_"},                  // 16 digits: exponent form
        {{"1e999_a.jpg"}, "_", "1_"},                     // out of range: not a number
        {{"0.5_a.jpg"}, "_", "1_"},                       // below 1 at the end of the listing
        {{"x.jpg", "y.gif"}, "_", "1_"},
        {{}, "_", "1_"},
        {{"3_a.jpg", "12_b.jpg"}, "", "13"},
        // A name without "." is passed over and the names after it still count.
        {{"0readme", "7_a.jpg", "zzz"}, "_", "8_"},
    };
    for (const Case& c : cases) {
        const QString dir = folderWith(c.files);
        EXPECT_EQ(NextNumberedName(c.name, dir + QStringLiteral("/*.*")), c.expected)
            << c.files.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(NumberedName, FoldersHiddenFilesAndPatternForms)
{
    const QString dir = folderWith({".50_hidden.jpg", "4_a.JPG"});
    QDir(dir).mkdir(QStringLiteral("99_folder.d"));
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), dir + QStringLiteral("/*.*")), QStringLiteral("5_"));
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), dir + QStringLiteral("\\*.*")), QStringLiteral("5_"));
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), dir + QStringLiteral("/*.jpg")), QStringLiteral("5_"));
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), dir + QStringLiteral("/*.gif")), QStringLiteral("1_"));
    // A folder that does not exist matches nothing: no error.
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), dir + QStringLiteral("/none/*.*")), QStringLiteral("1_"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(NumberedName, OnlyEntriesThatAreFilesCount)
{
    const QString dir = folderWith({"4_a.jpg"});
    QDir(dir).mkdir(QStringLiteral("elsewhere"));
    const auto in = [&](const char* name) { return QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(name)); };
    ASSERT_EQ(::symlink("4_a.jpg", in("7_link.jpg").constData()), 0);         // a link to a file counts
    ASSERT_EQ(::symlink("elsewhere", in("9_dirlink.jpg").constData()), 0);    // a link to a folder does not
    ASSERT_EQ(::symlink("missing", in("20_dangling.jpg").constData()), 0);    // nor a dangling link
    ASSERT_EQ(::mkfifo(in("30_fifo.jpg").constData(), 0600), 0);              // nor a pipe
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), dir + QStringLiteral("/*.*")), QStringLiteral("8_"));
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), dir + QStringLiteral("/*.JPG")), QStringLiteral("8_"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(NumberedName, AFailedScanShowsTheBoxAndStillReturnsANumber)
{
    const QString dir = folderWith({"plain.txt"});
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), dir + QStringLiteral("/plain.txt/*.*")), QStringLiteral("1_"));
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), QString()), QStringLiteral("1_"));
    const auto msgs = dialogs.messages();
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_EQ(msgs[0].text, QStringLiteral("Error Finding Highest Number"));
    EXPECT_EQ(msgs[0].style, Mb::OKOnly);
    EXPECT_EQ(msgs[0].title, programTitle());

    if (geteuid() != 0) {
        const QString locked = folderWith({"41_a.jpg"});
        QFile::setPermissions(locked, QFile::WriteOwner);
        EXPECT_EQ(NextNumberedName(QStringLiteral("_"), locked + QStringLiteral("/*.*")), QStringLiteral("1_"));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(dialogs.messages().size(), 3);
    }
}

TEST_F(NumberedName, TheCancelFlagStopsTheScan)
{
    const QString dir = folderWith({"3_a.jpg", "9_b.jpg"});
    const QString pattern = dir + QStringLiteral("/*.*");
    // Already set at the call: nothing is examined.
    DownloadWindowLink::instance().readCancel = [] { return 1; };
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), pattern), QStringLiteral("1_"));

    // Set while the first name is examined: the second is not looked at.
    int reads = 0;
    DownloadWindowLink::instance().readCancel = [&] { return ++reads >= 2 ? 1 : 0; };
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), pattern), QStringLiteral("4_"));

    // A stopped listing adds one to a highest number below 1.
    const QString half = folderWith({"0.5_a.jpg", "zz.jpg"});
    reads = 0;
    EXPECT_EQ(NextNumberedName(QStringLiteral("_"), half + QStringLiteral("/*.*")), QStringLiteral("1.5_"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST(NumericText, AcceptsTheNumberFormsOfTheLocale)
{
    const NumberFormat dot{QLatin1Char('.'), QLatin1Char(',')};
    const NumberFormat comma{QLatin1Char(','), QLatin1Char('.')};
    struct N { const char* text; std::optional<double> dot; std::optional<double> comma; };
    const QVector<N> cases = {
        {"12", 12, 12},        {" 7 ", 7, 7},      {"+3", 3, 3},          {"-2", -2, -2},
        {"1.5", 1.5, 15},      {"1,5", 15, 1.5},   {".7", 0.7, std::nullopt},
        {"1e3", 1000, 1000},   {"2E-1", 0.2, 0.2}, {"1d2", 100, 100},
        {"", std::nullopt, std::nullopt},          {"-", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},        {"b.7", std::nullopt, std::nullopt},
        {"1-", std::nullopt, std::nullopt},        {"0x10", std::nullopt, std::nullopt},
        {",5", std::nullopt, 0.5},
    };
    for (const N& c : cases) {
        EXPECT_EQ(numericValue(QString::fromLatin1(c.text), dot), c.dot) << c.text;
        EXPECT_EQ(numericValue(QString::fromLatin1(c.text), comma), c.comma) << c.text;
    }
    EXPECT_EQ(formatGeneralNumber(13, dot), QStringLiteral("13"));
    EXPECT_EQ(formatGeneralNumber(1.5, comma), QStringLiteral("1,5"));
    EXPECT_EQ(formatGeneralNumber(1e15, dot), QStringLiteral("1E+15"));
    EXPECT_EQ(formatGeneralNumber(123456789012345678.0, dot), QStringLiteral("1.23456789012346E+17"));
    EXPECT_EQ(formatGeneralNumber(999999999999999.0, dot), QStringLiteral("999999999999999"));
}

// The run number of the numbered save names is a whole number above every numbered name: a
// leading number that is not plain digits counts by its whole part; one too large for the
// counter is passed over.
TEST_F(NumberedName, RunNumbersAreWholeAndAboveEveryNameThatFits)
{
    struct RunCase { QStringList files; qint64 expected; };
    const QVector<RunCase> cases = {
        {{"3_beach.jpg", "12_sunset.jpg"}, 13},
        {{"1.5_holiday.jpg"}, 2},
        {{"x10.5.jpg"}, 11},
        {{"2.5_a.jpg", "2_b.jpg"}, 3},
        {{"0.5_a.jpg"}, 1},
        {{"1e3_a.jpg"}, 1001},
        {{"1e15_x.jpg"}, 1},                            // past the counter: passed over
        {{"9e15_a.jpg", "7_b.jpg"}, 8},
        {{"9999e11_a.jpg"}, 999900000000001},           // below the bound: counted whole
        {{"1e999_a.jpg"}, 1},
        {{"1,5_a.jpg"}, 16},
        {{"123456789_a.jpg"}, 12345679},                // only the first 8 characters count
        {{}, 1},
    };
    for (const RunCase& c : cases) {
        const QString dir = folderWith(c.files);
        const qint64 n = nextRunNumber(dir + QStringLiteral("/*.*"));
        EXPECT_EQ(n, c.expected) << c.files.join(QLatin1Char(' ')).toStdString();
        EXPECT_LE(n, kMaxRunNumber);
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}
