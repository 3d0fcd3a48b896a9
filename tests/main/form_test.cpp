// The main window's design: every control's place, size, design state, texts; menus;
// stacking where controls overlap.
#include "main/mainwindow/TwipsGeometry.h"
#include "main/mainwindow/frmSkin2.h"

#include "platform/BrowserView.h"
#include "platform/Geometry.h"
#include "tests/support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// One row of the table below. The tests walk the same table, so a new control needs just one row
// to get its state, place and caption checked.
struct Expected {
    // The name that control() looks up. Members of a control array carry their index, as in
    // "Label1(4)".
    const char* name;
    // `shown` is the control's own state and says nothing about its container: Image11 counts as
    // shown although its Frame1 starts hidden.
    bool shown, enabled;
    // What captionOf() returns, so it has to be empty for controls that are neither label, line
    // edit nor button.
    const char* caption;
    const char* tip;
};

// What a user meets on the loaded window: each control, whether it shows and answers, its texts.
const Expected kControls[] = {
    {"imgRedLightOn22", true, true, "", ""},
    {"imgGreenOn22", false, true, "", ""},
    {"Label8", true, true, "Auto Tarvek", "Click Me"},
    {"Label2", true, true, "Auto Tarvek", "Click Me"},
    {"imgRedLightOn2", true, true, "", ""},
    {"imgGreenOn2", false, true, "", ""},
    {"Label9", true, true, "Auto Rename", "Click Me"},
    {"lblOverwrite", true, true, "Auto Rename", "Click Me"},
    {"imgRedOff3", true, true, "", ""},
    {"imgGreenOn3", false, true, "", ""},
    {"Label11", true, true, "IE Processor", "Click Me"},
    {"Label10", true, true, "IE Processor", "Click Me"},
    {"imgRedOff4", true, true, "", ""},
    {"imgGreenOn4", false, true, "", ""},
    {"lblSaveJunkTop", true, true, "Find All Files", "Click Me"},
    {"lblSaveJunk", true, true, "Find All Files", "Click Me"},
    {"Label1(0)", true, true, "Web Address:", "Search This Web Page For Images"},
    {"Label1(4)", true, true, "Web Address:", "Search This Web Page For Images"},
    {"txtUrl", true, true, "", ""},
    {"imgDownButton", true, true, "", "View Located Web Sites List"},
    {"Image5", false, true, "", ""},
    {"Image1", true, true, "", "Search Web Site For Files To Download"},
    {"imgNew", false, true, "", "Reset Search If You Dont Want To Tarvek"},
    {"imgStop", false, true, "", "Stop Search"},
    {"lblImagesFound", true, true, "Files Found", "Total Number Of Files Found That Match The Search Options"},
    {"Label6", true, true, "Files Found", "Total Number Of Pictures Found To Download"},
    {"txtImagesFound", true, true, "0", "Total Number Of Files Found That Match The Search Options"},
    {"Label1(1)", true, true, "Save To Folder:", "Save Files To This Folder"},
    {"Label1(5)", true, true, "Save To Folder:", "Save Files To This Folder"},
    {"txtToFolder", true, true, "", ""},
    {"Image19", true, true, "", "Browse For Target Folder"},
    {"Image15", false, true, "", ""},
    {"cmdQ", false, true, "", "Add Site To Download Que List"},
    {"cmdQ_pressed", false, true, "", ""},
    {"lblSearching", false, true, "Searching...", "Searching Web Page For Images"},
    {"imgLoad", false, true, "", "Start Downloading Files From A Single Web Site"},
    {"imgTarvekPressed", false, true, "", "Single Image Found After Search"},
    {"imgNotFound", false, true, "", "Web Tarvek Only Searches For Thumbs Linking To Full Size Pictures Or Movies"},
    {"imgOneFound", false, true, "", "Single Image Found After Search"},
    {"pbDownload1", false, true, "", ""},
    {"Image2", true, true, "", "View Found Pictures & Web Browser"},
    {"Image3", false, true, "", ""},
    {"imgClose2", false, true, "", "Return To Original Size"},
    {"Frame2", true, true, "", ""},
    {"lblFrame2", false, true, " Found Files List ", ""},
    {"trv", true, true, "", "Located Files List"},
    {"lblJunkFound", true, true, "Junk Found", "Click Me"},
    {"txtJunkFound", true, true, "0", "Total Number Of Junk Images Found"},
    {"chkJunkFound", true, true, "", "Find Junk Images on/off"},
    {"lblImagesFound2", true, true, "Images Found", "Click Me"},
    {"txtImagesFound2", true, true, "0", "Total Number Of Full Size Images Found"},
    {"chkImagesFound2", true, true, "", "Find Full Size Images on/off"},
    {"lblMoviesFound", true, true, "Movies Found", "Click Me"},
    {"txtMoviesFound", true, true, "0", "Total Number Of Movies Found"},
    {"chkMoviesFound", true, true, "", "Find Movies on/off"},
    {"frameQ", false, true, "", ""},
    {"lblFrameQ", false, true, " Download Que List ", ""},
    {"lstQ", true, true, "", "Create A List Of Sites To Download Then Click The Tarvek Que Button When Your Ready"},
    {"imgQ_disabled", true, true, "", "Disabled - Use The Add To Que List Option To Use This Feature"},
    {"imgLoadQ", true, true, "", "Start Downloading Files From All Listed Sites"},
    {"imgLoadQ_Pressed", false, true, "", "Single Image Found After Search"},
    {"imgClear", true, true, "", "Clear All Sites From List"},
    {"imgClear_Pressed", false, true, "", "Clear All Sites From List"},
    {"imgRemove", true, true, "", "Remove Selected Site From List"},
    {"imgRemove_Pressed", false, true, "", "Remove Selected Site From List"},
    {"imgLog", true, true, "", "View Downloaded Sites Log"},
    {"imgLog_Pressed", false, true, "", "View Downloaded Sites Log"},
    {"lblError", false, true, "Download Errors: 1", "There Where Errors Downloading Pictures"},
    {"lblSites", true, true, "Total Sites: 0", "Total Web Sites Added To The Download Que List"},
    {"lblErrorText", false, true, "List Was Not Cleared Because Errors Occured While Downloading!", "Because Download Errors Occured The List Was Not Cleared"},
    {"lblFiles", true, true, "Total Files: 0", "Total Files Added To The Download Que List"},
    {"framelstwindows3", false, true, "", ""},
    {"lblframelstwindows3", true, true, " Located Web Sites List ", ""},
    {"lstWindows3", true, true, "", "Located Web Pages List Sent From The IE Locator Processor (TIP: If You Don't See The Address Your Looking For Click The Top Of That IE Browser That You Want To Search!) "},
    {"imgOpenQ2", true, true, "", "Found Files List / Download Que List"},
    {"imgOpenQ2_pressed", false, true, "", ""},
    {"imgClear2", false, true, "", "Clear All Sites From List"},
    {"imgClear2_Pressed", false, true, "", "Clear All Sites From List"},
    {"lblSites2", false, true, "Total Sites: 0", "Total Web Sites Found"},
    {"Frame1", false, true, "", ""},
    {"lblBrowser", false, true, " Web Browser", ""},
    {"Image11", true, true, "", "Go Back"},
    {"Image10", false, true, "", "Go Back"},
    {"Image23", true, true, "", ""},
    {"Image16", true, true, "", "Go Forward"},
    {"Image20", false, true, "", "Go Forward"},
    {"Image24", true, true, "", ""},
    {"imgRefresh", true, true, "", "Refresh"},
    {"Image21", false, true, "", "Refresh"},
    {"Image26", true, true, "", ""},
    {"Image12", true, true, "", "Stop"},
    {"Image17", false, true, "", "Stop"},
    {"Image27", true, true, "", ""},
    {"imgClose", true, true, "", "Return To Original Size"},
    {"Image22", false, true, "", "Return To Original Size"},
    {"Image25", true, true, "", ""},
    {"imgIE", true, true, "", "Open Web Site Using IE"},
    {"imgIE_pressed", false, true, "", "Open Web Site Using IE"},
    {"Label1(2)", true, true, "Web Address:", ""},
    {"txtAddress", true, true, "http://", ""},
    {"lblURL", false, true, "", ""},
    {"imgGo", true, true, "", "Browse Web Address"},
    {"imgGO_pressed", false, true, "", "Browse Web Address"},
    {"web", true, true, "", ""},
    {"lstFilesQ", false, true, "", "Download Que List"},
    {"chkAutoTarvek", true, true, "Auto Tarvek", "Save The Pictures Automatically After Locating"},
    {"chkOverwrite", true, true, "Auto Rename", "Rename Files To Keep From Overwriting"},
    {"chkOnTop", true, true, "Keep On Top", "Keep On Top Of Screen"},
    {"chkSlideshow", true, true, "Web Show", "Delay The Time Between Downloading Pictures"},
    {"chkLoop", true, true, "Loop", "When All Pictures Are Downloaded Keep Viewing Picture Show"},
    {"txtDuration", true, true, "5", "Time Between Downloading And/Or Showing Pictures (max 99 seconds)"},
    {"imgPicViewer", true, true, "", "Open Web Tarvek Viewer"},
    {"imgLupeon", true, true, "", "Open Lupeon"},
    {"Image18", true, true, "", "Open Target Folder"},
    {"Image8", true, true, "", "Program Information"},
    {"Image9", true, true, "", "Program Help"},
    {"Image7", true, true, "", "Exit Program"},
    {"imgOpenQ", true, true, "", "View Download Que List"},
    {"imgOpenQ_Pressed", false, true, "", "View Download Que List"},
    {"imgBrowser", false, true, "", "View Built In Web Browser"},
    {"imgBrowser_Pressed", false, true, "", "View Built In Web Browser"},
    {"cmdLoad", false, false, "&Tarvek", "Download Full Size Pictures"},
    {"cmdHI", false, true, "Height Indicator 1", ""},
    {"cmdHI2", false, true, "Height Indicator 2", ""},
    {"cmdHI3", false, true, "Height Indicator 3", ""},
    {"lstFoundFiles", false, true, "", ""},
};

