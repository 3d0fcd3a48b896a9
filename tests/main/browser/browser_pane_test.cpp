// The browser pane's buttons, address box and outside opening, the browser's navigation
// events, and the located-sites pane.
#include "tests/main/MainFixture.h"

#include "platform/AddressDisplay.h"
#include "platform/BrowserWindowSource.h"
#include "platform/Controls.h"
#include "platform/ScriptErrorGuard.h"
#include "platform/TextFiles.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

namespace {

class BrowserPaneTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        loadAndGrow();
        dialogs.clear();
        launcher.calls.clear();
    }
    FakeBrowserView* browser() { return dynamic_cast<FakeBrowserView*>(f().web); }
    // The locator polls once the window has grown in: it reads no real accessibility bus,
    // whose answers and timing are the machine's.
    ScriptedWindowSource windows;
    void foundFiles() { f().lstFoundFiles->addItems({"http://x.test/1.jpg", "http://x.test/2.jpg"}); }
};

} // namespace

TEST_F(BrowserPaneTest, GoingToTheTypedAddress)
{
    const char* notValid = "The web address %1 is not valid! Please enter a web page address that links to "
                           "pictures or movies!";
    const QString twoWays = QStringLiteral(" This one can be read two ways: in a user name or password, type \"/\" "
                                           "as %2F, \"?\" as %3F, \"#\" as %23, \"\\\" as %5C and \"@\" as %40.");
    const struct { const char* typed; bool searching; int key; const char* navigated; const char* told = nullptr; } cases[] = {
        {"", false, 13, nullptr},
        {"http://", false, 13, nullptr},
        {"www.a.test", true, 13, nullptr},
        {"www.a.test", false, 65, nullptr},
        {"www.a.test", false, 13, "http://www.a.test"},
        {"HTTP://a.test/", false, 13, "HTTP://a.test/"},
        {"https://s.test/", false, 0, "https://s.test/"}, // key 0: the go button
        // Another scheme behind the "http://" put in front, a login that reads two ways: told, without
        // anything either reading takes for the login; nothing sent.
        {"ftp://bob:SECRET@a.test:18851/x", false, 13, nullptr, "http://a.test:18851/x"},
        {"file:///etc/passwd", false, 0, nullptr, "http://file:///etc/passwd"},
        {"u:pa/SECRET@a.test/p?mail=bob@b.test/x", false, 0, nullptr, "http://b.test/x"},
        {"http://me\\SECRET@a.test/p", false, 13, nullptr, "http://a.test/p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TearDown();
        SetUp();
        f().txtAddress->setText(QString::fromLatin1(c.typed));
        f().lblSearching->setVisible(c.searching);
        foundFiles();
        const QString urlBefore = f().txtUrl->text();
        if (c.key == 0)
            f().imgGo_Click();
        else
            f().txtAddress_KeyPress(static_cast<int16_t>(c.key));
        if (!c.navigated) {
            EXPECT_TRUE(browser()->commands.isEmpty());
            EXPECT_EQ(f().txtUrl->text(), urlBefore);
            EXPECT_EQ(f().txtAddress->text(), QString::fromLatin1(c.typed));
            EXPECT_TRUE(frmIEspy::instance().indTimer1);
            EXPECT_EQ(f().lstFoundFiles->count(), 2);
            if (c.told) {
                ASSERT_EQ(titles(), QStringList{"Web Address Error"});
                const bool readsTwoWays = QByteArray(c.typed).contains('@');
                EXPECT_EQ(dialogs.messages()[0].text, QString::fromLatin1(notValid).arg(QLatin1String(c.told))
                                                          + (readsTwoWays ? twoWays : QString()));
            } else {
                EXPECT_EQ(titles(), QStringList());
            }
            continue;
        }
        const QString to = QString::fromLatin1(c.navigated);
        EXPECT_EQ(browser()->commands, QStringList{"navigate " + to});
        EXPECT_EQ(f().txtAddress->text(), to);
        EXPECT_EQ(f().txtAddress->toolTip(), to);
        EXPECT_EQ(f().txtUrl->text(), to);
        EXPECT_EQ(f().lstFoundFiles->count(), 0); // cleared before the navigation
        EXPECT_FALSE(frmIEspy::instance().indTimer1);
        EXPECT_FALSE(Controls::isShown(f().imgGreenOn3));
        EXPECT_FALSE(f().mnuIEProcessor->isChecked());
        EXPECT_EQ(dialogs.beeps(), 0);
    }
}

TEST_F(BrowserPaneTest, EnterWhileAResultShowsResetsTheSearch)
{
    f().imgNew->show();
    f().Image1->hide();
    f().txtAddress->setText("http://a.test/");
    QTest::keyClick(f().txtAddress, Qt::Key_Return); // Enter as typed
    EXPECT_FALSE(Controls::isShown(f().imgNew));
    EXPECT_TRUE(Controls::isShown(f().Image1));
    EXPECT_EQ(browser()->commands, QStringList{"navigate http://a.test/"});
}

TEST_F(BrowserPaneTest, NavigationButtons)
{
    browser()->navigate("http://a.test/");
    browser()->commands.clear();
    f().txtAddress->setText("typed");
    const struct { void (frmSkin2::*click)(); const char* command; bool copies; } cases[] = {
        {&frmSkin2::Image11_Click, "back", true},
        {&frmSkin2::Image16_Click, "forward", true},
        {&frmSkin2::imgRefresh_Click, "refresh", false},
        {&frmSkin2::Image12_Click, "stop", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        browser()->commands.clear();
        f().txtAddress->setText("typed");
        (f().*c.click)();
        EXPECT_EQ(browser()->commands, QStringList{QString::fromLatin1(c.command)});
        EXPECT_EQ(f().txtAddress->text(), c.copies ? QStringLiteral("http://a.test/") : QStringLiteral("typed"));
        if (c.copies) {
            EXPECT_EQ(f().lblURL->toolTip(), QStringLiteral("http://a.test/"));
        }
        // While a search runs: the pressed look only.
        browser()->commands.clear();
        f().lblSearching->show();
        (f().*c.click)();
        f().lblSearching->hide();
        EXPECT_TRUE(browser()->commands.isEmpty());
    }
    EXPECT_EQ(dialogs.beeps(), 0);
}

// The browser pane's address box shows an address the program puts there (the page gone back or
// forward to, a queued page opened) without its user part, and so does its tool tip; the browser,
// the search box and the outside browser still get the whole address. What the user types into
// the box stays as typed.
// Both address boxes, the browser pane's and the search's "Web Address", show an address the
// program puts there without its user part and give the whole address on.
TEST_F(BrowserPaneTest, TheAddressBoxesShowNoUserPartOfAnAddressTheProgramPutsThere)
{
    const QString whole = QStringLiteral("http://u:p%27w%40SECRET@a.test/p");
    const QString shown = QStringLiteral("http://a.test/p");
    browser()->navigate(whole);
    for (void (frmSkin2::*click)() : {&frmSkin2::Image11_Click, &frmSkin2::Image16_Click}) {
        f().txtAddress->setText("typed");
        (f().*click)();
        EXPECT_EQ(f().txtAddress->text(), shown);
        EXPECT_EQ(f().txtAddress->toolTip(), shown);
        EXPECT_EQ(f().lblURL->text(), shown);
    }
    // Enter in the box as the program filled it: the whole address goes on.
    browser()->commands.clear();
    f().txtAddress_KeyPress(13);
    EXPECT_EQ(browser()->commands, QStringList{"navigate " + whole});
    EXPECT_EQ(f().txtUrl->text(), shown);
    EXPECT_EQ(f().txtUrl->toolTip(), shown);
    EXPECT_EQ(AddressDisplay::address(f().txtUrl), whole);
    EXPECT_EQ(f().txtAddress->text(), shown);
    launcher.onPath.insert("xdg-open", true);
    f().imgIE_Click();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args, QStringList{whole});

    // A queued page opened.
    const QString queued = QStringLiteral("https://v:SECRET@q.test/");
    browser()->commands.clear();
    f().lstQ->addItem(queued);
    f().lstQ->setCurrentRow(0);
    EXPECT_EQ(browser()->commands, QStringList{"navigate " + queued});
    EXPECT_EQ(f().txtAddress->text(), QStringLiteral("https://q.test/"));
    EXPECT_EQ(f().txtAddress->toolTip(), QStringLiteral("https://q.test/"));
    EXPECT_EQ(f().txtUrl->text(), QStringLiteral("https://q.test/"));
    EXPECT_EQ(f().txtUrl->toolTip(), QStringLiteral("https://q.test/"));
    EXPECT_EQ(AddressDisplay::address(f().txtUrl), queued);

    // A located page taken.
    const QString located = QStringLiteral("http://w:SECRET@l.test/x");
    f().lstWindows3->addItem(located);
    f().lstWindows3->setCurrentRow(f().lstWindows3->count() - 1);
    EXPECT_EQ(f().txtUrl->text(), QStringLiteral("http://l.test/x"));
    EXPECT_EQ(AddressDisplay::address(f().txtUrl), located);

    // Typed by the user: theirs to see in the box they typed into, and theirs to go to; the
    // search's box, which the program fills, shows it without.
    browser()->commands.clear();
    f().txtAddress->setText("me:pw@b.test/");
    f().txtAddress_KeyPress(13);
    EXPECT_EQ(browser()->commands, QStringList{"navigate http://me:pw@b.test/"});
    EXPECT_EQ(f().txtAddress->text(), QStringLiteral("http://me:pw@b.test/"));
    EXPECT_EQ(f().txtUrl->text(), QStringLiteral("http://b.test/"));
    EXPECT_EQ(AddressDisplay::address(f().txtUrl), QStringLiteral("http://me:pw@b.test/"));
    EXPECT_EQ(dialogs.beeps(), 0);
}

TEST_F(BrowserPaneTest, AddressBoxClicksAlternateBetweenSelectingAllAndTheCaret)
{
    f().txtAddress->setText("http://a.test/");
    f().txtAddress_Click();
    EXPECT_EQ(f().txtAddress->selectedText(), QStringLiteral("http://a.test/"));
    EXPECT_EQ(f().indAddressClicked, 1);
    f().txtAddress->deselect();
    f().txtAddress_Click();
    EXPECT_EQ(f().indAddressClicked, 0);
    EXPECT_FALSE(f().txtAddress->hasSelectedText());
    f().lblSearching->show();
    f().txtAddress_Click();
    EXPECT_EQ(f().indAddressClicked, 0);
}

TEST_F(BrowserPaneTest, OnlyMainFrameNavigationsClearTheListsAndArmTheHook)
{
    ScriptErrorGuard::remove();
    f().indScript = true;
    foundFiles();
    emit f().web->beforeNavigate("http://ads.test/frame.html", false);
    EXPECT_EQ(f().lstFoundFiles->count(), 2);
    EXPECT_FALSE(ScriptErrorGuard::installed());
    emit f().web->beforeNavigate("http://a.test/", true);
    EXPECT_EQ(f().lstFoundFiles->count(), 0);
    EXPECT_TRUE(ScriptErrorGuard::installed());
    emit f().web->navigateError("http://a.test/", 404);
    EXPECT_FALSE(ScriptErrorGuard::installed());
    // Without the option the hook is left alone; the lists are still emptied.
    f().indScript = false;
    foundFiles();
    emit f().web->beforeNavigate("http://a.test/", true);
    EXPECT_EQ(f().lstFoundFiles->count(), 0);
    EXPECT_FALSE(ScriptErrorGuard::installed());
}

TEST_F(BrowserPaneTest, OpeningOutsideGoesThroughTheChainWithTheAddressAsOneArgument)
{
    f().txtAddress->clear();
    f().imgIE_Click();
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_TRUE(launcher.calls.isEmpty());

    launcher.onPath.insert("xdg-open", true);
    f().txtAddress->setText("www.a.test/x y");
    f().imgIE_Click();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(launcher.calls[0].args, QStringList{"http://www.a.test/x%20y"});

    // Nothing starts: the small browser gets the address file, then the box when it fails too.
    launcher.calls.clear();
    launcher.onPath.clear();
    launcher.answers.insert("navello", false);
    f().txtAddress->setText("http://a.test/");
    f().imgIE_Click();
    EXPECT_EQ(launcher.count("navello"), 1);
    EXPECT_EQ(TextFiles::readLines(Paths::dataFile("prefs.txt")), QStringList{"http://a.test/"});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Browser Search Error 121"));
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("The internet browser program is not installed, corrupt or not in the correct location!"));
    EXPECT_EQ(dialogs.messages()[0].style, Mb::Critical | Mb::OKOnly);

    // Text that is no plain web address is not handed to any program: it is told, without the
    // login it holds.
    launcher.onPath.insert("xdg-open", true);
    const std::pair<const char*, const char*> refused[] = {
        {"http://", "http://"},
        {"http://news:SECRET@a.test:99999/x", "http://a.test:99999/x"},
        {"http://file:///etc/passwd", "http://file:///etc/passwd"},
    };
    for (const auto& [typed, told] : refused) {
        SCOPED_TRACE(typed);
        launcher.calls.clear();
        dialogs.clear();
        f().txtAddress->setText(typed);
        f().imgIE_Click();
        EXPECT_TRUE(launcher.calls.isEmpty());
        ASSERT_EQ(titles(), QStringList{"Web Address Error"});
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The web address %1 is not valid! Please enter a web "
                                                             "page address that links to pictures or movies!")
                                                  .arg(QLatin1String(told)));
    }
}

