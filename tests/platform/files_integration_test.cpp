// The list readers and writers and the settings store on the real file system: FIFOs, links,
// oversized files and lines, NUL bytes.
#include "platform/Settings.h"
#include "platform/TextFiles.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A step that waited on a FIFO (or read a device without end) never returns: its guard ends the
// run with its name, well within the test's own time-out. The steps take milliseconds.
constexpr std::chrono::seconds kHang(60);

QByteArray native(const QString& p) { return QFile::encodeName(p); }

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What is not a regular file is not opened: a FIFO left where a file should be would hold the
// open for good.
QByteArray bytesOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return "<missing>";
    if (!S_ISREG(st.st_mode))
        return "<not a regular file>";
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

void link(const QString& target, const QString& name)
{
    QFile::remove(name);
    ASSERT_EQ(::symlink(native(target).constData(), native(name).constData()), 0);
}

void fifo(const QString& path)
{
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(native(path).constData(), 0600), 0);
}

} // namespace

namespace TextFiles {
void PrintTo(const Lines& l, std::ostream* os)
{
    *os << "{lines " << ::testing::PrintToString(l.lines) << ", cut " << l.cut << ", leftOut " << l.leftOut
        << ", lastLeftOut " << l.lastLeftOut << "}";
}
} // namespace TextFiles

namespace {

// One short list line, numbered.
QByteArray numberedLine(int n) { return QByteArray("/pics/") + QByteArray::number(n).rightJustified(8, '0') + ".jpg"; }

} // namespace

// Each reader sees a list, or nothing, at once: nothing blocks, nothing is read past the caps.
TEST(ListFiles, ReadersTakeRegularFilesWithinTheirCaps)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("readers"));
    const QString outside = TestEnv::makeDir(QStringLiteral("readers-outside"));
    const QString name = dir + QStringLiteral("/mplayer.txt");
    const qint64 lineBytes = numberedLine(0).size() + 2;   // with CR LF
    const int fullLines = int(TextFiles::kMaxFileBytes / lineBytes);

    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::optional<TextFiles::Lines> expected;
    };
    const Case cases[] = {
        {"100 MB file: the first 16 MiB, the unfinished line left out",
         [&] {
             QByteArray data;
             data.reserve(TextFiles::kMaxFileBytes + 2 * lineBytes);
             for (int n = 0; data.size() <= TextFiles::kMaxFileBytes; ++n)
                 data += numberedLine(n) + "\r\n";
             put(name, data);
             ASSERT_EQ(::truncate(native(name).constData(), 100 * 1000 * 1000), 0);
         },
         TextFiles::Lines{{}, true, 0}},
        {"a 1 MB line is left out whole",
         [&] { put(name, "a\r\n" + QByteArray(1024 * 1024, 'x') + "\r\nb\r\n"); },
         TextFiles::Lines{{QStringLiteral("a"), QStringLiteral("b")}, false, 1}},
        {"a line of exactly the cap is kept",
         [&] { put(name, QByteArray(TextFiles::kMaxLineBytes, 'y') + "\n"); },
         TextFiles::Lines{{QString(TextFiles::kMaxLineBytes, QLatin1Char('y'))}, false, 0}},
        {"a line holding NUL is left out",
         [&] { put(name, QByteArray("a\r\nb\0c\r\nd", 9)); },
         TextFiles::Lines{{QStringLiteral("a"), QStringLiteral("d")}, false, 1}},
        {"a lone CR ends a line",
         [&] { put(name, "a a_t\rb b_t\r"); },
         TextFiles::Lines{{QStringLiteral("a a_t"), QStringLiteral("b b_t")}, false, 0}},
        {"CR LF, LF and lone CR mixed; a CR LF is one end",
         [&] { put(name, "a\r\nb\rc\nd\r\r\ne"); },
         TextFiles::Lines{{"a", "b", "c", "d", "", "e"}, false, 0}},
        {"a last line over the line cap is told as left out",
         [&] { put(name, "http://a/\r\n" + QByteArray(64 * 1024, 'x') + "\r\n"); },
         TextFiles::Lines{{QStringLiteral("http://a/")}, false, 1, true}},
        {"a FIFO is no file", [&] { fifo(name); }, std::nullopt},
        {"a link to /dev/zero is no file", [&] { link(QStringLiteral("/dev/zero"), name); }, std::nullopt},
        {"a link loop is no file", [&] { link(name, name); }, std::nullopt},
        {"a link to a FIFO is no file",
         [&] {
             fifo(outside + QStringLiteral("/pipe"));
             link(outside + QStringLiteral("/pipe"), name);
         },
         std::nullopt},
        {"a folder is no file",
         [&] {
             QFile::remove(name);
             QDir().mkpath(name);
         },
         std::nullopt},
        {"a dangling link is no file", [&] { link(outside + QStringLiteral("/gone.txt"), name); }, std::nullopt},
        {"a link to a file elsewhere is read through",
         [&] {
             put(outside + QStringLiteral("/list.txt"), "/x/1.avi\r\n");
             link(outside + QStringLiteral("/list.txt"), name);
         },
         TextFiles::Lines{{QStringLiteral("/x/1.avi")}, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(name).removeRecursively();
        QFile::remove(name);
        c.arrange();
        std::optional<TextFiles::Lines> got;
        {
            const HangGuard guard(std::string("reading a list where ") + c.what, kHang);
            got = TextFiles::read(name);
        }
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got)
            continue;
        if (c.expected->cut) {
            // The big file: every whole line under the cap, in order, and nothing after.
            EXPECT_TRUE(got->cut);
            ASSERT_EQ(got->lines.size(), fullLines);
            EXPECT_EQ(got->lines.first(), QString::fromLatin1(numberedLine(0)));
            EXPECT_EQ(got->lines.last(), QString::fromLatin1(numberedLine(fullLines - 1)));
            EXPECT_EQ(got->leftOut, 0);
            EXPECT_TRUE(got->lastLeftOut);
        } else {
            EXPECT_EQ(*got, *c.expected);
        }
    }
    QFile::remove(name);
}

