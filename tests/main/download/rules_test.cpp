/*
 * Checks the text and number rules of a download run without a window, network or disk: values go
 * in and the returned names, delays or texts are compared. Most tests walk a table of cases and
 * print the failing row's input. The numbered-name tests need more, since one name depends on
 * those saved before it. There an in-memory folder answers the name search through a probe, and
 * the same state and site flag go into every save of a run.
 */
#include "main/download/DownloadRules.h"
#include "main/downloadstep/LinkFile.h"
#include "main/downloadstep/NumberedNames.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace DownloadRules;

// The result has to be one usable file name. An encoded slash, a backslash or a line break becomes
// an underscore, so a%2Fb.jpg gives a_b.jpg, and an empty, "." or ".." last segment gives "file".
// A query stays part of the name. The deep flag turns on between 11 and 12 folders before the
// file, and the name is still found beyond that.
TEST(FileNames, TakeTheLastPathSegmentAndNeverLeaveTheFolder)
{
    struct Case { const char* address; const char* name; bool deep; };
    const Case cases[] = {
        {"http://a.example/x/y/photo.jpg", "photo.jpg", false},
        {"https://a.example/x/photo.jpg", "photo.jpg", false},
        {"http://a.example/show.php?id=3&s=1", "show.php?id=3&s=1", false},
        {"http://a.example/a%2Fb.jpg", "a_b.jpg", false},
        {"http://a.example/x/..", "file", false},
        {"http://a.example/x/.", "file", false},
        {"http://a.example/x/", "file", false},
        {"http://a.example", "file", false},
        {"http://a.example/a\\b.jpg", "a_b.jpg", false},
        {"http://a.example/%0Aevil.jpg", "_evil.jpg", false},
        {"http://h/1/2/3/4/5/6/7/8/9/10/11/x.jpg", "x.jpg", false},
        {"http://h/1/2/3/4/5/6/7/8/9/10/11/12/x.jpg", "x.jpg", true},
        {"http://h/1/2/3/4/5/6/7/8/9/10/11/12/13/14/x.jpg", "x.jpg", true},
        {"abc", "abc", false},
    };
    for (const Case& c : cases) {
        const FileName got = fileNameFromAddress(QString::fromUtf8(c.address));
        EXPECT_EQ(got.name, QString::fromUtf8(c.name)) << c.address;
        EXPECT_EQ(got.deep, c.deep) << c.address;
    }
}

// 255 bytes is the usual limit for one file name on Linux. 24 of them stay free for the prefix put
// in front later, such as "13a_", which leaves 231.
TEST(FileNames, LongNamesAreCutToFitBesideTheRunNumber)
{
    const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".jpg");
    const QString name = fileNameFromAddress(QStringLiteral("http://a.example/") + longName).name;
    EXPECT_EQ(name.toUtf8().size(), 255 - 24);
    // Multi-byte characters are cut whole.
    const QString wide = QString(200, QChar(0x00E9));
    // Each of these characters takes two bytes in UTF-8, 400 in all. Half a character would come
    // back from the round trip as a replacement character and break the equality below.
    const QString cut = safeFileName(wide);
    EXPECT_LE(cut.toUtf8().size(), 231);
    EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut);
}

// The match covers the whole path, so a folder called my.avi.files makes the jpg inside it count
// as a movie.
TEST(MovieTest, ExtensionsCountAnywhereAndInLowerCaseOnly)
{
    EXPECT_TRUE(isMovie(QStringLiteral("/s/clip.wmv")));
    EXPECT_TRUE(isMovie(QStringLiteral("/s/my.avi.files/x.jpg")));
    EXPECT_TRUE(isMovie(QStringLiteral("/s/a.mpeg")));
    EXPECT_FALSE(isMovie(QStringLiteral("/s/clip.WMV")));
    EXPECT_FALSE(isMovie(QStringLiteral("/s/photo.jpg")));
}

