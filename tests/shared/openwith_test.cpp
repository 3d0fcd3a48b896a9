/*
 * Checks how desktop entry files become a list of programs for a file, and how a chosen program is
 * started with that file. The first tests feed text and Exec lines straight to the parser and the
 * command builder. The fixture then writes a user and a system tree of entries, which later tests
 * search directly, through the chooser dialog, or through environment variables. Launches and
 * message boxes go to fakes where a test creates them, while one test runs a real process and
 * reads back the arguments it received. Throughout, the file must arrive as a single argument,
 * whatever characters or bytes its path holds.
 */
#include "engines/show/LocalNames.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/OpenWithDialog.h"
#include "shared/clsOpenWith.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Missing parent folders are made first, so callers can name entries in trees that do not exist
// yet. A failed open ends only this helper and marks the test failed; the caller carries on. The
// text is flushed when f goes out of scope.
void writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text.toUtf8());
}

// The fixed name, icon and path are what %c, %i and %k expand to in the table of field codes
// below.
DesktopEntry entry(const QString& exec, bool terminal = false)
{
    DesktopEntry e;
    e.name = QStringLiteral("Image Viewer");
    e.icon = QStringLiteral("viewer-icon");
    e.path = QStringLiteral("/usr/share/applications/viewer.desktop");
    e.exec = exec;
    e.terminal = terminal;
    return e;
}

const QString kTricky = QStringLiteral("/tmp/my pictures/it's a \"quoted\" $(name);.jpg");

} // namespace

TEST(DesktopEntries, ParsesTheEntryGroup)
{
    // Groups before and after the wanted one also hold a Name, so a parser that ignored group
    // limits would pick up the wrong value. The header line ends in CR LF and a translated name
    // follows the plain one; neither may disturb the result.
    const QString text = QStringLiteral(
        "# comment\n"
        "[Desktop Action new]\nName=Not this\nExec=wrong\n"
        "[Desktop Entry]\r\n"
        "Type=Application\n"
        "Name=Viewer\nName[de]=Betrachter\n"
        "Icon=viewer\n"
        "Exec=viewer \"say \\\\\"hi\\\\\"\" %f\n"
        "TryExec=viewer\n"
        "MimeType=image/png;image/jpeg;\n"
        "NoDisplay=false\nTerminal=true\n"
        "[Other Group]\nName=Neither\n");
    const auto e = DesktopEntries::parseText(text, QStringLiteral("viewer.desktop"));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->type, QStringLiteral("Application"));
    EXPECT_EQ(e->name, QStringLiteral("Viewer"));
    EXPECT_EQ(e->icon, QStringLiteral("viewer"));
    EXPECT_EQ(e->exec, QStringLiteral("viewer \"say \\\"hi\\\"\" %f"));
    EXPECT_EQ(e->mimeTypes, (QStringList{"image/png", "image/jpeg"}));
    EXPECT_TRUE(e->terminal);
    EXPECT_FALSE(e->noDisplay);
    // Terminal=true puts the terminal program and -e in front of the entry's own command.
    EXPECT_EQ(*DesktopEntries::commandFor(*e, QStringLiteral("/p/a.png")),
              (QStringList{"x-terminal-emulator", "-e", "viewer", "say \"hi\"", "/p/a.png"}));
    // Keys that stand under no group header do not make an entry.
    EXPECT_FALSE(DesktopEntries::parseText(QStringLiteral("Name=x\nExec=y\n")).has_value());
}