// Finds the visible text by the widget's type, as Qt has no common text property in QWidget. Check
// boxes and push buttons are both served by the QAbstractButton branch. Lists, frames and other
// widgets give an empty string.
QString captionOf(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return QString();
}

// The tests share one window, since building it is left to instance() and it is released once at
// the end. A test that shows, hides or resizes something therefore leaves that behind for the next
// one unless it puts it back.
class FormDesign : public ::testing::Test {
protected:
    // Runs before the first test object is made, and so before the member below asks for the
    // window. The factory has to be in place by then, or the window would be built with a real
    // browser view in place of the fake.
    static void SetUpTestSuite()
    {
        // The fake gets the given widget as its parent, which in Qt also makes that widget its
        // owner.
        BrowserView::setFactory([](QWidget* p) { return new FakeBrowserView(p); });
    }
    static void TearDownTestSuite()
    {
        // The window goes first, while the factory it was built with is still set; after that the
        // factory is emptied for other suites.
        frmSkin2::release();
        BrowserView::setFactory({});
    }
    // Set anew for each test object, but it refers to the same window until release().
    frmSkin2& f = frmSkin2::instance();
};

} // namespace

TEST_F(FormDesign, EveryControlHasItsStateCaptionAndToolTip)
{
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.name);
        QWidget* w = f.control(QString::fromLatin1(e.name));
        // A fatal check, because the lines below use the pointer. A name that is not found ends
        // the test at that row, with the name in the trace.
        ASSERT_NE(w, nullptr);
        // isHidden() is used because the window is not on screen: isVisible() would be false for
        // every control here.
        EXPECT_EQ(!w->isHidden(), e.shown);
        // Qt also reports a control as disabled when its container is, so this covers the
        // container's state too.
        EXPECT_EQ(w->isEnabled(), e.enabled);
        EXPECT_EQ(captionOf(w), QString::fromUtf8(e.caption));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(e.tip));
    }
}

