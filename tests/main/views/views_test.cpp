// The main window's views, panes and width-dependent sizes; label colours and the lights.
#include "tests/main/views/ViewsFixture.h"

#include "main/mainwindow/TwipsGeometry.h"
#include "platform/Controls.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// Drives the main window through its three views and checks what each action leaves on screen. A
// test puts the window in a known view and pane with start, performs one action with run or by
// calling the form directly, and then compares height, position, visible panes, menu marks and
// captions. The view position runs 1 (compact), 2 (lists), 0 (browser) and back to 1, and the
// expected heights follow it. The window under test is shared through f(), so a test that needs an
// untouched window for each row calls TearDown and SetUp itself. The later tests use the same
// window for the label colours and the row of lights.
enum class Pane { Files, Queue, Sites };

// One entry for each way the table test can act on the window. Several entries are expected to
// reach the same result by different controls, for example Size and BrowserButton from the lists
// view, so each control's wiring is exercised separately.
enum class Act {
    Image2, ViewButtonPlace, Size, WebBrowser, QueList, OpenFiles, OpenQ2, OpenQ,
    BrowserButton, CloseInPane, Close2Popup, Close3Popup, QPopup, FoundPicturesPopup,
};

// Window heights in twips, one per view. Each larger view adds to the one before: 2190, then 2190
// + 2355 = 4545, then 4545 + 5250 = 9795.
constexpr int kCompact = 2190;
constexpr int kLists = 2190 + 2355;
constexpr int kBrowser = 2190 + 2355 + 5250;

// The size item's caption depends on the view: this one is expected in the compact and lists
// views, the other in the browser view alone.
const QString kIncrease = QStringLiteral("Increase Program Size");
const QString kReturn = QStringLiteral("Return To Normal Size");

// Whether each of the four menu items is enabled. A disabled item marks what is already on screen,
// so {false, true, true, true} means the queue is in front and the browser view is closed.
struct Marks {
    bool queList, openFiles, openWebSites, webBrowser;
    bool operator==(const Marks& o) const
    {
        return queList == o.queList && openFiles == o.openFiles && openWebSites == o.openWebSites
            && webBrowser == o.webBrowser;
    }
};

// Lets gtest print the four flags by name when a comparison of marks fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Marks& m)
{
    return os << "{QueList " << m.queList << ", OpenFiles " << m.openFiles << ", OpenWebSites "
              << m.openWebSites << ", WebBrowser " << m.webBrowser << "}";
}

} // namespace

// Adds to the views fixture a way to set a starting state, perform one action and read the menu
// marks back.
class ViewCycle : public ViewsTest {
protected:
    // Steps the cycle until the view holds, then puts the pane area in the given state.
    void start(int view, Pane pane, bool queued)
    {
        // The cycle has three views, so any of them is at most two steps away. The bound keeps a
        // cycle that never reaches the view from looping forever; the assertion after it then
        // reports the position.
        for (int i = 0; i < 3 && f().indPosition != view; ++i)
            f().Image2_Click();
        ASSERT_EQ(f().indPosition, view);
        // The item is added only after the stepping, because a step from compact to lists looks at
        // whether the queue holds sites and opens the queue pane if it does.
        if (queued)
            f().lstQ->addItem(QStringLiteral("http://www.example.com/"));
        // Pane visibility is set after the steps, since the steps change panes themselves. The
        // found files pane has no flag of its own here: it is the one in front when both the queue
        // and the located sites are hidden.
        f().frameQ->setHidden(pane != Pane::Queue);
        const bool sites = pane == Pane::Sites;
        // The located-sites pane and its two footer controls are set together, as the table test
        // expects all three to agree.
        f().framelstwindows3->setHidden(!sites);
        f().lblSites2->setHidden(!sites);
        f().imgClear2->setHidden(!sites);
        // The File menu marks the pane on screen; in the compact view all three are enabled.
        const bool compact = view == 1;
        f().mnuQueList->setEnabled(compact || pane != Pane::Queue);
        f().mnuOpenFiles->setEnabled(compact || pane != Pane::Files);
        f().mnuOpenWebSites->setEnabled(compact || pane != Pane::Sites);
    }