// An empty result stands for no shortening, as with 48 characters at width 7040. One character
// more gives 26 + 3 + 26 = 55, and the narrower widths give 19 + 3 + 19 = 41. The running alphabet
// makes the two ends distinguishable, which a row of one letter would not.
TEST(FileNameLine, ShortensLongPathsByTheBoxWidth)
{
    const QString p48 = QString(48, QLatin1Char('x'));
    EXPECT_TRUE(shortenedPath(p48, 7040).isEmpty());
    QString p49;
    for (int i = 0; i < 49; ++i)
        p49 += QChar('a' + i % 26);
    const QString wide = shortenedPath(p49, 7040);
    EXPECT_EQ(wide.size(), 55);
    EXPECT_EQ(wide, p49.left(26) + QStringLiteral("...") + p49.right(26));
    EXPECT_EQ(shortenedPath(p49, 7035).size(), 41);
    EXPECT_EQ(shortenedPath(p49, 5430), p49.left(19) + QStringLiteral("...") + p49.right(19));
}

// Each result is fed back in. After 100 comes 20, not 0.
TEST(ActivityBar, FillsInFiveStepsAndStartsAgain)
{
    int p = 0;
    QList<int> seen;
    for (int i = 0; i < 7; ++i)
        seen << (p = nextActivity(p));
    EXPECT_EQ(seen, (QList<int>{20, 40, 60, 80, 100, 20, 40}));
}

// A zero is refused in an empty box or after "0" but accepted after "1", so 10 can be typed.
// Letters and control characters, here backspace and the 0x16 of Ctrl+V, are refused. A rewrite is
// text the box must take before the key is let in.
TEST(DelayBox, KeyRules)
{
    struct Case { const char* text; char key; bool pass; const char* rewrite; };
    const Case cases[] = {
        {"", '0', false, nullptr}, {"0", '0', false, nullptr}, {"1", '0', true, nullptr},
        {"", '7', true, nullptr}, {"5", 'a', false, nullptr}, {"5", '\b', false, nullptr},
        {"12", '1', true, nullptr}, {"12", 'x', false, nullptr}, {"12", '3', true, nullptr},
        {"05", '3', true, "5"}, {"05", '1', true, nullptr}, {"", '\x16', false, nullptr},
    };
    for (const Case& c : cases) {
        const KeyRule r = delayKey(QString::fromLatin1(c.text), QLatin1Char(c.key));
        EXPECT_EQ(r.pass, c.pass) << c.text << " + " << int(c.key);
        EXPECT_EQ(r.rewriteFirst.has_value(), c.rewrite != nullptr) << c.text;
        // A failed expectation does not end the test, so both sides are checked before the
        // optional is read.
        if (c.rewrite && r.rewriteFirst) {
            EXPECT_EQ(*r.rewriteFirst, QString::fromLatin1(c.rewrite));
        }
    }
}

// No value means the text may stand. An empty or "0" text falls back to the text before it, or to
// "10" when that was empty or zero too. Otherwise one leading zero goes, so "00" becomes "0".
TEST(DelayBox, ChangeRules)
{
    struct Case { const char* text; const char* before; const char* rewrite; };
    const Case cases[] = {
        {"5", "", nullptr}, {"10", "", nullptr}, {"0", "5", "5"}, {"", "7", "7"}, {"", "", "10"},
        {"0", "0", "10"}, {"05", "5", "5"}, {"07", "", "7"}, {"00", "", "0"}, {"99", "9", nullptr},
    };
    for (const Case& c : cases) {
        const auto r = delayRewrite(QString::fromLatin1(c.text), QString::fromLatin1(c.before));
        EXPECT_EQ(r.has_value(), c.rewrite != nullptr) << c.text << " / " << c.before;
        if (r && c.rewrite) {
            EXPECT_EQ(*r, QString::fromLatin1(c.rewrite)) << c.text << " / " << c.before;
        }
    }
    EXPECT_EQ(delayMs(QStringLiteral("7")), 7000);
    EXPECT_EQ(delayMs(QStringLiteral("99")), 99000);
    // Zero and empty text get five seconds here, not the ten that the box rule above falls back
    // to.
    EXPECT_EQ(delayMs(QStringLiteral("0")), 5000);   // never a timer that spins
    EXPECT_EQ(delayMs(QString()), 5000);
}