TEST_F(BrowserPaneTest, ErrorNoticeHidesOnClick)
{
    f().lblError->show();
    f().lblErrorText->show();
    f().lblError->click();
    EXPECT_FALSE(Controls::isShown(f().lblError));
    EXPECT_FALSE(Controls::isShown(f().lblErrorText));
}

// ---- Located-sites pane ----------------------------------------------------------------

TEST_F(BrowserPaneTest, OpenCloseStepFromEachView)
{
    // From the lists view (after the grow-in): open over the panes, close again.
    ASSERT_EQ(f().indPosition, 2);
    f().imgDownButton_Click();
    EXPECT_EQ(get("Position"), QStringLiteral("2"));
    EXPECT_TRUE(Controls::isShown(f().framelstwindows3));
    EXPECT_TRUE(Controls::isShown(f().lblSites2));
    EXPECT_TRUE(Controls::isShown(f().imgClear2));
    EXPECT_EQ(f().imgDownButton->toolTip(), QStringLiteral("Close Recent Web Page List"));
    EXPECT_FALSE(f().mnuOpenWebSites->isEnabled());
    EXPECT_EQ(f().Height(), 4545);
    f().imgDownButton_Click();
    EXPECT_FALSE(Controls::isShown(f().framelstwindows3));
    EXPECT_EQ(f().imgDownButton->toolTip(), QStringLiteral("Open Recent Web Page List"));
    EXPECT_TRUE(f().mnuOpenWebSites->isEnabled());

    // From the compact view: the window grows and shrinks back.
    f().Image2_Click();
    f().Image2_Click();
    ASSERT_EQ(f().Height(), 2190);
    f().imgDownButton_Click();
    EXPECT_EQ(get("Position"), QStringLiteral("1"));
    EXPECT_EQ(f().Height(), 4545);
    EXPECT_TRUE(f().indR);
    EXPECT_EQ(f().indPosition, 2);
    f().imgDownButton_Click();
    EXPECT_EQ(get("Position"), QStringLiteral("2"));
    EXPECT_EQ(f().Height(), 2190);
    EXPECT_FALSE(f().indR);
    EXPECT_EQ(f().indPosition, 1);

    // Refused while a search runs or a result waits: a beep, nothing written.
    set("Position", "9");
    for (QWidget* w : {static_cast<QWidget*>(f().pbDownload1), static_cast<QWidget*>(f().cmdQ),
                       static_cast<QWidget*>(f().imgLoad)}) {
        dialogs.clear();
        w->show();
        f().mnuOpenWebSites->trigger();
        w->hide();
        EXPECT_EQ(dialogs.beeps(), 1);
        EXPECT_FALSE(f().mnuOpenWebSites->isEnabled()); // disabled all the same
        f().mnuOpenWebSites->setEnabled(true);
    }
    EXPECT_EQ(get("Position"), QStringLiteral("9"));
    EXPECT_EQ(f().Height(), 2190);
}

