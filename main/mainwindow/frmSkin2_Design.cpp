// The main window's design: every control with its place and size in twips, its design
// state, texts and look, created back to front so that the stacking order is the table's.
#include "main/mainwindow/DesignRows.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/AddressDisplay.h"
#include "platform/BrowserView.h"
#include "platform/Geometry.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using namespace DesignRows;

// All three parts are equal, so the blue-green-red order of the table's colours makes no
// difference here or in kTwin.
constexpr uint32_t kGreyBack = 0x00C0C0C0;
// Colour of the lower copy in each doubled label. The copy lies slightly off the front one, mostly
// 15 twips lower, and shows as a light edge. cmdLoad uses the same grey as its background.
constexpr uint32_t kTwin = 0x00E0E0E0;

// A row may also give no font name. Lists and trees without one get their font in buildControls.
constexpr const char* A = "Arial";
constexpr const char* T = "Tahoma";
constexpr const char* S = "MS Sans Serif";

// Shared by the eight labels of the light row and the three count labels in Frame2, so a change
// here shows in all of them.
const char* const kAutoTip = "Click Me";
// One string in three pieces, which the compiler joins; the space at the end of a piece is what
// separates the words. Only lstWindows3 uses it.
const char* const kSitesTip =
    "Located Web Pages List Sent From The IE Locator Processor (TIP: If You Don't See The "
    "Address Your Looking For Click The Top Of That IE Browser That You Want To Search!) ";