TEST(DesktopEntries, FieldCodesExpandPerArgumentNeverThroughAShell)
{
    // Only %u and %U give an address. Blanks become %20 and double quotes %22, while the
    // apostrophe, $, parentheses and semicolon stay as they are.
    const QString url = QStringLiteral("file:///tmp/my%20pictures/it's%20a%20%22quoted%22%20$(name);.jpg");
    struct C { QString exec; QStringList argv; };
    // Each row compares whole argument lists, so a path split at a blank would show up as extra
    // elements. A code can fill part of an argument, as in --file=%f, or yield two, as %i does
    // with --icon and the icon's name; %% gives one percent sign.
    const QVector<C> cases = {
        {"viewer %f", {"viewer", kTricky}},
        {"viewer %F", {"viewer", kTricky}},
        {"\"/opt/My App/bin/app\" --open %U", {"/opt/My App/bin/app", "--open", url}},
        {"app --file=%f", {"app", "--file=" + kTricky}},
        {"app %i %c %k 100%%", {"app", "--icon", "viewer-icon", "Image Viewer",
                                "/usr/share/applications/viewer.desktop", "100%", kTricky}},
        {"app", {"app", kTricky}},                                   // no file code: appended
        {"app %d %D %n %N %v %m %f", {"app", kTricky}},              // deprecated codes vanish
        {"sh -c \"echo %f\"", {"sh", "-c", "echo %f", kTricky}},     // quoted codes stay text
        {"  app   -x  %f ", {"app", "-x", kTricky}},
    };
    for (const C& c : cases) {
        const auto argv = DesktopEntries::commandFor(entry(c.exec), kTricky);
        ASSERT_TRUE(argv.has_value()) << c.exec.toStdString();
        EXPECT_EQ(*argv, c.argv) << c.exec.toStdString();
    }
    // An unclosed quote or an empty Exec gives no command at all, not a partial one.
    EXPECT_FALSE(DesktopEntries::commandFor(entry(QStringLiteral("\"unterminated %f")), kTricky).has_value());
    EXPECT_FALSE(DesktopEntries::commandFor(entry(QString()), kTricky).has_value());
}

class OpenWith : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is static because each test gets a new fixture object; an ordinary member
        // would start again at the same number and name the same folders.
        const QString root = TestEnv::makeDir(QStringLiteral("xdg%1").arg(++s_count));
        user = root + QStringLiteral("/user/applications");
        system = root + QStringLiteral("/system/applications");
        // The program name is the entry's name in lower case without blanks, so "B Editor" runs
        // beditor, the key the fake launcher is asked for. The %f survives arg(), which replaces
        // only numbered places.
        auto app = [](const QString& name, const QString& mime, const QString& extra = QString()) {
            return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %f\nMimeType=%3;\n%4")
                .arg(name, name.toLower().remove(QLatin1Char(' ')), mime, extra);
        };
        writeFile(system + QStringLiteral("/cedit.desktop"), app("C Editor", "text/x-csrc"));
        writeFile(system + QStringLiteral("/textedit.desktop"), app("Text Edit", "text/plain"));
        writeFile(user + QStringLiteral("/textedit.desktop"), app("A Text Edit", "text/plain"));   // overrides
        writeFile(system + QStringLiteral("/gone.desktop"), app("Gone", "text/x-csrc"));
        // This entry shares its id with a valid system one. Hidden in the user's folder removes
        // the program altogether, so the system copy must not reappear.
        writeFile(user + QStringLiteral("/gone.desktop"), app("Gone", "text/x-csrc", "Hidden=true\n"));
        writeFile(system + QStringLiteral("/quiet.desktop"), app("Quiet", "text/x-csrc", "NoDisplay=true\n"));
        writeFile(system + QStringLiteral("/absent.desktop"),
                  app("Absent", "text/x-csrc", "TryExec=/nonexistent/absent\n"));
        // An entry in a subfolder gets an id with the folder joined by a dash: kde/bedit.desktop
        // becomes kde-bedit.desktop.
        writeFile(system + QStringLiteral("/kde/bedit.desktop"), app("B Editor", "text/x-csrc"));
        writeFile(system + QStringLiteral("/link.desktop"),
                  QStringLiteral("[Desktop Entry]\nType=Link\nName=Link\nURL=x\nMimeType=text/x-csrc;\n"));
        writeFile(system + QStringLiteral("/image.desktop"), app("Pictures", "image/png"));
        file = TestEnv::makeDir(QStringLiteral("files%1").arg(s_count)) + QStringLiteral("/my \"main\" file.c");
        writeFile(file, QStringLiteral("int main() { return 0; }\n"));
    }
    // The order is the precedence: for entries with the same id, the folder listed first wins.
    QStringList dirs() const { return {user, system}; }
    QString user, system, file;
    static inline int s_count = 0;
};