TEST_F(BrowserPaneTest, TakingALocatedAddress)
{
    f().Image2_Click();
    f().Image2_Click();
    f().imgDownButton_Click(); // from compact
    f().lstWindows3->addItems({"http://a.test/", "http://b.test/"});
    f().imgNew->show();
    f().lstWindows3->setCurrentRow(1);
    EXPECT_EQ(f().txtUrl->text(), QStringLiteral("http://b.test/"));
    EXPECT_FALSE(frmIEspy::instance().indTimer1);
    EXPECT_FALSE(Controls::isShown(f().imgNew));
    EXPECT_TRUE(Controls::isShown(f().Image1));
    EXPECT_FALSE(Controls::isShown(f().framelstwindows3));
    EXPECT_EQ(f().Height(), 2190);
    EXPECT_EQ(f().indPosition, 2); // left as it was
    EXPECT_FALSE(f().indR);
    EXPECT_TRUE(browser()->commands.isEmpty());
}

// Mouse clicks on the located list: a right click opens the pop-up and takes no address, a
// left click on the address already selected takes it again.
TEST_F(BrowserPaneTest, MouseOnTheLocatedList)
{
    QListWidget* l = f().lstWindows3;
    l->addItems({"http://a.test/", "http://b.test/"});
    auto at = [l](int row) { return l->visualItemRect(l->item(row)).center(); };
    f().imgDownButton_Click(); // opens the pane over the lists view
    QTest::mouseClick(l->viewport(), Qt::RightButton, {}, at(1));
    EXPECT_TRUE(f().mnuPopup->isVisible());
    f().mnuPopup->hide(); // the list takes the focus back
    EXPECT_EQ(l->currentRow(), -1);
    EXPECT_TRUE(Controls::isShown(f().framelstwindows3));

    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(f().txtUrl->text(), QStringLiteral("http://b.test/"));
    EXPECT_FALSE(Controls::isShown(f().framelstwindows3));

    Controls::setText(f().txtUrl, QStringLiteral("http://typed.test/"));
    f().imgDownButton_Click();
    ASSERT_TRUE(Controls::isShown(f().framelstwindows3));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(f().txtUrl->text(), QStringLiteral("http://b.test/"));
    EXPECT_FALSE(Controls::isShown(f().framelstwindows3));
}

TEST_F(BrowserPaneTest, ClearingTheLocatedList)
{
    f().imgClear2_Click();
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    f().lstWindows3->addItems({"http://a.test/"});
    f().lblSites2->setText("Total Sites: 1");
    frmIEspy::instance().varSites = 1;
    dialogs.queueAnswer(Mb::No);
    f().mnuClear->trigger();
    EXPECT_EQ(f().lstWindows3->count(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Confirm Clear Sites List"));
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Are you sure you want to clear the located web sites list?"));
    dialogs.queueAnswer(Mb::Yes);
    f().imgClear2_Click();
    EXPECT_EQ(f().lstWindows3->count(), 0);
    EXPECT_EQ(f().lblSites2->text(), QStringLiteral("Total Sites: 0"));
    EXPECT_EQ(frmIEspy::instance().varSites, 0);
    EXPECT_TRUE(frmIEspy::instance().indTimer1); // clearing took no address
}
