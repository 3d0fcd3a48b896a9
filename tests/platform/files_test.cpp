#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "platform/WebOpener.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Paths, FoldersAndOverrides)
{
    EXPECT_EQ(Paths::dataDir(), TestEnv::dataDir());
    EXPECT_EQ(Paths::configDir(), TestEnv::configDir());
    EXPECT_EQ(QFileInfo(Paths::dataDir()).permissions() & 0x0077, 0); // no group or other bits
    EXPECT_TRUE(Paths::defaultSaveFolder().endsWith(QStringLiteral("/Tarvek")));
    EXPECT_TRUE(Paths::defaultFavoritesRoot().endsWith(QStringLiteral("/FavoritesCategories")));
    EXPECT_EQ(Paths::join(QStringLiteral("/a/b"), QStringLiteral("c.jpg")), QStringLiteral("/a/b/c.jpg"));
    EXPECT_EQ(Paths::join(QStringLiteral("/"), QStringLiteral("c.jpg")), QStringLiteral("/c.jpg"));
}

TEST(TextFiles, CrLfUtf8AndRefusedLines)
{
    const QString p = TestEnv::root() + QStringLiteral("/list.txt");
    ASSERT_TRUE(TextFiles::writeLines(p, {QStringLiteral("http://a/ä.jpg"), QStringLiteral("b")}));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("http://a/\xC3\xA4.jpg\r\nb\r\n"));
    f.close();
    EXPECT_EQ(QFileInfo(p).permissions() & 0x0077, 0);
    EXPECT_FALSE(TextFiles::writeLines(p, {QStringLiteral("evil\r\nline")}));
    EXPECT_EQ(TextFiles::readLines(p)->size(), 2); // the refused write left the file alone
    ASSERT_TRUE(TextFiles::appendLines(p, {QStringLiteral("c")}));
    EXPECT_EQ(*TextFiles::readLines(p), (QStringList{QStringLiteral("http://a/ä.jpg"), QStringLiteral("b"), QStringLiteral("c")}));
    // LF-only files read the same.
    QFile g(p);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("x\ny\n\n");
    g.close();
    EXPECT_EQ(*TextFiles::readLines(p), (QStringList{QStringLiteral("x"), QStringLiteral("y"), QString()}));
    EXPECT_FALSE(TextFiles::readLines(p + QStringLiteral(".missing")).has_value());
}

TEST(WebOpener, ChainAndRefusals)
{
    FakeLauncher fake;
    QFile::remove(Paths::dataFile(QStringLiteral("prefs.txt")));
    // Nothing on PATH: the address file and the small browser.
    EXPECT_EQ(WebOpener::open(QStringLiteral("http://example.test/page")), WebOpener::Result::OpenedInSmallBrowser);
    EXPECT_EQ(*TextFiles::readLines(Paths::dataFile(QStringLiteral("prefs.txt"))),
              QStringList{QStringLiteral("http://example.test/page")});
    EXPECT_EQ(fake.count(QStringLiteral("navello")), 1);
    // The desktop's opener first, with the address as one argument.
    fake.onPath.insert(QStringLiteral("xdg-open"), true);
    EXPECT_EQ(WebOpener::open(QStringLiteral("https://example.test/a b")), WebOpener::Result::Opened);
    EXPECT_EQ(fake.calls.last().program, QStringLiteral("xdg-open"));
    EXPECT_EQ(fake.calls.last().args, QStringList{QStringLiteral("https://example.test/a%20b")});
    // The second outside browser when the first fails.
    fake.answers.insert(QStringLiteral("xdg-open"), false);
    fake.onPath.insert(QStringLiteral("x-www-browser"), true);
    EXPECT_EQ(WebOpener::open(QStringLiteral("http://x.test/")), WebOpener::Result::Opened);
    EXPECT_EQ(fake.calls.last().program, QStringLiteral("x-www-browser"));
    // Other schemes are refused; nothing starts.
    const int before = fake.calls.size();
    for (const char* bad : {"javascript:alert(1)", "ftp://x.test/a", "", "http://x.test/\r\nevil"})
        EXPECT_EQ(WebOpener::open(QString::fromLatin1(bad)), WebOpener::Result::Refused) << bad;
    EXPECT_EQ(fake.calls.size(), before);
    // Nothing works: failed.
    fake.onPath.clear();
    fake.answers.insert(QStringLiteral("navello"), false);
    EXPECT_EQ(WebOpener::open(QStringLiteral("http://x.test/")), WebOpener::Result::Failed);
    EXPECT_EQ(WebOpener::normalise(QStringLiteral("/home/u/a b.jpg")), QStringLiteral("file:///home/u/a%20b.jpg"));
}