TEST_F(OpenWith, ApplicationsForTheFilesTypeExactMatchesFirst)
{
    const QVector<DesktopEntry> found = DesktopEntries::forMimeType(QStringLiteral("text/x-csrc"), dirs());
    QStringList ids;
    for (const DesktopEntry& e : found) ids << e.id;
    // B Editor comes before C Editor although its id sorts later. A Text Edit comes last despite
    // its name, because it handles only text/plain, the broader type that C source belongs to.
    EXPECT_EQ(ids, (QStringList{"kde-bedit.desktop", "cedit.desktop", "textedit.desktop"}));
    EXPECT_EQ(found.last().name, QStringLiteral("A Text Edit")); // the user's entry wins
    EXPECT_EQ(found.last().path, user + QStringLiteral("/textedit.desktop"));
}

TEST_F(OpenWith, ChosenProgramStartsWithTheFileAsOneArgument)
{
    FakeLauncher launcher;
    ScriptedDialogs dialogs;
    // Only beditor is set to start. The fake has no answer for ceditor, which is how the failed
    // start further down comes about.
    launcher.answers.insert(QStringLiteral("beditor"), true);
    auto* dlg = new OpenWithDialog(file, nullptr, dirs());
    EXPECT_EQ(dlg->mimeType(), QStringLiteral("text/x-csrc"));
    ASSERT_EQ(dlg->lstPrograms->count(), 3);
    EXPECT_EQ(dlg->lstPrograms->item(0)->text(), QStringLiteral("B Editor"));
    EXPECT_FALSE(dlg->isModal());

    dlg->lstPrograms->setCurrentRow(0);
    dlg->cmdOpen_Click();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_TRUE(launcher.calls[0].external);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("beditor"));
    EXPECT_EQ(launcher.calls[0].args, QStringList{file});
    EXPECT_TRUE(dialogs.messages().isEmpty());
    delete dlg;

    // A program that does not start: a box, and the chooser stays for another choice.
    auto* again = new OpenWithDialog(file, nullptr, dirs());
    // The dialog has to be shown here, since the check after the failed start asks whether it is
    // still visible.
    again->show();
    again->lstPrograms->setCurrentRow(1); // ceditor: not on the fake PATH
    again->cmdOpen_Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The program could not be started."));
    EXPECT_TRUE(again->isVisible());

    // Another program, picked from the file system.
    const QString prog = TestEnv::root() + QStringLiteral("/my tool");
    writeFile(prog, QStringLiteral("#!/bin/sh\n"));
    // A file fresh from writeFile is not executable. The execute permission is what separates this
    // pick from plain.txt, which is refused.
    QFile::setPermissions(prog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    launcher.answers.insert(prog, true);
    dialogs.queueFile(TestEnv::root() + QStringLiteral("/plain.txt")); // not a program
    writeFile(TestEnv::root() + QStringLiteral("/plain.txt"), QStringLiteral("x"));
    again->cmdOther_Click();
    EXPECT_EQ(dialogs.messages().last().text, QStringLiteral("The chosen file is not a program."));
    dialogs.queueFile(prog);
    again->cmdOther_Click();
    EXPECT_EQ(launcher.calls.last().program, prog);
    EXPECT_EQ(launcher.calls.last().args, QStringList{file});
    QApplication::processEvents(); // the chooser closed itself and is deleted
}