// What is not a regular file is refused before any open: a FIFO's open is seen by the kernel's
// open events and would let a blocked writer go on; a device is never touched.
TEST(ListFiles, ReadersNeverOpenWhatIsNoRegularFile)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("unopened"));
    const QString pipe = dir + QStringLiteral("/pipe");
    const QString viaLink = dir + QStringLiteral("/download.txt");
    const QString regular = dir + QStringLiteral("/prefs.txt");
    fifo(pipe);
    link(pipe, viaLink);
    put(regular, "http://a/\r\n");
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    ASSERT_GE(::inotify_add_watch(events, native(pipe).constData(), IN_OPEN), 0);
    ASSERT_GE(::inotify_add_watch(events, native(regular).constData(), IN_OPEN), 0);
    const auto opens = [events] {
        alignas(inotify_event) char buffer[4096];
        int n = 0;
        for (ssize_t got; (got = ::read(events, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                ++n;
        return n;
    };

    for (const QString& name : {pipe, viaLink}) {
        SCOPED_TRACE(name.toStdString());
        const HangGuard guard("the readers and writers of " + name.toStdString(), kHang);
        EXPECT_EQ(TextFiles::readRegular(name, 100).outcome, TextFiles::ReadOutcome::NotRegular);
        EXPECT_FALSE(TextFiles::read(name).has_value());
        EXPECT_EQ(TextFiles::openRegular(native(name)).outcome, TextFiles::ReadOutcome::NotRegular);
        EXPECT_FALSE(TextFiles::appendLines(name, {QStringLiteral("x")}));
        EXPECT_EQ(opens(), 0) << "the FIFO was opened";
        // No reader holds it open: a writer that does not wait is told there is none.
        errno = 0;
        EXPECT_EQ(::open(native(name).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC), -1);
        EXPECT_EQ(errno, ENXIO);
    }
    const QString zero = dir + QStringLiteral("/mplayer.txt");
    link(QStringLiteral("/dev/zero"), zero);
    const HangGuard guard("the readers of a link to /dev/zero", kHang);
    EXPECT_EQ(TextFiles::readRegular(zero, 100).outcome, TextFiles::ReadOutcome::NotRegular);
    EXPECT_EQ(TextFiles::openRegular(native(zero)).outcome, TextFiles::ReadOutcome::NotRegular);

    // The watch does see a reader's open: the regular file is opened once and read.
    const TextFiles::Opened opened = TextFiles::openRegular(native(regular));
    ASSERT_EQ(opened.outcome, TextFiles::ReadOutcome::Read);
    EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(::fcntl(opened.fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ::close(opened.fd);
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(*TextFiles::readLines(regular), QStringList{QStringLiteral("http://a/")});
    EXPECT_EQ(opens(), 1);
    ::close(events);
}

// A writer replaces whatever stands under the name with a file of its own: a link's target is
// never written, a dangling link never followed, a FIFO never waited on.
TEST(ListFiles, WritersReplaceTheNameAndNeverFollowLinks)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("writers"));
    const QString outside = TestEnv::makeDir(QStringLiteral("writers-outside"));
    const QString name = dir + QStringLiteral("/slideshow.txt");
    const QString target = outside + QStringLiteral("/precious.txt");
    const QString gone = outside + QStringLiteral("/gone.txt");

    enum class Write { Whole, Append };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Write write;
        QByteArray expected;   // the file under the name afterwards
    };
    const Case cases[] = {
        {"write over a link to a file elsewhere",
         [&] { link(target, name); }, Write::Whole, "/new/1.jpg\r\n"},
        {"append to a link to a file elsewhere: its lines are kept in a file of our own",
         [&] { link(target, name); }, Write::Append, "keep me\n/new/1.jpg\r\n"},
        {"write over a dangling link", [&] { link(gone, name); }, Write::Whole, "/new/1.jpg\r\n"},
        {"append to a dangling link", [&] { link(gone, name); }, Write::Append, "/new/1.jpg\r\n"},
        {"write over a FIFO", [&] { fifo(name); }, Write::Whole, "/new/1.jpg\r\n"},
        {"write a new file", [&] { QFile::remove(name); }, Write::Whole, "/new/1.jpg\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(target, "keep me\n");
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QFile::remove(gone);
        c.arrange();
        const QStringList lines{QStringLiteral("/new/1.jpg")};
        {
            const HangGuard guard(std::string("the ") + c.what, kHang);
            EXPECT_TRUE(c.write == Write::Whole ? TextFiles::writeLines(name, lines) : TextFiles::appendLines(name, lines));
        }
        EXPECT_FALSE(isLink(name));
        EXPECT_EQ(bytesOf(name), c.expected);
        EXPECT_EQ(modeOf(name), mode_t(0600));
        EXPECT_EQ(bytesOf(target), QByteArray("keep me\n"));
        EXPECT_EQ(modeOf(target), mode_t(0644));
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("slideshow.txt")});   // no temporary file left behind
    }
    // A folder under the name is refused and left as it is.
    QFile::remove(name);
    QDir().mkpath(name);
    const TextFiles::WriteResult r = TextFiles::replaceFile(name, "x");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.reason.contains(name)) << r.reason.toStdString();
    EXPECT_TRUE(QFileInfo(name).isDir());
    EXPECT_FALSE(TextFiles::appendLines(name, {QStringLiteral("x")}));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
}