// At full size every control a user can see lies whole inside the window (or wholly beyond its
// right edge, where the design parks what no view shows), its twips size matches its pixels,
// and its caption fits.
TEST_F(FormDesign, ShownControlsLieWholeInsideTheWindowWithTheirCaptions)
{
    // The size is kept to be put back at the end, because the next test checks the size the design
    // gives the window.
    const int width = f.Width(), height = f.Height();
    // The full size is set first, since controls beyond the smaller starting size would otherwise
    // be reported as cut.
    f.setWidth(frmSkin2::kFullWidth);
    f.setHeight(9795);
    QWidget* client = f.centralWidget();
    // Counts the controls that were really checked, so the loop cannot pass by skipping them all.
    int inside = 0;
    for (const Expected& e : kControls) {
        QWidget* w = f.control(QString::fromLatin1(e.name));
        // isVisibleTo() asks whether the control would show if the client area did, so it works in
        // a hidden window and takes hidden containers into account. A name that is not found is
        // passed over, as the table test above reports it.
        if (!w || !w->isVisibleTo(client))
            continue;
        SCOPED_TRACE(e.name);
        // The design rectangle in twips, relative to the control's container, against which the
        // real pixel geometry is compared.
        const QRect logical = TwipsGeometry::logical(w);
        if (qobject_cast<QLabel*>(w)) { // a label may widen to fit its caption
            // For a label the position must match exactly, while the width below is a lower limit.
            // The 1 by 1 size is a filler, as just the corner is used.
            EXPECT_EQ(w->geometry().topLeft(), twRect(logical.x(), logical.y(), 1, 1).topLeft());
            EXPECT_GE(w->width(), twRect(0, 0, logical.width(), 1).width());
        } else {
            // Other controls must match in position and size, so a layout or a style that resized
            // one of them would show here.
            EXPECT_EQ(w->geometry(), twRect(logical.x(), logical.y(), logical.width(), logical.height()));
        }
        // A control's geometry is relative to its container, which may be a pane. Mapping it to
        // the client area gives one coordinate system for the edge checks.
        const QRect r(w->mapTo(client, QPoint(0, 0)), w->size());
        // Parked beyond the right edge: its geometry was checked above, but it does not count as
        // inside. A control that starts left of the edge and runs over it goes on to the checks
        // below.
        if (r.left() >= client->width())
            continue;
        ++inside;
        auto* l = qobject_cast<QLabel*>(w);
        // Without a caption there is no text to measure, so the whole box must lie inside the
        // client area.
        if (!l || l->text().isEmpty()) {
            EXPECT_TRUE(client->rect().contains(r)) << "cut by the window's edge";
            continue;
        }
        // A label's box may run past the edge; its caption may not, nor past its box.
        const QRect text = l->style()->itemTextRect(l->fontMetrics(), l->contentsRect(), l->alignment(), true, l->text());
        // The text rectangle is measured with the label's own font, alignment and contents area,
        // in the label's coordinates, so it can be held against the label's rect directly.
        EXPECT_TRUE(l->rect().contains(text)) << "caption cut by its box";
        // Moved by the label's place in the client area, to get from label coordinates to client
        // coordinates.
        EXPECT_TRUE(client->rect().contains(text.translated(r.topLeft()))) << "caption cut by the window's edge";
    }
    // The exact number is left open, so that the design may gain or lose a control without a
    // change here.
    EXPECT_GT(inside, 20);
    // The checks inside the loop are non-fatal, so these two lines are reached even after a
    // failure and the next test finds the old size.
    f.setWidth(width);
    f.setHeight(height);
}