TEST_F(OpenWith, OpenDialogReturnsAtOnceWithTheChooserOpen)
{
    FakeLauncher launcher;
    // OpenDialog is given no folders, so the fixture's trees are reached through these variables.
    // They name the parent folder, because "applications" is appended in the search; hence the
    // path() call.
    qputenv("XDG_DATA_HOME", QFileInfo(user).path().toLocal8Bit());
    qputenv("XDG_DATA_DIRS", QFileInfo(system).path().toLocal8Bit());
    // The three cases are an empty path, a missing file and a folder.
    clsOpenWith ow;
    // A path that names no file is refused with its reason, and no chooser opens.
    for (const QString& bad : {QString(), file + QStringLiteral(".gone"), TestEnv::root()}) {
        const clsOpenWith::Outcome refused = ow.OpenDialog(bad);
        EXPECT_FALSE(refused.shown) << bad.toStdString();
        EXPECT_FALSE(refused.reason.isEmpty());
    }
    // The list of top-level widgets includes hidden ones, so visibility is tested instead of
    // absence.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<OpenWithDialog*>(w)) {
            EXPECT_FALSE(d->isVisible());
        }
    }
    EXPECT_TRUE(ow.OpenDialog(file).shown);
    OpenWithDialog* shown = nullptr;
    // OpenDialog hands back only an outcome, so the open chooser has to be looked up among the
    // application's windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<OpenWithDialog*>(w); d && d->isVisible()) shown = d;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->file(), file);
    EXPECT_EQ(shown->lstPrograms->count(), 3);
    EXPECT_TRUE(launcher.calls.isEmpty());
    shown->cmdCancel->click();
    QApplication::processEvents();
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_DIRS");
}

TEST_F(OpenWith, StartedProgramReceivesTheFileAsOneArgument)
{
    // The real launcher and a real process: the path with blanks, quotes and shell signs
    // arrives whole.
    const QString tricky = QFileInfo(file).path() + QStringLiteral("/it's a \"pic\" $(touch x); `y`.c");
    writeFile(tricky, QStringLiteral("int y;\n"));
    const QString out = TestEnv::root() + QStringLiteral("/dump.txt");
    const QString tool = TestEnv::programDir() + QStringLiteral("/tarvek_platform_tool");
    writeFile(user + QStringLiteral("/dump.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=AAA Dump\nExec=\"%1\" argdump \"%2\" %f\n"
                             "MimeType=text/x-csrc;\n")
                  .arg(tool, out));
    auto* dlg = new OpenWithDialog(tricky, nullptr, dirs());
    ASSERT_EQ(dlg->lstPrograms->item(0)->text(), QStringLiteral("AAA Dump"));
    ASSERT_TRUE(dlg->openWithRow(0));
    // The started process must not depend on the dialog, which is gone before the output is read.
    delete dlg;
    QStringList lines;
    QElapsedTimer t;
    t.start();
    // The process runs on its own, so its output is polled for up to a minute. A half-written file
    // is skipped: the text must end in a newline and hold at least two. Two full lines then split
    // into three parts, the last one empty, which is why lines[2] is compared with an empty
    // string. On a timeout the list stays empty and the size check stops the test before any
    // indexing.
    while (t.elapsed() < 60000) {
        QFile f(out);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray all = f.readAll();
            if (all.endsWith('\n') && all.count('\n') >= 2) {
                lines = QString::fromUtf8(all).split(QLatin1Char('\n'));
                break;
            }
        }
        QThread::msleep(20);
    }
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1], tricky);
    EXPECT_EQ(lines[2], QString()); // nothing after it
    // Had a shell evaluated the path, its $(touch x) would have left a file x in the current
    // folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
}