// The settings file as a link: read through it, never written through it; a write makes the
// name a file of its own in the settings folder and leaves the target as it was.
TEST(SettingsFile, ALinkedFileIsReadAndReplacedNeverWrittenThrough)
{
    TestEnv::resetStore();
    Settings::reset();
    const QString store = Settings::fileOf(kSuiteApp);
    const QString outside = TestEnv::makeDir(QStringLiteral("settings-outside"));
    const QString target = outside + QStringLiteral("/other.conf");
    const QByteArray original("# someone else's file\n[Settings]\nTips=1\n");
    put(target, original);
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    link(target, store);

    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("1"));
    ASSERT_TRUE(Settings::set(QStringLiteral("Running"), QStringLiteral("1")));
    EXPECT_EQ(bytesOf(target), original);
    EXPECT_EQ(modeOf(target), mode_t(0644));
    EXPECT_FALSE(isLink(store));
    EXPECT_EQ(modeOf(store), mode_t(0600));
    EXPECT_EQ(bytesOf(store), original + "Running=1\n");
    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("1"));

    // A dangling link: the write makes the store's own file, nothing where the link pointed.
    const QString gone = outside + QStringLiteral("/gone.conf");
    link(gone, store);
    Settings::reset();
    ASSERT_TRUE(Settings::set(QStringLiteral("Tips"), QStringLiteral("2")));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_FALSE(isLink(store));
    EXPECT_EQ(Settings::get(QStringLiteral("Tips")), QStringLiteral("2"));
    TestEnv::resetStore();
    Settings::reset();
}

// A FIFO under the settings name is told and never waited on; reads give the defaults.
TEST(SettingsFile, AFifoIsToldNotWaitedOn)
{
    TestEnv::resetStore();
    QStringList told;
    Settings::reset();
    const auto previous = Settings::setReporter(
        [&](const QString& title, const QString& text) { told << title + QStringLiteral(": ") + text; });
    const QString store = Settings::fileOf(kSuiteApp);
    fifo(store);
    {
        const HangGuard guard("a read and a write of settings where a FIFO stands", kHang);
        EXPECT_EQ(Settings::get(QStringLiteral("Tips"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        EXPECT_FALSE(Settings::set(QStringLiteral("Tips"), QStringLiteral("1")));
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(store) && told[0].contains(QStringLiteral("not a regular file")))
        << told[0].toStdString();
    Settings::setReporter(previous);
    QFile::remove(store);
    Settings::reset();
}