    // Performs one action. Image2 calls the form's handler directly, while the other entries go
    // through the control or menu item, so that the connection to the handler is tested too.
    void run(Act a)
    {
        frmSkin2& w = f();
        switch (a) {
        case Act::Image2: w.Image2_Click(); break;
        // The click at the view button's place reaches the control in front.
        case Act::ViewButtonPlace: (Controls::isShown(w.imgClose2) ? w.imgClose2 : w.Image2)->click(); break;
        case Act::Size: w.mnuSize->trigger(); break;
        case Act::WebBrowser: w.mnuWebBrowser->trigger(); break;
        case Act::QueList: w.mnuQueList->trigger(); break;
        case Act::OpenFiles: w.mnuOpenFiles->trigger(); break;
        case Act::OpenQ2: w.imgOpenQ2->click(); break;
        case Act::OpenQ: w.imgOpenQ->click(); break;
        case Act::BrowserButton: w.imgBrowser->click(); break;
        case Act::CloseInPane: w.imgClose->click(); break;
        case Act::Close2Popup: w.mnuClose2->trigger(); break;
        case Act::Close3Popup: w.mnuClose3->trigger(); break;
        case Act::QPopup: w.mnuQ->trigger(); break;
        case Act::FoundPicturesPopup: w.mnuFoundPictures->trigger(); break;
        }
    }

    Marks marks()
    {
        return {f().mnuQueList->isEnabled(), f().mnuOpenFiles->isEnabled(), f().mnuOpenWebSites->isEnabled(),
                f().mnuWebBrowser->isEnabled()};
    }
};