// The user's own programs and the system's are found in folders named by bytes that are not
// UTF-8, whether the home folder or a data folder variable names them; a file below such a
// folder gets its type from its own bytes and its address keeps them.
TEST_F(OpenWith, ProgramsAreFoundInFoldersNamedByAnyBytes)
{
    const QByteArray base = QFile::encodeName(TestEnv::makeDir(QStringLiteral("bytes%1").arg(s_count)));
    const QByteArray systemBytes = QFile::encodeName(QFileInfo(system).path());
    // The byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that the letter m cannot
    // complete. Each hex escape ends where it should because the next letter is not a hex digit.
    const QByteArray home = base + "/h\xffo\xc3me";
    const QByteArray userFile = home + "/.local/share/applications/textedit.desktop";
    const QByteArray dataFile = base + "/d\xe9ta/applications/textedit.desktop";
    const QByteArray systemFile = base + "/sy\xffs/applications/shell.desktop";
    const QByteArray userEntry = "A Text Edit " + userFile, dataEntry = "A Text Edit " + dataFile,
                     systemEntry = "B Shell " + systemFile;
    // In both cases the system tree also offers a textedit.desktop, which the entry with the same
    // id in the user's data folder must replace. In the second, the relative folder contributes
    // nothing, and B Shell precedes A Text Edit because it names the script's exact type.
    const struct {
        const char* name;
        QByteArray home, dataHome, dataDirs;  // variables as set; null: unset
        QList<QByteArray> entries;            // name and entry file of each program offered
    } cases[] = {
        {"home", home, {}, systemBytes, {userEntry}},
        {"variables", base + "/plain", base + "/d\xe9ta", "relative:" + base + "/sy\xffs:" + systemBytes,
         {systemEntry, dataEntry}},
    };
    const QByteArray saved[] = {qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_DATA_DIRS")};
    // qgetenv gives a null array for a variable that is not set, so restoring through this helper
    // unsets it again instead of leaving it empty.
    auto set = [](const char* name, const QByteArray& value) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    };
    // Plain system calls pass the path's bytes on untouched. For /a/b/c the loop makes /a and then
    // /a/b; a folder that already exists is no matter, and a real failure shows when the file is
    // opened.
    auto makeFile = [](const QByteArray& path, const QByteArray& text) {
        for (qsizetype cut = path.indexOf('/', 1); cut > 0; cut = path.indexOf('/', cut + 1))
            ::mkdir(path.left(cut).constData(), 0700);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size()) && ::close(fd) == 0;
    };
    const QByteArray head = "[Desktop Entry]\nType=Application\nExec=mine %f\nName=";
    ASSERT_TRUE(makeFile(userFile, head + "A Text Edit\nMimeType=text/plain;\n"));
    ASSERT_TRUE(makeFile(dataFile, head + "A Text Edit\nMimeType=text/plain;\n"));
    ASSERT_TRUE(makeFile(systemFile, head + "B Shell\nMimeType=application/x-shellscript;\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name has no extension, so the type can come only from the #! line, which requires
        // the file to be opened by its exact bytes.
        const QByteArray script = c.home + "/scr\xe9pt";
        EXPECT_TRUE(makeFile(script, "#!/bin/sh\necho hi\n"));
        set("HOME", c.home);
        set("XDG_DATA_HOME", c.dataHome);
        set("XDG_DATA_DIRS", c.dataDirs);

        const QString file = LocalNames::decode(script);
        // Without a folder list the dialog takes its folders from the environment, so the
        // variables must be set before it is built.
        auto* dlg = new OpenWithDialog(file);
        EXPECT_EQ(dlg->mimeType(), QStringLiteral("application/x-shellscript"));
        QList<QByteArray> offered;
        for (const DesktopEntry& e : dlg->entries()) offered << e.name.toUtf8() + ' ' + LocalNames::encode(e.path);
        EXPECT_EQ(offered, c.entries);
        delete dlg;
        const auto argv = DesktopEntries::commandFor(entry(QStringLiteral("app %u")), file);
        // The address is encoded from the raw bytes, so e9 becomes %E9 and slashes stay. If no
        // command came back, value(1) gives an empty string and the comparison simply fails.
        EXPECT_EQ(argv.value_or(QStringList()).value(1), QStringLiteral("file://") + QString::fromLatin1(script.toPercentEncoding("/")));
    }
    set("HOME", saved[0]);
    set("XDG_DATA_HOME", saved[1]);
    set("XDG_DATA_DIRS", saved[2]);
}
