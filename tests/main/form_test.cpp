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
#include <gtest/gtest.h>

namespace {

struct Expected {
    const char* name;
    const char* parent;  // "" = the form
    int l, t, w, h;
    bool shown, enabled;
    const char* caption;
    const char* tip;
};

// As the form's definition gives them.
const Expected kControls[] = {
    {"imgRedLightOn22", "", 1560, 30, 180, 180, true, true, "", ""},
    {"imgGreenOn22", "", 1560, 30, 180, 180, false, true, "", ""},
    {"Label8", "", 1800, 0, 990, 210, true, true, "Auto Tarvek", "Click Me"},
    {"Label2", "", 1800, 15, 990, 210, true, true, "Auto Tarvek", "Click Me"},
    {"imgRedLightOn2", "", 3120, 30, 180, 180, true, true, "", ""},
    {"imgGreenOn2", "", 3120, 30, 180, 180, false, true, "", ""},
    {"Label9", "", 3360, 0, 1110, 210, true, true, "Auto Rename", "Click Me"},
    {"lblOverwrite", "", 3360, 15, 1110, 210, true, true, "Auto Rename", "Click Me"},
    {"imgRedOff3", "", 4800, 30, 180, 180, true, true, "", ""},
    {"imgGreenOn3", "", 4800, 30, 180, 180, false, true, "", ""},
    {"Label11", "", 5040, 0, 1050, 210, true, true, "IE Processor", "Click Me"},
    {"Label10", "", 5040, 15, 1050, 210, true, true, "IE Processor", "Click Me"},
    {"imgRedOff4", "", 6480, 30, 180, 180, true, true, "", ""},
    {"imgGreenOn4", "", 6480, 30, 180, 180, false, true, "", ""},
    {"lblSaveJunkTop", "", 6720, 0, 1035, 210, true, true, "Find All Files", "Click Me"},
    {"lblSaveJunk", "", 6720, 15, 1035, 210, true, true, "Find All Files", "Click Me"},
    {"Label1(0)", "", 120, 120, 1155, 195, true, true, "Web Address:", "Search This Web Page For Images"},
    {"Label1(4)", "", 120, 135, 1155, 195, true, true, "Web Address:", "Search This Web Page For Images"},
    {"txtUrl", "", 120, 360, 7920, 285, true, true, "", ""},
    {"imgDownButton", "", 8052, 360, 345, 285, true, true, "", "View Located Web Sites List"},
    {"Image5", "", 8052, 360, 345, 285, false, true, "", ""},
    {"Image1", "", 8520, 240, 480, 480, true, true, "", "Search Web Site For Files To Download"},
    {"imgNew", "", 8520, 240, 480, 480, false, true, "", "Reset Search If You Dont Want To Tarvek"},
    {"imgStop", "", 8520, 240, 480, 480, false, true, "", "Stop Search"},
    {"lblImagesFound", "", 9150, 120, 1455, 255, true, true, "Files Found", "Total Number Of Files Found That Match The Search Options"},
    {"Label6", "", 9157, 128, 1455, 255, true, true, "Files Found", "Total Number Of Pictures Found To Download"},
    {"txtImagesFound", "", 9240, 360, 735, 285, true, true, "0", "Total Number Of Files Found That Match The Search Options"},
    {"Label1(1)", "", 120, 720, 1290, 195, true, true, "Save To Folder:", "Save Files To This Folder"},
    {"Label1(5)", "", 120, 735, 1290, 195, true, true, "Save To Folder:", "Save Files To This Folder"},
    {"txtToFolder", "", 120, 960, 4725, 285, true, true, "", ""},
    {"Image19", "", 4920, 960, 330, 285, true, true, "", "Browse For Target Folder"},
    {"Image15", "", 4920, 960, 330, 285, false, true, "", ""},
    {"cmdQ", "", 5760, 810, 1560, 480, false, true, "", "Add Site To Download Que List"},
    {"cmdQ_pressed", "", 5760, 810, 1560, 480, false, true, "", ""},
    {"lblSearching", "", 7440, 720, 960, 210, false, true, "Searching...", "Searching Web Page For Images"},
    {"imgLoad", "", 7440, 810, 1560, 480, false, true, "", "Start Downloading Files From A Single Web Site"},
    {"imgTarvekPressed", "", 7440, 810, 1560, 480, false, true, "", "Single Image Found After Search"},
    {"imgNotFound", "", 7440, 810, 1560, 480, false, true, "", "Web Tarvek Only Searches For Thumbs Linking To Full Size Pictures Or Movies"},
    {"imgOneFound", "", 7440, 840, 1560, 480, false, true, "", "Single Image Found After Search"},
    {"pbDownload1", "", 7440, 960, 1575, 255, false, true, "", ""},
    {"Image2", "", 10048, 930, 360, 360, true, true, "", "View Found Pictures & Web Browser"},
    {"Image3", "", 10048, 930, 360, 360, false, true, "", ""},
    {"imgClose2", "", 10048, 930, 360, 360, false, true, "", "Return To Original Size"},
    {"Frame2", "", 0, 1440, 10455, 1935, true, true, "", ""},
    {"lblFrame2", "Frame2", 120, 0, 1470, 195, false, true, " Found Files List ", ""},
    {"trv", "Frame2", 120, 240, 8655, 1575, true, true, "", "Located Files List"},
    {"lblJunkFound", "Frame2", 9120, 150, 975, 255, true, true, "Junk Found", "Click Me"},
    {"txtJunkFound", "Frame2", 9240, 360, 735, 285, true, true, "0", "Total Number Of Junk Images Found"},
    {"chkJunkFound", "Frame2", 8880, 410, 375, 255, true, true, "", "Find Junk Images on/off"},
    {"lblImagesFound2", "Frame2", 9000, 750, 1215, 255, true, true, "Images Found", "Click Me"},
    {"txtImagesFound2", "Frame2", 9240, 960, 735, 285, true, true, "0", "Total Number Of Full Size Images Found"},
    {"chkImagesFound2", "Frame2", 8880, 1010, 375, 255, true, true, "", "Find Full Size Images on/off"},
    {"lblMoviesFound", "Frame2", 9000, 1350, 1215, 255, true, true, "Movies Found", "Click Me"},
    {"txtMoviesFound", "Frame2", 9240, 1560, 735, 285, true, true, "0", "Total Number Of Movies Found"},
    {"chkMoviesFound", "Frame2", 8880, 1570, 375, 255, true, true, "", "Find Movies on/off"},
    {"frameQ", "", 0, 1440, 10455, 1935, false, true, "", ""},
    {"lblFrameQ", "frameQ", 120, 0, 1740, 195, false, true, " Download Que List ", ""},
    {"lstQ", "frameQ", 120, 240, 10215, 1230, true, true, "", "Create A List Of Sites To Download Then Click The Tarvek Que Button When Your Ready"},
    {"imgQ_disabled", "frameQ", 120, 1515, 1695, 360, true, true, "", "Disabled - Use The Add To Que List Option To Use This Feature"},
    {"imgLoadQ", "frameQ", 120, 1515, 1695, 360, true, true, "", "Start Downloading Files From All Listed Sites"},
    {"imgLoadQ_Pressed", "frameQ", 120, 1515, 1695, 360, false, true, "", "Single Image Found After Search"},
    {"imgClear", "frameQ", 1920, 1515, 360, 360, true, true, "", "Clear All Sites From List"},
    {"imgClear_Pressed", "frameQ", 1920, 1515, 360, 360, false, true, "", "Clear All Sites From List"},
    {"imgRemove", "frameQ", 2280, 1515, 360, 360, true, true, "", "Remove Selected Site From List"},
    {"imgRemove_Pressed", "frameQ", 2280, 1515, 360, 360, false, true, "", "Remove Selected Site From List"},
    {"imgLog", "frameQ", 2640, 1515, 360, 360, true, true, "", "View Downloaded Sites Log"},
    {"imgLog_Pressed", "frameQ", 2640, 1515, 360, 360, false, true, "", "View Downloaded Sites Log"},
    {"lblError", "frameQ", 3120, 1455, 1815, 255, false, true, "Download Errors: 1", "There Where Errors Downloading Pictures"},
    {"lblSites", "frameQ", 3120, 1680, 1575, 255, true, true, "Total Sites: 0", "Total Web Sites Added To The Download Que List"},
    {"lblErrorText", "frameQ", 4920, 1455, 5655, 255, false, true, "List Was Not Cleared Because Errors Occured While Downloading!", "Because Download Errors Occured The List Was Not Cleared"},
    {"lblFiles", "frameQ", 4920, 1680, 2175, 255, true, true, "Total Files: 0", "Total Files Added To The Download Que List"},
    {"framelstwindows3", "", 0, 1440, 10455, 1935, false, true, "", ""},
    {"lblframelstwindows3", "framelstwindows3", 120, 0, 2115, 195, true, true, " Located Web Sites List ", ""},
    {"lstWindows3", "framelstwindows3", 120, 240, 10215, 1620, true, true, "", "Located Web Pages List Sent From The IE Locator Processor (TIP: If You Don't See The Address Your Looking For Click The Top Of That IE Browser That You Want To Search!) "},
    {"imgOpenQ2", "", 10028, 3390, 360, 360, true, true, "", "Found Files List / Download Que List"},
    {"imgOpenQ2_pressed", "", 10035, 3390, 360, 360, false, true, "", ""},
    {"imgClear2", "", 120, 3360, 360, 360, false, true, "", "Clear All Sites From List"},
    {"imgClear2_Pressed", "", 120, 3360, 360, 360, false, true, "", "Clear All Sites From List"},
    {"lblSites2", "", 600, 3480, 1575, 255, false, true, "Total Sites: 0", "Total Web Sites Found"},
    {"Frame1", "", 0, 3750, 10450, 5205, false, true, "", ""},
    {"lblBrowser", "", 165, 3585, 1251, 195, false, true, " Web Browser", ""},
    {"Image11", "Frame1", 120, 120, 480, 480, true, true, "", "Go Back"},
    {"Image10", "Frame1", 120, 120, 480, 480, false, true, "", "Go Back"},
    {"Image23", "Frame1", 600, 120, 120, 480, true, true, "", ""},
    {"Image16", "Frame1", 720, 120, 480, 480, true, true, "", "Go Forward"},
    {"Image20", "Frame1", 720, 120, 480, 480, false, true, "", "Go Forward"},
    {"Image24", "Frame1", 1200, 120, 120, 480, true, true, "", ""},
    {"imgRefresh", "Frame1", 1320, 120, 480, 480, true, true, "", "Refresh"},
    {"Image21", "Frame1", 1320, 120, 480, 480, false, true, "", "Refresh"},
    {"Image26", "Frame1", 1800, 120, 120, 480, true, true, "", ""},
    {"Image12", "Frame1", 1920, 120, 480, 480, true, true, "", "Stop"},
    {"Image17", "Frame1", 1920, 120, 480, 480, false, true, "", "Stop"},
    {"Image27", "Frame1", 2400, 120, 120, 480, true, true, "", ""},
    {"imgClose", "Frame1", 2520, 120, 480, 480, true, true, "", "Return To Original Size"},
    {"Image22", "Frame1", 2520, 120, 480, 480, false, true, "", "Return To Original Size"},
    {"Image25", "Frame1", 3000, 120, 240, 480, true, true, "", ""},
    {"imgIE", "Frame1", 3240, 120, 480, 480, true, true, "", "Open Web Site Using IE"},
    {"imgIE_pressed", "Frame1", 3240, 120, 480, 480, false, true, "", "Open Web Site Using IE"},
    {"Label1(2)", "Frame1", 3735, 120, 1200, 195, true, true, "Web Address:", ""},
    {"txtAddress", "Frame1", 3720, 290, 6255, 315, true, true, "http://", ""},
    {"lblURL", "Frame1", 3720, 315, 5895, 300, false, true, "", ""},
    {"imgGo", "Frame1", 10040, 290, 320, 320, true, true, "", "Browse Web Address"},
    {"imgGO_pressed", "Frame1", 10040, 290, 315, 315, false, true, "", "Browse Web Address"},
    {"web", "Frame1", 120, 600, 10215, 4545, true, true, "", ""},
    {"lstFilesQ", "Frame1", 120, 600, 10215, 4545, false, true, "", "Download Que List"},
    {"chkAutoTarvek", "", 11160, 720, 1335, 255, true, true, "Auto Tarvek", "Save The Pictures Automatically After Locating"},
    {"chkOverwrite", "", 11160, 960, 1335, 255, true, true, "Auto Rename", "Rename Files To Keep From Overwriting"},
    {"chkOnTop", "", 11160, 1200, 1335, 255, true, true, "Keep On Top", "Keep On Top Of Screen"},
    {"chkSlideshow", "", 11160, 1440, 1335, 255, true, true, "Web Show", "Delay The Time Between Downloading Pictures"},
    {"chkLoop", "", 11160, 1680, 735, 255, true, true, "Loop", "When All Pictures Are Downloaded Keep Viewing Picture Show"},
    {"txtDuration", "", 11280, 2280, 615, 285, true, true, "5", "Time Between Downloading And/Or Showing Pictures (max 99 seconds)"},
    {"imgPicViewer", "", 10920, 3660, 360, 360, true, true, "", "Open Web Tarvek Viewer"},
    {"imgLupeon", "", 11280, 3660, 360, 360, true, true, "", "Open Lupeon"},
    {"Image18", "", 11640, 3660, 360, 360, true, true, "", "Open Target Folder"},
    {"Image8", "", 11280, 4140, 360, 360, true, true, "", "Program Information"},
    {"Image9", "", 11640, 4140, 360, 360, true, true, "", "Program Help"},
    {"Image7", "", 12000, 4140, 360, 360, true, true, "", "Exit Program"},
    {"imgOpenQ", "", 11760, 4800, 360, 360, true, true, "", "View Download Que List"},
    {"imgOpenQ_Pressed", "", 11760, 4800, 360, 360, false, true, "", "View Download Que List"},
    {"imgBrowser", "", 11760, 5400, 360, 360, false, true, "", "View Built In Web Browser"},
    {"imgBrowser_Pressed", "", 11760, 5400, 360, 360, false, true, "", "View Built In Web Browser"},
    {"cmdLoad", "", 12720, 3480, 855, 855, false, false, "&Tarvek", "Download Full Size Pictures"},
    {"cmdHI", "", -1320, -720, 1575, 2190, false, true, "Height Indicator 1", ""},
    {"cmdHI2", "", -1320, 1440, 1575, 2355, false, true, "Height Indicator 2", ""},
    {"cmdHI3", "", -1320, 3480, 1575, 5250, false, true, "Height Indicator 3", ""},
    {"lstFoundFiles", "", 0, 5400, 10335, 1815, false, true, "", ""},
};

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

class FormDesign : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        BrowserView::setFactory([](QWidget* p) { return new FakeBrowserView(p); });
    }
    static void TearDownTestSuite()
    {
        frmSkin2::release();
        BrowserView::setFactory({});
    }
    frmSkin2& f = frmSkin2::instance();
};

} // namespace

