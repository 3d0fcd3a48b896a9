// The About box, the tips window and the Help menu's openers.
#include "tests/main/views/ViewsFixture.h"

#include "main/mainwindow/TwipsGeometry.h"
#include "platform/Controls.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "shared/SuiteInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {
// Reads the flag Qt puts on a widget disabled directly or through its parent. Being blocked by a
// modal window does not set it, so true here means the window itself was disabled.
bool disabled(const QWidget* w) { return w->testAttribute(Qt::WA_Disabled); }
QByteArray prefsFile()
{
    QFile file(Paths::dataFile(QStringLiteral("prefs.txt")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}
} // namespace

using AboutBox = ViewsTest;

// Opens the box through the real menu action and checks both sides of the handshake: the box is
// loaded, shown and topmost, while the main window is disabled and the About and Splash keys read
// 1.
TEST_F(AboutBox, OpensCentredOnTopWithItsAboutFaceWhileTheMainWindowWaits)
{
    f().mnuAbout->trigger();
    ASSERT_TRUE(frmSplash::exists());
    frmSplash& box = frmSplash::instance();
    EXPECT_TRUE(box.loaded());
    EXPECT_FALSE(box.isHidden());
    EXPECT_TRUE(Window::isTopMost(&box));
    EXPECT_TRUE(disabled(&f()));
    EXPECT_EQ(get(QStringLiteral("About")), QStringLiteral("1"));
    EXPECT_EQ(get(QStringLiteral("Splash")), QStringLiteral("1"));
    EXPECT_EQ(box.indAbout, 1);
    for (QWidget* w : {static_cast<QWidget*>(box.Frame2), static_cast<QWidget*>(box.Text1),
                       static_cast<QWidget*>(box.Label7), static_cast<QWidget*>(box.lblPlatform2)})
        EXPECT_TRUE(Controls::isShown(w)) << w->objectName().toStdString();
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Each half is rounded down on its own, so the expected point must be computed in this same
    // order. With a screen 1024 wide and a box 301 wide this gives 512 - 150 = 362, while (1024 -
    // 301) / 2 would give 361.
    EXPECT_EQ(box.pos(), QPoint(screen.width() / 2 - tw(frmSplash::kWidth) / 2,
                                screen.height() / 2 - tw(frmSplash::kHeight) / 2));
    // These are logical units, not pixels, so the check does not depend on the screen's scale. The
    // logo ends at 240 + 2265 = 2505, which leaves 15 units before Label1 at 2520.
    EXPECT_EQ(TwipsGeometry::logical(box.picLogo), QRect(240, 240, 2055, 2265));
    EXPECT_EQ(TwipsGeometry::top(box.Label1), 2520);
}

// Runs the close button with the splash program starting or failing and with keep-on-top on or
// off. Closing must undo what opening did: the main window is enabled again, both keys return to 0
// and its topmost state matches the option.
TEST_F(AboutBox, CloseStartsTheSplashAndRestoresTheMainWindow)
{
    const struct { bool keepOnTop; bool splashStarts; } cases[] = {
        {false, true}, {true, true}, {false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "keep on top " << c.keepOnTop << ", splash " << c.splashStarts);
        // Rebuilds the window for each case. The calls stay paired: this first TearDown ends the
        // SetUp the framework ran, and the last SetUp here is ended by the framework's own
        // TearDown, also when an ASSERT leaves the body early.
        TearDown();
        SetUp();
        if (c.keepOnTop)
            Controls::setValue(f().chkOnTop, 1);
        // Decides whether a launch of this program succeeds. The third row sets it to false to
        // show that closing does not depend on it.
        launcher.answers.insert(QStringLiteral("brevant"), c.splashStarts);
        f().Image8_Click();
        frmSplash& box = frmSplash::instance();
        // Read after the box is open, so the difference checked below covers the close alone.
        const int64_t t0 = clock->now();
        box.cmdOk->click();
        // An ASSERT rather than an EXPECT, because the next line takes the last recorded call and
        // needs a list that is not empty.
        ASSERT_EQ(launcher.count(QStringLiteral("brevant")), 1);
        EXPECT_EQ(launcher.calls.last().show, Launcher::Show::Minimized);
        // The box closes whether or not the splash program started.
        EXPECT_FALSE(box.loaded());
        EXPECT_TRUE(box.isHidden());
        EXPECT_FALSE(disabled(&f()));
        EXPECT_EQ(get(QStringLiteral("About")), QStringLiteral("0"));
        EXPECT_EQ(get(QStringLiteral("Splash")), QStringLiteral("0"));
        EXPECT_EQ(Window::isTopMost(&f()), c.keepOnTop);
        // Closing moves the clock on by 250 when the main window has to become topmost again, and
        // not at all otherwise.
        EXPECT_EQ(clock->now() - t0, c.keepOnTop ? 250 : 0);
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
    // Opened again, the box shows its About face afresh.
    f().Image8_Click();
    EXPECT_TRUE(frmSplash::instance().loaded());
    EXPECT_TRUE(Controls::isShown(frmSplash::instance().Frame2));
}

// Walks the fallback chain: xdg-open, then x-www-browser, then navello, then a message box. Each
// row takes away one more opener, and the last two rows show that the box title depends on which
// link was clicked.
TEST_F(AboutBox, WebLinksTryEachBrowserThenTheSmallBrowserThenSayWhy)
{
    const QString address = SuiteInfo::helpAddress();
    using Link = std::function<void(frmSplash&)>;
    // The first two flags say whether a program is found on the path, the third whether starting
    // navello succeeds, so the rows steer two different lookups in the fake launcher.
    const struct Case {
        const char* name;
        Link click;
        bool desktopOpener, wwwBrowser, smallBrowser;
        const char* started;        // the program that opened the page, or nullptr
        bool prefsWritten;
        const char* box;            // title of the box, or nullptr
    } cases[] = {
        {"product button, desktop opener", [](frmSplash& b) { b.cmdTarvek->click(); }, true, true, true, "xdg-open", false, nullptr},
        {"maker button, outside browser", [](frmSplash& b) { b.cmdWeb->click(); }, false, true, true, "x-www-browser", false, nullptr},
        {"address label, small browser", [](frmSplash& b) { b.lblPlatform->click(); }, false, false, true, "navello", true, nullptr},
        {"address label of the About face, nothing", [](frmSplash& b) { b.Label7->click(); }, false, false, false, nullptr, true, "Browser Search Error 1"},
        {"maker button, nothing", [](frmSplash& b) { b.cmdWeb->click(); }, false, false, false, nullptr, true, "Browser Search Error 154"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QFile::remove(Paths::dataFile(QStringLiteral("prefs.txt")));
        launcher.onPath.insert(QStringLiteral("xdg-open"), c.desktopOpener);
        launcher.onPath.insert(QStringLiteral("x-www-browser"), c.wwwBrowser);
        launcher.answers.insert(QStringLiteral("navello"), c.smallBrowser);
        f().Image8_Click();
        // Drops whatever opening the box recorded, so the calls looked at below come from the
        // link.
        launcher.calls.clear();
        c.click(frmSplash::instance());
        if (c.started) {
            const FakeLauncher::Call& last = launcher.calls.last();
            EXPECT_EQ(last.program, QString::fromLatin1(c.started));
            // An external program gets the address as its one argument. The small browser is
            // started without arguments, and the address goes into prefs.txt instead.
            EXPECT_EQ(last.args, last.external ? QStringList{address} : QStringList{});
        }
        // The file is written once both outside browsers are ruled out, before the outcome of
        // navello matters: the rows where nothing starts expect it too. It holds the address and a
        // CR LF.
        EXPECT_EQ(prefsFile(), c.prefsWritten ? (address + QStringLiteral("\r\n")).toUtf8() : QByteArray("<none>"));
        if (c.box) {
            ASSERT_EQ(dialogs.messages().size(), 1);
            const MessageRequest& m = dialogs.messages().first();
            EXPECT_EQ(m.title, QString::fromLatin1(c.box));
            EXPECT_TRUE(m.text.startsWith(QStringLiteral(
                "The internet browser program is not installed, corrupt or not in the correct location! ")));
            EXPECT_TRUE(m.text.contains(address));
            EXPECT_EQ(Mb::icon(m.style), Mb::Critical);
            EXPECT_EQ(Mb::buttons(m.style), Mb::OKOnly);
        } else {
            EXPECT_TRUE(dialogs.messages().isEmpty());
        }
        EXPECT_TRUE(frmSplash::instance().loaded()) << "a link leaves the box open";
    }
}

// Clicks both mail links in one opening of the box. With xdg-open on the path each click hands
// over the same mailto address; without it each click brings up a message that spells the address
// out.
TEST_F(AboutBox, MailLinksHandTheAddressToTheDesktopOrSayWhereToWrite)
{
    const QString mail = QStringLiteral("mailto:") + SuiteInfo::mailAddress();
    for (bool opener : {true, false}) {
        SCOPED_TRACE(opener);
        TearDown();
        SetUp();
        launcher.onPath.insert(QStringLiteral("xdg-open"), opener);
        f().Image8_Click();
        launcher.calls.clear();
        frmSplash::instance().Command2->click();
        frmSplash::instance().Label6->click();
        if (opener) {
            // Exactly two calls for two clicks, so neither link starts the opener twice or tries
            // another program first.
            ASSERT_EQ(launcher.calls.size(), 2);
            for (const FakeLauncher::Call& call : launcher.calls) {
                EXPECT_EQ(call.program, QStringLiteral("xdg-open"));
                EXPECT_EQ(call.args, QStringList{mail});
            }
            EXPECT_TRUE(dialogs.messages().isEmpty());
        } else {
            ASSERT_EQ(dialogs.messages().size(), 2);
            const MessageRequest& m = dialogs.messages().first();
            EXPECT_EQ(m.title, QStringLiteral("Program Location Error"));
            EXPECT_EQ(m.text, QStringLiteral("Outlook E-Mail program not found! You can send information to ")
                                  + SuiteInfo::mailAddress());
            EXPECT_EQ(Mb::icon(m.style), Mb::Critical);
        }
    }
}

// ---- The tips window ----------------------------------------------------------------------

using TipsWindow = ViewsTest;

// Steps through the window by its Next button and checks number, title, text and picture at each
// stop.
TEST_F(TipsWindow, NextWalksTheTenTipsAndWrapsToTheFirst)
{
    f().mnuTips->trigger();
    ASSERT_TRUE(frmTip::exists());
    frmTip& tips = frmTip::instance();
    EXPECT_FALSE(tips.isHidden());
    EXPECT_TRUE(Window::isTopMost(&tips));
    const QString getStarted = tips.picGetStarted;
    const QString tricks = tips.picTipsTricks;
    // Eleven steps for ten tips, to see the wrap: step 10 gives 9 % 10 + 1 = 10 and step 11 gives
    // 10 % 10 + 1 = 1.
    for (int step = 1; step <= 11; ++step) {
        const int n = (step - 1) % 10 + 1;
        SCOPED_TRACE(n);
        EXPECT_EQ(tips.tipNumber(), n);
        EXPECT_EQ(tips.windowTitle(), QStringLiteral("Lets Get Started -- Tip %1 of 10").arg(n));
        // At tips 9 and 10 n - 1 is 8 or 9, which i never reaches, so all eight labels must be
        // hidden there.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Controls::isShown(tips.Label1[i]), i == n - 1) << "text of tip " << i + 1;
        // Tips 2 to 5 share one picture and 6 to 8 another. Tips 1, 9 and 10 leave this empty and
        // must show neither of the two.
        const QString shared = n >= 2 && n <= 5 ? getStarted : n >= 6 && n <= 8 ? tricks : QString();
        if (shared.isEmpty()) {
            EXPECT_NE(tips.Picture1->picture(), getStarted);
            EXPECT_NE(tips.Picture1->picture(), tricks);
        } else {
            EXPECT_EQ(tips.Picture1->picture(), shared);
        }
        tips.cmdNextTip->click();
    }
    // The label can be read although its tip is no longer current. The wording is compared
    // exactly, spelling and line breaks included.
    EXPECT_EQ(tips.Label1[1]->text(),
              QStringLiteral("Web Tarvek automatically transfers the web page address from Microsoft's Internet Explorer.\n"
                             "If your using another browser then simply copy the web page address and paste into the address box.\n"
                             "If the web page address doesent automatically show then check the  previously found pages list."));
}

// The click goes straight to the label or the picture, so the test tells which of them reacts.
TEST_F(TipsWindow, PictureClicksAdvanceTextClicksDoNot)
{
    f().mnuTips_Click();
    frmTip& tips = frmTip::instance();
    QTest::mouseClick(tips.Label1[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tips.tipNumber(), 1);
    QTest::mouseClick(tips.Picture1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tips.tipNumber(), 2);
    // Opened again while open: it stays at its tip.
    f().mnuTips_Click();
    EXPECT_EQ(tips.tipNumber(), 2);
}

// Each key gets a full round: open, move on to tip 3, close by key, reopen at tip 1, close by OK.
// The same reference is used throughout, so closing must unload the window without destroying it.
TEST_F(TipsWindow, EnterAndEscCloseAndEachOpeningStartsAtTheFirstTip)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        f().mnuTips_Click();
        frmTip& tips = frmTip::instance();
        tips.cmdNextTip_Click();
        tips.cmdNextTip_Click();
        ASSERT_EQ(tips.tipNumber(), 3);
        QTest::keyClick(&tips, key);
        EXPECT_FALSE(tips.loaded());
        EXPECT_TRUE(tips.isHidden());
        f().mnuTips_Click();
        EXPECT_EQ(tips.tipNumber(), 1);
        // Label1[2] was the visible text when the key closed the window; reopening has to hide it
        // as well as show the first.
        EXPECT_FALSE(Controls::isShown(tips.Label1[2]));
        EXPECT_TRUE(Controls::isShown(tips.Label1[0]));
        tips.cmdOK->click();
        EXPECT_FALSE(tips.loaded());
    }
}

// The first click starts the program without a message; the second is made to fail. The tips
// window stays open both times.
TEST_F(TipsWindow, ViewPresentationStartsTheAssistantOnceOrSaysWhereItShouldBe)
{
    f().mnuTips_Click();
    frmTip& tips = frmTip::instance();
    tips.cmdAssistant->click();
    ASSERT_EQ(launcher.count(QStringLiteral("tarvekassistant")), 1);
    EXPECT_EQ(launcher.calls.last().show, Launcher::Show::Normal);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(tips.loaded());

    // From here on the launch fails. The first click left no message, so the single one counted
    // next belongs to this click.
    launcher.answers.insert(QStringLiteral("tarvekassistant"), false);
    tips.cmdAssistant->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& m = dialogs.messages().first();
    EXPECT_EQ(m.title, QStringLiteral("Program Launch Error 129"));
    EXPECT_TRUE(m.text.contains(Paths::program(QStringLiteral("tarvekassistant"))));
    EXPECT_TRUE(m.text.contains(SuiteInfo::helpPlace()));
    EXPECT_EQ(Mb::icon(m.style), Mb::Critical);
    EXPECT_TRUE(tips.loaded());
    EXPECT_FALSE(tips.isHidden());
}

// The menu item opens the tips window whether or not there is a help file to show.
TEST_F(TipsWindow, HelpFileOpensTheTipsFirst)
{
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    f().mnuHelpFile->trigger();
    ASSERT_TRUE(frmTip::exists());
    EXPECT_TRUE(frmTip::instance().loaded());
    // The help file may or may not be present where the tests run, so the expected launches follow
    // from it: one if it exists, none if not. No message appears in either case.
    const bool helpPresent = QFileInfo::exists(SuiteInfo::helpFile());
    EXPECT_EQ(launcher.count(QStringLiteral("xdg-open")), helpPresent ? 1 : 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}