// Back to front. Lightweight controls (lines, images, labels) lie under the windowed ones
// of the same container, as in the forms toolkit.
const Def kDesign[] = {
    // Lines of the top bar and the browser pane's etched rule.
    {"Line1", K::Line, nullptr, -720, 1320, 11400, 15, true, true, "", "", nullptr, nullptr, 0, false, 0x00000000},
    {"Line2", K::Line, nullptr, -40, 1365, 10720, 15, true, true, "", "", nullptr, nullptr, 0, false, 0x00000000},
    {"Line3", K::Line, nullptr, 0, 3690, 9960, 15, true, true, "", "", nullptr, nullptr, 0, false, 0x00808080},
    {"Line5", K::Line, nullptr, 0, 3700, 9960, 15, true, true, "", "", nullptr, nullptr, 0, false, 0x00FFFFFF},

    // Light row: red, green over it; each label over its light-grey twin.
    {"imgRedLightOn22", K::Image, nullptr, 1560, 30, 180, 180, true, true, "", "", "light_red"},
    {"imgGreenOn22", K::Image, nullptr, 1560, 30, 180, 180, false, true, "", "", "light_green"},
    {"Label2", K::Label, nullptr, 1800, 15, 990, 210, true, true, "Auto Tarvek", kAutoTip, nullptr, A, 8.25, true, kTwin},
    {"Label8", K::Label, nullptr, 1800, 0, 990, 210, true, true, "Auto Tarvek", kAutoTip, nullptr, A, 8.25, true, 0},
    {"imgRedLightOn2", K::Image, nullptr, 3120, 30, 180, 180, true, true, "", "", "light_red"},
    {"imgGreenOn2", K::Image, nullptr, 3120, 30, 180, 180, false, true, "", "", "light_green"},
    {"lblOverwrite", K::Label, nullptr, 3360, 15, 1110, 210, true, true, "Auto Rename", kAutoTip, nullptr, A, 8.25, true, kTwin},
    {"Label9", K::Label, nullptr, 3360, 0, 1110, 210, true, true, "Auto Rename", kAutoTip, nullptr, A, 8.25, true, 0},
    {"imgRedOff3", K::Image, nullptr, 4800, 30, 180, 180, true, true, "", "", "light_red"},
    {"imgGreenOn3", K::Image, nullptr, 4800, 30, 180, 180, false, true, "", "", "light_green"},
    {"Label10", K::Label, nullptr, 5040, 15, 1050, 210, true, true, "IE Processor", kAutoTip, nullptr, A, 8.25, true, kTwin},
    {"Label11", K::Label, nullptr, 5040, 0, 1050, 210, true, true, "IE Processor", kAutoTip, nullptr, A, 8.25, true, 0},
    {"imgRedOff4", K::Image, nullptr, 6480, 30, 180, 180, true, true, "", "", "light_red"},
    {"imgGreenOn4", K::Image, nullptr, 6480, 30, 180, 180, false, true, "", "", "light_green"},
    {"lblSaveJunk", K::Label, nullptr, 6720, 15, 1035, 210, true, true, "Find All Files", kAutoTip, nullptr, A, 8.25, true, kTwin},
    {"lblSaveJunkTop", K::Label, nullptr, 6720, 0, 1035, 210, true, true, "Find All Files", kAutoTip, nullptr, A, 8.25, true, 0},

    // Address and save-to rows, counter.
    {"Label1(4)", K::Label, nullptr, 120, 135, 1155, 195, true, true, "Web Address:", "Search This Web Page For Images", nullptr, T, 8.25, true, kTwin},
    {"Label1(0)", K::Label, nullptr, 120, 120, 1155, 195, true, true, "Web Address:", "Search This Web Page For Images", nullptr, T, 8.25, true, 0},
    {"Label6", K::Label, nullptr, 9157, 128, 1455, 255, true, true, "Files Found", "Total Number Of Pictures Found To Download", nullptr, A, 8.25, true, kTwin},
    {"lblImagesFound", K::Label, nullptr, 9150, 120, 1455, 255, true, true, "Files Found", "Total Number Of Files Found That Match The Search Options", nullptr, A, 8.25, true, 0},
    {"Label1(5)", K::Label, nullptr, 120, 735, 1290, 195, true, true, "Save To Folder:", "Save Files To This Folder", nullptr, T, 8.25, true, kTwin},
    {"Label1(1)", K::Label, nullptr, 120, 720, 1290, 195, true, true, "Save To Folder:", "Save Files To This Folder", nullptr, T, 8.25, true, 0},
    {"imgDownButton", K::Image, nullptr, 8052, 360, 345, 285, true, true, "", "View Located Web Sites List", "dropdown"},
    {"Image5", K::Image, nullptr, 8052, 360, 345, 285, false, true, "", "", "dropdown_pressed"},
    {"Image1", K::Image, nullptr, 8520, 240, 480, 480, true, true, "", "Search Web Site For Files To Download", "search"},
    {"imgStop", K::Image, nullptr, 8520, 240, 480, 480, false, true, "", "Stop Search", "stop"},
    {"imgNew", K::Image, nullptr, 8520, 240, 480, 480, false, true, "", "Reset Search If You Dont Want To Tarvek", "reset"},
    {"Image19", K::Image, nullptr, 4920, 960, 330, 285, true, true, "", "Browse For Target Folder", "folder"},
    {"Image15", K::Image, nullptr, 4920, 960, 330, 285, false, true, "", "", "folder_pressed"},
    {"cmdQ", K::Image, nullptr, 5760, 810, 1560, 480, false, true, "", "Add Site To Download Que List", "addque"},
    {"cmdQ_pressed", K::Image, nullptr, 5760, 810, 1560, 480, false, true, "", "", "addque_pressed"},
    {"lblSearching", K::Label, nullptr, 7440, 720, 960, 210, false, true, "Searching...", "Searching Web Page For Images", nullptr, A, 8.25, true, 0x00FF0000},
    {"imgLoad", K::Image, nullptr, 7440, 810, 1560, 480, false, true, "", "Start Downloading Files From A Single Web Site", "tarvek"},
    {"imgNotFound", K::Image, nullptr, 7440, 810, 1560, 480, false, true, "", "Web Tarvek Only Searches For Thumbs Linking To Full Size Pictures Or Movies", "notfound"},
    {"imgOneFound", K::Image, nullptr, 7440, 840, 1560, 480, false, true, "", "Single Image Found After Search", "onefound"},
    {"imgTarvekPressed", K::Image, nullptr, 7440, 810, 1560, 480, false, true, "", "Single Image Found After Search", "tarvek_pressed"},
    {"Image2", K::Image, nullptr, 10048, 930, 360, 360, true, true, "", "View Found Pictures & Web Browser", "view"},
    {"imgClose2", K::Image, nullptr, 10048, 930, 360, 360, false, true, "", "Return To Original Size", "close_view"},
    {"Image3", K::Image, nullptr, 10048, 930, 360, 360, false, true, "", "", "view_pressed"},

    // Pane switch, located-sites footer, browser caption.
    {"imgOpenQ2", K::Image, nullptr, 10028, 3390, 360, 360, true, true, "", "Found Files List / Download Que List", "panes"},
    {"imgOpenQ2_pressed", K::Image, nullptr, 10035, 3390, 360, 360, false, true, "", "", "panes_pressed"},
    {"imgClear2", K::Image, nullptr, 120, 3360, 360, 360, false, true, "", "Clear All Sites From List", "clear"},
    {"imgClear2_Pressed", K::Image, nullptr, 120, 3360, 360, 360, false, true, "", "Clear All Sites From List", "clear_pressed"},
    {"lblSites2", K::Label, nullptr, 600, 3480, 1575, 255, false, true, "Total Sites: 0", "Total Web Sites Found", nullptr, S, 8.25, true, 0x00008000},
    {"lblBrowser", K::Label, nullptr, 165, 3585, 1251, 195, false, true, " Web Browser", "", nullptr, S, 8.25, true, 0, kGreyBack, Opaque},

    // Off-window tool images (Left 10920 or more).
    {"imgPicViewer", K::Image, nullptr, 10920, 3660, 360, 360, true, true, "", "Open Web Tarvek Viewer", "viewer"},
    {"imgLupeon", K::Image, nullptr, 11280, 3660, 360, 360, true, true, "", "Open Lupeon", "magnifier"},
    {"Image18", K::Image, nullptr, 11640, 3660, 360, 360, true, true, "", "Open Target Folder", "openfolder"},
    {"Image8", K::Image, nullptr, 11280, 4140, 360, 360, true, true, "", "Program Information", "info"},
    {"Image9", K::Image, nullptr, 11640, 4140, 360, 360, true, true, "", "Program Help", "help"},
    {"Image7", K::Image, nullptr, 12000, 4140, 360, 360, true, true, "", "Exit Program", "exit"},
    {"imgOpenQ_Pressed", K::Image, nullptr, 11760, 4800, 360, 360, false, true, "", "View Download Que List", "panes_pressed"},
    {"imgOpenQ", K::Image, nullptr, 11760, 4800, 360, 360, true, true, "", "View Download Que List", "panes"},
    {"imgBrowser_Pressed", K::Image, nullptr, 11760, 5400, 360, 360, false, true, "", "View Built In Web Browser", "view_pressed"},
    {"imgBrowser", K::Image, nullptr, 11760, 5400, 360, 360, false, true, "", "View Built In Web Browser", "view"},

    // Windowed controls of the top bar.
    {"txtUrl", K::Text, nullptr, 120, 360, 7920, 285, true, true, "", "", nullptr, nullptr, 0, false, kNone, 0x00FFFFFF},
    {"txtImagesFound", K::Text, nullptr, 9240, 360, 735, 285, true, true, "0", "Total Number Of Files Found That Match The Search Options", nullptr, A, 9.75, true, kNone, kNone, Centre | Locked},
    {"txtToFolder", K::Text, nullptr, 120, 960, 4725, 285, true, true, "", "", nullptr, nullptr, 0, false, kNone, 0x00FFFFFF, Locked},
    {"pbDownload1", K::Progress, nullptr, 7440, 960, 1575, 255, false},

    // Pane area: found files, queue over it, located sites in front.
    {"Frame2", K::Frame, nullptr, 0, 1440, 10455, 1935, true, true, "", "", nullptr, S, 8.25, true, kNone, kGreyBack},
    {"lblFrame2", K::Label, "Frame2", 120, 0, 1470, 195, false, true, " Found Files List ", "", nullptr, S, 8.25, true, 0, kGreyBack, Opaque},
    {"lblJunkFound", K::Label, "Frame2", 9120, 150, 975, 255, true, true, "Junk Found", kAutoTip, nullptr, A, 8.25, true, 0x00000080},
    {"lblImagesFound2", K::Label, "Frame2", 9000, 750, 1215, 255, true, true, "Images Found", kAutoTip, nullptr, A, 8.25, true, 0x00008000},
    {"lblMoviesFound", K::Label, "Frame2", 9000, 1350, 1215, 255, true, true, "Movies Found", kAutoTip, nullptr, A, 8.25, true, 0x00008000},
    {"trv", K::Tree, "Frame2", 120, 240, 8655, 1575, true, true, "", "Located Files List"},
    {"txtJunkFound", K::Text, "Frame2", 9240, 360, 735, 285, true, true, "0", "Total Number Of Junk Images Found", nullptr, A, 9.75, true, kNone, kNone, Centre | Locked},
    {"chkJunkFound", K::Check, "Frame2", 8880, 410, 375, 255, true, true, "", "Find Junk Images on/off"},
    {"txtImagesFound2", K::Text, "Frame2", 9240, 960, 735, 285, true, true, "0", "Total Number Of Full Size Images Found", nullptr, A, 9.75, true, kNone, kNone, Centre | Locked},
    {"chkImagesFound2", K::Check, "Frame2", 8880, 1010, 375, 255, true, true, "", "Find Full Size Images on/off"},
    {"txtMoviesFound", K::Text, "Frame2", 9240, 1560, 735, 285, true, true, "0", "Total Number Of Movies Found", nullptr, A, 9.75, true, kNone, kNone, Centre | Locked},
    {"chkMoviesFound", K::Check, "Frame2", 8880, 1570, 375, 255, true, true, "", "Find Movies on/off"},

    {"frameQ", K::Frame, nullptr, 0, 1440, 10455, 1935, false, true, "", "", nullptr, S, 8.25, true, kNone, kGreyBack},
    {"lblFrameQ", K::Label, "frameQ", 120, 0, 1740, 195, false, true, " Download Que List ", "", nullptr, S, 8.25, true, 0, kGreyBack, Opaque},
    {"imgLoadQ", K::Image, "frameQ", 120, 1515, 1695, 360, true, true, "", "Start Downloading Files From All Listed Sites", "queuerun"},
    {"imgLoadQ_Pressed", K::Image, "frameQ", 120, 1515, 1695, 360, false, true, "", "Single Image Found After Search", "queuerun_pressed"},
    {"imgQ_disabled", K::Image, "frameQ", 120, 1515, 1695, 360, true, true, "", "Disabled - Use The Add To Que List Option To Use This Feature", "queuerun_disabled"},
    {"imgClear", K::Image, "frameQ", 1920, 1515, 360, 360, true, true, "", "Clear All Sites From List", "clear"},
    {"imgClear_Pressed", K::Image, "frameQ", 1920, 1515, 360, 360, false, true, "", "Clear All Sites From List", "clear_pressed"},
    {"imgRemove", K::Image, "frameQ", 2280, 1515, 360, 360, true, true, "", "Remove Selected Site From List", "remove"},
    {"imgRemove_Pressed", K::Image, "frameQ", 2280, 1515, 360, 360, false, true, "", "Remove Selected Site From List", "remove_pressed"},
    {"imgLog", K::Image, "frameQ", 2640, 1515, 360, 360, true, true, "", "View Downloaded Sites Log", "log"},
    {"imgLog_Pressed", K::Image, "frameQ", 2640, 1515, 360, 360, false, true, "", "View Downloaded Sites Log", "log_pressed"},
    {"lblError", K::Label, "frameQ", 3120, 1455, 1815, 255, false, true, "Download Errors: 1", "There Where Errors Downloading Pictures", nullptr, A, 8.25, true, 0x000000C0},
    {"lblSites", K::Label, "frameQ", 3120, 1680, 1575, 255, true, true, "Total Sites: 0", "Total Web Sites Added To The Download Que List", nullptr, S, 8.25, true, 0x00008000},
    {"lblErrorText", K::Label, "frameQ", 4920, 1455, 5655, 255, false, true, "List Was Not Cleared Because Errors Occured While Downloading!", "Because Download Errors Occured The List Was Not Cleared", nullptr, A, 8.25, true, 0x000000C0},
    {"lblFiles", K::Label, "frameQ", 4920, 1680, 2175, 255, true, true, "Total Files: 0", "Total Files Added To The Download Que List", nullptr, S, 8.25, true, 0x00008000},
    {"lstQ", K::List, "frameQ", 120, 240, 10215, 1230, true, true, "", "Create A List Of Sites To Download Then Click The Tarvek Que Button When Your Ready", nullptr, nullptr, 0, false, kNone, 0x00FFFFFF},

    {"framelstwindows3", K::Frame, nullptr, 0, 1440, 10455, 1935, false, true, "", "", nullptr, S, 8.25, true, kNone, kGreyBack},
    {"lblframelstwindows3", K::Label, "framelstwindows3", 120, 0, 2115, 195, true, true, " Located Web Sites List ", "", nullptr, S, 8.25, true, 0, kGreyBack, Opaque},
    {"lstWindows3", K::List, "framelstwindows3", 120, 240, 10215, 1620, true, true, "", kSitesTip, nullptr, nullptr, 0, false, kNone, 0x00FFFFFF},

    // Browser pane.
    {"Frame1", K::Frame, nullptr, 0, 3750, 10450, 5205, false, true, "", "", nullptr, S, 8.25, true, kNone, kGreyBack},
    {"Image11", K::Image, "Frame1", 120, 120, 480, 480, true, true, "", "Go Back", "back"},
    {"Image10", K::Image, "Frame1", 120, 120, 480, 480, false, true, "", "Go Back", "back_pressed"},
    {"Image23", K::Image, "Frame1", 600, 120, 120, 480, true, true, "", "", "separator"},
    {"Image16", K::Image, "Frame1", 720, 120, 480, 480, true, true, "", "Go Forward", "forward"},
    {"Image20", K::Image, "Frame1", 720, 120, 480, 480, false, true, "", "Go Forward", "forward_pressed"},
    {"Image24", K::Image, "Frame1", 1200, 120, 120, 480, true, true, "", "", "separator"},
    {"imgRefresh", K::Image, "Frame1", 1320, 120, 480, 480, true, true, "", "Refresh", "refresh"},
    {"Image21", K::Image, "Frame1", 1320, 120, 480, 480, false, true, "", "Refresh", "refresh_pressed"},
    {"Image26", K::Image, "Frame1", 1800, 120, 120, 480, true, true, "", "", "separator"},
    {"Image12", K::Image, "Frame1", 1920, 120, 480, 480, true, true, "", "Stop", "stopnav"},
    {"Image17", K::Image, "Frame1", 1920, 120, 480, 480, false, true, "", "Stop", "stopnav_pressed"},
    {"Image27", K::Image, "Frame1", 2400, 120, 120, 480, true, true, "", "", "separator"},
    {"imgClose", K::Image, "Frame1", 2520, 120, 480, 480, true, true, "", "Return To Original Size", "close_browser"},
    {"Image22", K::Image, "Frame1", 2520, 120, 480, 480, false, true, "", "Return To Original Size", "close_browser_pressed"},
    {"Image25", K::Image, "Frame1", 3000, 120, 240, 480, true, true, "", "", "separator"},
    {"imgIE", K::Image, "Frame1", 3240, 120, 480, 480, true, true, "", "Open Web Site Using IE", "openbrowser"},
    {"imgIE_pressed", K::Image, "Frame1", 3240, 120, 480, 480, false, true, "", "Open Web Site Using IE", "openbrowser_pressed"},
    {"Label1(2)", K::Label, "Frame1", 3735, 120, 1200, 195, true, true, "Web Address:", "", nullptr, S, 8.25, true, 0x00404040},
    {"lblURL", K::Label, "Frame1", 3720, 315, 5895, 300, false, true, "", "", nullptr, "Arial Narrow", 9.75, false, 0x00C00000, kNone, Border},
    {"imgGo", K::Image, "Frame1", 10040, 290, 320, 320, true, true, "", "Browse Web Address", "go"},
    {"imgGO_pressed", K::Image, "Frame1", 10040, 290, 315, 315, false, true, "", "Browse Web Address", "go_pressed"},
    {"txtAddress", K::Text, "Frame1", 3720, 290, 6255, 315, true, true, "http://", "", nullptr, A, 9.75, false, kNone, 0x00FFFFFF},
    {"web", K::Browser, "Frame1", 120, 600, 10215, 4545, true},
    {"lstFilesQ", K::List, "Frame1", 120, 600, 10215, 4545, false, true, "", "Download Que List", nullptr, nullptr, 0, false, kNone, 0x00FFFFFF},

    // Off-window option holders (black background, white text).
    {"chkAutoTarvek", K::Check, nullptr, 11160, 720, 1335, 255, true, true, "Auto Tarvek", "Save The Pictures Automatically After Locating", nullptr, nullptr, 0, false, 0x00FFFFFF, 0x00000000},
    {"chkOverwrite", K::Check, nullptr, 11160, 960, 1335, 255, true, true, "Auto Rename", "Rename Files To Keep From Overwriting", nullptr, nullptr, 0, false, 0x00FFFFFF, 0x00000000},
    {"chkOnTop", K::Check, nullptr, 11160, 1200, 1335, 255, true, true, "Keep On Top", "Keep On Top Of Screen", nullptr, T, 8.25, false, 0x00FFFFFF, 0x00000000},
    {"chkSlideshow", K::Check, nullptr, 11160, 1440, 1335, 255, true, true, "Web Show", "Delay The Time Between Downloading Pictures", nullptr, T, 8.25, false, 0x00FFFFFF, 0x00000000},
    {"chkLoop", K::Check, nullptr, 11160, 1680, 735, 255, true, true, "Loop", "When All Pictures Are Downloaded Keep Viewing Picture Show", nullptr, T, 8.25, false, 0x00FFFFFF, 0x00000000},
    {"txtDuration", K::Text, nullptr, 11280, 2280, 615, 285, true, true, "5", "Time Between Downloading And/Or Showing Pictures (max 99 seconds)", nullptr, A, 9.75, true, kNone, kNone, Centre | MaxLen2},
    {"cmdLoad", K::Button, nullptr, 12720, 3480, 855, 855, false, false, "&Tarvek", "Download Full Size Pictures", "tarvek_small", S, 8.25, true, kNone, kTwin},

    // Height indicators.
    {"cmdHI", K::Button, nullptr, -1320, -720, 1575, 2190, false, true, "Height Indicator 1"},
    {"cmdHI2", K::Button, nullptr, -1320, 1440, 1575, 2355, false, true, "Height Indicator 2"},
    {"cmdHI3", K::Button, nullptr, -1320, 3480, 1575, 5250, false, true, "Height Indicator 3"},

    // Hidden found-files list.
    {"lstFoundFiles", K::List, nullptr, 0, 5400, 10335, 1815, false, true, "", "", nullptr, nullptr, 0, false, kNone, 0x00FFFFFF, MultiSelect},
};

} // namespace