// Tips are counted from 0, so 5 is the last one, and an index outside the range gives no value.
TEST(NewUserTips, SixTipsThenNone)
{
    EXPECT_EQ(newUserTip(0), QStringLiteral("Right Click Picture For Popup Menu"));
    EXPECT_EQ(newUserTip(5), QStringLiteral("Use Tarvek Viewer To View Shows"));
    EXPECT_FALSE(newUserTip(6));
    EXPECT_FALSE(newUserTip(-1));
}

// A line is split at its first blank only, which is why the blank inside "t 1.jpg" survives. The
// later line with the same key is never reached.
TEST(LinkFile, FirstExactKeyWinsAndValuesKeepTheirBlanks)
{
    const QStringList lines = {
        QStringLiteral("http://a/x.jpg"),                        // no blank: passed over
        QStringLiteral("http://a/X.jpg http://a/t0.jpg"),        // case differs
        QStringLiteral("http://a/x.jpg http://a/t 1.jpg"),
        QStringLiteral("http://a/x.jpg http://a/t2.jpg"),
    };
    EXPECT_EQ(LinkFile::thumbnailFor(lines, QStringLiteral("http://a/x.jpg")), QStringLiteral("http://a/t 1.jpg"));
    EXPECT_FALSE(LinkFile::thumbnailFor(lines, QStringLiteral("http://a/y.jpg")));
}

// ---- Numbered save names -----------------------------------------------------------------

namespace {
// A save folder as a set of names; the finder's number comes from the names' leading digits.
struct Folder {
    QSet<QString> names;
    QSet<QString> unseen;   // present, but past where the finder's listing stopped
    // Both answers read this folder through a captured pointer, so the folder must outlive the
    // probe.
    RenameProbe probe()
    {
        return {[this] {
                    qint64 high = 0;
                    for (const QString& n : names) {
                        // Text before the underscore that is not a plain number counts as 0:
                        // "12_b.jpg" gives 12, "photo.jpg" and "13a_photo.jpg" give 0. An empty
                        // folder therefore starts at 1.
                        const qint64 v = n.section(QLatin1Char('_'), 0, 0).toLongLong();
                        high = std::max(high, v);
                    }
                    return high + 1;
                },
                [this](const QString& path) {
                    const QString n = path.section(QLatin1Char('/'), -1);
                    // Unseen names count as taken here but not in the number above, so the
                    // proposed number can meet an existing file.
                    return names.contains(n) || unseen.contains(n);
                }};
    }
    // Saves the file under its numbered name; returns the name.
    QString save(RenameState& st, bool& site, const QString& file)
    {
        const auto path = NumberedNames::saveName(st, site, QStringLiteral("/s"), file, probe());
        if (!path)
            return QStringLiteral("<none>");
        const QString name = path->section(QLatin1Char('/'), -1);
        // Without this the next file of the same name would find its name free and get no letter.
        names.insert(name);
        return name;
    }
};
} // namespace

