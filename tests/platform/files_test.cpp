#include "platform/AddressDisplay.h"
#include "platform/AddressPrivacy.h"
#include "platform/AddressReading.h"
#include "platform/Dialogs.h"
#include "engines/show/LocalNames.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/ScriptErrorGuard.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/TextFiles.h"
#include "platform/WebOpener.h"
#include "platform/WebPagePolicy.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TypedHosts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

using TestEnv::EnvOverride;
} // namespace

TEST(Paths, FoldersAndOverrides)
{
    EXPECT_EQ(Paths::dataDir(), TestEnv::dataDir());
    EXPECT_EQ(Paths::configDir(), TestEnv::configDir());
    EXPECT_TRUE(Paths::defaultSaveFolder().endsWith(QStringLiteral("/Tarvek")));
    EXPECT_TRUE(Paths::defaultFavoritesRoot().endsWith(QStringLiteral("/FavoritesCategories")));
    EXPECT_EQ(Paths::join(QStringLiteral("/a/b"), QStringLiteral("c.jpg")), QStringLiteral("/a/b/c.jpg"));
    EXPECT_EQ(Paths::join(QStringLiteral("/"), QStringLiteral("c.jpg")), QStringLiteral("/c.jpg"));
}

// The config, data and runtime folders: made private when the program creates them, used as they
// are when they exist, refused when they are no folders; the lock folder must be the user's alone.
TEST(Paths, FolderCasesForConfigDataAndRuntime)
{
    enum Arrange { Missing, Mode1777, Mode0500, Mode0755, RegularFile, NotCreatable, OtherOwner };
    struct Case {
        const char* name;
        Arrange arrange;
        bool usable;        // as a config or data folder
        bool lockUsable;    // as the runtime (lock) folder
        mode_t modeAfter;   // 0: not checked
    };
    const Case cases[] = {
        {"missing: created private", Missing, true, true, 0700},
        {"shared sticky folder keeps its mode", Mode1777, true, false, 01777},
        {"user's own mode is kept", Mode0500, true, true, 0500},
        {"readable by others", Mode0755, true, true, 0755},
        {"a regular file", RegularFile, false, false, 0644},
        {"cannot be created", NotCreatable, false, false, 0},
        {"another user's folder", OtherOwner, true, false, 0700},
    };
    const char* vars[] = {"TARVEK_CONFIG_DIR", "TARVEK_DATA_DIR", "TARVEK_RUNTIME_DIR"};
    for (const Case& c : cases) {
        if (c.arrange == OtherOwner && geteuid() != 0)
            continue; // only root can give a folder away
        for (const char* var : vars) {
            SCOPED_TRACE(std::string(c.name) + " / " + var);
            const QString base = TestEnv::makeDir(QStringLiteral("folders"));
            QString path = base + QStringLiteral("/Tarvek32");
            switch (c.arrange) {
            case Missing: break;
            case Mode1777: QDir().mkdir(path); ::chmod(QFile::encodeName(path).constData(), 01777); break;
            case Mode0500: QDir().mkdir(path); ::chmod(QFile::encodeName(path).constData(), 0500); break;
            case Mode0755: QDir().mkdir(path); ::chmod(QFile::encodeName(path).constData(), 0755); break;
            case RegularFile: {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.close();
                ::chmod(QFile::encodeName(path).constData(), 0644);
                break;
            }
            case NotCreatable: path = QStringLiteral("/proc/no-such-tarvek/Tarvek32"); break;
            case OtherOwner:
                QDir().mkdir(path);
                ::chmod(QFile::encodeName(path).constData(), 0700);
                if (const passwd* nobody = getpwnam("nobody")) {
                    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
                }
                break;
            }
            EnvOverride env(var, path.toLocal8Bit());
            const bool lock = QByteArray(var) == "TARVEK_RUNTIME_DIR";
            const Paths::Folder f = lock ? Paths::runtimeFolder()
                                    : QByteArray(var) == "TARVEK_DATA_DIR" ? Paths::dataFolder() : Paths::configFolder();
            EXPECT_EQ(f.path, path);
            EXPECT_EQ(f.ok(), lock ? c.lockUsable : c.usable) << f.error.toStdString();
            if (!f.ok()) {
                EXPECT_TRUE(f.error.contains(path.section(QLatin1Char('/'), 0, c.arrange == NotCreatable ? 2 : -1)))
                    << f.error.toStdString();
            }
            if (c.modeAfter) {
                EXPECT_EQ(modeOf(path), c.modeAfter);
            }
            ::chmod(QFile::encodeName(path).constData(), 0700);
        }
    }
}

