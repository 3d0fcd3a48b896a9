// The desktop's opener as the programs start it: a stand-in xdg-open first on PATH, started
// for real, that ends as a desktop's opener does (with nothing to open folders: "no method
// available"); and the real one where it finds no browser.
#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "platform/WebOpener.h"
#include "tests/support/ErrorOutput.h"
#include "tests/support/StandInOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Only a hang reaches it.
constexpr int kHangMs = 60000;
} // namespace

// How the watched opener ended, as it ended: its status, a signal, and the end of what it wrote
// on its error output; its standard input is empty.
TEST(DesktopOpener, AWatchedProgramTellsHowItEnded)
{
    const struct {
        const char* name;
        QByteArray body;
        int status;
        QByteArray errors;
    } cases[] = {
        {"success", "exit 0", 0, ""},
        {"no method", "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3", 3,
         "xdg-open: no method available for opening 'THE-FOLDER'\n"},
        {"killed", "kill -9 $$", -1, ""},
        {"reads no input", "if read line; then echo \"read: $line\" >&2; exit 5; fi; exit 4", 4, ""},
        {"long output keeps its end", "i=0; while [ $i -lt 2000 ]; do echo line $i >&2; i=$((i+1)); done; exit 1", 1,
         ""},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(c.body);
        std::optional<Launcher::Ending> ended;
        ASSERT_TRUE(Launcher::instance().startWatched(QStringLiteral("xdg-open"), {folder.path()},
                                                      [&](const Launcher::Ending& e) { ended = e; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, kHangMs)) << "the end was never told";
        EXPECT_EQ(ended->status, c.status);
        if (QByteArray(c.name) == "long output keeps its end") {
            EXPECT_EQ(ended->errorOutput.size(), Launcher::kKeptErrorBytes);
            EXPECT_TRUE(ended->errorOutput.endsWith("line 1999\n"));
        } else {
            EXPECT_EQ(ended->errorOutput, QByteArray(c.errors).replace("THE-FOLDER", QFile::encodeName(folder.path())));
        }
    }
    EXPECT_FALSE(Launcher::instance().startWatched(QStringLiteral("tarvek-no-such-opener"), {}, nullptr));
}

// A folder the opener cannot open gives the caller's box with the opener's reason under its
// text, as the opener said it, in a box nothing waits for; a missing folder gives the box as it
// stands, at once.
TEST(DesktopOpener, AnOpenerThatFailsGivesItsBoxWithTheReason)
{
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    const DesktopOpener::FailureBox box{
        QStringLiteral("Error opening the favorites folder! Use your File Explorer to check that the folder, ")
            + folder.path() + QStringLiteral(" still exists. The folder might have been accidentally renamed or deleted!"),
        QStringLiteral("Error Opening Favorites Folder"), Mb::Exclamation};
    {
        StandInOpener opener("echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3");
        ASSERT_TRUE(DesktopOpener::openOrTell(folder.path(), box)) << "the opener was started";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.calls.isEmpty(); }, kHangMs)) << "no box came";
        ASSERT_EQ(dialogs.messageTitles(), QStringList{box.title});
        EXPECT_EQ(dialogs.messageTexts().first(),
                  box.text + QStringLiteral("\n\nxdg-open: no method available for opening '") + folder.path()
                      + QLatin1Char('\''));
        EXPECT_EQ(dialogs.messages().first().style, Mb::Exclamation);
        EXPECT_FALSE(dialogs.calls.first().waited);
    }
    dialogs.closeNotices();
    dialogs.clear();
    {
        // Silent, ended by a signal: the status is the reason.
        StandInOpener opener("kill -9 $$");
        ASSERT_TRUE(DesktopOpener::openOrTell(folder.path(), box));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.calls.isEmpty(); }, kHangMs)) << "no box came";
        EXPECT_EQ(dialogs.messageTexts(), QStringList{box.text + QStringLiteral("\n\nxdg-open was ended by a signal.")});
    }
    dialogs.closeNotices();
    dialogs.clear();
    {
        // A missing folder: the box as it stands, at once; the opener is not started.
        StandInOpener opener("echo started >&2; exit 3");
        EXPECT_FALSE(DesktopOpener::openOrTell(folder.filePath(QStringLiteral("gone")), box));
        EXPECT_EQ(dialogs.messageTitles(), QStringList{box.title});
        EXPECT_EQ(dialogs.messageTexts(), QStringList{box.text});
        EXPECT_TRUE(dialogs.calls.first().waited);
    }
}

