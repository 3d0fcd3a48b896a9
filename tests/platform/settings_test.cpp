/*
 * Checks the settings store from outside: what it returns, the exact bytes it leaves in its file,
 * and what it tells the user when something fails. Tests put a file in place through the store or
 * by hand, call Settings, then compare values, file bytes or the reports gathered by Told. The
 * store keeps a copy of what it read, so tests that must prove a value is in the file call
 * Settings::reset() before reading it back. Other programs are played by a helper tool started as
 * a child process, which writes, reads or holds a lock. The store, its reporter and
 * TARVEK_CONFIG_DIR are shared by the whole process, so a test that changes the reporter or the
 * variable puts it back.
 */
#include "platform/Settings.h"
#include "engines/show/LocalNames.h"
#include "tests/platform/ProcessWatch.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString storeFile() { return Settings::fileOf(kSuiteApp); }

// A hand-made store file; the kept copy is dropped so the next read sees it.
void writeStore(const QByteArray& bytes)
{
    TestEnv::resetStore();
    QFile f(storeFile());
    // A fatal assertion needs a function that returns void, and on failure it leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    Settings::reset();
}

// Reads the file directly, past the store and its kept copy. A file that cannot be opened gives
// "<missing>", so a failed comparison shows that apart from an empty file.
QByteArray storeBytes()
{
    QFile f(storeFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Collects what the store tells the user while alive.
struct Told {
    // One entry per report, as "title: text", in the order they came; tests check both the count
    // and the wording.
    QStringList texts;
    Settings::Reporter previous;
    Told()
    {
        // Drops earlier state first, so that a failure told once per run can be told again to this
        // object: the failed-write test makes a new Told per case and expects one report in each.
        Settings::reset();
        // The reporter captures this object's address, so it must not stay installed after the
        // object is gone; the destructor puts the previous one back.
        previous = Settings::setReporter([this](const QString& title, const QString& text) {
            texts << title + QStringLiteral(": ") + text;
        });
    }
    ~Told()
    {
        Settings::setReporter(previous);
        Settings::reset();
    }
};

using ProcessWatch::ends;
using ProcessWatch::kHangMs;
using ProcessWatch::runTool;
using ProcessWatch::said;
using ProcessWatch::tool;

} // namespace

TEST(Settings, Int16ConversionTable)
{
    struct Case { const char* text; std::optional<int16_t> want; };
    // Fractions round to the nearest whole number and halves go to the even one: 2.5 gives 2, 3.5
    // gives 4, -2.5 gives -2. The range is checked after rounding, so 32766.5 gives 32766, while
    // 32767.5 would become 32768 and is refused. Blanks around a number are allowed, blanks inside
    // it are not, and hexadecimal and exponent forms are no numbers here.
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
    // A number is not taken for a truth value; the caller gets no value and must choose for
    // itself.
    EXPECT_EQ(Settings::toBool(QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(Settings::fromBool(true), QStringLiteral("True"));
    EXPECT_EQ(Settings::fromBool(false), QStringLiteral("False"));
}

TEST(Settings, ValuesStayText)
{
    TestEnv::resetStore();
    // Texts that an INI reader with its own syntax may change: QSettings, for one, splits at an
    // unquoted comma and gives "@Invalid()" a meaning. Here each must come back letter for letter.
    const QStringList values = {QStringLiteral("a, b"), QStringLiteral("@Invalid()"), QStringLiteral("c:\\Tarvek"),
                                QStringLiteral(" padded "), QStringLiteral("Ünïcødé"), QStringLiteral("")};
    int i = 0;
    // All values are stored, as Key0, Key1 and so on, before the first is read back, so a write
    // that spoils an earlier key shows up.
    for (const QString& v : values)
        Settings::set(QStringLiteral("Key%1").arg(i++), v);
    i = 0;
    for (const QString& v : values)
        EXPECT_EQ(Settings::get(QStringLiteral("Key%1").arg(i++), QStringLiteral("default")), v);
    EXPECT_EQ(Settings::get(QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // Awkward keys and values round-trip; keys match in any letter case, as the registry's did.
    Settings::set(QStringLiteral("a=b [c]%;"), QStringLiteral("line1\nline2\\"));
    // The file holds one key=value per line, so a raw "=" in a key or a raw line feed in a value
    // would break the line apart when read.
    EXPECT_EQ(Settings::get(QStringLiteral("a=b [c]%;")), QStringLiteral("line1\nline2\\"));
    Settings::set(QStringLiteral("NL"), QStringLiteral("x\ny\r"));
    EXPECT_EQ(Settings::get(QStringLiteral("nl")), QStringLiteral("x\ny\r"));
    Settings::set(QStringLiteral("RUNNING"), QStringLiteral("1"));
    // Written as RUNNING and read as Running, the key must be found through the file's other
    // spelling.
    EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("1"));
    // Sections and applications are separate.
    Settings::write(QStringLiteral("Web Tarvek Viewer"), QStringLiteral("Windows"), QStringLiteral("Key0"), QStringLiteral("x"));
    // The same key was just written for another application and section; the value here must still
    // be the first of the list.
    EXPECT_EQ(Settings::get(QStringLiteral("Key0")), values[0]);
    Settings::remove(kSuiteApp, kSuiteSection, QStringLiteral("Key0"));
    EXPECT_FALSE(Settings::contains(kSuiteApp, kSuiteSection, QStringLiteral("Key0")));
}

TEST(Settings, WriteInOneProcessIsReadAtOnceInAnother)
{
    TestEnv::resetStore();
    Settings::set(QStringLiteral("Running"), QStringLiteral("0"));
    // This read gives the store a kept copy holding "0". Nothing resets it after the other process
    // writes, so the read that expects "1" passes only if the store notices the changed file by
    // itself.
    EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("0"));
    QByteArray out;
    ASSERT_EQ(runTool({QStringLiteral("write"), QStringLiteral("Running"), QStringLiteral("1")}, &out), 0) << out.constData();
    EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("1"));
    // Now the other way round: a write here must be in the file by the time set() returns, since
    // the tool starts afresh and can only read it from there.
    Settings::set(QStringLiteral("Tips"), QStringLiteral("7"));
    ASSERT_EQ(runTool({QStringLiteral("read"), QStringLiteral("Tips")}, &out), 0) << out.constData();
    EXPECT_EQ(out, "7");
}

// A file system that stamps files at the clock's tick (ramfs) gives a write in place of the same
// size within that tick the size, inode and stamps of the file it replaced, as an editor that
// saves in place may; the next read still gives what it wrote.
TEST(Settings, AWriteInPlaceWithinTheStampsTickIsReadAtOnce)
{
    TestEnv::resetStore();
    const QByteArray folder = QFile::encodeName(TestEnv::configDir());
    // Mounting needs a privilege that ordinary users lack, so the test is skipped, not failed,
    // where it is refused. The mount covers the settings folder, which is empty from here on.
    if (::mount("tarvek-test", folder.constData(), "ramfs", MS_NOSUID | MS_NODEV, "mode=0700") != 0)
        GTEST_SKIP() << "no ramfs can be mounted here: " << std::strerror(errno);
    // Unmounts on every way out, including the early return of a failed assertion. MNT_DETACH
    // takes the mount out of the tree at once even if a file on it is still open.
    struct Unmount {
        QByteArray folder;
        ~Unmount() { ::umount2(folder.constData(), MNT_DETACH); }
    } unmount{folder};
    // Forgets whatever was kept from the folder that the mount now hides.
    Settings::reset();
    const QByteArray path = QFile::encodeName(storeFile());
    const auto writeInPlace = [&](const QByteArray& value) {
        // Both values have four letters, so each write gives a file of the same 23 bytes and its
        // size cannot betray the change.
        const QByteArray text = "[Settings]\nEditor=" + value + "\n";
        // Truncating and writing the existing file keeps its inode; replacing it by a rename would
        // bring a new one and make the change easy to see.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        ::close(fd);
    };
    int sameStamps = 0;
    // Whether both writes of a round fall within one clock tick is a matter of chance, so the
    // round is repeated to make such a pair likely.
    for (int round = 0; round < 50; ++round) {
        struct stat first {}, second {};
        writeInPlace("aaaa");
        // Makes the store keep "aaaa" before the second write; without this read there would be no
        // stale copy to fall for.
        ASSERT_EQ(Settings::get(QStringLiteral("Editor")), QStringLiteral("aaaa")) << "round " << round;
        ::stat(path.constData(), &first);
        writeInPlace("bbbb");
        ::stat(path.constData(), &second);
        ASSERT_EQ(Settings::get(QStringLiteral("Editor")), QStringLiteral("bbbb")) << "round " << round;
        // Counts the rounds in which inode and change time really were equal, that is, those that
        // put the store to the hard test.
        sameStamps += first.st_ino == second.st_ino && first.st_ctim.tv_sec == second.st_ctim.tv_sec
                              && first.st_ctim.tv_nsec == second.st_ctim.tv_nsec
                          ? 1 : 0;
    }
    // Recorded, not asserted: the number depends on the speed of the machine, and zero would mean
    // that this run never met the case.
    RecordProperty("writes_with_the_same_stamps", sameStamps);
}

TEST(Settings, ConcurrentWritersLoseNoKey)
{
    TestEnv::resetStore();
    // Three writers with 60 keys each, so 180 keys must be there at the end. A writer that stored
    // a copy read before another's write would wipe out that other's key.
    const int n = 60;
    QProcess a, b;
    a.start(tool(), {QStringLiteral("hammer"), QStringLiteral("A"), QString::number(n)});
    b.start(tool(), {QStringLiteral("hammer"), QStringLiteral("B"), QString::number(n)});
    // This process writes too, at the same time.
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(Settings::set(QStringLiteral("C%1").arg(i), QString::number(i))) << Settings::lastError().toStdString();
    // Both helpers must have ended before the keys are counted, or a key still to be written would
    // look lost.
    ASSERT_TRUE(ends(a));
    ASSERT_TRUE(ends(b));
    ASSERT_EQ(a.exitCode(), 0) << said(a);
    ASSERT_EQ(b.exitCode(), 0) << said(b);
    for (const char* p : {"A", "B", "C"})
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(Settings::get(QString::fromLatin1(p) + QString::number(i)), QString::number(i)) << p << i;
}

// Hand-edited and older files: a write changes the line of its key or adds one to its section,
// and every other byte stays as it was.
TEST(Settings, WritesKeepEveryLineTheyDoNotChange)
{
    struct Case {
        const char* name;
        QByteArray before;
        const char* key;       // written with "new"; a null key removes "Key"
        QByteArray after;
    };
    // A new key goes after the last key line of its section, before a comment or blank line that
    // follows, as Running lands before "; note". It takes the file's own line end, and a file
    // without a final one stays without. A changed line keeps its indent, its spelling of the key
    // and the blanks around "=", but loses blanks after the value: "  Key = old  " becomes "  Key
    // = new". A missing section is added at the end after a blank line.
    const Case cases[] = {
        {"header with a trailing blank, comment kept", "[Settings] \nDestination=/home/u/MyPics\n; note\n", "Running",
         "[Settings] \nDestination=/home/u/MyPics\nRunning=new\n; note\n"},
        {"blanks around the key and =", "[Settings]\n  Key = old  \nB=1\n", "key",
         "[Settings]\n  Key = new\nB=1\n"},
        {"lines before any section and lines without =", "top\n[Settings]\njunk line\nA=1\n\n[Other]\nA=2\n", "B",
         "top\n[Settings]\njunk line\nA=1\nB=new\n\n[Other]\nA=2\n"},
        {"CR LF line ends", "[Settings]\r\nA=1\r\n", "B", "[Settings]\r\nA=1\r\nB=new\r\n"},
        {"no line end at the end", "[Settings]\nA=1", "B", "[Settings]\nA=1\nB=new"},
        {"section missing", "; mine\n[Other]\nA=1\n", "Running", "; mine\n[Other]\nA=1\n\n[Settings]\nRunning=new\n"},
        {"a key twice: the last line holds it", "[Settings]\nKey = old\nKey=newer\n", "Key",
         "[Settings]\nKey = old\nKey=new\n"},
        {"bytes that are not UTF-8 stay", "[Settings]\nDestination=/home/u/caf\xe9\n", "Running",
         "[Settings]\nDestination=/home/u/caf\xe9\nRunning=new\n"},
        {"indented header with inner blanks", "  [ settings ]  \nA=1\n", "A", "  [ settings ]  \nA=new\n"},
        {"removal takes every line of the key", "[Settings]\n; c\nKey=1\nkey = 2\nB=3\n", nullptr,
         "[Settings]\n; c\nB=3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeStore(c.before);
        if (c.key)
            ASSERT_TRUE(Settings::set(QString::fromLatin1(c.key), QStringLiteral("new")));
        else
            ASSERT_TRUE(Settings::remove(kSuiteApp, kSuiteSection, QStringLiteral("Key")));
        // The whole file is compared byte for byte, so a stray change to a comment, blank or line
        // end fails as well as a wrong value.
        EXPECT_EQ(storeBytes(), c.after);
    }
}

TEST(Settings, HandEditedFilesReadAsMeant)
{
    // The section appears twice, as "[Settings] " and "[SETTINGS]", and both parts count as one:
    // Tips comes from the first and Running from the second, while the 9 under [Other] must not
    // leak in.
    writeStore("; comment\n[Settings] \n  Destination  =  /home/u/My Pics  \nTips=1\n[Other]\nTips=9\n"
               "[SETTINGS]\nRunning=1\n=orphan\nno equals sign\n");
    EXPECT_EQ(Settings::get(QStringLiteral("Destination")), QStringLiteral("/home/u/My Pics"));
    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("1"));
    EXPECT_EQ(Settings::get(QStringLiteral("Running")), QStringLiteral("1"));
    EXPECT_EQ(Settings::read(kSuiteApp, QStringLiteral("other"), QStringLiteral("tips")), QStringLiteral("9"));
    // The line "=orphan" has nothing before its "=", and it must not turn into a key without a
    // name.
    EXPECT_FALSE(Settings::contains(kSuiteApp, kSuiteSection, QString()));
    // Values with blanks at their ends survive a round trip although readers trim hand edits.
    for (const char* v : {" lead", "trail ", "\tboth\t", " ", "a\\ "}) {
        ASSERT_TRUE(Settings::set(QStringLiteral("Blank"), QString::fromLatin1(v)));
        // Without this the value could come from the kept copy and say nothing about how its
        // blanks were written to the file.
        Settings::reset();
        EXPECT_EQ(Settings::get(QStringLiteral("Blank")), QString::fromLatin1(v));
    }
    // Writing the other key over and over must not have altered this hand-edited line.
    EXPECT_EQ(Settings::get(QStringLiteral("Destination")), QStringLiteral("/home/u/My Pics"));
}

// A folder is stored so that it reads back as the same bytes, whatever they are: text as it is
// (a plain or UTF-8 folder exactly as before), each byte that is not text as "\xHH", so the file
// stays UTF-8. A byte that is not text in a hand-edited line reads as that byte too.
TEST(Settings, AFolderNamedByAnyBytesReadsBackAsTheSameBytes)
{
    // In the file a byte that is not text becomes four characters: 0xFF is written as \xFF. In the
    // fourth case 0xC3 would begin a two-byte letter, but "(" cannot continue it, so it is escaped
    // alone. A backslash that belongs to the name is doubled, so a folder whose name really
    // contains the text \x41 does not read back as the letter A.
    const struct {
        QByteArray folder;
        QByteArray line;
    } cases[] = {
        {"/home/bob/Pictures/FavoritesCategories", "Favorites=/home/bob/Pictures/FavoritesCategories"},
        {"/home/zo\xc3\xab/Bilder", "Favorites=/home/zo\xc3\xab/Bilder"},
        {"/tmp/h\xffome/Pictures", "Favorites=/tmp/h\\xFFome/Pictures"},
        {"/tmp/d\xc3(\xfe\x80x", "Favorites=/tmp/d\\xC3(\\xFE\\x80x"},
        {"c:\\x41\\xff", "Favorites=c:\\\\x41\\\\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toHex().constData());
        TestEnv::resetStore();
        ASSERT_TRUE(Settings::set(QStringLiteral("Favorites"), LocalNames::decode(c.folder)));
        EXPECT_EQ(storeBytes(), "[Settings]\n" + c.line + "\n");
        // Decoding bytes that are not UTF-8 would put replacement characters in the text, so their
        // absence shows that the file is valid UTF-8.
        EXPECT_FALSE(QString::fromUtf8(storeBytes()).contains(QChar::ReplacementCharacter));
        Settings::reset();
        EXPECT_EQ(LocalNames::encode(Settings::get(QStringLiteral("Favorites"))), c.folder);
    }
    // Here the bytes stand raw in the file, as an editor may leave them, without the escapes the
    // store would write.
    writeStore("[Settings]\nDestination=/media/p\xe9\xff/Tarvek\n");
    EXPECT_EQ(LocalNames::encode(Settings::get(QStringLiteral("Destination"))), QByteArray("/media/p\xe9\xff/Tarvek"));
}

// In a settings folder named by bytes that are not UTF-8, a file too large to be settings is
// set aside beside the one set aside before, never over it.
TEST(Settings, ADamagedFileInAFolderNamedByAnyBytesIsSetAsideBesideTheOthers)
{
    Told told;
    // The path is built as bytes throughout, since 0xFF is not valid UTF-8 and a QString made from
    // it in the usual way would not keep it.
    const QByteArray folder = QFile::encodeName(TestEnv::makeDir(QStringLiteral("damaged"))) + "/conf\xff";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray saved = qgetenv("TARVEK_CONFIG_DIR");
    qputenv("TARVEK_CONFIG_DIR", folder);
    // The store must let go of what it kept for the former folder before it is used with the new
    // one.
    Settings::reset();
    const QByteArray file = folder + "/Tarvek32.ini";
    const auto put = [&](char fill) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // The fill alone is as large as the limit, so the 18 bytes of valid settings before it
        // push the file over. Those settings would give Tips=1 if the file were read in spite of
        // its size.
        const QByteArray big = "[Settings]\nTips=1\n" + QByteArray(Settings::kMaxFileSize, fill);
        ASSERT_EQ(::write(fd, big.constData(), big.size()), big.size());
        ::close(fd);
    };
    const auto sizeOf = [](const QByteArray& path) {
        struct stat st {};
        // A missing file gives -1, which fails the size comparisons below just as a file that is
        // too small would.
        return ::stat(path.constData(), &st) == 0 ? qint64(st.st_size) : qint64(-1);
    };
    put(';');
    // The read sets the file aside and falls back on the default, 0.
    EXPECT_EQ(Settings::get(QStringLiteral("Tips"), QStringLiteral("0")), QStringLiteral("0"));
    put('#');
    // This time the write meets the large file first. It must move it away under the next free
    // name and still store its own value.
    ASSERT_TRUE(Settings::set(QStringLiteral("Tips"), QStringLiteral("2"))) << Settings::lastError().toStdString();
    // One report for each file set aside: the user must learn of both, so the second is not held
    // back as a repeat.
    EXPECT_EQ(told.texts.size(), 2) << told.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(sizeOf(file + ".damaged"), Settings::kMaxFileSize);
    EXPECT_GT(sizeOf(file + ".damaged.2"), Settings::kMaxFileSize);
    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("2"));
    // The variable goes back before the reset, so that the store starts again from the folder the
    // other tests use.
    qputenv("TARVEK_CONFIG_DIR", saved);
    Settings::reset();
}

TEST(Settings, OversizedFileIsSetAsideAndDefaultsServe)
{
    Told told;
    TestEnv::resetStore();
    const QString path = storeFile();
    QByteArray big("[Settings]\nTips=1\n");
    big.append(QByteArray(Settings::kMaxFileSize, ';'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(big);
    f.close();
    // Clears away a file an earlier run or test may have left, as otherwise the one set aside here
    // would get a numbered name and the checks below would look at the wrong file.
    QFile::remove(path + QStringLiteral(".damaged"));
    EXPECT_EQ(Settings::get(QStringLiteral("Tips"), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(path));
    // The size is unchanged, so the file was moved as a whole and not cut down.
    EXPECT_EQ(QFileInfo(path + QStringLiteral(".damaged")).size(), big.size());
    // Fatal, because the next line takes the first entry and must not do so in an empty list.
    ASSERT_EQ(told.texts.size(), 1);
    EXPECT_TRUE(told.texts[0].contains(path + QStringLiteral(".damaged"))) << told.texts[0].toStdString();
    // The program goes on: reads stay quiet, writes make a new file; an earlier aside file is kept.
    EXPECT_EQ(Settings::get(QStringLiteral("Tips"), QStringLiteral("0")), QStringLiteral("0"));
    ASSERT_TRUE(Settings::set(QStringLiteral("Tips"), QStringLiteral("2")));
    // The new file holds the written key alone; nothing is carried over from the one set aside.
    EXPECT_EQ(storeBytes(), QByteArray("[Settings]\nTips=2\n"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(big);
    f.close();
    // No read comes between, so the write itself has to notice that the file has become too large.
    ASSERT_TRUE(Settings::set(QStringLiteral("Tips"), QStringLiteral("3")));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged")));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged.2")));
    EXPECT_EQ(told.texts.size(), 2);
    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("3"));
}

// A write that cannot be stored says so, once per run, with the path and the reason.
TEST(Settings, FailedWritesAreReportedOnceWithPathAndReason)
{
    struct Case {
        const char* name;
        std::function<QString()> arrange;   // returns the path the report must name
        const char* reason;
    };
    const QString saved = qEnvironmentVariable("TARVEK_CONFIG_DIR");
    const QString notAFolder = TestEnv::root() + QStringLiteral("/plain-file");
    const Case cases[] = {
        {"TARVEK_CONFIG_DIR names a file", [&] {
             // The file stays after its case on purpose: the tool is pointed at the same path once
             // the loop is done.
             QFile f(notAFolder);
             f.open(QIODevice::WriteOnly);
             qputenv("TARVEK_CONFIG_DIR", notAFolder.toLocal8Bit());
             return notAFolder;
         }, "not a folder"},
        {"the settings file is a folder", [&] {
             // A folder now stands where the settings file belongs, so the settings folder is fine
             // but the file can be neither read nor replaced.
             QDir().mkpath(storeFile());
             return storeFile();
         }, "cannot be"},
        {"config folder cannot be made", [&] {
             // The kernel lets nobody make folders under /proc, not even root, so this case fails
             // the same way for every user.
             qputenv("TARVEK_CONFIG_DIR", "/proc/no-such-tarvek/config");
             return QStringLiteral("/proc/no-such-tarvek");
         }, "cannot be created: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv::resetStore();
        Told told;
        const QString path = c.arrange();
        EXPECT_FALSE(Settings::set(QStringLiteral("Running"), QStringLiteral("1")));
        // A second failure with another key; the count of one report below shows that it was
        // refused without being told again.
        EXPECT_FALSE(Settings::set(QStringLiteral("Tips"), QStringLiteral("1")));
        // A refused value must not live on in memory either: a read gives the default, not the "1"
        // that never reached the file.
        EXPECT_EQ(Settings::get(QStringLiteral("Running"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        ASSERT_EQ(told.texts.size(), 1) << told.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(told.texts[0].contains(path)) << told.texts[0].toStdString();
        EXPECT_TRUE(told.texts[0].contains(QLatin1String(c.reason))) << told.texts[0].toStdString();
        qputenv("TARVEK_CONFIG_DIR", saved.toLocal8Bit());
        // Removes the folder that the second case put in the file's place; the others leave
        // nothing there. The variable is already back, so the path is the usual one again.
        QDir(storeFile()).removeRecursively();
    }
    // The settings tool fails the same way, and says why.
    QByteArray out;
    // Uses the plain file left by the first case as the settings folder. The tool must end with
    // status 1 and name the path in its output.
    EXPECT_EQ(runTool({QStringLiteral("write"), QStringLiteral("Running"), QStringLiteral("1")}, &out,
                      {QStringLiteral("TARVEK_CONFIG_DIR=") + notAFolder}),
              1)
        << out.constData();
    EXPECT_TRUE(out.contains(notAFolder.toLocal8Bit())) << out.constData();
    // A read-only file refuses the write (root writes through permissions, so only for users).
    if (geteuid() != 0) {
        TestEnv::resetStore();
        Told told;
        ASSERT_TRUE(Settings::set(QStringLiteral("Tips"), QStringLiteral("1")));
        QFile::setPermissions(storeFile(), QFileDevice::ReadOwner);
        EXPECT_FALSE(Settings::set(QStringLiteral("Tips"), QStringLiteral("2")));
        EXPECT_EQ(told.texts.size(), 1);
        QFile::setPermissions(storeFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// The holder keeps the lock until it is told to let go, after the write: a write that waited for
// the lock instead of giving up would never return.
TEST(Settings, AHeldLockIsWaitedForThenGivenUpAndSaysSo)
{
    TestEnv::resetStore();
    Told told;
    ASSERT_TRUE(Settings::set(QStringLiteral("Tips"), QStringLiteral("1")));
    QProcess holder;
    holder.start(tool(), {QStringLiteral("settingslock"), QStringLiteral("600000")});
    // The holder's first output is the sign that it has the lock. Without this wait the write
    // below could come first and succeed.
    ASSERT_TRUE(holder.waitForReadyRead(kHangMs)) << said(holder);
    QElapsedTimer t;
    t.start();
    {
        // Bounds the write, and nothing after it, should it never return.
        const HangGuard guard("a write to a settings file whose lock another program holds");
        EXPECT_FALSE(Settings::set(QStringLiteral("Tips"), QStringLiteral("2")));
    }
    // At least 1.5 seconds must pass, which shows that the store keeps trying for a while and does
    // not give up at the first refusal.
    EXPECT_GE(t.elapsed(), 1500);
    ASSERT_EQ(told.texts.size(), 1);
    EXPECT_TRUE(told.texts[0].contains(storeFile())) << told.texts[0].toStdString();
    // The report names the holder's process id, so the user can tell which program is in the way.
    EXPECT_TRUE(told.texts[0].contains(QString::number(holder.processId()))) << told.texts[0].toStdString();
    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("1"));
    // Closing the holder's standard input is what tells it to let go of the lock and end.
    holder.closeWriteChannel();
    ASSERT_TRUE(ends(holder));
    EXPECT_EQ(holder.exitCode(), 0) << said(holder);
    // The earlier failure leaves nothing behind: once the lock is free the same write goes
    // through, and no further report is made.
    EXPECT_TRUE(Settings::set(QStringLiteral("Tips"), QStringLiteral("2")));
    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("2"));
    EXPECT_EQ(told.texts.size(), 1);
}

// A writer ended outright in the middle of a write (here by the file-size limit's own signal, as
// a second quit signal or SIGKILL would) leaves its temporary file; the next write removes it.
// A temporary file a writer still holds stays, and so does whatever only looks like one.
TEST(Settings, ATemporaryFileLeftByAWriterThatWasEndedGoesAtTheNextWrite)
{
    // The file must be well over the 1024 bytes allowed to the writer below, so that its write
    // breaks off midway. Each added line is named after the size so far, Note18, then Note86,
    // which keeps the keys distinct.
    QByteArray settings = "[Settings]\nTips=1\n";
    while (settings.size() < 3000)
        settings += "Note" + QByteArray::number(settings.size()) + "=" + QByteArray(60, 'n') + "\n";
    writeStore(settings);
    const QString folder = QFileInfo(storeFile()).absolutePath();
    const auto temporaries = [&] {
        // The names begin with a dot, so they are listed only with Hidden; Dirs is there for the
        // folder that merely looks like a temporary file.
        return QDir(folder).entryList({QStringLiteral(".Tarvek32.ini.*")},
                                      QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };

    QProcess writer;
    // Runs in the child before the tool starts. An ignored signal stays ignored across exec, and
    // then the write would just fail with an error; the default action ends the process when it
    // passes 1024 bytes. The core limit of zero avoids a core dump.
    writer.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{1024, 1024}, noCore{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::setrlimit(RLIMIT_CORE, &noCore);
    });
    writer.start(tool(), {QStringLiteral("write"), QStringLiteral("Tips"), QStringLiteral("2")});
    ASSERT_TRUE(ends(writer));
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer was not ended in its write: " << said(writer);
    const QStringList left = temporaries();
    // One file left over proves that the setup worked; without it the cleanup checked below would
    // have nothing to remove.
    ASSERT_EQ(left.size(), 1) << qPrintable(left.join(QLatin1Char(' ')));
    // The broken write went to the temporary file, so the settings themselves are whole and still
    // the old ones.
    EXPECT_EQ(storeBytes(), settings);

    // A writer at work holds its temporary file; the rest only look like temporary files.
    const QString held = folder + QStringLiteral("/.Tarvek32.ini.Held01");
    // A flock belongs to the open file and not to the process, so the write below, though made by
    // this same process, finds the file locked when it opens it anew.
    const int heldFd = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(heldFd, 0);
    ASSERT_EQ(::flock(heldFd, LOCK_EX | LOCK_NB), 0);
    // The first two have a fitting name but are a folder and a link. The last two are ordinary
    // files whose endings do not fit: one has seven characters where Held01 has six, the other
    // contains a hyphen.
    const QStringList alike = {QStringLiteral(".Tarvek32.ini.Fold01"), QStringLiteral(".Tarvek32.ini.Link01"),
                               QStringLiteral(".Tarvek32.ini.seven77"), QStringLiteral(".Tarvek32.ini.ab-123")};
    ASSERT_TRUE(QDir(folder).mkdir(alike[0]));
    ASSERT_TRUE(QFile::link(storeFile(), folder + QLatin1Char('/') + alike[1]));
    for (const QString& name : alike.mid(2)) {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    Told told;
    ASSERT_TRUE(Settings::set(QStringLiteral("Tips"), QStringLiteral("3"))) << Settings::lastError().toStdString();
    // What must remain is the four lookalikes and the held file. The ended writer's file is
    // missing from the list, and so is any temporary file of the write just made.
    QStringList want = alike + QStringList{QStringLiteral(".Tarvek32.ini.Held01")}, now = temporaries();
    want.sort();
    now.sort();
    EXPECT_EQ(now, want);
    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("3"));
    ::close(heldFd);
    // The folder needs its own call, as QFile::remove takes files only; for the link it removes
    // the link and not the settings file it points to.
    QDir(folder + QLatin1Char('/') + alike[0]).removeRecursively();
    for (const QString& name : alike.mid(1) + QStringList{QStringLiteral(".Tarvek32.ini.Held01")})
        QFile::remove(folder + QLatin1Char('/') + name);
}

// Every "cannot" a settings write or an instance lock tells carries the system's reason, with
// the path it is about. The programs run as an ordinary user (root would write anyway).
TEST(Settings, EveryCannotCarriesTheSystemsReason)
{
    const QString root = TestEnv::makeDir(QStringLiteral("cannot"));
    const QString readOnly = root + QStringLiteral("/read-only");
    QDir().mkpath(readOnly);
    // Read and execute without write: the folder can be entered and listed, but nothing can be
    // created in it.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString plainFile = root + QStringLiteral("/plain");
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Settings a little larger than the limit below, as the programs' own are.
    QDir().mkpath(root + QStringLiteral("/limited"));
    {
        QFile f(root + QStringLiteral("/limited/Tarvek32.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Settings]\nTips=0\nRunning=0\nCategory1=Cars\nCategory2=Boats\n");
    }
    QString longPath = root;
    // Each part has 200 characters, within the usual 255 for one name, so it is the length of the
    // whole path, over Linux's 4096, that the system refuses.
    while (longPath.size() < 5000)
        longPath += QStringLiteral("/") + QString(200, QLatin1Char('r'));
    const QStringList write = {QStringLiteral("write"), QStringLiteral("Tips"), QStringLiteral("1")};
    const QStringList lock = {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")};
    // An ignored signal stays ignored in the started tool, so a write past a size limit comes back
    // as the error EFBIG and does not end the process.
    const std::function<void()> asTheProgramsAre = [] { std::signal(SIGXFSZ, SIG_IGN); };
    const std::function<void()> fileSizeLimit = [] {
        std::signal(SIGXFSZ, SIG_IGN); // as the programs have it
        // The settings file above has 59 bytes, and changing Tips from 0 to 1 keeps that length,
        // so a limit of 40 stops the write partway. The limit applies to files and not to pipes,
        // so the tool's message still gets through.
        const rlimit tiny{40, 40};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    };
    struct Case {
        const char* name;
        QStringList args;
        QString variable;            // NAME=VALUE
        std::function<void()> limit;
        // A settings write that fails ends the tool with 1, an instance lock that fails with 4.
        int status;
        QString path;
        int error;
    };
    // The path is the one the failing step was about, not always the settings file: in the
    // read-only folder the lock file beside it is the first thing that cannot be created. For the
    // very long path one run of 200 letters is enough to look for.
    const Case cases[] = {
        {"a read-only settings folder", write, QStringLiteral("TARVEK_CONFIG_DIR=") + readOnly, asTheProgramsAre, 1,
         readOnly + QStringLiteral("/Tarvek32.ini.lock"), EACCES},
        {"a file-size limit of 40 bytes", write, QStringLiteral("TARVEK_CONFIG_DIR=") + root + QStringLiteral("/limited"),
         fileSizeLimit, 1, root + QStringLiteral("/limited/Tarvek32.ini"), EFBIG},
        {"a settings folder below a file", write, QStringLiteral("TARVEK_CONFIG_DIR=") + plainFile + QStringLiteral("/config"),
         asTheProgramsAre, 1, plainFile, ENOTDIR},
        {"a runtime folder of 5,000 characters", lock, QStringLiteral("TARVEK_RUNTIME_DIR=") + longPath, asTheProgramsAre, 4,
         QString(200, QLatin1Char('r')), ENAMETOOLONG},
        {"a runtime folder that cannot be made", lock, QStringLiteral("TARVEK_RUNTIME_DIR=/proc/no-such-tarvek/run"),
         asTheProgramsAre, 4, QStringLiteral("/proc/no-such-tarvek"), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Splits at the first "=" only, so a value that itself contains one stays whole.
        env.insert(c.variable.section(QLatin1Char('='), 0, 0), c.variable.section(QLatin1Char('='), 1));
        QProcess p;
        p.setProcessEnvironment(env);
        // Puts both output streams into one, so the message is found whichever of them the tool
        // writes it to.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Runs in the child alone, so neither the dropped file access nor the limits touch the
        // test process. The limit is copied into the closure.
        p.setChildProcessModifier([limit = c.limit] {
            TestEnv::withoutRootFileAccess();
            limit();
        });
        p.start(tool(), c.args);
        ASSERT_TRUE(ends(p));
        const QByteArray out = p.readAll();
        // The tool must end by itself with a message; being killed by the size-limit signal would
        // count as a failure here.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.constData();
        EXPECT_EQ(p.exitCode(), c.status) << out.constData();
        EXPECT_TRUE(out.contains(QFile::encodeName(c.path))) << out.constData();
        // The reason is the system's own text for the expected error, after a colon, so a vague or
        // wrong reason fails even if the path is right.
        EXPECT_TRUE(out.contains(QByteArray(": ") + std::strerror(c.error))) << out.constData();
    }
}