TEST(Paths, HomeComesFromTheUserDatabaseWhenUnset)
{
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    const QString fromDatabase = QDir::cleanPath(QString::fromLocal8Bit(pw->pw_dir));
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home ? home : "(unset)");
        EnvOverride env("HOME", home ? QByteArray(home) : QByteArray());
        EXPECT_EQ(Paths::homeDir(), fromDatabase);
        EXPECT_EQ(Paths::defaultSaveFolder(), fromDatabase + QStringLiteral("/Pictures/Tarvek"));
    }
    EnvOverride env("HOME", "/somewhere/else");
    EXPECT_EQ(Paths::homeDir(), QStringLiteral("/somewhere/else"));
}

// The desktop's picture folder comes from its user-dirs.dirs, read by the bytes it holds; the
// default save and favourites folders lie below it, in a home folder named by bytes that are not
// UTF-8 as in any other.
TEST(Paths, ThePictureFolderIsTheDesktopsByItsBytes)
{
    const QByteArray home = QFile::encodeName(TestEnv::makeDir(QStringLiteral("pictures"))) + "/h\xffome";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((home + "/.config").constData(), 0700), 0);
    EnvOverride h("HOME", home), x("XDG_CONFIG_HOME", QByteArray());
    const struct {
        const char* name;
        QByteArray list;
        QByteArray pictures;
    } cases[] = {
        {"no list", {}, home + "/Pictures"},
        {"below the home folder", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder \xe9t\xe9\"\n",
         home + "/Bilder \xe9t\xe9"},
        {"absolute, escaped", "# written by the desktop\nXDG_PICTURES_DIR=\"/srv/p\\\"ics\xfe/\"\n", "/srv/p\"ics\xfe"},
        {"relative: passed over", "XDG_PICTURES_DIR=\"pics\"\n", home + "/Pictures"},
    };
    const QByteArray list = home + "/.config/user-dirs.dirs";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(list.constData());
        if (!c.list.isNull()) {
            const int fd = ::open(list.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, c.list.constData(), c.list.size()), c.list.size());
            ::close(fd);
        }
        EXPECT_EQ(LocalNames::encode(Paths::defaultFavoritesRoot()), c.pictures + "/FavoritesCategories");
        EXPECT_EQ(LocalNames::encode(Paths::defaultSaveFolder()), c.pictures + "/Tarvek");
    }
}

// A folder variable holding bytes that are not UTF-8 names the folder used, byte for byte: the
// settings, the hand-over files and the instance lock go there, in this program and in one it
// starts, and no lookalike folder with a replacement character is made beside it.
TEST(Paths, FolderVariablesThatAreNotUtf8NameTheFolderUsed)
{
    const QByteArray base = QFile::encodeName(TestEnv::makeDir(QStringLiteral("notutf8")));
    const QByteArray config = base + "/conf\xff", data = base + "/d\xfe\xc3" "ata", runtime = base + "/r\x80un";
    EnvOverride c("TARVEK_CONFIG_DIR", config), d("TARVEK_DATA_DIR", data), r("TARVEK_RUNTIME_DIR", runtime);
    const auto exists = [](const QByteArray& path) {
        struct stat st {};
        return ::lstat(path.constData(), &st) == 0;
    };
    EXPECT_TRUE(Paths::configFolder().ok()) << Paths::configFolder().error.toStdString();
    EXPECT_TRUE(Paths::runtimeFolder().ok()) << Paths::runtimeFolder().error.toStdString();
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("prefs.txt")), {QStringLiteral("http://a.test/")}));
    EXPECT_TRUE(exists(data + "/prefs.txt"));
    EXPECT_EQ(TextFiles::readLines(Paths::dataFile(QStringLiteral("prefs.txt"))), QStringList{QStringLiteral("http://a.test/")});
    ASSERT_TRUE(Settings::set(QStringLiteral("Probe"), QStringLiteral("here"))) << Settings::lastError().toStdString();
    EXPECT_TRUE(exists(config + "/Tarvek32.ini"));
    EXPECT_EQ(Settings::get(QStringLiteral("Probe"), QString()), QStringLiteral("here"));
    {
        SingleInstance lock(QStringLiteral("probe"));
        ASSERT_EQ(lock.claim(), SingleInstance::Claim::Acquired) << lock.problem().toStdString();
        EXPECT_TRUE(exists(runtime + "/probe.lock"));
        // A program started meanwhile finds the same lock and the same settings.
        QByteArray out;
        EXPECT_EQ(TestEnv::run(TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool"),
                               {QStringLiteral("lock"), QStringLiteral("probe"), QStringLiteral("0")}, 120000, {}, &out),
                  3) << out.constData();
        out.clear();
        EXPECT_EQ(TestEnv::run(TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool"),
                               {QStringLiteral("read"), QStringLiteral("Probe")}, 120000, {}, &out),
                  0);
        EXPECT_EQ(out, "here");
    }
    // The three folders, by their own bytes, and nothing else.
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(base.constData())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names << base + '/' + e->d_name;
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{config, data, runtime}));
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
    // A path that is not UTF-8 goes in and comes back as its own bytes.
    const QString odd = LocalNames::decode("/m/h\xffo\xc3me/clip.avi");
    ASSERT_TRUE(TextFiles::writeLines(p, {odd, QStringLiteral("ä")}));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("/m/h\xffo\xc3me/clip.avi\r\n\xC3\xA4\r\n"));
    g.close();
    EXPECT_EQ(*TextFiles::readLines(p), (QStringList{odd, QStringLiteral("ä")}));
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
    // The small browser did not start: the address file keeps the address, not its login.
    EXPECT_EQ(WebOpener::open(QStringLiteral("http://me:SECRET@x.test/p")), WebOpener::Result::Failed);
    EXPECT_EQ(*TextFiles::readLines(Paths::dataFile(QStringLiteral("prefs.txt"))),
              QStringList{QStringLiteral("http://x.test/p")});
    EXPECT_EQ(WebOpener::normalise(QStringLiteral("/home/u/a b.jpg")), QStringLiteral("file:///home/u/a%20b.jpg"));
}