// A web address the real desktop's opener finds no browser for (it starts, then fails: "no method
// available"), nor the second outside browser, goes on to the small browser as soon as the openers
// have ended, with the address in the address file; where the small browser cannot start, the
// caller hears of it then, once, and the file keeps the address without its login. What the
// openers wrote, the address with its login, never reaches the program's outputs; their reasons
// are logged without it, and without the lines of the browsers the opener looked for and did not
// find.
TEST(WebOpener, AnOpenerThatEndsInFailureCountsAsNoBrowser)
{
    const DesktopWithoutBrowser desktop;
    const QString address = QStringLiteral("http://me:SECRET@127.0.0.1:9/p.html");
    const QString prefs = Paths::dataFile(QStringLiteral("prefs.txt"));
    const struct {
        const char* name;
        QByteArray browsers;   // what the desktop's opener tries, in turn
        bool smallBrowserStarts;
    } cases[] = {
        {"the small browser starts", "false", true},
        {"the small browser cannot start", "false", false},
        {"the opener looks for browsers that are not installed", "tarvek-no-such-browser:tarvek-no-other-browser", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestEnv::EnvOverride browsers("BROWSER", c.browsers);
        RecordedSuiteStarts launcher;
        launcher.starts = c.smallBrowserStarts;
        QFile::remove(prefs);
        std::optional<WebOpener::Result> result;
        int toldLater = 0;
        QByteArray printed;
        const QByteArray said = errorOutputOf([&] {
            printed = standardOutputOf([&] {
                result = WebOpener::open(address, true, [&] { ++toldLater; });
                // Each opener's end is acted on as it is heard: once both have ended, the small
                // browser was tried or nothing was.
                EXPECT_TRUE(QTest::qWaitFor([&] { return launcher.openersDone(); }, kHangMs))
                    << "the openers' ends were never heard";
            });
        });
        EXPECT_EQ(result, WebOpener::Result::Opened) << "the desktop's opener did not start";
        EXPECT_EQ(launcher.started, QStringList{QStringLiteral("navello")}) << "the small browser was not tried";
        EXPECT_EQ(toldLater, c.smallBrowserStarts ? 0 : 1);
        EXPECT_EQ(TextFiles::readLines(prefs).value_or(QStringList()),
                  QStringList{c.smallBrowserStarts ? address : QStringLiteral("http://127.0.0.1:9/p.html")});
        EXPECT_TRUE(said.contains("no method available for opening 'http://127.0.0.1:9/p.html'")) << said.toStdString();
        EXPECT_TRUE(said.contains("cannot open display to show http://127.0.0.1:9/p.html")) << said.toStdString();
        EXPECT_FALSE(said.contains("not found")) << said.toStdString();
        EXPECT_FALSE(said.contains("SECRET")) << said.toStdString();
        EXPECT_EQ(printed, QByteArray());
    }
}

// A browser the opener starts may print the address it was given, login and all, on either of its
// outputs, and go on running: nothing of it reaches the program's own outputs.
TEST(WebOpener, NothingABrowserPrintsReachesTheProgramsOutputs)
{
    const StandInOpener browser("echo \"Opening $1 in a new window.\"; echo \"Opening $1\" >&2; exit 0");
    RecordedSuiteStarts launcher;
    QByteArray printed;
    const QByteArray said = errorOutputOf([&] {
        printed = standardOutputOf([&] {
            EXPECT_EQ(WebOpener::open(QStringLiteral("http://me:SECRET@127.0.0.1:9/p.html")), WebOpener::Result::Opened);
            EXPECT_TRUE(QTest::qWaitFor([&] { return launcher.openersDone(); }, kHangMs)) << "the opener's end was never heard";
        });
    });
    EXPECT_EQ(printed, QByteArray());
    EXPECT_EQ(said, QByteArray());
    EXPECT_EQ(launcher.started, QStringList()) << "the small browser was started after a browser opened";
}

// An opener's reason in the log: without the login of the address it was given, nor of any other
// address it names; where the password is left all the same, only the opener's status.
TEST(WebOpener, AReasonIsLoggedWithoutTheLogin)
{
    const QString address = QStringLiteral("http://me:S%40CRET@h.test/p");
    const struct {
        const char* said;
        const char* shown;
    } cases[] = {
        {"xdg-open: no method available for opening 'http://me:S%40CRET@h.test/p'\n",
         "xdg-open: no method available for opening 'http://h.test/p'"},
        {"redirected to https://me:S%40CRET@h.test/login\n", "redirected to https://h.test/login"},
        {"", "xdg-open ended with status 3."},
        {"user me, password S@CRET refused\n", "xdg-open ended with status 3."},
        {"password S%40CRET refused\n", "xdg-open ended with status 3."},
        // The lines of its shell for the browsers it looked for are not its reason.
        {"/usr/bin/xdg-open: 882: lynx: not found\n/usr/bin/xdg-open: line 882: w3m: command not found\n"
         "xdg-open: no method available for opening 'http://me:S%40CRET@h.test/p'\n",
         "xdg-open: no method available for opening 'http://h.test/p'"},
        {"/usr/bin/xdg-open: 882: lynx: not found\n", "xdg-open ended with status 3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(WebOpener::reasonShown(QStringLiteral("xdg-open"), 3, c.said, address), QString::fromLatin1(c.shown));
    }
}
