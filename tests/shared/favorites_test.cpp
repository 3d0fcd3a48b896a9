/*
 * Runs a favourites store against real files under a temporary root and checks both the result it
 * returns and what is then on disk. Most tests build a Fixture, which sets up a root with its
 * numbered folders and a separate download folder, so source files never show up in a listing of
 * the root. They put files in place with write(), call fileInto() or plan(), then look at the
 * folders again through read() and listing(). The remaining checks cover the parts that need no
 * copying: bare names, captions, status texts and the movie test. Set-up has to come before
 * filing, because a missing category folder is reported and not created.
 */
#include "shared/favorites/FavouritesStore.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, so a test can write into a folder that does not exist yet. An
// ASSERT needs a function returning void, and on failure it leaves this helper only; the calling
// test runs on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Hidden entries are included so that a stray dot file left by a copy would fail the comparison.
// Names come back in text order, which is why "10" stands between "1" and "2" in the expected
// lists.
QStringList listing(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A set-up store in a fresh temporary root, with a download folder beside it.
struct Fixture {
    // The counter gives each fixture its own directory name, fav1, fav2 and so on, so rows and
    // tests in one run do not see each other's files.
    Fixture()
    {
        const QString base = TestEnv::makeDir(QStringLiteral("fav%1").arg(++s_count));
        root = base + QStringLiteral("/root");
        downloads = base + QStringLiteral("/downloads");
        QDir().mkpath(downloads);
        FavouritesStore::setUp(root);
    }
    QString download(const QString& name, const QByteArray& bytes)
    {
        const QString path = downloads + QLatin1Char('/') + name;
        write(path, bytes);
        return path;
    }
    QString root, downloads;
    static inline int s_count = 0;
};

} // namespace