// The outside browser gets an address with the login the browser views would send, read as they
// read it: the user part to the last "@" before the first "/", "?", "#" or "\", whatever it holds,
// the slashes a browser skips skipped; one that reads two ways goes nowhere.
TEST(WebOpener, TheOutsideBrowserGetsTheLoginTheViewsSend)
{
    FakeLauncher fake;
    fake.onPath.insert(QStringLiteral("xdg-open"), true);
    const std::pair<const char*, const char*> cases[] = {
        {"http://u:pa@ss@h.test/x", "http://u:pa%40ss@h.test/x"},
        {"http://u@corp:p%@x@h.test/", "http://u%40corp:p%25%40x@h.test/"},
        {"http:///u:p@h.test/x", "http://u:p@h.test/x"},
        {"http://me%5Ccorp:pw@h.test/", "http://me%5Ccorp:pw@h.test/"},
        {"http://u:pa%2Fss@h.test/?m=bob@o.test", "http://u:pa%2Fss@h.test/?m=bob@o.test"},
        {"https://news:pw@h.test/", "https://news:pw@h.test/"},
        {"http://me\\corp:pw@h.test/", ""},
        {"http://u:pa/ss@h.test/?m=bob@o.test", ""},
    };
    for (const auto& [address, handed] : cases) {
        SCOPED_TRACE(address);
        fake.calls.clear();
        EXPECT_EQ(WebOpener::normalise(QString::fromLatin1(address)), QString::fromLatin1(handed));
        const WebOpener::Result r = WebOpener::open(QString::fromLatin1(address));
        if (*handed) {
            EXPECT_EQ(r, WebOpener::Result::Opened);
            ASSERT_EQ(fake.calls.size(), 1);
            EXPECT_EQ(fake.calls[0].args, QStringList{QString::fromLatin1(handed)});
        } else {
            EXPECT_EQ(r, WebOpener::Result::Refused);
            EXPECT_TRUE(fake.calls.isEmpty());
        }
    }
}