TEST_F(FormDesign, EveryControlHasItsPlaceStateCaptionAndToolTip)
{
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.name);
        QWidget* w = f.control(QString::fromLatin1(e.name));
        ASSERT_NE(w, nullptr);
        const QString parent = QString::fromLatin1(e.parent);
        EXPECT_EQ(w->parentWidget()->objectName(), parent.isEmpty() ? QStringLiteral("client") : parent);
        EXPECT_EQ(TwipsGeometry::logical(w), QRect(e.l, e.t, e.w, e.h));
        const QRect px = twRect(e.l, e.t, e.w, e.h);
        if (qobject_cast<QLabel*>(w)) { // a label may widen to fit its caption
            EXPECT_EQ(w->geometry().topLeft(), px.topLeft());
            EXPECT_GE(w->width(), px.width());
        } else {
            EXPECT_EQ(w->geometry(), px);
        }
        EXPECT_EQ(!w->isHidden(), e.shown);
        EXPECT_EQ(w->isEnabled(), e.enabled);
        EXPECT_EQ(captionOf(w), QString::fromUtf8(e.caption));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(e.tip));
    }
}

TEST_F(FormDesign, FormPropertiesTimersAndMembers)
{
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Web Picture Tarvek Revize"));
    EXPECT_TRUE(f.isHidden());
    EXPECT_EQ(QRect(f.Left(), f.Top(), f.Width(), f.Height()), QRect(150, 765, 10470, 8220));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(f.centralWidget()->palette().color(QPalette::Window), bgr(0x00C0C0C0));
    EXPECT_EQ(f.timerLF->interval(), 5);
    EXPECT_FALSE(f.timerLF->enabled());
    EXPECT_EQ(f.Timer1->interval(), 100);
    EXPECT_EQ(f.timerCheckSearch->interval(), 60000);
    EXPECT_FALSE(f.Timer1->enabled() || f.timerCheckSearch->enabled());
    for (const char* key : {"File", "File2", "lt"})
        EXPECT_FALSE(f.il.value(QString::fromLatin1(key)).isNull()) << key;
    EXPECT_EQ(f.Label1[0]->text(), QStringLiteral("Web Address:"));
    EXPECT_EQ(f.Label1[3], nullptr);
    EXPECT_EQ(f.lstFoundFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(f.txtToFolder->isReadOnly());
    EXPECT_TRUE(f.txtImagesFound->isReadOnly());
    // Option holders start unchecked.
    for (QCheckBox* c : {f.chkAutoTarvek, f.chkOverwrite, f.chkOnTop, f.chkSlideshow, f.chkLoop})
        EXPECT_EQ(c->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.indPosition, 0);
    EXPECT_FALSE(f.indRD);
    EXPECT_TRUE(f.indLetter.isEmpty());
}

// Later controls lie in front of earlier ones in the same container.
TEST_F(FormDesign, OverlappingControlsStackAsDefined)
{
    auto inFront = [this](const char* front, const char* back) {
        QWidget* a = f.control(QString::fromLatin1(front));
        QWidget* b = f.control(QString::fromLatin1(back));
        const QObjectList& siblings = a->parentWidget()->children();
        return siblings.indexOf(a) > siblings.indexOf(b);
    };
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
    f.frameQ->show();
    f.imgClose2->show();
    QWidget* client = f.centralWidget();
    EXPECT_EQ(client->childAt(twRect(10048, 930, 360, 360).center()), f.imgClose2);
    EXPECT_EQ(f.frameQ->childAt(twRect(120, 1515, 1695, 360).center()), f.imgQ_disabled);
    // A spot of the pane area that no child of a pane covers.
    const QPoint paneSpot(tw(8000), tw(3340));
    EXPECT_EQ(client->childAt(paneSpot), f.frameQ);
    f.framelstwindows3->show();
    EXPECT_EQ(client->childAt(paneSpot), f.framelstwindows3);
    f.framelstwindows3->hide();
    f.frameQ->hide();
    f.imgClose2->hide();
}

TEST_F(FormDesign, OffWindowColumnLiesOutsideTheWidestWindow)
{
    f.setWidth(frmSkin2::kFullWidth);
    const int clientWidth = f.centralWidget()->width();
    for (const Expected& e : kControls) {
        if (e.l < 10920 || *e.parent)
            continue;
        EXPECT_GE(f.control(QString::fromLatin1(e.name))->geometry().left(), clientWidth) << e.name;
    }
}

namespace {
struct MenuRow {
    const char* menu;
    const char* items; // "name=caption" entries, "-" a separator; suffix !d disabled, !h hidden, !c checked
};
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
    EXPECT_EQ(bar, (QStringList{"&File", "&View", "&Options", "&Help"}));
    for (const MenuRow& row : kMenus) {
        SCOPED_TRACE(row.menu);
        QMenu* m = f.menu(QString::fromLatin1(row.menu));
        ASSERT_NE(m, nullptr);
        const QStringList expected = QString::fromLatin1(row.items).split(QLatin1Char('|'));
        const QList<QAction*> actions = m->actions();
        ASSERT_EQ(actions.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString& e = expected[i];
            QAction* a = actions[i];
            SCOPED_TRACE(e.toStdString());
            if (e == QLatin1String("-")) {
                EXPECT_TRUE(a->isSeparator());
                continue;
            }
            const QString name = e.section(QLatin1Char('='), 0, 0);
            QString caption = e.section(QLatin1Char('='), 1);
            const QString flags = caption.contains(QLatin1Char('!')) ? caption.section(QLatin1Char('!'), 1) : QString();
            caption = caption.section(QLatin1Char('!'), 0, 0);
            EXPECT_EQ(a, f.menuItem(name));
            if (!a->isSeparator()) {
                EXPECT_EQ(a->text(), caption);
            }
            if (a->isVisible()) { // a hidden item also reads as disabled
                EXPECT_EQ(a->isEnabled(), !flags.contains(QLatin1Char('d')));
            }
            EXPECT_EQ(a->isVisible(), !flags.contains(QLatin1Char('h')));
            EXPECT_EQ(a->isChecked(), flags.contains(QLatin1Char('c')));
        }
    }
    EXPECT_TRUE(f.mnuD6->isSeparator());
    EXPECT_EQ(f.mnuFav[10], f.menuItem(QStringLiteral("mnuFav10")));
}
