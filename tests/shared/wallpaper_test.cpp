/*
 * Checks how a picture becomes the desktop's wallpaper, from the converted copy through the
 * commands or portal request to the notice the user sees. The command builders are compared as
 * plain data, and DesktopWallpaper runs with its portal and run hooks replaced, so those tests
 * change no real desktop. ConvertPicture writes the copy into the data folder and returns its
 * path, and ApplyWallpaper takes that path, where an empty one means the conversion failed. The
 * last test starts real processes, using small shell scripts that stand in for the desktop's
 * tools. Process-wide state, such as environment variables and the hooks of the DownloadWindowLink
 * singleton, is put back before a test ends.
 */
#include "engines/show/LocalNames.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Wallpaper.h"
#include "shared/DownloadWindowLink.h"
#include "shared/WallpaperSetter.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Command = Wallpaper::Command;

// Nothing is executed here: the builders return the program, its argument list and whether its
// success is required, so whole commands can be compared by value.
TEST(Wallpaper, ArgumentVectorsForEachDesktop)
{
    const QString pic = QStringLiteral("/home/u/.local/share/Tarvek32/wall paper's.png");
    const QList<Command> gnome = Wallpaper::gnomeCommands(pic);
    ASSERT_EQ(gnome.size(), 2);
    // The setting takes an address, so the space in the name becomes %20 while the apostrophe
    // stays. The arguments are separate strings, so no shell quoting is added to them.
    EXPECT_EQ(gnome[0], (Command{"gsettings",
                                 {"set", "org.gnome.desktop.background", "picture-uri",
                                  "file:///home/u/.local/share/Tarvek32/wall%20paper's.png"},
                                 true}));
    EXPECT_EQ(gnome[1].args[2], QStringLiteral("picture-uri-dark"));
    // The dark variant is optional: its failure must not turn a wallpaper that was set through the
    // main key into an error.
    EXPECT_FALSE(gnome[1].required);

    EXPECT_EQ(Wallpaper::xfceListCommand(), (Command{"xfconf-query", {"-c", "xfce4-desktop", "-l"}, true}));
    // Of these four properties two end in last-image, so two commands are expected; image-style
    // and the desktop-icons entry must be passed over. The expected commands keep the order of the
    // list.
    const QStringList props = {"/backdrop/screen0/monitorVirtual1/workspace0/last-image",
                               "/backdrop/screen0/monitorVirtual1/workspace0/image-style",
                               "/backdrop/screen0/monitorHDMI-1/workspace1/last-image", "/desktop-icons/style"};
    const QList<Command> xfce = Wallpaper::xfceCommands(pic, props);
    ASSERT_EQ(xfce.size(), 2);
    EXPECT_EQ(xfce[0], (Command{"xfconf-query",
                                {"-c", "xfce4-desktop", "-p", props[0], "-s", pic}, true}));
    EXPECT_EQ(xfce[1].args[3], props[2]);
    // With no property listed there is nothing to overwrite, so one default property is created:
    // -n makes a new one, and -t string gives the type that a new one needs.
    const QList<Command> fresh = Wallpaper::xfceCommands(pic, {});
    ASSERT_EQ(fresh.size(), 1);
    EXPECT_EQ(fresh[0].args, (QStringList{"-c", "xfce4-desktop", "-p",
                                          "/backdrop/screen0/monitor0/workspace0/last-image", "-n", "-t",
                                          "string", "-s", pic}));

    // The name may be a colon-separated list, so GNOME has to be found as one part of
    // "ubuntu:GNOME". An empty name counts as Other.
    EXPECT_EQ(Wallpaper::desktopFrom(QStringLiteral("ubuntu:GNOME")), Wallpaper::Desktop::Gnome);
    EXPECT_EQ(Wallpaper::desktopFrom(QStringLiteral("XFCE")), Wallpaper::Desktop::Xfce);
    EXPECT_EQ(Wallpaper::desktopFrom(QStringLiteral("KDE")), Wallpaper::Desktop::Other);
    EXPECT_EQ(Wallpaper::desktopFrom(QString()), Wallpaper::Desktop::Other);
}