TEST(NumberedNames, RunsSitesModesAndLetters)
{
    struct Case {
        const char* title;
        QStringList existing;
        QStringList unseen;
        QStringList files;   // "#" starts a further site
        QStringList expected;
    };
    // In the letters case 12 is the highest number, so the site gets 13. The second and third
    // photo.jpg take a and b. The first pic.gif needs no letter, and the second takes c, because
    // the letter runs on through the site instead of starting again per file name.
    const Case cases[] = {
        {"empty folder", {}, {}, {"photo.jpg", "b.jpg"}, {"1_photo.jpg", "1_b.jpg"}},
        {"highest number", {"7_a.jpg", "12_b.jpg"}, {}, {"x.jpg"}, {"13_x.jpg"}},
        {"letters continue through the site", {"12_b.jpg"}, {},
         {"photo.jpg", "photo.jpg", "photo.jpg", "pic.gif", "pic.gif"},
         {"13_photo.jpg", "13a_photo.jpg", "13b_photo.jpg", "13_pic.gif", "13c_pic.gif"}},
        {"queue sites take the next number, letters start again", {"12_b.jpg"}, {},
         {"a.jpg", "a.jpg", "#", "a.jpg", "a.jpg"},
         {"13_a.jpg", "13a_a.jpg", "14_a.jpg", "14a_a.jpg"}},
        {"first file's numbered name taken moves the number", {"12_b.jpg"}, {"13_photo.jpg"},
         {"photo.jpg", "c.jpg"}, {"14_photo.jpg", "14_c.jpg"}},
        {"name-taken mode", {"photo.jpg", "12_x.jpg"}, {"13_photo.jpg"}, {"photo.jpg", "d.jpg"},
         {"14_photo.jpg", "14_d.jpg"}},
        {"name-taken mode never replaces a later file", {"photo.jpg", "1_d.jpg"}, {},
         {"photo.jpg", "d.jpg", "d.jpg"}, {"2_photo.jpg", "2_d.jpg", "2a_d.jpg"}},
        {"a queue list that starts with its marker gives the site one number", {}, {},
         {"#", "a.jpg", "b.jpg"}, {"1_a.jpg", "1_b.jpg"}},
    };
    for (const Case& c : cases) {
        Folder folder;
        for (const QString& n : c.existing)
            folder.names.insert(n);
        for (const QString& n : c.unseen)
            folder.unseen.insert(n);
        // Number and letter carry over from save to save, so each case needs its own state.
        RenameState st;
        bool site = false;
        QStringList got;
        for (const QString& f : c.files) {
            if (f == QLatin1String("#")) {
                // The flag is never lowered here; saveName has to do it, or the second a.jpg after
                // the marker would get 15 instead of 14a.
                site = true;
                continue;
            }
            got << folder.save(st, site, f);
        }
        EXPECT_EQ(got, c.expected) << c.title;
    }
}

// Letters count up like digits without a zero: after z comes aa, after az comes ba.
TEST(NumberedNames, LettersGoOnPastZAndEndAtTheirBound)
{
    EXPECT_EQ(NumberedNames::nextLetter(QString()), QStringLiteral("a"));
    EXPECT_EQ(NumberedNames::nextLetter(QStringLiteral("y")), QStringLiteral("z"));
    EXPECT_EQ(NumberedNames::nextLetter(QStringLiteral("z")), QStringLiteral("aa"));
    EXPECT_EQ(NumberedNames::nextLetter(QStringLiteral("az")), QStringLiteral("ba"));
    EXPECT_EQ(NumberedNames::nextLetter(QStringLiteral("zz")), QStringLiteral("aaa"));

    // Every numbered name with a letter is taken: the search ends without a name.
    RenameState st;
    st.indHighNumFound = 1;
    st.Hn = 5;
    st.indNF = 1;
    st.indLettersOK = 1;
    bool site = false;
    int probes = 0;
    const RenameProbe allTaken{[] { return qint64(5); },
                               [&probes](const QString&) { ++probes; return true; }};
    EXPECT_FALSE(NumberedNames::saveName(st, site, QStringLiteral("/s"), QStringLiteral("x.jpg"), allTaken));
    // One try without a letter, then one, two and three letters: 1 + 26 + 676 + 17576 = 18279. An
    // exact count shows that the number stays put and no name is tried twice.
    EXPECT_EQ(probes, 1 + 26 + 26 * 26 + 26 * 26 * 26);
}