// Works in three stages. The loop turns each row of kDesign into a widget and enters it in
// m_controls under its name; the bind macros then point the form's members at those entries; icons
// and timers come last. Members such as lblFrame2 or txtUrl are not set before the second stage,
// so nothing inside the loop may use them, and buildControls has to run before any method that
// touches a control.
void frmSkin2::buildControls()
{
    // Qt puts a new sibling in front of the older ones, so moving a row changes what is seen. In
    // frameQ, imgLoadQ and imgQ_disabled both start shown at 120, 1515; the later row,
    // imgQ_disabled, covers the other until it is hidden.
    for (const Def& d : kDesign) {
        // A frame's row has to come before the rows of its children. Looking up a name that is not
        // in the map yet gives a null parent, and a widget without a parent becomes a window of
        // its own. Rows without a parent name go straight onto m_client.
        QWidget* parent = d.parent ? m_controls.value(QString::fromLatin1(d.parent)) : m_client;
        const QString name = QString::fromLatin1(d.name);
        // The caption column serves several kinds: the text of labels, check boxes and buttons,
        // and the starting content of text boxes, such as "5" in txtDuration. Images, lists and
        // frames do not read it.
        const QString caption = QString::fromUtf8(d.caption);
        // Each case has to set this, because everything after the switch uses it without a test. A
        // new kind needs its own case here.
        QWidget* w = nullptr;
        switch (d.kind) {
        case K::Image: {
            // The pic column names the artwork. Several rows may share one picture: the four red
            // lights all use "light_red", and Image2 and imgBrowser both use "view".
            auto* img = new ImageButton(parent, FormParts::artwork(QString::fromLatin1(d.pic)));
            // The size comes from the row, not from the picture, so one picture can serve places
            // of different size.
            img->setStretch(true);
            w = img;
            break;
        }
        case K::Label: {
            auto* lbl = new ClickLabel(caption, parent);
            // Only Opaque labels fill their background, as the pane captions do with kGreyBack.
            // The others have to stay see-through, or a front label would paint over the light
            // twin beneath it.
            lbl->setAutoFillBackground(d.flags & Opaque);
            // QLabel centres its text vertically by default. Aligned to the top, the text starts
            // at the row's own top position, whatever height the row gives.
            lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // lblURL is the one row with this flag. The flag also keeps the label out of the
            // widening further down.
            if (d.flags & Border)
                lbl->setFrameStyle(QFrame::Box | QFrame::Plain);
            w = lbl;
            break;
        }
        case K::Text: {
            auto* e = new QLineEdit(caption, parent);
            // Locked stops typing only; setText from code still works, which is how a count box
            // such as txtImagesFound can be kept up to date.
            e->setReadOnly(d.flags & Locked);
            if (d.flags & Centre)
                e->setAlignment(Qt::AlignCenter);
            // QLineEdit's own maxLength would also cut text set by code. A dynamic property has no
            // effect on QLineEdit by itself, so the limit holds only where code handling the
            // typing reads it.
            if (d.flags & MaxLen2)
                e->setProperty("typedLimit", 2); // typing only; text set by code may be longer
            // A new QLineEdit has its cursor at the end of its text. At 0, a text longer than the
            // box shows its beginning.
            e->setCursorPosition(0);
            w = e;
            break;
        }
        case K::Check: {
            auto* c = new QCheckBox(caption, parent);
            // With three states a box can be PartiallyChecked, and isChecked() is true then as
            // well. Code that has to tell the two apart must read checkState(). The boxes all
            // start unchecked, whatever their row says.
            c->setTristate(true);
            c->setCheckState(Qt::Unchecked);
            // The test is against kNone and not against zero, because zero is a real colour:
            // chkAutoTarvek and the other option holders have a black background, which is
            // 0x00000000.
            c->setAutoFillBackground(d.back != kNone);
            w = c;
            break;
        }
        case K::List: {
            auto* l = new QListWidget(parent);
            // Only lstFoundFiles has this flag. The other lists keep QListWidget's default of one
            // selected entry at a time, so code may count on a single current choice there.
            if (d.flags & MultiSelect)
                l->setSelectionMode(QAbstractItemView::ExtendedSelection);
            w = l;
            break;
        }
        case K::Tree: {
            auto* t = new QTreeWidget(parent);
            // Without header and with one column the tree looks like a plain outline. Root
            // decoration gives top-level nodes their expand arrows too, so a site's files can be
            // folded away.
            t->setHeaderHidden(true);
            t->setColumnCount(1);
            t->setRootIsDecorated(true);
            // Set here because the bind macros below have no version for QTreeWidget. With a
            // second Tree row the member would point at the later one. pbDownload1 and web are set
            // in their own cases in the same way.
            trv = t;
            w = t;
            break;
        }
        case K::Frame: {
            // The panes are bound further down with a cast to QFrame, so this class has to stay
            // derived from QFrame, or members such as Frame2 and frameQ would end up null.
            auto* f = new FormParts::PaneFrame(parent);
            w = f;
            break;
        }
        case K::Line: {
            auto* f = new QFrame(parent);
            // A line is a thin frame without a border, so it is visible only through its
            // background fill.
            f->setAutoFillBackground(true);
            QPalette pal = f->palette();
            // The row's fore colour goes into the background role. Line3 in 0x00808080 at 3690 and
            // Line5 in white at 3700, both 15 twips high, overlap slightly and together look like
            // a groove.
            pal.setColor(QPalette::Window, bgr(d.fore));
            f->setPalette(pal);
            w = f;
            break;
        }
        case K::Progress: {
            auto* p = new QProgressBar(parent);
            p->setTextVisible(false);
            // Progress is given as a percentage. QProgressBar ignores a value outside the range,
            // so a caller that computes 101 leaves the bar where it was.
            p->setRange(0, 100);
            pbDownload1 = p;
            w = p;
            break;
        }
        case K::Button: {
            auto* b = new QPushButton(caption, parent);
            if (d.pic) {
                b->setIcon(QIcon(FormParts::artwork(QString::fromLatin1(d.pic))));
                // The icon gets the button's size less a margin, with more taken from the height
                // to leave room for the caption. If 855 twips come to 57 pixels, cmdLoad's icon
                // may be up to 45 by 29. The height indicators have no picture and skip this.
                b->setIconSize(QSize(tw(d.w) - 12, tw(d.h) - 28));
            }
            w = b;
            break;
        }
        case K::Browser: {
            // The member is filled directly, as for trv, and the view then goes through the same
            // steps for look, place and state as the other controls.
            web = BrowserView::create(parent);
            w = web;
            break;
        }
        }
        // Lines already have their colour from the case above, where fore is used as a background,
        // so they are left out here.
        if (d.kind != K::Line)
            applyLook(w, d);
        // The list and tree rows name no font, so they get this one here. Naming a font in such a
        // row switches this off for it. Text boxes without a font, such as txtUrl, are not
        // covered.
        if ((d.kind == K::Tree || d.kind == K::List) && !d.font)
            w->setFont(Fonts::make(QStringLiteral("MS Sans Serif"), 8.25));
        // Lists keep the addresses they are given, one to an entry, and show them without a user part.
        if (d.kind == K::List)
            AddressDisplay::install(qobject_cast<QAbstractItemView*>(w), AddressDisplay::shown);
        // The object name equals the key in m_controls, including the index for arrays, as in
        // "Label1(4)", so a widget can be traced back to its row.
        w->setObjectName(name);
        // An empty string means no tooltip. The test reads the first character, so tip must not be
        // null.
        if (*d.tip)
            w->setToolTip(QString::fromUtf8(d.tip));
        // Positions count from the parent's corner: lblFrame2 at 120, 0 lies on the top edge of
        // Frame2, not of the window. This has to come before the label check below, which compares
        // with the placed width.
        TwipsGeometry::place(w, d.l, d.t, d.w, d.h);
        // Bordered labels keep the width of their row, since their box is visible and has to fit
        // its surroundings.
        if (d.kind == K::Label && !(d.flags & Border)) {
            // Labels size themselves to their caption; the substitute fonts run a little
            // wider than the ones the form was drawn with.
            const int need = w->sizeHint().width();
            // Labels only grow, to the right and at the same height. With 77 pixels placed and 90
            // needed the label becomes 90 wide; with 60 needed it stays at 77. This runs once, so
            // a longer caption set later is not measured here.
            if (need > w->width())
                w->resize(need, w->height());
        }
        // cmdLoad is the only row that starts disabled.
        w->setEnabled(d.enabled);
        // This sets the widget's own state, so a shown child of a hidden frame, such as lstQ in
        // frameQ, stays out of sight until the frame is shown. Controls sharing a place rely on
        // it: of Image1, imgStop and imgNew at 8520, 240 only Image1 starts shown.
        w->setHidden(!d.shown);
        // From here on later rows can name this widget as their parent. Names have to be unique: a
        // second row with the same name would replace the entry, and the first widget could no
        // longer be reached through the map.
        m_controls.insert(name, w);
    }

// The member's own name is turned into the text used for the lookup, so member and table row have
// to be spelled alike, capitals included. A missing name or a widget of another class gives a null
// member without any message, which shows only when the member is first used.
#define FRMSKIN2_BIND(type, n) n = qobject_cast<type*>(m_controls.value(QStringLiteral(#n)));
#define FRMSKIN2_BIND_IMAGE(n) FRMSKIN2_BIND(ImageButton, n)
#define FRMSKIN2_BIND_LABEL(n) FRMSKIN2_BIND(ClickLabel, n)
#define FRMSKIN2_BIND_TEXT(n) FRMSKIN2_BIND(QLineEdit, n)
#define FRMSKIN2_BIND_CHECK(n) FRMSKIN2_BIND(QCheckBox, n)
#define FRMSKIN2_BIND_LIST(n) FRMSKIN2_BIND(QListWidget, n)
// Serves the panes and the lines alike, as both are frames.
#define FRMSKIN2_BIND_FRAME(n) FRMSKIN2_BIND(QFrame, n)
#define FRMSKIN2_BIND_BUTTON(n) FRMSKIN2_BIND(QPushButton, n)
    // Each list macro applies the given bind macro to its names. A row whose name is in no list is
    // still built and can be found in m_controls. Label1 is an array and is bound by the loop
    // after the lists; the table has no Label1(3), so that index is left out.
    FRMSKIN2_IMAGES(FRMSKIN2_BIND_IMAGE)
    FRMSKIN2_LABELS(FRMSKIN2_BIND_LABEL)
    FRMSKIN2_TEXTS(FRMSKIN2_BIND_TEXT)
    FRMSKIN2_CHECKS(FRMSKIN2_BIND_CHECK)
    FRMSKIN2_LISTS(FRMSKIN2_BIND_LIST)
    FRMSKIN2_FRAMES(FRMSKIN2_BIND_FRAME)
    FRMSKIN2_LINES(FRMSKIN2_BIND_FRAME)
    FRMSKIN2_BUTTONS(FRMSKIN2_BIND_BUTTON)
    for (int i : {0, 1, 2, 4, 5})
        Label1[i] = qobject_cast<ClickLabel*>(m_controls.value(QStringLiteral("Label1(%1)").arg(i)));

    // The keys are separate from the artwork names, as with "lt" for node_site. Lookups go by the
    // key, so changing one means changing the code that asks for it.
    il.insert(QStringLiteral("File"), QIcon(FormParts::artwork(QStringLiteral("node_file"))));
    il.insert(QStringLiteral("File2"), QIcon(FormParts::artwork(QStringLiteral("node_file2"))));
    il.insert(QStringLiteral("lt"), QIcon(FormParts::artwork(QStringLiteral("node_site"))));

    // Timers have no place or look and so no row in kDesign, and they are not entered in
    // m_controls. They are created last, when the controls are already bound, and carry their
    // member names as object names just as the widgets do.
    timerLF = new FormTimer(this, 5, false);
    timerLF->setObjectName(QStringLiteral("timerLF"));
    Timer1 = new FormTimer(this, 100, false);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    timerCheckSearch = new FormTimer(this, 60000, false);
    timerCheckSearch->setObjectName(QStringLiteral("timerCheckSearch"));
}