// Drives apply() through the three desktop kinds with both hooks faked. The hooks capture the
// locals by reference, so changing portalAnswer or failing between calls changes what the next
// apply() meets.
TEST(Wallpaper, DesktopSetterChoosesItsWayAndReportsFailure)
{
    const QString pic = TestEnv::root() + QStringLiteral("/pic.png");
    QImage(4, 4, QImage::Format_RGB32).save(pic);
    QList<Command> ran;
    bool portalAsked = false;
    // Not ok with an empty error means that no portal answered, which lets apply() go on to the
    // desktop's own commands. Not ok with a text is an answer in itself, as the cancelled case
    // below shows.
    Wallpaper::Result portalAnswer{false, QString()}; // no portal
    QSet<QString> failing;
    DesktopWallpaper setter;
    setter.portal = [&](const QString& uri) {
        portalAsked = true;
        EXPECT_TRUE(uri.startsWith(QStringLiteral("file:///")));
        return portalAnswer;
    };
    setter.run = [&](const Command& c, QString* out, QString* err) {
        ran.append(c);
        // The same listing is given to whichever command asks for output. It matters for Xfce,
        // where the property to set is taken from the output of the list command.
        if (out) *out = QStringLiteral("/backdrop/screen0/monitor1/workspace0/last-image\n");
        // For gsettings the argument at index 2 is the key, so failing can name picture-uri or
        // picture-uri-dark. value() gives an empty string instead of failing when a command has
        // fewer arguments.
        const QString key = c.args.value(2);
        if (failing.contains(key)) {
            if (err) *err = QStringLiteral("failed: ") + key;
            return false;
        }
        return true;
    };

    setter.currentDesktop = QStringLiteral("GNOME");
    EXPECT_TRUE(setter.apply(pic).ok);
    EXPECT_TRUE(portalAsked);
    EXPECT_EQ(ran, Wallpaper::gnomeCommands(pic));

    // An older desktop without the dark key still succeeds; a failing main key fails.
    ran.clear();
    failing = {QStringLiteral("picture-uri-dark")};
    EXPECT_TRUE(setter.apply(pic).ok);
    failing = {QStringLiteral("picture-uri")};
    const Wallpaper::Result bad = setter.apply(pic);
    EXPECT_FALSE(bad.ok);
    // The text comes from the run hook: "failed: " plus the key at index 2. The tool's own error
    // has to reach the caller unchanged.
    EXPECT_EQ(bad.error, QStringLiteral("failed: picture-uri"));
    failing.clear();

    // Xfce: its own setting, not the portal.
    ran.clear();
    portalAsked = false;
    setter.currentDesktop = QStringLiteral("XFCE");
    EXPECT_TRUE(setter.apply(pic).ok);
    EXPECT_FALSE(portalAsked);
    // One command lists the properties and one sets the single last-image property the fake
    // listed. The line break that ends the listing must not end up in the property name.
    ASSERT_EQ(ran.size(), 2);
    EXPECT_EQ(ran[0], Wallpaper::xfceListCommand());
    EXPECT_EQ(ran[1].args, (QStringList{"-c", "xfce4-desktop", "-p",
                                        "/backdrop/screen0/monitor1/workspace0/last-image", "-s", pic}));

    // The portal decides where it answers; elsewhere nothing can set it.
    ran.clear();
    setter.currentDesktop = QStringLiteral("KDE");
    portalAnswer = {true, QString()};
    EXPECT_TRUE(setter.apply(pic).ok);
    portalAnswer = {false, QStringLiteral("The wallpaper change was cancelled")};
    EXPECT_EQ(setter.apply(pic).error, QStringLiteral("The wallpaper change was cancelled"));
    portalAnswer = {false, QString()};
    EXPECT_FALSE(setter.apply(pic).ok);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(setter.apply(TestEnv::root() + QStringLiteral("/missing.png")).ok);
}