TEST_F(ViewCycle, StepsAndPaneSwitchesReachTheirViewPaneAndMenuStates)
{
    // Expected marks by pane: files in front disables Found Files, queue in front disables Que
    // List, and the compact view enables all four items.
    constexpr Marks files{true, false, true, true}, queue{false, true, true, true}, all{true, true, true, true};
    // Takes the marks by value, so the shared constants stay as they are. noBrowser(files) gives
    // {true, false, true, false}: files in front with the browser view open.
    auto noBrowser = [](Marks m) { m.webBrowser = false; return m; };
    // One row: the starting view, pane and queue content, the action, then everything expected
    // afterwards. sitesShown is false in every row, as each action listed either closes the
    // located sites or starts without them.
    const struct Case {
        const char* name;
        int view;
        Pane pane;
        bool queued;
        Act act;
        int height;
        int position;
        bool queueShown, sitesShown, browserShown;
        Marks marks;
        QString size;
        const char* tip;
    } cases[] = {
        {"compact to lists keeps the pane left in front", 1, Pane::Files, false, Act::Image2, kLists, 2, false, false, false, files, kIncrease, "View Web Page Details"},
        {"compact to lists shows a queue that holds sites", 1, Pane::Files, true, Act::Image2, kLists, 2, true, false, false, queue, kIncrease, "View Web Page Details"},
        {"lists to browser", 2, Pane::Files, false, Act::Image2, kBrowser, 0, false, false, true, noBrowser(files), kReturn, "Close Detailed View"},
        {"view button place in the browser view closes to compact", 0, Pane::Sites, false, Act::ViewButtonPlace, kCompact, 1, false, false, false, all, kIncrease, "View Located Image Details"},
        {"browser pane's close button", 0, Pane::Files, false, Act::CloseInPane, kCompact, 1, false, false, false, all, kIncrease, "View Located Image Details"},
        {"off-window browser button steps the cycle", 2, Pane::Files, false, Act::BrowserButton, kBrowser, 0, false, false, true, noBrowser(files), kReturn, "Close Detailed View"},
        {"Web Browser from compact passes through lists", 1, Pane::Files, false, Act::WebBrowser, kBrowser, 0, false, false, true, noBrowser(files), kReturn, "Close Detailed View"},
        {"Web Browser from lists", 2, Pane::Queue, false, Act::WebBrowser, kBrowser, 0, true, false, true, noBrowser(queue), kReturn, "Close Detailed View"},
        {"Web Browser in the browser view does nothing", 0, Pane::Files, false, Act::WebBrowser, kBrowser, 0, false, false, true, noBrowser(files), kReturn, "Close Detailed View"},
        {"size item from compact", 1, Pane::Files, false, Act::Size, kLists, 2, false, false, false, files, kIncrease, "View Web Page Details"},
        {"size item from lists", 2, Pane::Files, false, Act::Size, kBrowser, 0, false, false, true, noBrowser(files), kReturn, "Close Detailed View"},
        {"size item from browser", 0, Pane::Files, false, Act::Size, kCompact, 1, false, false, false, all, kIncrease, "View Located Image Details"},
        {"tree pop-up Expand / Close List", 2, Pane::Files, false, Act::Close3Popup, kBrowser, 0, false, false, true, noBrowser(files), kReturn, "Close Detailed View"},
        {"queue pop-up Expand / Close List", 0, Pane::Queue, false, Act::Close2Popup, kCompact, 1, true, false, false, all, kIncrease, "View Located Image Details"},
        {"Que List from compact opens lists with the queue", 1, Pane::Files, false, Act::QueList, kLists, 2, true, false, false, queue, kIncrease, "View Web Page Details"},
        {"Que List in the browser view closes located sites", 0, Pane::Sites, false, Act::QueList, kBrowser, 0, true, false, true, noBrowser(queue), kReturn, "Close Detailed View"},
        {"Found Files List hides the queue", 2, Pane::Queue, false, Act::OpenFiles, kLists, 2, false, false, false, files, kIncrease, "View Web Page Details"},
        {"Found Files List from compact", 1, Pane::Sites, false, Act::OpenFiles, kLists, 2, false, false, false, files, kIncrease, "View Web Page Details"},
        {"pane switch opens the queue over located sites", 2, Pane::Sites, false, Act::OpenQ2, kLists, 2, true, false, false, queue, kIncrease, "View Web Page Details"},
        {"pane switch hides the queue", 2, Pane::Queue, false, Act::OpenQ2, kLists, 2, false, false, false, files, kIncrease, "View Web Page Details"},
        {"tree pop-up Open Que List", 0, Pane::Files, false, Act::QPopup, kBrowser, 0, true, false, true, noBrowser(queue), kReturn, "Close Detailed View"},
        {"queue pop-up Open Found Files List", 2, Pane::Queue, false, Act::FoundPicturesPopup, kLists, 2, false, false, false, files, kIncrease, "View Web Page Details"},
        {"View Download Que List button", 2, Pane::Sites, false, Act::OpenQ, kLists, 2, true, false, false, queue, kIncrease, "View Web Page Details"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the window for every row, so no pane, queue item or position carries over. The
        // calls stay balanced with gtest's own: its SetUp is undone by the first TearDown here,
        // and its final TearDown undoes the last SetUp.
        TearDown();
        SetUp();
        start(c.view, c.pane, c.queued);
        run(c.act);
        EXPECT_EQ(f().Height(), c.height);
        EXPECT_EQ(f().indPosition, c.position);
        EXPECT_EQ(Controls::isShown(f().frameQ), c.queueShown);
        EXPECT_EQ(Controls::isShown(f().framelstwindows3), c.sitesShown);
        EXPECT_EQ(Controls::isShown(f().lblSites2), c.sitesShown);
        EXPECT_EQ(Controls::isShown(f().imgClear2), c.sitesShown);
        EXPECT_EQ(Controls::isShown(f().Frame1), c.browserShown);
        EXPECT_EQ(Controls::isShown(f().lblBrowser), c.browserShown);
        EXPECT_EQ(Controls::isShown(f().imgClose2), c.browserShown);
        // The found files pane is expected to stay shown in every row, even with the queue in
        // front; the other panes' visibility decides which one the user sees.
        EXPECT_TRUE(Controls::isShown(f().Frame2));
        // The pane captions show in the lists and browser views only.
        EXPECT_EQ(Controls::isShown(f().lblFrame2), c.height != kCompact);
        EXPECT_EQ(marks(), c.marks);
        EXPECT_EQ(f().mnuSize->text(), c.size);
        EXPECT_EQ(f().Image2->toolTip(), QString::fromLatin1(c.tip));
        // The located-sites footer moves with the browser view.
        if (c.browserShown) {
            // Twips from the left. The footer's place is checked in the browser and compact views
            // only; rows that end in the lists view make no claim about it.
            EXPECT_EQ(TwipsGeometry::left(f().lblSites2), 1933);
        } else if (c.height == kCompact) {
            EXPECT_EQ(TwipsGeometry::left(f().lblSites2), 604);
        }
    }
}

TEST_F(ViewCycle, TwoQuickClicksAdvanceTwoStepsAndWebBrowserWaitsBetweenItsSteps)
{
    start(1, Pane::Files, false);
    // A second click lands while the first shows its pressed look.
    QTimer::singleShot(0, [this] { f().Image2->click(); });
    const int64_t t0 = clock->now();
    f().Image2->click();
    EXPECT_EQ(f().indPosition, 0);
    EXPECT_EQ(f().Height(), kBrowser);
    EXPECT_GE(clock->now() - t0, 300);

    // One more step, from 0 to 1, brings the window back to compact for the second half of the
    // test.
    f().Image2_Click();
    ASSERT_EQ(f().Height(), kCompact);
    // No view has height 0, so a probe that never fires makes the later comparison with the lists
    // height fail.
    int heightAfterFirstStep = 0;
    // Fires at 450, inside the wait that runs from 300 to 600 between the two steps, when the
    // first step has been applied and the second has not.
    FormTimer probe(nullptr, 450, true);
    QObject::connect(&probe, &FormTimer::timeout, [&] {
        heightAfterFirstStep = f().Height();
        // Stops after one reading; a second tick would come at 900, as the second step ends, and
        // could overwrite the height.
        probe.setEnabled(false);
    });
    const int64_t t1 = clock->now();
    f().mnuWebBrowser_Click();
    // pressed look 300, wait 300, pressed look 300
    EXPECT_EQ(clock->now() - t1, 900);
    EXPECT_EQ(heightAfterFirstStep, kLists);
    EXPECT_EQ(f().Height(), kBrowser);
    EXPECT_FALSE(f().mnuWebBrowser->isEnabled());
}

TEST_F(ViewCycle, StoredListsPositionAtTheCompactHeightGoesStraightToTheBrowser)
{
    start(1, Pane::Files, false);
    // Makes the position disagree with the height: 2 says lists while the window is still 2190
    // high. The step follows the position, so it goes on to the browser view; judged by height it
    // would stop at 4545.
    f().indPosition = 2;
    f().Image2_Click();
    EXPECT_EQ(f().Height(), kBrowser);
    EXPECT_EQ(f().indPosition, 0);
}

TEST_F(ViewCycle, ViewMenuCaptionFollowsTheWindow)
{
    const struct { int view; QString caption; bool webBrowser; } cases[] = {
        {1, kIncrease, true}, {2, kIncrease, true}, {0, kReturn, false},
    };
    // The window is not rebuilt between rows: start steps on from the view the row before left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        start(c.view, Pane::Files, false);
        // Plants a wrong caption and the opposite enabled state, so the checks pass only if
        // opening the menu works both out again from the current view.
        f().mnuSize->setText(QStringLiteral("stale"));
        f().mnuWebBrowser->setEnabled(!c.webBrowser);
        emit f().mnuView->aboutToShow();
        EXPECT_EQ(f().mnuSize->text(), c.caption);
        EXPECT_EQ(f().mnuWebBrowser->isEnabled(), c.webBrowser);
    }
}

