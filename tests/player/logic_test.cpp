// The player's plain logic: formatting, type table, movie list file, play rules, folder
// searches, manifest, path helpers, placement, command splitting, drives.
#include "engines/show/LocalNames.h"
#include "player/cdplayer/CdDrives.h"
#include "player/manifest/Manifest.h"
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "shared/FolderSearch.h"
#include "player/window/MediaTypes.h"
#include "player/window/MovieList.h"
#include "player/window/PathText.h"
#include "player/window/PlayRules.h"
#include "player/window/WindowRoutines.h"
#include "platform/TextFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Creates an empty file at `path`, truncating one that is already there; the handle closes when
// `f` goes out of scope. The fatal assertion leaves only this helper, so a calling test records
// the failure but runs on.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Both formats agree from 3600 seconds on and differ below that: `FormatSeconds` pads the minutes
// to two digits and `FormatHms` does not. For example, 43389 is 12 * 3600 + 3 * 60 + 9, which
// gives 12:03:09 in both.
TEST(PlayerTimes, FormatsAsTheDisplayShowsThem)
{
    struct Row { int s; const char* mmss; const char* hms; };
    const Row rows[] = {
        {0, "00:00", "0:00"}, {7, "00:07", "0:07"}, {59, "00:59", "0:59"}, {60, "01:00", "1:00"},
        {245, "04:05", "4:05"}, {307, "05:07", "5:07"}, {3599, "59:59", "59:59"}, {3600, "1:00:00", "1:00:00"},
        {3661, "1:01:01", "1:01:01"}, {43389, "12:03:09", "12:03:09"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FormatSeconds(r.s), QLatin1String(r.mmss)) << r.s;
        EXPECT_EQ(FormatHms(r.s), QLatin1String(r.hms)) << r.s;
    }
    // Text counts only up to its first NUL, so a string made of NULs alone comes out empty.
    EXPECT_EQ(CutAtNul(QStringLiteral("play") + QChar(0) + QStringLiteral("ing")), QStringLiteral("play"));
    EXPECT_EQ(CutAtNul(QString(5, QChar(0))), QString());
    bool ok = true;
    // Parsing stops where the number ends. The flag is needed because empty text also yields 0.0,
    // which could otherwise pass for a real zero.
    EXPECT_EQ(leadingNumber(QStringLiteral("1000 fast"), &ok), 1000.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(leadingNumber(QString(), &ok), 0.0);
    EXPECT_FALSE(ok);
}

// The key is the last three characters in lower case, not the extension. Longer extensions are
// therefore known by their tails, and ".jpeg" shares "peg" with ".mpeg" and gets the same type. A
// two-letter extension keeps its dot, as in ".au". An unknown key gives an empty type.
TEST(PlayerTypes, TheLastThreeCharactersChooseTheDevice)
{
    struct Row { const char* path; const char* type; const char* key; };
    const Row rows[] = {
        {"/m/Trip.MPEG", "MPG", "peg"}, {"/m/song.midi", "MIDI", "idi"}, {"/m/tune.mid", "MIDI", "mid"},
        {"/m/film.vob", "DVD", "vob"}, {"/m/sound.aiff", "WAV", "iff"}, {"/m/a.AU", "WAV", ".au"},
        {"/m/a.aifc", "WAV", "ifc"}, {"/m/picture.jpeg", "MPG", "peg"}, {"/m/clip.mov", "", "mov"},
        {"/m/x.WMV", "MPG", "wmv"}, {"/m/x.avi", "AVI", "avi"}, {"/m/x.mp3", "MP3", "mp3"}, {"/m/noext", "", "ext"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(MediaTypes::typeFor(QLatin1String(r.path)), QLatin1String(r.type)) << r.path;
        EXPECT_EQ(MediaTypes::key(QLatin1String(r.path)), QLatin1String(r.key)) << r.path;
    }
    // Qt separates the entries of a file dialog filter with ";;". The size is asserted before any
    // entry is indexed.
    const QStringList filter = MediaTypes::openFilter().split(QStringLiteral(";;"));
    ASSERT_EQ(filter.size(), 6);
    EXPECT_TRUE(filter[0].startsWith(QLatin1String("Media Files (*.qt *.QT *.mov *.MOV")));
    EXPECT_TRUE(filter[4].contains(QLatin1String("*rmv")));
}

TEST(PlayerMovieList, HeadersCaptionsAndEntries)
{
    // `offset` is what `countOffset` gives for the parsed caption. `shadow` is kept apart because
    // the two texts differ in one case: "Downloaded:" has a colon and its shadow has none.
    struct Row {
        QStringList lines;
        QString caption, shadow;
        QStringList entries;
        int offset;
    };
    const QString a = QStringLiteral("/m/a.avi"), b = QStringLiteral("/m/a, b.avi");
    // A header counts only as the first line that is not blank, and only with a known number.
    // "Favorites 12:" on top, or "Favorites 4:" after a movie, stays in the list as an ordinary
    // entry under the "Downloaded:" caption. Number 11 loses its number in the caption. Blank
    // lines are dropped, and a comma does not split an entry.
    const Row rows[] = {
        {{"Favorites 3:", a, b}, "Favorites 3:", "Favorites 3:", {a, b}, -80},
        {{"Favorites 11:", a}, "Favorites:", "Favorites:", {a}, -300},
        {{"Favorites 10:", a}, "Favorites 10:", "Favorites 10:", {a}, 0},
        {{a, b}, "Downloaded:", "Downloaded", {a, b}, 30},
        {{"", "  ", "Favorites 2:", "", a}, "Favorites 2:", "Favorites 2:", {a}, -80},
        {{"Favorites 12:", a}, "Downloaded:", "Downloaded", {"Favorites 12:", a}, 30},
        {{a, "Favorites 4:"}, "Downloaded:", "Downloaded", {a, "Favorites 4:"}, 30},
        {{}, "Downloaded:", "Downloaded", {}, 30},
        {{"Favorites 5:"}, "Favorites 5:", "Favorites 5:", {}, -80},
    };
    for (const Row& r : rows) {
        const MovieList::Content c = MovieList::parse(r.lines);
        EXPECT_EQ(c.caption, r.caption) << r.lines.join('|').toStdString();
        EXPECT_EQ(c.shadowCaption, r.shadow);
        EXPECT_EQ(c.entries, r.entries);
        // The offset is looked up from the caption, not from the header line, so list 11 must be
        // recognised as "Favorites:" to get -300.
        EXPECT_EQ(MovieList::countOffset(c.caption), r.offset);
    }
}

TEST(PlayerMovieList, WritingLeavesOutNamesWithLineBreaksAndReadsBack)
{
    const QString file = TestEnv::makeDir(QStringLiteral("list")) + QStringLiteral("/mplayer.txt");
    // The file holds one entry per line, so a name with a line break would read back as two
    // entries, here "/m/evil" and "/etc/x.avi". Such a name is left out while the write still
    // succeeds and keeps its neighbours.
    ASSERT_TRUE(MovieList::write(file, MovieList::headerLine(7),
                                 {QStringLiteral("/m/a.avi"), QStringLiteral("/m/evil\r\n/etc/x.avi"), QStringLiteral("/m/b.mpg")}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Favorites 7:\r\n/m/a.avi\r\n/m/b.mpg\r\n"));
    const auto c = MovieList::read(file);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->entries, (QStringList{QStringLiteral("/m/a.avi"), QStringLiteral("/m/b.mpg")}));
    // A missing file gives no content at all, which a caller can tell from a list that was read
    // and is empty.
    EXPECT_FALSE(MovieList::read(file + QStringLiteral(".missing")));
}

TEST(PlayerRules, EndOfMediaDecision)
{
    using PlayRules::EndAction;
    // `index` counts from 0, and `next` is the index the decision carries; it equals `index` in
    // the rows that do not advance.
    struct Row { bool repeat, deviceRepeats, autoPlay, loop; int index, count; EndAction action; int next; };
    // Repeat is decided first: the movie is replayed, or nothing is done when the device repeats
    // by itself. Without Auto Play the movie is closed. With it the list advances, and Loop
    // matters only at the last entry: index 2 of 3 goes to 0 with Loop and stops without it. A
    // looping list of one movie advances from 0 to 0.
    const Row rows[] = {
        {true, false, false, true, 1, 3, EndAction::Replay, 1},
        {true, true, false, true, 1, 3, EndAction::None, 1},
        {false, false, false, true, 1, 3, EndAction::Close, 1},
        {false, false, true, true, 1, 3, EndAction::Advance, 2},
        {false, false, true, true, 2, 3, EndAction::Advance, 0},
        {false, false, true, false, 2, 3, EndAction::StopAtEnd, 2},
        {false, false, true, true, 0, 1, EndAction::Advance, 0},
    };
    for (const Row& r : rows) {
        const PlayRules::EndDecision d = PlayRules::atEnd({r.repeat, r.deviceRepeats, r.autoPlay, r.loop}, r.index, r.count);
        EXPECT_EQ(d, (PlayRules::EndDecision{r.action, r.next})) << r.index << "/" << r.count;
    }
    struct Move { int index, count, next, previous; };
    // Stepping by hand wraps both ways, so from 0 of 3 the previous entry is 2. With nothing
    // selected (-1), next gives the first entry and previous gives none. A single-entry list gives
    // -1 both ways, unlike `atEnd`, which returns to 0.
    for (const Move& m : {Move{2, 3, 0, 1}, Move{0, 3, 1, 2}, Move{-1, 3, 0, -1}, Move{0, 1, -1, -1}, Move{-1, 0, -1, -1}}) {
        EXPECT_EQ(PlayRules::next(m.index, m.count), m.next);
        EXPECT_EQ(PlayRules::previous(m.index, m.count), m.previous);
    }
    // Milliseconds are rounded with halves going to the even second: 90.5 becomes 90, while 91.5
    // becomes 92.
    EXPECT_EQ(PlayRules::wholeSeconds(90000), 90);
    EXPECT_EQ(PlayRules::wholeSeconds(90500), 90);
    EXPECT_EQ(PlayRules::wholeSeconds(91500), 92);
}

// Results are grouped by pattern before they are sorted by name, which is why "a.avi" comes last:
// the wmv pattern precedes mpg, and mpg precedes avi. Matching ignores case, so "D.MPG" is found,
// and hidden files are skipped.
TEST(PlayerFolderSearch, PatternOrderThenNameIgnoringCase)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("save"));
    for (const char* n : {"b.wmv", "a.avi", "c.mpg", "D.MPG", "e.txt", ".hidden.avi", "pic.GIF"})
        touch(dir + QLatin1Char('/') + QLatin1String(n));
    // A folder with a movie's name must not be listed as a movie.
    QDir(dir).mkdir(QStringLiteral("sub.avi"));
    const QString base = dir + QLatin1Char('/');
    EXPECT_EQ(FolderSearch::matches(dir, FolderSearch::moviePatterns()),
              (QStringList{base + "b.wmv", base + "c.mpg", base + "D.MPG", base + "a.avi"}));
    EXPECT_TRUE(FolderSearch::any(dir, FolderSearch::picturePatterns()));
    EXPECT_FALSE(FolderSearch::any(dir + QStringLiteral("/missing"), FolderSearch::picturePatterns()));
    EXPECT_EQ(FolderSearch::withSeparator(QStringLiteral("/x")), QStringLiteral("/x/"));
    EXPECT_EQ(FolderSearch::withSeparator(QString()), QStringLiteral("/"));
    struct Row { const char* entry; bool movie; };
    // Unlike the folder search, this check on an entry's text is case-sensitive and not tied to
    // the end of the name: "x.avi.txt" counts and "CLIP.AVI" does not.
    for (const Row& r : {Row{"/m/CLIP.AVI", false}, Row{"/m/clip.mpeg", true}, Row{"/m/x.avi.txt", true}, Row{"/m/x.mov", false}})
        EXPECT_EQ(FolderSearch::namesMovie(QLatin1String(r.entry)), r.movie) << r.entry;
}

TEST(PlayerManifest, WrittenOnceWithTenLines)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("prog"));
    // The folder may come with or without its trailing separator. ".exe" is added only when the
    // name lacks it in any case, and an existing "EXE" keeps its spelling.
    const QString path = Manifest::pathFor(dir + QLatin1Char('/'), QStringLiteral("cinvor"));
    EXPECT_EQ(path, dir + QStringLiteral("/cinvor.exe.manifest"));
    EXPECT_EQ(Manifest::pathFor(dir, QStringLiteral("cinvor.EXE")), dir + QStringLiteral("/cinvor.EXE.manifest"));
    ASSERT_TRUE(Manifest::WriteManifest(dir, QStringLiteral("cinvor")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    EXPECT_EQ(text.count("\r\n"), 10);
    EXPECT_TRUE(text.endsWith("</assembly>\r\n"));
    EXPECT_TRUE(text.contains("\r\n     <description>Windows XP Theme.</description>\r\n"));
    EXPECT_TRUE(text.contains("\r\n               <assemblyIdentity type=\"win32\""));
    // A file already there is never rewritten, whatever it holds.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    // Without write permission an ordinary user's attempt to rewrite the file would fail, so the
    // result below also shows that an existing manifest counts as success.
    f.setPermissions(QFileDevice::ReadOwner);
    EXPECT_TRUE(Manifest::WriteManifest(dir, QStringLiteral("cinvor")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
    f.close();

    // A program folder named by bytes that are not UTF-8 gets it as named.
    const QByteArray named = QFile::encodeName(dir) + "/pr\xf6g";
    // The folder is made from raw bytes because a lone 0xF6 is not valid UTF-8.
    // `LocalNames::decode` must give a name that leads back to exactly these bytes, or the
    // manifest would not land in this folder.
    ASSERT_EQ(::mkdir(named.constData(), 0700), 0);
    EXPECT_TRUE(Manifest::WriteManifest(LocalNames::decode(named), QStringLiteral("cinvor")));
    const TextFiles::RawRead written = TextFiles::readRegular(LocalNames::decode(named + "/cinvor.exe.manifest"), 4096);
    EXPECT_EQ(written.data, text);
}

// The last argument decides whether the parent keeps its trailing separator. A bare name has no
// parent and comes back unchanged.
TEST(PlayerPaths, ParentPathAndAttributes)
{
    EXPECT_EQ(PathText::ParentPath(QStringLiteral("/m/Movies/clip.avi"), QStringLiteral("/"), true), QStringLiteral("/m/Movies/"));
    EXPECT_EQ(PathText::ParentPath(QStringLiteral("/m/Movies/clip.avi"), QStringLiteral("/"), false), QStringLiteral("/m/Movies"));
    EXPECT_EQ(PathText::ParentPath(QStringLiteral("clip.avi"), QStringLiteral("/"), true), QStringLiteral("clip.avi"));
    const QString dir = TestEnv::makeDir(QStringLiteral("attr"));
    EXPECT_EQ(PathText::AttributeText(dir), QStringLiteral("Directory"));
    touch(dir + QStringLiteral("/f.avi"));
    EXPECT_EQ(PathText::AttributeText(dir + QStringLiteral("/f.avi")), QStringLiteral("Normal"));
    EXPECT_EQ(PathText::AttributeText(dir + QStringLiteral("/none")), QStringLiteral("File or Folder Not Found"));
}

// Half the spare room is added to the area's origin, with halves rounded to even: (1025 - 100) / 2
// = 462.5 gives 462, and (1027 - 100) / 2 = 463.5 gives 464. The last case starts at x = 1920, so
// 300 becomes 2220.
TEST(PlayerWindowRoutines, CentresWithHalvesToEven)
{
    EXPECT_EQ(WindowRoutines::centredOn(QRect(0, 0, 1920, 1080), QSize(480, 360)), QPoint(720, 360));
    EXPECT_EQ(WindowRoutines::centredOn(QRect(0, 0, 1025, 769), QSize(100, 100)), QPoint(462, 334));
    EXPECT_EQ(WindowRoutines::centredOn(QRect(0, 0, 1027, 771), QSize(100, 100)), QPoint(464, 336));
    EXPECT_EQ(WindowRoutines::centredOn(QRect(1920, 0, 800, 600), QSize(200, 100)), QPoint(2220, 250));
}

TEST(PlayerCommandText, OneQuotedPathStaysOneWordAndBrokenQuotingIsRefused)
{
    struct Row { const char* command; QStringList words; int quoted; };
    // `quoted` is the index of the quoted word, or -1 when there is none. Runs of spaces separate
    // like one. A second quoted part, a stray quote or an unclosed one makes the whole command
    // come back empty; otherwise a quote inside a path could end it early and turn the rest of the
    // name into command words.
    const Row rows[] = {
        {"OPEN \"/m/a b.avi\" ALIAS zelvideo", {"OPEN", "/m/a b.avi", "ALIAS", "zelvideo"}, 1},
        {"status  zelvideo   mode", {"status", "zelvideo", "mode"}, -1},
        {"OPEN \"/m/a\" ALIAS x \"b.avi\" ALIAS zelvideo", {}, -1},
        {"OPEN \"/m/a\"b.avi\" ALIAS zelvideo", {}, -1},
        {"OPEN \"/m/a.avi ALIAS zelvideo", {}, -1},
        {"OPEN /m/a\"b ALIAS zelvideo", {}, -1},
    };
    for (const Row& r : rows) {
        // The start value matches no expected result, so an accepted command that left `quoted`
        // unset would fail. After a refusal its value is not checked.
        int quoted = -7;
        EXPECT_EQ(splitCommand(QLatin1String(r.command), &quoted), r.words) << r.command;
        if (!r.words.isEmpty()) {
            EXPECT_EQ(quoted, r.quoted) << r.command;
        }
    }
}

TEST(PlayerDrives, OnlyDrivesWithADiscAreListed)
{
    const QString dev = TestEnv::makeDir(QStringLiteral("dev"));
    for (const char* n : {"sr0", "sr1", "sr10", "sr2", "sda"})
        touch(dev + QLatin1Char('/') + QLatin1String(n));
    // Gives a disc's label, or nothing for an empty drive, so the test needs no hardware. "sr10"
    // does not end in "sr1", so the first check cannot catch it.
    auto probe = [&](const QString& d) -> std::optional<QString> {
        if (d.endsWith(QLatin1String("sr1"))) return QStringLiteral("MYDISC");
        if (d.endsWith(QLatin1String("sr10"))) return QStringLiteral("Audio CD");
        return std::nullopt;   // empty drive
    };
    const QVector<CdDrives::Drive> drives = CdDrives::list(dev, probe);
    ASSERT_EQ(drives.size(), 2);
    EXPECT_EQ(CdDrives::entry(drives[0]), dev + QStringLiteral("/sr1 [MYDISC]"));
    EXPECT_EQ(drives[1].device, dev + QStringLiteral("/sr10"));
    // `deviceOf` must undo `entry`, even for a label that contains a space.
    EXPECT_EQ(CdDrives::deviceOf(CdDrives::entry(drives[1])), dev + QStringLiteral("/sr10"));
    // The system's own probe on a file that is no drive finds no disc.
    EXPECT_FALSE(CdDrives::probeDrive(dev + QStringLiteral("/sr0")));
}

} // namespace