TEST(Wallpaper, TheCopyGoesToTheDataFolderNeverBesideThePicture)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("downloads"));
    const QString beach = dir + QStringLiteral("/beach.jpg");
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::cyan);
    ASSERT_TRUE(img.save(beach, "JPEG"));
    // This file has the picture's base name with another ending, the place a conversion beside the
    // picture could overwrite. Its content is plain text, so any rewrite shows in the byte
    // comparison below.
    QFile userBmp(dir + QStringLiteral("/beach.bmp"));
    ASSERT_TRUE(userBmp.open(QIODevice::WriteOnly));
    userBmp.write("the user's own file");
    userBmp.close();

    const QString copy = ConvertPicture(beach);
    EXPECT_EQ(copy, Paths::dataDir() + QStringLiteral("/wallpaper.png"));
    EXPECT_EQ(copy, Wallpaper::copyPath());
    QImageReader reader(copy);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(30, 20));
    // The mask keeps three permission bits, and the result must be empty: others may neither read
    // nor write the copy, and the group may not read it.
    EXPECT_EQ(QFile::permissions(copy) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), QFile::Permissions());
    // The exact listing also catches a leftover temporary file in the picture's folder.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), (QStringList{"beach.bmp", "beach.jpg"}));
    QFile check(dir + QStringLiteral("/beach.bmp"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("the user's own file"));

    // A link under the copy's name is replaced by the copy; the file it pointed at stays as it was.
    QFile::remove(copy);
    // Others may read the link's target, unlike the copy. Had the conversion followed the link and
    // tightened permissions through it, the ReadOther check at the end of this step would fail.
    ASSERT_TRUE(QFile::setPermissions(dir + QStringLiteral("/beach.bmp"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/beach.bmp"), copy));
    EXPECT_EQ(ConvertPicture(beach), copy);
    EXPECT_FALSE(QFileInfo(copy).isSymLink());
    EXPECT_EQ(QImageReader(copy).size(), QSize(30, 20));
    QFile target(dir + QStringLiteral("/beach.bmp"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), QByteArray("the user's own file"));
    EXPECT_EQ(target.permissions() & QFile::ReadOther, QFile::ReadOther);

    // A picture that cannot be read leaves no copy, so no stale picture can be applied.
    QFile broken(dir + QStringLiteral("/broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("junk");
    broken.close();
    // The previous step left a good copy in place, so its absence afterwards shows that a failed
    // conversion removes the old one as well as returning an empty path.
    EXPECT_EQ(ConvertPicture(dir + QStringLiteral("/broken.jpg")), QString());
    EXPECT_FALSE(QFile::exists(Wallpaper::copyPath()));
}

// In a data folder named by bytes that are not UTF-8 the copy is made, handed to the desktop (as
// an address whose bytes are percent-encoded) and removed by those bytes; a desktop whose setting
// holds only text says why it cannot take it.
TEST(Wallpaper, TheCopyInADataFolderNamedByAnyBytesIsUsedAsNamed)
{
    // The byte 0xff never occurs in valid UTF-8, so a plain UTF-8 conversion of this name would
    // lose it. The folder is made with mkdir() to put exactly these bytes on disk.
    const QByteArray data = QFile::encodeName(TestEnv::makeDir(QStringLiteral("bytes"))) + "/wall\xff";
    ASSERT_EQ(::mkdir(data.constData(), 0700), 0);
    const QByteArray saved = qgetenv("TARVEK_DATA_DIR");
    qputenv("TARVEK_DATA_DIR", data);
    const QString pic = TestEnv::makeDir(QStringLiteral("bytes-pictures")) + QStringLiteral("/p.png");
    ASSERT_TRUE(QImage(6, 4, QImage::Format_RGB32).save(pic));
    // Looks the file up by its raw bytes, so the check doesn't lean on the name conversion being
    // tested.
    const auto there = [](const QByteArray& path) {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0;
    };

    const QString copy = ConvertPicture(pic);
    EXPECT_EQ(LocalNames::encode(copy), data + "/wallpaper.png");
    EXPECT_TRUE(there(data + "/wallpaper.png"));
    QString asked;
    DesktopWallpaper setter;
    setter.portal = [&](const QString& uri) {
        asked = uri;
        return Wallpaper::Result{true, QString()};
    };
    // Every command succeeds here, so the Xfce failure below can only come from the setter
    // refusing the path itself.
    setter.run = [](const Command&, QString*, QString*) { return true; };
    setter.currentDesktop = QStringLiteral("GNOME");
    EXPECT_TRUE(setter.apply(copy).ok);
    // Slashes are excluded from the encoding so the address keeps its folders, while the byte 0xff
    // becomes %FF.
    EXPECT_EQ(asked, QStringLiteral("file://") + QString::fromLatin1(data.toPercentEncoding("/")) + QStringLiteral("/wallpaper.png"));
    EXPECT_TRUE(asked.contains(QStringLiteral("/wall%FF/")));
    EXPECT_EQ(Wallpaper::gnomeCommands(copy)[0].args[3], asked);
    setter.currentDesktop = QStringLiteral("XFCE");
    const Wallpaper::Result xfce = setter.apply(copy);
    EXPECT_FALSE(xfce.ok);
    EXPECT_TRUE(xfce.error.startsWith(QStringLiteral("This desktop cannot take a picture whose folder name is not text")))
        << xfce.error.toStdString();

    // A picture that cannot be read leaves no copy there.
    EXPECT_EQ(ConvertPicture(pic + QStringLiteral(".missing")), QString());
    EXPECT_FALSE(there(data + "/wallpaper.png"));
    qputenv("TARVEK_DATA_DIR", saved);
}

// ApplyWallpaper shows the notice and hides it again before it returns, so both events can be
// checked straight after the call. The times are read from the virtual clock.
TEST(Wallpaper, NoticeShowsTheOutcomeForFiveSeconds)
{
    ScopedVirtualClock clock;
    FakeWallpaper fake;
    struct Event { QString caption; bool visible; int64_t at; };
    QVector<Event> events;
    QString caption;
    DownloadWindowLink& dl = DownloadWindowLink::instance();
    dl.setInfoCaption = [&](const QString& c) { caption = c; };
    // An event records the caption that was set last, so the caption must be set before the notice
    // is made visible, or the first event would hold an old text.
    dl.setInfoVisible = [&](bool v) { events.append({caption, v, clock->now()}); };

    const QString dir = TestEnv::makeDir(QStringLiteral("notice"));
    const QString pic = dir + QStringLiteral("/p.png");
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(pic));

    EXPECT_TRUE(ApplyWallpaper(ConvertPicture(pic)));
    EXPECT_EQ(fake.applied, QStringList{Wallpaper::copyPath()});
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].caption, QStringLiteral("Wallpaper Was Changed"));
    EXPECT_TRUE(events[0].visible);
    EXPECT_FALSE(events[1].visible);
    EXPECT_EQ(events[1].at - events[0].at, 5000);

    // The desktop refused: the failure is shown, not success.
    events.clear();
    fake.answer = {false, QStringLiteral("This desktop offers no way to set the wallpaper")};
    QString error;
    EXPECT_FALSE(ApplyWallpaper(Wallpaper::copyPath(), &error));
    EXPECT_EQ(error, QStringLiteral("This desktop offers no way to set the wallpaper"));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].caption, QStringLiteral("Wallpaper Could Not Be Changed"));

    // The conversion failed: nothing is applied.
    events.clear();
    fake.applied.clear();
    // The missing picture gives an empty path, which ApplyWallpaper must report to the user
    // without handing anything to the desktop.
    EXPECT_FALSE(ApplyWallpaper(ConvertPicture(dir + QStringLiteral("/missing.jpg"))));
    EXPECT_TRUE(fake.applied.isEmpty());
    EXPECT_EQ(events[0].caption, QStringLiteral("Wallpaper Could Not Be Changed"));
    // The hooks refer to locals of this test, and the singleton outlives them, so they have to be
    // released before the test returns.
    dl.unbind();
}