TEST_F(ViewCycle, SizesFollowTheExactFullWidth)
{
    // Only a width of exactly 10545 gets the wide sizes; one twip less or more gets 7300 and 7450.
    // The tools depend on the view alone, being shown in the lists view at all three widths, while
    // the switch button needs both the browser view and the exact width.
    const struct { int width; int view; int webWidth; int paneWidth; bool toolsShown; bool switchShown; } cases[] = {
        {10545, 2, 10215, 10525, true, false},
        {10544, 2, 7300, 7450, true, false},
        {10546, 2, 7300, 7450, true, false},
        {10545, 0, 10215, 10525, false, true},
        {10544, 0, 7300, 7450, false, false},
        {10545, 1, 10215, 10525, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " view " << c.view);
        TearDown();
        SetUp();
        start(c.view, Pane::Files, false);
        // Hidden beforehand, so that finding it shown proves the size check did it.
        f().imgOpenQ2->hide();
        f().setWidth(c.width);
        // The count is compared as a difference, because building the window may already have left
        // full screen: each size check must do so exactly once more.
        const int exitsBefore = fakeWeb()->fullScreenExits;
        f().subCheckSize();
        EXPECT_EQ(fakeWeb()->fullScreenExits, exitsBefore + 1);
        EXPECT_EQ(TwipsGeometry::logical(f().web), QRect(120, 600, c.webWidth, 4305));
        EXPECT_EQ(TwipsGeometry::width(f().Frame2), c.paneWidth);
        EXPECT_EQ(TwipsGeometry::width(f().frameQ), c.paneWidth);
        // The list is 250 twips narrower than its pane: 10275 in the wide layout, 7200 otherwise.
        EXPECT_EQ(TwipsGeometry::width(f().lstQ), c.paneWidth - 250);
        EXPECT_EQ(Controls::isShown(f().imgBrowser), c.toolsShown);
        EXPECT_EQ(Controls::isShown(f().imgOpenQ), c.toolsShown);
        if (c.toolsShown) {
            EXPECT_EQ(TwipsGeometry::left(f().imgBrowser), 10030);
            EXPECT_EQ(TwipsGeometry::left(f().imgOpenQ), 10030);
        }
        EXPECT_EQ(Controls::isShown(f().imgOpenQ2), c.switchShown);
    }
}