TEST_F(FormDesign, FormPropertiesTimersAndMembers)
{
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Web Picture Tarvek Revize"));
    // Building the window must not show it; that is left to the program.
    EXPECT_TRUE(f.isHidden());
    // In twips, the unit of the design, not in pixels: left 150, top 765, width 10470, height
    // 8220.
    EXPECT_EQ(QRect(f.Left(), f.Top(), f.Width(), f.Height()), QRect(150, 765, 10470, 8220));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The three colour bytes are equal, so this grey reads the same in either byte order.
    EXPECT_EQ(f.centralWidget()->palette().color(QPalette::Window), bgr(0x00C0C0C0));
    // An interval is set in the design while the timer is off, so starting it later needs no more
    // than enabling it.
    EXPECT_EQ(f.timerLF->interval(), 5);
    EXPECT_FALSE(f.timerLF->enabled());
    EXPECT_EQ(f.Timer1->interval(), 100);
    EXPECT_EQ(f.timerCheckSearch->interval(), 60000);
    EXPECT_FALSE(f.Timer1->enabled() || f.timerCheckSearch->enabled());
    // Looked up by key in the window's picture list. value() gives a null picture for an unknown
    // key, so a missing entry fails the check and does not crash.
    for (const char* key : {"File", "File2", "lt"})
        EXPECT_FALSE(f.il.value(QString::fromLatin1(key)).isNull()) << key;
    EXPECT_EQ(f.Label1[0]->text(), QStringLiteral("Web Address:"));
    // The label array has a gap at index 3: 0, 1, 2, 4 and 5 are in the control table. Code that
    // walks the array has to expect the null.
    EXPECT_EQ(f.Label1[3], nullptr);
    // Several entries can be selected together, by ranges or one by one.
    EXPECT_EQ(f.lstFoundFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Read-only is not the same as disabled: the table lists both boxes as enabled, so their text
    // can still be selected and copied.
    EXPECT_TRUE(f.txtToFolder->isReadOnly());
    EXPECT_TRUE(f.txtImagesFound->isReadOnly());
    // Option holders start unchecked.
    for (QCheckBox* c : {f.chkAutoTarvek, f.chkOverwrite, f.chkOnTop, f.chkSlideshow, f.chkLoop})
        EXPECT_EQ(c->checkState(), Qt::Unchecked);
    // The window's starting values. The window is shared, so a test placed before this one must
    // not leave them changed.
    EXPECT_EQ(f.indPosition, 0);
    EXPECT_FALSE(f.indRD);
    EXPECT_TRUE(f.indLetter.isEmpty());
}

// Later controls lie in front of earlier ones in the same container.
TEST_F(FormDesign, OverlappingControlsStackAsDefined)
{
    // Qt draws the children of a widget in list order, so a higher index lies in front. Both
    // controls must have the same parent, as the search runs through the siblings of the front
    // one; keep to that when adding a pair.
    auto inFront = [this](const char* front, const char* back) {
        QWidget* a = f.control(QString::fromLatin1(front));
        QWidget* b = f.control(QString::fromLatin1(back));
        const QObjectList& siblings = a->parentWidget()->children();
        return siblings.indexOf(a) > siblings.indexOf(b);
    };
    // Each pair is front, then back, and longer stacks are given as chains: imgTarvekPressed over
    // imgOneFound, imgOneFound over imgNotFound, imgNotFound over imgLoad. The order in a chain
    // follows from its links, so imgTarvekPressed also lies over imgLoad. Two pairs run the other
    // way from the usual "pressed in front": imgOpenQ and imgBrowser lie over their pressed
    // pictures.
    const std::pair<const char*, const char*> pairs[] = {
        {"framelstwindows3", "frameQ"}, {"frameQ", "Frame2"},
        {"Image5", "imgDownButton"}, {"Image15", "Image19"}, {"cmdQ_pressed", "cmdQ"},
        {"imgTarvekPressed", "imgOneFound"}, {"imgOneFound", "imgNotFound"}, {"imgNotFound", "imgLoad"},
        {"imgNew", "imgStop"}, {"imgStop", "Image1"},
        {"Image3", "imgClose2"}, {"imgClose2", "Image2"},
        {"imgQ_disabled", "imgLoadQ_Pressed"}, {"imgLoadQ_Pressed", "imgLoadQ"},
        {"imgOpenQ2_pressed", "imgOpenQ2"}, {"imgClear2_Pressed", "imgClear2"},
        {"Image10", "Image11"}, {"Image22", "imgClose"}, {"imgGO_pressed", "imgGo"},
        {"imgOpenQ", "imgOpenQ_Pressed"}, {"imgBrowser", "imgBrowser_Pressed"},
        {"imgGreenOn22", "imgRedLightOn22"}, {"imgGreenOn2", "imgRedLightOn2"},
        {"imgGreenOn3", "imgRedOff3"}, {"imgGreenOn4", "imgRedOff4"},
        {"Label8", "Label2"}, {"Label9", "lblOverwrite"}, {"Label11", "Label10"},
        {"lblSaveJunkTop", "lblSaveJunk"}, {"Label1(0)", "Label1(4)"}, {"Label1(1)", "Label1(5)"},
        {"lblImagesFound", "Label6"},
    };
    for (const auto& [front, back] : pairs)
        EXPECT_TRUE(inFront(front, back)) << front << " over " << back;
}

// A click at a shared place reaches the front control.
TEST_F(FormDesign, ClicksReachTheFrontControl)
{
    f.setWidth(frmSkin2::kFullWidth);
    f.setHeight(9795);
    // Both are hidden in the design, and childAt() passes over hidden widgets, so they have to be
    // shown before they can be hit.
    f.frameQ->show();
    f.imgClose2->show();
    QWidget* client = f.centralWidget();
    // The point is the middle of the rectangle, away from its borders, where a rounding from twips
    // to pixels cannot matter. Image2 lies behind at this corner of the window.
    EXPECT_EQ(client->childAt(twRect(10048, 930, 360, 360).center()), f.imgClose2);
    // Asked of the pane itself, so the twips are relative to frameQ and not to the client area.
    // The disabled picture covers the load button, so a click there does not reach the button.
    EXPECT_EQ(f.frameQ->childAt(twRect(120, 1515, 1695, 360).center()), f.imgQ_disabled);
    // A spot of the pane area that no child of a pane covers.
    const QPoint paneSpot(tw(8000), tw(3340));
    // childAt() returns the innermost child, so the pane itself comes back just where none of its
    // own controls lies. Frame2 is behind frameQ here.
    EXPECT_EQ(client->childAt(paneSpot), f.frameQ);
    f.framelstwindows3->show();
    // The same spot now belongs to the sites list, which shows that it covers the que pane without
    // that pane being hidden.
    EXPECT_EQ(client->childAt(paneSpot), f.framelstwindows3);
    // Hidden again because the window is shared; the design has these three hidden at the start.
    f.framelstwindows3->hide();
    f.frameQ->hide();
    f.imgClose2->hide();
}

TEST_F(FormDesign, OffWindowColumnLiesOutsideTheWidestWindow)
{
    // The widest window is the hardest case: what lies outside it lies outside every narrower one
    // too.
    f.setWidth(frmSkin2::kFullWidth);
    const int clientWidth = f.centralWidget()->width();
    for (const Expected& e : kControls) {
        QWidget* w = f.control(QString::fromLatin1(e.name));
        // Just direct children of the client area are compared, as the left edge of a control in a
        // pane is relative to that pane. Controls that start left of 10920 twips belong to the
        // visible design and are passed over.
        if (w->parentWidget() != f.centralWidget() || TwipsGeometry::logical(w).left() < 10920)
            continue;
        // Compared in pixels, so it also catches a conversion that would let the first pixels of
        // the column show at the edge.
        EXPECT_GE(w->geometry().left(), clientWidth) << e.name;
    }
}

namespace {
// One menu as a single string, so that the order, the separators and the states can be read in one
// place.
struct MenuRow {
    // Looked up with menu(). Submenus such as mnuSkins and the popup menus have rows of their own,
    // beside those of the menu bar.
    const char* menu;
    const char* items; // "name=caption" entries, "-" a separator; suffix !d disabled, !h hidden, !c checked
};
// An entry has the form name, "=", caption, then "!" and flags. "mnuSkin1=Skin1!d" is a disabled
// item with the caption Skin1. "mnuD6=!h" has no caption and is hidden; it is a separator with a
// name, so it is not written as "-". An entry without flags is expected to be visible, enabled and
// unchecked.
const MenuRow kMenus[] = {
    {"mnuFile", "mnuSearch=Search For Files|mnuAddQueList=Add To Que List!d|-|mnuTarvek=Tarvek Found Files!d|"
                "mnuTarvekQue=Tarvek Que List!d|-|mnuToFolder=Set Save To Folder|mnuToFavoritesFolder=Set Favorites Folder|-|"
                "mnuOpenFolder=Open Save To Folder|mnuFavoritesFolder=Open Favorites Folder|-|mnuQueList=Que List|"
                "mnuOpenFiles=Found Files List|mnuOpenWebSites=Located Web Sites List|-|mnuExit=Exit"},
    {"mnuView", "mnuLupeon=Lupeon|mnuMovie=Movie Viewer|mnuViewer=Tarvek Viewer|-|mnuWebBrowser=Web Browser|"
                "mnuD6=!h|mnuIE=IE Web Page Locator|-|mnuViewFavoritePictures=Favorite Pictures / Movies Show|"
                "mnuViewDownloadedFiles=Save To Folder Picture Show|mnuViewDownloadedMovies=Save To Folder Movie Show|"
                "mnuViewLogFile=Downloaded Sites Log|-|mnuSize=Increase Program Size"},
    {"mnuViewFavoritePictures", "mnuFavGeneral=View General Favorites|mnuFav1=View Sorted Favorites #1|"
                "mnuFav2=View Sorted Favorites #2|mnuFav3=View Sorted Favorites #3|mnuFav4=View Sorted Favorites #4|"
                "mnuFav5=View Sorted Favorites #5|mnuFav6=View Sorted Favorites #6|mnuFav7=View Sorted Favorites #7|"
                "mnuFav8=View Sorted Favorites #8|mnuFav9=View Sorted Favorites #9|mnuFav10=View Sorted Favorites #10"},
    {"mnuOptions", "mnuKeepOnTop=Keep On Top|-|mnuAutoTarvek=Auto Tarvek|mnuAutoRename=Auto Rename|-|"
                "mnuWebShow=Web Show|mnuLoop=Loop Show|-|mnuSaveJunkGraphics=Find Junk Images|"
                "mnuSaveImages=Find Full Size Images|mnuSaveMovies=Find Movies|mnuSaveJunk=Find All Files|-|"
                "mnuIEProcessor=Run IE Web Page Locator Processor|mnuIELPDisable=Disable IE Web Page Locator Processor|-|"
                "mnuScriptErrors=Ignore IE Script Errors|mnuIgnore=Ignore Download Errors|-|"
                "mnuSaveLog=Save Downloaded Sites Log!c|-|mnuViewLights=Show Indicator Lights|"
                "mnuLabelColor=Set Label Text Color|mnuSkins=Change Skin!h"},
    {"mnuLabelColor", "mnuBlack=Black|mnuBlue=Blue|mnuGreen=Green|mnuRed=Red"},
    {"mnuSkins", "mnuSkin1=Skin1!d|mnuSkin2=Skin2"},
    {"mnuHelp", "mnuAbout=About Web Tarvek|-|mnuTips=New User Tips|mnuAssistant=New User Assistant|-|"
                "mnuHelpFile=Help File|mnuOnline=Help Online"},
    {"mnuPopup", "mnuClear=Clear List|mnuClose=Expand / Close List"},
    {"mnuPopup2", "mnuSearch2=Search For Files|mnuAddQue2=Add To Que List!d|-|mnuTarvek2=Tarvek Found Files|"
                "mnuTarvekQ=Tarvek Que List!d|-|mnuUp=Move List Item Up|mnuDown=Move List Item Down|-|"
                "mnuRemove2=Remove From List!d|mnuClear2=Clear All From List!d|-|mnuFoundPictures=Open Found Files List|-|"
                "mnuClose2=Expand / Close List"},
    {"mnuPopup3", "mnuSearch3=Search For Files|mnuAddQue3=Add To Que List!d|-|mnuTarvek3=Tarvek Found Files!d|-|"
                "mnuQ=Open Que List|mnuClose3=Expand / Close List"},
    {"mnuPopup4", "mnuStop4=Stop Search"},
};
} // namespace

TEST_F(FormDesign, MenusHoldTheirItemsInOrder)
{
    QStringList bar;
    for (QAction* a : f.menuBar()->actions())
        bar << a->text();
    // An exact list: the popup menus must not turn up in the bar. The "&" marks the letter for the
    // keyboard.
    EXPECT_EQ(bar, (QStringList{"&File", "&View", "&Options", "&Help"}));
    for (const MenuRow& row : kMenus) {
        SCOPED_TRACE(row.menu);
        QMenu* m = f.menu(QString::fromLatin1(row.menu));
        // Fatal, because the menu is used right after it.
        ASSERT_NE(m, nullptr);
        const QStringList expected = QString::fromLatin1(row.items).split(QLatin1Char('|'));
        const QList<QAction*> actions = m->actions();
        // Also fatal: the loop below uses one index for both lists, so they must have the same
        // length. An extra or a missing separator is caught here already.
        ASSERT_EQ(actions.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString& e = expected[i];
            QAction* a = actions[i];
            SCOPED_TRACE(e.toStdString());
            // A nameless separator has nothing more to compare, so the rest of the round is
            // skipped.
            if (e == QLatin1String("-")) {
                EXPECT_TRUE(a->isSeparator());
                continue;
            }
            // Field 0 is what stands before the first "=". For "mnuSaveLog=Save Downloaded Sites
            // Log!c" the name is mnuSaveLog, and the caption starts out with "!c" still on it.
            const QString name = e.section(QLatin1Char('='), 0, 0);
            QString caption = e.section(QLatin1Char('='), 1);
            // Taken before the next line cuts the caption at the "!". Everything after the first
            // "!" counts, so in the example the flags are "c". Captions themselves must not
            // contain "!", "=" or "|" for this to work.
            const QString flags = caption.contains(QLatin1Char('!')) ? caption.section(QLatin1Char('!'), 1) : QString();
            caption = caption.section(QLatin1Char('!'), 0, 0);
            // Compares the pointers: the lookup by name must give the very action that stands at
            // this place, not another one with the same caption.
            EXPECT_EQ(a, f.menuItem(name));
            // Leaves out the named separator, for which the table gives no caption.
            if (!a->isSeparator()) {
                EXPECT_EQ(a->text(), caption);
            }
            if (a->isVisible()) { // a hidden item also reads as disabled
                EXPECT_EQ(a->isEnabled(), !flags.contains(QLatin1Char('d')));
            }
            // Visibility is checked for hidden items as well, so an "h" that is missing or too
            // many in the table fails here.
            EXPECT_EQ(a->isVisible(), !flags.contains(QLatin1Char('h')));
            EXPECT_EQ(a->isChecked(), flags.contains(QLatin1Char('c')));
        }
    }
    // The loop does not look at the kind of a named entry, so the separator behind mnuD6 is
    // confirmed separately.
    EXPECT_TRUE(f.mnuD6->isSeparator());
    // The array and the lookup by name must lead to the same action. Index 10 is the last slot, so
    // the array is counted from 1 like the slot numbers.
    EXPECT_EQ(f.mnuFav[10], f.menuItem(QStringLiteral("mnuFav10")));
}