// The desktop's tools are found on a PATH folder named by bytes that are not UTF-8 and run with
// this program's variables and their arguments as their bytes: a home folder and a picture named
// so reach them as named.
TEST(Wallpaper, TheDesktopsToolsGetTheVariablesAsTheirBytes)
{
    const QByteArray base = QFile::encodeName(TestEnv::makeDir(QStringLiteral("tool-bytes")));
    const QByteArray home = base + "/h\xffo\xc3me";
    const QByteArray tools = base + "/b\xe9n";
    const QByteArray picture = home + "/p\xe9.png";
    const QByteArray told = base + "/told";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    ASSERT_EQ(::mkdir(tools.constData(), 0700), 0);
    // Each tool writes the home folder it was given and its last argument.
    const QByteArray script = "#!/bin/sh\nfor a; do last=$a; done\nprintf '%s\\n%s' \"$HOME\" \"$last\" > '" + told + "'\n";
    for (const char* tool : {"gsettings", "xfconf-query"}) {
        const QByteArray path = tools + '/' + tool;
        // The mode makes the script executable for its owner. The descriptor is closed before the
        // script is started, since Linux refuses to execute a file still open for writing.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, script.constData(), size_t(script.size())), ssize_t(script.size()));
        ::close(fd);
    }
    const QString picturePath = LocalNames::decode(picture);
    // The picture itself is never created, as only its name is passed on. The byte 0xe9 must
    // arrive as %E9 in the address given to gsettings, but as the raw byte in the path given to
    // xfconf-query.
    const struct {
        const char* name;
        Command command;
        QByteArray last;  // the last argument as the tool must get it
    } cases[] = {
        {"address", Wallpaper::gnomeCommands(picturePath)[0], "file://" + picture.toPercentEncoding("/")},
        {"path", Wallpaper::xfceCommands(picturePath, {})[0], picture},
    };
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedPath = qgetenv("PATH");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(told.constData());
        qputenv("HOME", home);
        // The first folder has no such tool, so the search must go on to the second, whose name
        // holds the byte 0xe9.
        qputenv("PATH", "/nowhere:" + tools);
        QString error;
        const bool ran = DesktopWallpaper::runProcess(c.command, nullptr, &error);
        // Both variables are restored before the checks, so a failed assertion that leaves the
        // test early doesn't leave them changed for later tests.
        qputenv("HOME", savedHome);
        qputenv("PATH", savedPath);
        EXPECT_TRUE(ran) << error.toStdString();
        QFile f(QFile::decodeName(told));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), home + '\n' + c.last);
    }
}