TEST_F(ViewCycle, HeightStepAtAnUnknownHeightOnlyClosesLocatedSites)
{
    start(2, Pane::Sites, false);
    f().mnuOpenWebSites->setEnabled(false);
    // 5000 matches none of the three view heights, so the height step has no next height to go to
    // and must leave it alone, while still closing the located sites and enabling their menu item.
    f().setHeight(5000);
    f().subCloseOpen();
    EXPECT_EQ(f().Height(), 5000);
    EXPECT_FALSE(Controls::isShown(f().framelstwindows3));
    EXPECT_TRUE(f().mnuOpenWebSites->isEnabled());
    f().subImgQ();
    EXPECT_EQ(f().Height(), 5000);
    // At the browser height the refresh applies the sizes of the compact height, closes
    // located sites and ends where it began.
    start(0, Pane::Sites, false);
    f().subCheckWebSize();
    EXPECT_EQ(f().Height(), kBrowser);
    EXPECT_EQ(f().Image2->toolTip(), QStringLiteral("Close Detailed View"));
    EXPECT_FALSE(Controls::isShown(f().framelstwindows3));
    EXPECT_FALSE(Controls::isShown(f().imgBrowser));
}

// ---- Label colours and lights ----------------------------------------------------------

namespace {
// WindowText is the palette role a label draws its text in.
QColor fore(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
}

TEST_F(ViewsTest, ColourChoiceReachesTheLabelsAndTheHiddenCaptions)
{
    // Each row pairs a menu item, held as a pointer to member, with its stored code and colour. No
    // colour follows itself, which matters because the item just chosen is disabled.
    const struct { QAction* frmSkin2::*item; int code; QColor colour; } cases[] = {
        {&frmSkin2::mnuBlue, 2, QColor(0, 0, 255)},
        {&frmSkin2::mnuGreen, 3, QColor(0, 0xC0, 0)},
        {&frmSkin2::mnuRed, 4, QColor(255, 0, 0)},
        {&frmSkin2::mnuBlack, 1, QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The located-sites footer is on screen while its pane is not.
        f().framelstwindows3->hide();
        f().lblSites2->show();
        f().imgClear2->show();
        (f().*c.item)->trigger();
        // The choice must reach both the stored setting, as text, and the form's own field.
        EXPECT_EQ(get(QStringLiteral("LabelColor")), QString::number(c.code));
        EXPECT_EQ(frmSkin2Probe::indLabelColor(f()), c.code);
        // The disabled item marks the current colour; the other three must be enabled again.
        for (QAction* a : {f().mnuBlack, f().mnuBlue, f().mnuGreen, f().mnuRed})
            EXPECT_EQ(a->isEnabled(), a != f().*c.item);
        for (QWidget* w : {static_cast<QWidget*>(f().Label9), static_cast<QWidget*>(f().lblImagesFound),
                           static_cast<QWidget*>(f().Label1[1]), static_cast<QWidget*>(f().lblFrameQ),
                           static_cast<QWidget*>(f().lblframelstwindows3), static_cast<QWidget*>(f().lblBrowser)})
            EXPECT_EQ(fore(w), c.colour) << w->objectName().toStdString();
        // Twins keep their engraved grey.
        EXPECT_EQ(fore(f().lblOverwrite), QColor(0xE0, 0xE0, 0xE0));
        // Applying a colour goes through captions whose panes are closed. It must hide the footer
        // shown above, as its pane is hidden, and must not bring up the queue or browser caption.
        EXPECT_FALSE(Controls::isShown(f().lblSites2));
        EXPECT_FALSE(Controls::isShown(f().imgClear2));
        EXPECT_FALSE(Controls::isShown(f().frameQ));
        EXPECT_FALSE(Controls::isShown(f().lblBrowser));
    }
}

TEST_F(ViewsTest, UnknownStoredColourLeavesColoursAloneButBlackCaptionsStillApply)
{
    TearDown();
    // Calls the base fixture's setup rather than this one's, so the stored colour can be written
    // before loadAndGrow loads the window. The value 7 is outside the known codes 1 to 4.
    MainTest::SetUp();
    set(QStringLiteral("LabelColor"), QStringLiteral("7"));
    loadAndGrow();
    for (QAction* a : {f().mnuBlack, f().mnuBlue, f().mnuGreen, f().mnuRed})
        EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(get(QStringLiteral("LabelColor")), QStringLiteral("7"));
    QPalette pal = f().lblFrameQ->palette();
    // Magenta is none of the four choices, so it shows whether a routine repainted the caption.
    // With the unknown code the queue caption's routine shows the label but keeps magenta;
    // subCaptionsBlack then paints it black without regard to the stored code.
    pal.setColor(QPalette::WindowText, Qt::magenta);
    f().lblFrameQ->setPalette(pal);
    f().lblFrameQ->hide();
    f().subColorQueCaption();
    EXPECT_TRUE(Controls::isShown(f().lblFrameQ));
    EXPECT_EQ(fore(f().lblFrameQ), QColor(Qt::magenta));
    f().subCaptionsBlack();
    EXPECT_EQ(fore(f().lblFrameQ), QColor(Qt::black));
    // The browser caption's routine never changes its visibility.
    f().lblBrowser->hide();
    f().subColorBrowserCaption();
    EXPECT_FALSE(Controls::isShown(f().lblBrowser));
}

TEST_F(ViewsTest, LightsSwitchHidesTheRowAndShowsGreenByEachCondition)
{
    // Sixteen widgets in four groups, each with two light images followed by two labels.
    QWidget* row[] = {f().imgGreenOn22, f().imgRedLightOn22, f().Label8, f().Label2,
                      f().imgGreenOn2, f().imgRedLightOn2, f().Label9, f().lblOverwrite,
                      f().imgGreenOn3, f().imgRedOff3, f().Label11, f().Label10,
                      f().imgGreenOn4, f().imgRedOff4, f().lblSaveJunkTop, f().lblSaveJunk};
    // The locator has to be running at the start, or the later check that hiding the lights leaves
    // it running would prove nothing.
    ASSERT_TRUE(frmIEspy::instance().indTimer1);
    f().mnuViewLights->trigger();
    EXPECT_FALSE(f().mnuViewLights->isChecked());
    EXPECT_EQ(f().indViewLights, 0);
    EXPECT_EQ(get(QStringLiteral("Lights")), QStringLiteral("0"));
    for (QWidget* w : row)
        EXPECT_FALSE(Controls::isShown(w)) << w->objectName().toStdString();
    // Hidden lights do not stop the locator; switched off, its light stays off below.
    frmIEspy::instance().subTimer1_Timer();
    EXPECT_TRUE(frmIEspy::instance().indTimer1);
    // Switches the locator off while the row is hidden, so that showing the row again must work
    // out the lights from the current state and not restore the earlier ones.
    frmIEspy::instance().cmdTimer_Click();
    EXPECT_FALSE(frmIEspy::instance().indTimer1);

    f().mnuViewLights->trigger();
    EXPECT_TRUE(f().mnuViewLights->isChecked());
    EXPECT_EQ(get(QStringLiteral("Lights")), QStringLiteral("1"));
    // Auto Rename is on, the locator now off, Auto Tarvek and Find All Files off.
    EXPECT_TRUE(Controls::isShown(f().imgGreenOn2));
    EXPECT_FALSE(Controls::isShown(f().imgGreenOn3));
    EXPECT_FALSE(Controls::isShown(f().imgGreenOn22));
    EXPECT_FALSE(Controls::isShown(f().imgGreenOn4));
    for (QWidget* w : {static_cast<QWidget*>(f().imgRedOff3), static_cast<QWidget*>(f().Label11),
                       static_cast<QWidget*>(f().Label10), static_cast<QWidget*>(f().lblSaveJunk)})
        EXPECT_TRUE(Controls::isShown(w));
}