// A page's console text cannot drive the terminal or forge a log line of its own.
TEST(WebPagePolicy, ConsoleLinesShowControlCharactersEscaped)
{
    const struct { const char* message; const char* line; } cases[] = {
        {"plain text", "http://x.test/p.js:7: plain text"},
        {"\x1b[31mred\x1b[0m", "http://x.test/p.js:7: \\x1b[31mred\\x1b[0m"},
        {"one\nWARNING: forged", "http://x.test/p.js:7: one\\x0aWARNING: forged"},
        {"cr\rbell\a", "http://x.test/p.js:7: cr\\x0dbell\\x07"},
        {"c1 \xc2\x9b and \xc3\xa4", "http://x.test/p.js:7: c1 \\x9b and \xc3\xa4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebPagePolicy::consoleLine(QString::fromUtf8(c.message), 7, QStringLiteral("http://x.test/p.js")),
                  QString::fromUtf8(c.line))
            << c.message;
    EXPECT_EQ(WebPagePolicy::consoleLine(QStringLiteral("m"), 1, QStringLiteral("http://x.test/\n")),
              QStringLiteral("http://x.test/\\x0a:1: m"));
}

// No user name or password reaches the log, from the source nor from addresses in the text.
TEST(WebPagePolicy, ConsoleLinesShowNoUserPartOfAnyAddress)
{
    const struct { const char* source; const char* message; const char* line; } cases[] = {
        {"http://user:secret@127.0.0.1:8080/p.html", "Uncaught ReferenceError: f is not defined",
         "http://127.0.0.1:8080/p.html:2: Uncaught ReferenceError: f is not defined"},
        {"https://user@h.test/a.js", "at 'http://u:secret@h.test/b.js:4:1' and \"ftp://secret@h.test/\"",
         "https://h.test/a.js:2: at 'http://h.test/b.js:4:1' and \"ftp://h.test/\""},
        {"http://h.test/p.html", "mail me@h.test, see http://h.test/a@b", // no user part: unchanged
         "http://h.test/p.html:2: mail me@h.test, see http://h.test/a@b"},
        {"http://u:secret@h.test:99999/p", "x", "http://h.test:99999/p:2: x"},     // does not parse
        {"http://u:se\ncret@h.test/", "x", "http://h.test/:2: x"},                 // a control inside
        {"http://u:p/ss@h.test:99999/", "x", "http://h.test:99999/:2: x"},
        // A line end ends an address in the message, as a blank does; the rest is escaped.
        {"http://h.test/p.js", "C6 Open http://example.com\nbob@example.com wrote",
         "http://h.test/p.js:2: C6 Open http://example.com\\x0abob@example.com wrote"},
        {"u:p@h.test/a@b", "x", "(address left out):2: x"},                         // cannot be told
    };
    for (const auto& c : cases) {
        const QString line = WebPagePolicy::consoleLine(QString::fromUtf8(c.message), 2, QString::fromUtf8(c.source));
        EXPECT_EQ(line, QString::fromUtf8(c.line)) << c.source;
    }
}

// A user part is what a person takes for one, whatever it holds: quotes, a backtick, a second
// "@", colons, a "/", "?", "#" or backslash, an encoded line end or control characters. Nothing of
// it reaches the log line of the page's console, the script error box, or any other text an
// address is shown in; the rest of the text stays, an address in the query included.
TEST(AddressPrivacy, OddUserPartsLeaveNoTraceInLogLinesAndBoxes)
{
    const struct { const char* address; const char* shown; } cases[] = {
        {"http://user:pa'SECRET@h.test/p.html", "http://h.test/p.html"},
        {"http://user:pa`SECRET@h.test/p.html", "http://h.test/p.html"},
        {"http://us\"er:SECRET@h.test/p.html", "http://h.test/p.html"},
        {"http://user:pa@SECRET@h.test/p.html", "http://h.test/p.html"},
        {"http://us:er:SE:CRET:SECRET@h.test:8080/p?q=a@b#f", "http://h.test:8080/p?q=a@b#f"},
        {"https://o'ne`il\":p@aSECRET@h.test", "https://h.test"},
        {"ftp://SECRET'x@h.test\\share", "ftp://h.test\\share"},
        {"HTTP://SECRET@h.test/", "HTTP://h.test/"},
        {"http://tom:pa#SECRET@127.0.0.1/", "http://127.0.0.1/"},
        {"http://bob:pa/SECRET@127.0.0.1/a.jpg", "http://127.0.0.1/a.jpg"},
        {"http://u:pa?SECRET@h.test:8080", "http://h.test:8080"},
        {"http://u:pa\\SECRET@h.test/p", "http://h.test/p"},
        {"http://me\\corp:SECRET@h.test/p.html", "http://h.test/p.html"},
        {"http://do\\ma\\in:pa\\SECRET@h.test/p", "http://h.test/p"},
        {"https://corp\\SECRET@h.test\\share", "https://h.test\\share"},
        {"http://u:/#?\\SECRET@[::1]:8080/p", "http://[::1]:8080/p"},
        {"http://dave:p@ss%0ASECRET@127.0.0.1/", "http://127.0.0.1/"},
        {"http://u:p%09SE\x01" "CR\x1b[2J\x7fSECRET%0D%0A@h.test/", "http://h.test/"},
        {"http:///u:SECRET@h.test/p", "http:///h.test/p"},
        {"http://a.test/?next=http://u:SECRET@other.test/#x", "http://a.test/?next=http://other.test/#x"},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromUtf8(c.address), shown = QString::fromUtf8(c.shown);
        SCOPED_TRACE(c.address);
        EXPECT_EQ(AddressPrivacy::inText(address), shown);
        EXPECT_EQ(AddressPrivacy::inText(QStringLiteral("at '") + address + QStringLiteral("' (twice: ") + address
                                         + QStringLiteral(")")),
                  QStringLiteral("at '") + shown + QStringLiteral("' (twice: ") + shown + QStringLiteral(")"));
        EXPECT_EQ(AddressPrivacy::inAddress(address), shown);
        const QString line = WebPagePolicy::consoleLine(QStringLiteral("Uncaught at ") + address, 2, address);
        EXPECT_FALSE(line.contains(QStringLiteral("SECRET"))) << line.toStdString();
        EXPECT_EQ(line, shown + QStringLiteral(":2: Uncaught at ") + shown);
        const QString box = ScriptErrorGuard::describe(QStringLiteral("Denied: ") + address, 3, address);
        EXPECT_FALSE(box.contains(QStringLiteral("SECRET"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("Error: Denied: ") + shown)) << box.toStdString();
    }
    // Text without a user part stays as it is, to the last word: an "@" in an address's path or
    // query, a port, an e-mail address or an "@" after an address without a path (a blank, a tab
    // or a line end ends an address), an "@" in an address without a host or without "//".
    for (const char* text : {"mail me@h.test", "http://h.test/a@b and http://h.test/?x=@", "no address at all",
                             "https://host/@user/post", "https://host:8080/@user", "https://h.test/@alice@other.test",
                             "http://[::1]:8080/@me", "the page http://example.com is down, mail me@x.org",
                             "Failed to load http://cdn.test; write to admin@mail.test",
                             "http://u:SECRET@h.test or mail me@x.org\tat http://h.test/x",
                             "C6 Open http://example.com\nbob@example.com wrote",
                             "C6 Open http://example.com\r\nbob@example.com wrote",
                             "see http://example.com\tbob@example.com\thttps://h.test:8080\tme@x.org",
                             "file:///home/bob@corp.test/page.html", "FILE:///home/u:p@corp.test/a@b.html",
                             "mailto:bob@corp.test", "MailTo:bob@corp.test?cc=eve@corp.test",
                             "data:text/html,<p>bob@corp.test</p>", "data:,bob@corp.test",
                             "javascript:alert('bob@corp.test')"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        const QString want = t.startsWith(QLatin1String("http://u:SECRET@")) ? QString(t).remove(7, 9) : t;
        EXPECT_EQ(AddressPrivacy::inText(t), want);
        EXPECT_EQ(WebPagePolicy::consoleLine(t, 1, QStringLiteral("http://h.test/")),
                  QStringLiteral("http://h.test/:1: ")
                      + QString(want)
                            .replace(QLatin1Char('\t'), QStringLiteral("\\x09"))
                            .replace(QLatin1Char('\r'), QStringLiteral("\\x0d"))
                            .replace(QLatin1Char('\n'), QStringLiteral("\\x0a")));
        if (!t.contains(QLatin1Char(' '))) {
            EXPECT_EQ(AddressPrivacy::inAddress(t), t);
            EXPECT_EQ(WebPagePolicy::consoleLine(QStringLiteral("m"), 1, t), t + QStringLiteral(":1: m"));
        }
    }
}

// One reading for what is shown and what is opened: an address opens with the login its display
// leaves out, whatever the user name and password hold, and what the display shows opens the same
// page without a login. A user name behind "http://" is one whatever it spells; a "/", "?", "#",
// "\" or "@" in a login is typed escaped, as in every browser.
TEST(AddressReading, WhatGoesAsTheLoginIsWhatNoDisplayShows)
{
    const struct { const char* address; const char* user; const char* password; } cases[] = {
        {"http://me%5Ccorp:SECRET@h.test/p.html", "me\\corp", "SECRET"},
        {"http://do%5Cma%5Cin:pa%5CSE%5CCRET@h.test:8080/p", "do\\ma\\in", "pa\\SE\\CRET"},
        {"http://me%5Ccorp@h.test/", "me\\corp", ""},
        {"https://u@corp:p%@x@h.test/", "u@corp", "p%@x"},
        {"http://user:pa@SECRET@h.test/p", "user", "pa@SECRET"},
        {"http://user:pa@SECRET@h.test/p?mail=bob@other.test/#a@b", "user", "pa@SECRET"},
        {"http://bob:pa%2FSECRET@127.0.0.1/a.jpg", "bob", "pa/SECRET"},
        {"http://tom:pa%23SE%3FCRET%40x@127.0.0.1/", "tom", "pa#SE?CRET@x"},
        {"http://u:Pw3:%2F%2FX9@127.0.0.1:8080/auth/p.html", "u", "Pw3://X9"},
        {"http://u:pa SE\tCRET@h.test/", "u", "pa SE\tCRET"},
        {"http:///u:SECRET@h.test/p", "u", "SECRET"},
        {"http://u:12/x@h.test/", "", ""}, // a host with a port: no login, as a browser reads it
        {"http://news:pw@h.test/p", "news", "pw"},
        {"HTTP://mailto:pw@h.test/", "mailto", "pw"},
        {"https://javascript:alert(1)@h.test/", "javascript", "alert(1)"},
        {"http://data:,pw@h.test/", "data", ",pw"},
        {"http://about:blank@h.test:8080/", "about", "blank"},
        {"http://urn@h.test/", "urn", ""},
        {"http://tel:12@h.test/", "tel", "12"},
        {"http://sip:pw@h.test/", "sip", "pw"},
        {"http://geo:pw@h.test/", "geo", "pw"},
        {"http://sms:pw@h.test/", "sms", "pw"},
        {"http://blob:pw@h.test/", "blob", "pw"},
        {"http://xmpp:pw@h.test/", "xmpp", "pw"},
        {"http://magnet:pw@h.test/", "magnet", "pw"},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromUtf8(c.address);
        SCOPED_TRACE(c.address);
        const QUrl opened = AddressReading::toUrl(address);
        ASSERT_TRUE(opened.isValid()) << opened.errorString().toStdString();
        EXPECT_EQ(opened.userName(QUrl::FullyDecoded), QString::fromUtf8(c.user));
        EXPECT_EQ(opened.password(QUrl::FullyDecoded), QString::fromUtf8(c.password));
        EXPECT_FALSE(AddressReading::readsTwoWays(address));
        const QString shown = AddressPrivacy::inAddress(address);
        EXPECT_EQ(AddressReading::toUrl(shown), opened.adjusted(QUrl::RemoveUserInfo)) << shown.toStdString();
        EXPECT_TRUE(AddressReading::isWebAddress(address));
    }
}

// An address whose login the browser engine reads otherwise than a person may, a "/", "?", "#"
// or "\" standing in it unescaped, opens nothing: no view, no outside browser, no address box
// takes it. What is shown of it hides everything either reading takes for a login, whatever it
// holds (a "scheme://" included), and the refusal says how to type such a password.
TEST(AddressReading, AnAddressThatReadsTwoWaysOpensNothingAndShowsNoLogin)
{
    const struct { const char* address; const char* shown; } cases[] = {
        {"http://u:pa/ss@127.0.0.1:18851/auth/p.html?mail=bob@127.0.0.1:18852/auth/x", "http://127.0.0.1:18852/auth/x"},
        {"http://bob:pa/SECRET@127.0.0.1/a.jpg", "http://127.0.0.1/a.jpg"},
        {"http://tom:pa#SE?CRET@127.0.0.1/", "http://127.0.0.1/"},
        {"https://u:pa?SECRET@h.test:8080", "https://h.test:8080"},
        {"http://u:/#?\\SECRET@[::1]:8080/p", "http://[::1]:8080/p"},
        {"http://me\\corp:SECRET@h.test/p.html", "http://h.test/p.html"},
        {"http://do\\ma\\in:pa\\SE\\CRET@h.test:8080/p", "http://h.test:8080/p"},
        {"http://me\\SECRET@h.test/x@y", "http://h.test/x@y"},
        {"http://u:Pw3://SECRET@127.0.0.1:18851/auth/p.html", "http://127.0.0.1:18851/auth/p.html"},
        {"http://u:a://b://SECRET@h.test/", "http://h.test/"},
        {"https://u:SE?x=https://v:CRET@h.test/", "https://h.test/"},
        {"http://ftp://bob:SECRET@h.test/x", "http://h.test/x"},
        {"http:///u:pa/SECRET@h.test/p", "http:///h.test/p"},
        {"http://magnet:?SECRET@h.test/", "http://h.test/"},
        {"http://#me:SECRET@127.0.0.1:18611/auth/p.html", "http://127.0.0.1:18611/auth/p.html"},
        {"http://?me:SECRET@h.test/p?q=a", "http://h.test/p?q=a"},
        {"https://#SECRET@h.test/#f", "https://h.test/#f"},
        {"http:///?me:SECRET@h.test:8080/", "http:///h.test:8080/"},
    };
    FakeLauncher launcher;
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    ScriptedDialogs dialogs;
    for (const auto& c : cases) {
        const QString address = QString::fromUtf8(c.address), shown = QString::fromUtf8(c.shown);
        SCOPED_TRACE(c.address);
        EXPECT_TRUE(AddressReading::readsTwoWays(address));
        EXPECT_FALSE(AddressReading::toUrl(address).isValid());
        EXPECT_FALSE(AddressReading::isWebAddress(address));
        EXPECT_EQ(WebOpener::open(address), WebOpener::Result::Refused);
        EXPECT_EQ(AddressPrivacy::inAddress(address), shown);
        EXPECT_EQ(AddressPrivacy::inText(QStringLiteral("at ") + address + QStringLiteral(" (")),
                  QStringLiteral("at ") + shown + QStringLiteral(" ("));
        dialogs.clear();
        EXPECT_EQ(AddressDisplay::webPage(address, nullptr), std::nullopt);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Web Address Error"));
        EXPECT_EQ(dialogs.messages()[0].text,
                  QStringLiteral("The web address ") + shown
                      + QStringLiteral(" is not valid! Please enter a web page address that links to pictures or "
                                       "movies! This one can be read two ways: in a user name or password, type "
                                       "\"/\" as %2F, \"?\" as %3F, \"#\" as %23, \"\\\" as %5C and \"@\" as %40."));
    }
    EXPECT_TRUE(launcher.calls.isEmpty());
}

// What an address box's text names: "http://" in front unless it starts with a web scheme (in
// any letter case), and a web page only when that is a plain web address. Another scheme behind
// the prefix is none; a user name that spells a scheme word is a user name.
TEST(AddressReading, AnAddressBoxNamesAPlainWebAddressOrNone)
{
    const struct { const char* typed; const char* address; bool web; } cases[] = {
        {"www.a.test", "http://www.a.test", true},
        {"HTTP://a.test/", "HTTP://a.test/", true},
        {"Https://a.test:8080/x?q=ftp://b#f", "Https://a.test:8080/x?q=ftp://b#f", true},
        {"bob:pw@a.test/x", "http://bob:pw@a.test/x", true},
        {"me\\corp:pw@a.test/x", "http://me\\corp:pw@a.test/x", false},
        {"me%5Ccorp:pw@a.test/x", "http://me%5Ccorp:pw@a.test/x", true},
        {"u:pa/ss@a.test/x", "http://u:pa/ss@a.test/x", false},
        {"u:pa%2Fss@a.test/x", "http://u:pa%2Fss@a.test/x", true},
        {"intranet:8080/x", "http://intranet:8080/x", true},
        {"[::1]:8080/x", "http://[::1]:8080/x", true},
        {"ftp://bob:SECRET@127.0.0.1:18851/x", "http://ftp://bob:SECRET@127.0.0.1:18851/x", false},
        {"ftp://a.test/", "http://ftp://a.test/", false},
        {"http://ftp://bob:SECRET@a.test/x", "http://ftp://bob:SECRET@a.test/x", false},
        {"http://u:p@ftp://a.test/x", "http://u:p@ftp://a.test/x", false},
        {"file:///etc/passwd", "http://file:///etc/passwd", false},
        {"file:/etc/passwd", "http://file:/etc/passwd", false},
        {"javascript://a.test/%0Aalert(1)", "http://javascript://a.test/%0Aalert(1)", false},
        {"javascript:alert(1)", "http://javascript:alert(1)", false},
        {"news:pw@127.0.0.1:18851/auth/n.html", "http://news:pw@127.0.0.1:18851/auth/n.html", true},
        {"http://news:pw@127.0.0.1:18851/auth/p.html", "http://news:pw@127.0.0.1:18851/auth/p.html", true},
        {"mailto:bob@a.test", "http://mailto:bob@a.test", true},
        {"https://javascript:pw@a.test/", "https://javascript:pw@a.test/", true},
        {"http://", "http://", false},
        {"u:pa@SECRET@a.test:99999/p", "http://u:pa@SECRET@a.test:99999/p", false},
        {"http://u:p@a lery.test/", "http://u:p@a lery.test/", false},
        {"#me:SECRET@a.test/x", "http://#me:SECRET@a.test/x", false},
        {"?me:SECRET@a.test/x", "http://?me:SECRET@a.test/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString address = AddressReading::withWebScheme(QString::fromUtf8(c.typed));
        EXPECT_EQ(address, QString::fromUtf8(c.address));
        EXPECT_EQ(AddressReading::isWebAddress(address), c.web);
    }
}

// A host whose last label is a number is an IPv4 address in a form the browser engine reads, or
// no address at all: no address box, no browser view and no outside browser takes it. A login
// before it makes no difference, and neither does a port.
TEST(AddressReading, AHostEndingInANumberIsAnAddressTheEngineReadsOrNone)
{
    FakeLauncher launcher;
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    for (const TypedHost& h : kTypedHosts) {
        SCOPED_TRACE(h.host);
        for (const QString& address : {QStringLiteral("http://") + typedHost(h) + QStringLiteral("/p.html"),
                                       QStringLiteral("https://me:pw@") + typedHost(h) + QStringLiteral(":8080")}) {
            EXPECT_EQ(AddressReading::isWebAddress(address), h.opens) << address.toStdString();
            EXPECT_EQ(AddressReading::readsHost(AddressReading::toUrl(address)), h.opens);
            EXPECT_EQ(WebOpener::normalise(address).isEmpty(), !h.opens);
        }
    }
    EXPECT_EQ(WebOpener::open(QStringLiteral("http://me:pw@192.168.1.300/p.html")), WebOpener::Result::Refused);
    EXPECT_TRUE(launcher.calls.isEmpty());
    // An IPv6 address, whatever its last group reads like.
    for (const char* address : {"http://[::1]/", "http://[::1.2.3.4]:8080/", "http://[::ffff:127.0.0.1]/"})
        EXPECT_TRUE(AddressReading::isWebAddress(QString::fromLatin1(address))) << address;
}

// A box the program fills shows its one address without the user part (a blank in a password
// does not end it there) and gives the whole address on; its change handler runs whenever that
// address changes, also when what the box shows stays the same. A scheme the program puts in
// front of what the user typed leaves it shown as typed.
TEST(AddressDisplay, ABoxShowsItsAddressWithoutTheUserPartAndGivesItWhole)
{
    QLineEdit box;
    QSignalSpy changes(&box, &QLineEdit::textChanged);
    const struct { const char* address; const char* shown; int changes; } steps[] = {
        {"http://u:SECRET@h.test/p", "http://h.test/p", 1},
        {"http://u:SECRET@h.test/p", "http://h.test/p", 1},          // the same address: no change
        {"http://v:OTHER@h.test/p", "http://h.test/p", 2},           // another one, shown the same
        {"http://u:SE CRET@h.test/p", "http://h.test/p", 3},
        {"file:///home/bob@corp.test/a.html", "file:///home/bob@corp.test/a.html", 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.address);
        AddressDisplay::setAddress(&box, QString::fromUtf8(s.address));
        EXPECT_EQ(box.text(), QString::fromUtf8(s.shown));
        EXPECT_EQ(box.toolTip(), QString::fromUtf8(s.shown));
        EXPECT_EQ(AddressDisplay::address(&box), QString::fromUtf8(s.address));
        EXPECT_EQ(changes.size(), s.changes);
    }
    AddressDisplay::setAddress(&box, QStringLiteral("u:SECRET@h.test/p"));
    AddressDisplay::rewrite(&box, QStringLiteral("http://u:SECRET@h.test/p"));
    EXPECT_EQ(box.text(), QStringLiteral("http://h.test/p"));
    EXPECT_EQ(AddressDisplay::address(&box), QStringLiteral("http://u:SECRET@h.test/p"));
    box.setText(QStringLiteral("me:pw@b.test/")); // typed
    AddressDisplay::rewrite(&box, QStringLiteral("http://me:pw@b.test/"));
    EXPECT_EQ(box.text(), QStringLiteral("http://me:pw@b.test/"));
    EXPECT_EQ(AddressDisplay::address(&box), QStringLiteral("http://me:pw@b.test/"));
}