// Each row describes a folder's contents, one file to store and the clash mode, then the outcome
// and the new name, if there is one.
TEST(FavouritesStore, TheCopyRuleTable)
{
    using O = FileOutcome;
    struct Row {
        const char* what;
        int category;
        QStringList present;       // files already in the folder ("name=content"; "name/" a folder)
        const char* source;        // name in the download folder
        QByteArray bytes;
        NameClash clash;
        O outcome;
        QString stored;            // the new file's name; "" when none
    };
    // The bare name plus all 26 lettered ones. The bare file holds 2 bytes and the source 3, so
    // the sizes differ and the search has to go through the letters before it gives up.
    QStringList allLetters = {"photo.jpg=xx"};
    for (char c = 'a'; c <= 'z'; ++c)
        allLetters << QStringLiteral("photo_%1.jpg=y").arg(QLatin1Char(c));
    // The source is always the 3 bytes "abc". Against "xyz" the sizes match and the file counts as
    // already there although the contents differ; against "xy" they do not, and a letter is tried.
    // A lettered file is not compared by size: photo_a.jpg holding the same "abc" is still passed
    // over for photo_b.jpg.
    const std::vector<Row> rows = {
        {"a free name", 3, {}, "photo.jpg", "abc", NameClash::Lettered, O::Copied, "photo.jpg"},
        {"same name, same size", 3, {"photo.jpg=xyz"}, "photo.jpg", "abc", NameClash::Lettered, O::AlreadyThere, ""},
        {"same name, other size", 3, {"photo.jpg=xy"}, "photo.jpg", "abc", NameClash::Lettered, O::Copied, "photo_a.jpg"},
        {"lettered names are tested for presence only", 3, {"photo.jpg=xy", "photo_a.jpg=abc"}, "photo.jpg", "abc",
         NameClash::Lettered, O::Copied, "photo_b.jpg"},
        {"a folder takes a name", 3, {"photo.jpg=xy", "photo_a.jpg/"}, "photo.jpg", "abc", NameClash::Lettered,
         O::Copied, "photo_b.jpg"},
        {"a folder under the bare name", 3, {"photo.jpg/"}, "photo.jpg", "abc", NameClash::Lettered, O::Copied,
         "photo_a.jpg"},
        {"every letter taken", 3, allLetters, "photo.jpg", "abc", NameClash::Lettered, O::AlreadyThere, ""},
        {"the letter goes before the last dot", 10, {"clip.mpeg=x"}, "clip.mpeg", "abc", NameClash::Lettered,
         O::Copied, "clip_a.mpeg"},
        {"a name without a dot", 1, {"readme=x"}, "readme", "abc", NameClash::Lettered, O::Copied, "readme_a"},
        {"a short name", 1, {"a.b=x"}, "a.b", "abc", NameClash::Lettered, O::Copied, "a_a.b"},
        {"refusing clashes: other size", 0, {"photo.jpg=xy"}, "photo.jpg", "abc", NameClash::Refuse, O::AlreadyThere,
         ""},
        {"refusing clashes: a free name", 0, {}, "photo.jpg", "abc", NameClash::Refuse, O::Copied, "photo.jpg"},
        {"the general favourites", 0, {"photo.jpg=xy"}, "photo.jpg", "abc", NameClash::Lettered, O::Copied,
         "photo_a.jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fixture fx;
        FavouritesStore store(fx.root);
        const QString dir = store.folder(row.category);
        QStringList before;
        // Entries split at the first "=": "photo.jpg=xy" becomes a file photo.jpg holding "xy",
        // while "photo_a.jpg/" loses its slash and becomes a folder.
        for (const QString& p : row.present) {
            if (p.endsWith(QLatin1Char('/')))
                QDir(dir).mkdir(p.chopped(1));
            else
                write(QDir(dir).filePath(p.section(QLatin1Char('='), 0, 0)), p.section(QLatin1Char('='), 1).toLatin1());
        }
        // Must be taken before fileInto(). For category 0 the folder is the root itself, so this
        // list also holds the ten numbered folders.
        const QStringList contentsBefore = listing(dir);
        const QString source = fx.download(QString::fromLatin1(row.source), row.bytes);
        const FileResult result = store.fileInto(row.category, source, row.clash);
        EXPECT_EQ(result.outcome, row.outcome) << result.reason.toStdString();
        // Only a store with every lettered name taken says it has no free name.
        EXPECT_EQ(result.noFreeName, QLatin1String(row.what) == QLatin1String("every letter taken"));
        // Without a stored name the folder must be exactly as it was. Otherwise it gains that one
        // name and nothing else, so a leftover partial file would also fail the row.
        QStringList expected = contentsBefore;
        if (!row.stored.isEmpty()) {
            EXPECT_EQ(result.storedPath, QDir(dir).filePath(row.stored));
            EXPECT_EQ(read(result.storedPath), row.bytes);
            expected << row.stored;
            // listing() returns sorted names, so the appended one has to be moved into place;
            // photo_a.jpg, for example, goes before an existing photo_b.jpg.
            expected.sort();
        }
        EXPECT_EQ(listing(dir), expected);
        for (const QString& p : row.present) { // nothing present is ever replaced
            if (!p.endsWith(QLatin1Char('/'))) {
                EXPECT_EQ(read(QDir(dir).filePath(p.section(QLatin1Char('='), 0, 0))),
                          p.section(QLatin1Char('='), 1).toLatin1());
            }
        }
        // Category 0 stores into the root, so only the other categories can expect it to hold
        // nothing but the numbered folders.
        if (row.category != 0) {
            EXPECT_EQ(listing(fx.root), (QStringList{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
        }
    }
}

TEST(FavouritesStore, RefusalsAndMissingPlaces)
{
    Fixture fx;
    FavouritesStore store(fx.root);
    const QString photo = fx.download(QStringLiteral("photo.jpg"), "abc");
    using O = FileOutcome;
    // No root, a blank one or a relative one: not set up, and nothing is made anywhere.
    for (const QString& root : {QString(), QStringLiteral("  "), QStringLiteral("relroot"), QStringLiteral("./r")}) {
        EXPECT_EQ(FavouritesStore(root).fileInto(2, photo).outcome, O::NotSetUp) << root.toStdString();
        EXPECT_EQ(FavouritesStore(root).folder(2), QString());
        EXPECT_EQ(FavouritesStore::setUp(root), std::nullopt);
    }
    // A relative root would be created under the working directory, which is where this looks.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relroot")));
    // Categories run from 0 to 10, so 11 and -1 are the nearest values outside the range.
    EXPECT_EQ(store.fileInto(11, photo).outcome, O::Refused);
    EXPECT_EQ(store.fileInto(-1, photo).outcome, O::Refused);
    EXPECT_EQ(store.fileInto(2, QString()).outcome, O::Refused);
    EXPECT_EQ(store.fileInto(2, fx.downloads + QStringLiteral("/..")).outcome, O::Refused);
    EXPECT_EQ(store.fileInto(2, fx.downloads + QStringLiteral("/")).outcome, O::Refused);
    // A file that is gone is never compared with what the folder holds.
    write(store.folder(2) + QStringLiteral("/gone.jpg"), "");
    // The stored gone.jpg is empty on purpose: QFileInfo gives size 0 for a missing file, so
    // comparing sizes alone would report the lost source as already there.
    const FileResult gone = store.fileInto(2, fx.downloads + QStringLiteral("/gone.jpg"));
    EXPECT_EQ(gone.outcome, O::CopyFailed);
    EXPECT_FALSE(gone.reason.isEmpty());
    // Only a folder that is really missing says so.
    QDir(store.folder(4)).removeRecursively();
    EXPECT_EQ(store.fileInto(4, photo).outcome, O::FolderMissing);
    // Filing must not bring the removed folder back.
    EXPECT_FALSE(QFileInfo::exists(store.folder(4)));
    // A file where the category folder should be is no folder either.
    QDir(store.folder(5)).removeRecursively();
    write(store.folder(5), "a file where the folder was");
    EXPECT_EQ(store.fileInto(5, photo).outcome, O::FolderMissing);
    // After all these refusals photo.jpg may not have landed in any category, the root included.
    // Folder 5 is skipped because a plain file now has that name.
    for (int n = 0; n <= 10; ++n) {
        if (n != 5) {
            EXPECT_FALSE(QFileInfo::exists(QDir(store.folder(n)).filePath(QStringLiteral("photo.jpg")))) << n;
        }
    }
}

TEST(FavouritesStore, BareNames)
{
    // The longest name accepted; one more character is refused. The letters are ASCII, so the
    // length is the same in characters and in UTF-8 bytes.
    const QString longest(255, QLatin1Char('n'));
    struct Row { QString path; std::optional<QString> bare; };
    const std::vector<Row> rows = {
        {"/home/u/Tarvek/12_pic.jpg", QStringLiteral("12_pic.jpg")},
        {"  /home/u/Tarvek/12_pic.jpg  ", QStringLiteral("12_pic.jpg")},
        {"/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/deep.jpg", QStringLiteral("deep.jpg")}, // any depth
        {"pic.jpg", QStringLiteral("pic.jpg")},
        {"/a/back\\slash.jpg", QStringLiteral("back\\slash.jpg")}, // an ordinary character here
        {"/a/" + longest, longest},
        {"/a/" + longest + "n", std::nullopt},
        {"/a/..", std::nullopt},
        {"/a/.", std::nullopt},
        {"/a/", std::nullopt},
        {"", std::nullopt},
        {"/a/bad\nname.jpg", std::nullopt},
        {QStringLiteral("/a/ütf.jpg"), QStringLiteral("ütf.jpg")},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FavouritesStore::bareName(r.path), r.bare) << r.path.toStdString();

    // A name so long that its lettered form would not fit is refused, not cut.
    Fixture fx;
    FavouritesStore store(fx.root);
    // 251 + 4 = 255 characters, which fits as it stands. The 1-byte file already there forces a
    // letter, and "_a" would make it 257.
    const QString name = QString(251, QLatin1Char('n')) + QStringLiteral(".jpg");
    write(store.folder(1) + QLatin1Char('/') + name, "x");
    EXPECT_EQ(store.fileInto(1, fx.download(name, "abc")).outcome, FileOutcome::Refused);
}

TEST(FavouritesStore, SizesAreComparedInSixtyFourBits)
{
    Fixture fx;
    FavouritesStore store(fx.root);
    // 4294967299, whose low 32 bits are 3, the size of the "abc" file stored below. A size cut to
    // 32 bits would match and wrongly give AlreadyThere.
    const qint64 big = (qint64(1) << 32) + 3; // 3 in 32 bits
    const QString source = fx.download(QStringLiteral("movie.avi"), {});
    ASSERT_TRUE(QFile::resize(source, big)); // sparse: no disk used
    write(store.folder(6) + QStringLiteral("/movie.avi"), "abc");
    // plan() returns the outcome and target path that filing would have, without copying, so the 4
    // GB source is never read or written.
    FileResult r = store.plan(6, source);
    EXPECT_EQ(r.outcome, FileOutcome::Copied);
    EXPECT_EQ(r.storedPath, store.folder(6) + QStringLiteral("/movie_a.avi"));
    EXPECT_TRUE(r.movie);
    ASSERT_TRUE(QFile::resize(store.folder(6) + QStringLiteral("/movie.avi"), big));
    EXPECT_EQ(store.plan(6, source).outcome, FileOutcome::AlreadyThere);
    EXPECT_EQ(listing(store.folder(6)), QStringList{"movie.avi"}); // planning copies nothing
}

TEST(FavouritesStore, SlotsNamesAndTexts)
{
    // Captions start at slot 1, so the list covers slots 1 to 4 and the rest fall back to their
    // defaults. Slot 3 is given its own default text, slot 4 the default of slot 5.
    FavouritesStore store(QStringLiteral("/r"), {"", "Cats", "Add To Sorted Favorites #3", "Add To Sorted Favorites #5"});
    const QVector<FavouriteSlot> table = store.slotTable();
    ASSERT_EQ(table.size(), 10);
    EXPECT_EQ(table[0], (FavouriteSlot{1, "Add To Sorted Favorites #1", "/r/1"}));
    EXPECT_EQ(table[1], (FavouriteSlot{2, "Cats", "/r/2"}));
    EXPECT_EQ(table[9], (FavouriteSlot{10, "Add To Sorted Favorites #10", "/r/10"}));
    EXPECT_EQ(store.folder(FavouritesStore::kGeneral), QStringLiteral("/r"));
    // A root that already ends in a slash must not give "//3".
    EXPECT_EQ(FavouritesStore(QStringLiteral("/")).folder(3), QStringLiteral("/3"));
    // Unnamed: empty or its own default; another slot's default is a name.
    EXPECT_FALSE(store.isNamed(1));
    EXPECT_TRUE(store.isNamed(2));
    EXPECT_FALSE(store.isNamed(3));
    EXPECT_TRUE(store.isNamed(4));

    // The caption is kept with its spaces, both in the returned setting and in the slot.
    EXPECT_EQ(store.rename(7, QStringLiteral(" Dogs ")), (SettingChange{"Category7", " Dogs "}));
    EXPECT_EQ(store.slot(7).caption, QStringLiteral(" Dogs "));
    // An empty caption or a slot out of range returns nothing to save, and the earlier caption
    // stays.
    EXPECT_EQ(store.rename(7, QString()), std::nullopt);
    EXPECT_EQ(store.rename(11, QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(store.slot(7).caption, QStringLiteral(" Dogs "));

    const FilingTexts texts;
    EXPECT_EQ(texts.statusFor({FileOutcome::Copied, "/r/1/a.jpg", false, {}}), QStringLiteral("Favorite Pictures Updated"));
    EXPECT_EQ(texts.statusFor({FileOutcome::Copied, "/r/1/a.avi", true, {}}), QStringLiteral("Favorite Movies Updated"));
    EXPECT_EQ(texts.statusFor({FileOutcome::AlreadyThere, {}, false, {}}), QStringLiteral("File Already Exists"));
    EXPECT_EQ(texts.statusFor({FileOutcome::CopyFailed, {}, false, "x"}), QString());
    // The last field is noFreeName. While FilingTexts has no text of its own for that case, the
    // ordinary message is used.
    EXPECT_EQ(texts.statusFor({FileOutcome::AlreadyThere, {}, false, {}, true}), QStringLiteral("File Already Exists"));
    FilingTexts own;
    own.noFreeName = QStringLiteral("no free name");
    EXPECT_EQ(own.statusFor({FileOutcome::AlreadyThere, {}, false, {}, true}), QStringLiteral("no free name"));
    EXPECT_EQ(own.statusFor({FileOutcome::AlreadyThere, {}, false, {}, false}), QStringLiteral("File Already Exists"));
    // The whole path is searched, so a folder called my.avi.files makes a .jpg inside it count as
    // a movie. The match is case-sensitive, as the upper-case name below shows.
    for (const char* movie : {"/d/clip.mpeg", "/d/clip.wmv", "/my.avi.files/pic.jpg"})
        EXPECT_TRUE(FavouritesStore::isMovie(QString::fromLatin1(movie))) << movie;
    EXPECT_FALSE(FavouritesStore::isMovie(QStringLiteral("/d/clip.MPG")));
}

TEST(FavouritesStore, FirstUseSetUpMakesTheFoldersAndNeverOverwrites)
{
    const QString base = TestEnv::makeDir(QStringLiteral("firstuse"));
    EXPECT_EQ(FavouritesStore::setUp(QString()), std::nullopt);
    write(base + QStringLiteral("/blocker"), "file");
    // A folder cannot be made beneath a plain file, so set-up fails and returns no setting.
    EXPECT_EQ(FavouritesStore::setUp(base + QStringLiteral("/blocker/root")), std::nullopt);

    const QString root = base + QStringLiteral("/chosen");
    // This also creates the root and its folder 4, so set-up meets a folder that is already in
    // use.
    write(root + QStringLiteral("/4/photo.jpg"), "older");
    // The trailing slash is dropped from the value to be saved.
    const auto change = FavouritesStore::setUp(root + QStringLiteral("/"));
    EXPECT_EQ(change, (SettingChange{"Favorites", root}));
    EXPECT_EQ(listing(root), (QStringList{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(FavouritesStore::setUp(root), change); // again: nothing new, no failure

    // The first copy into the chosen folder follows the rule.
    write(base + QStringLiteral("/dl/photo.jpg"), "newer!");
    // "older" has 5 bytes and "newer!" 6, so the sizes differ and the new file takes the first
    // letter.
    const FileResult r = FavouritesStore(change->value).fileInto(4, base + QStringLiteral("/dl/photo.jpg"));
    EXPECT_EQ(r.outcome, FileOutcome::Copied);
    EXPECT_EQ(read(root + QStringLiteral("/4/photo.jpg")), QByteArray("older"));
    EXPECT_EQ(read(root + QStringLiteral("/4/photo_a.jpg")), QByteArray("newer!"));
}
