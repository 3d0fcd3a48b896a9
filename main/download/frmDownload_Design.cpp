// The download window's design: every control with its place in twips (inside its frame
// where it has one), design state, texts and look, created back to front; the timers and the
// two pop-up menus. applyDesign() puts the controls back to these values at every unload.
#include "main/download/frmDownload.h"
#include "main/mainwindow/DesignRows.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/Geometry.h"
#include "platform/HelpMarkers.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

using namespace DesignRows;

// Colours are written 0x00BBGGRR, with red in the lowest byte, and go through bgr() before Qt gets
// them. A web colour has to be turned round: FF8000 would be written 0x000080FF here.
constexpr uint32_t kBlue = 0x00FF0000;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kGreen = 0x00008000;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kGrey = 0x00808080;
constexpr uint32_t kCyan = 0x00FFFFC0;   // light cyan C0FFFF as &H00BBGGRR
constexpr uint32_t kYellow = 0x00C0FFFF; // light yellow FFFFC0
// Fills the four narrow "<" bars at once, and serves the ten slots as the colour they show when
// their background is switched on.
constexpr uint32_t kSlotGreen = 0x0000C000;
// With three equal bytes the order of the colours makes no difference.
constexpr uint32_t kButton = 0x00E0E0E0;

// Faces for the font column of the table. A row that names a face gives its size next to it; the
// rows with a null face there give size 0.
constexpr const char* A = "Arial";
constexpr const char* AN = "Arial Narrow";
constexpr const char* T = "Tahoma";
constexpr const char* S = "MS Sans Serif";
constexpr const char* C = "Courier";
constexpr const char* V = "Verdana";
constexpr const char* L = "Lucida Sans Unicode";
constexpr const char* AB = "Arial Black";

// This text and the next differ in one character, "+" against "&": the first belongs to the bottom
// strip, the second to the three help texts of the category panel.
const char* const kSlotsTip = "Use Sorted Favorites To Rank Or Categorize Pictures + Movies";
const char* const kInfoTip = "Use Sorted Favorites To Rank Or Categorize Pictures & Movies";
// Shared by the three headings of the category panel and by the movie notice.
const char* const kCatTip = "Use Favorite Categories To Rank Pictures";
// The limit of 99 seconds in this text goes with the two-character limit (MaxLen2) on the delay
// box's row; change them together.
const char* const kDelayTip = "Time Between Downloading And/Or Showing Pictures (max 99 seconds)";
// Shared, like the next one, by the button in the run panel and its twin at the bottom of the
// window, so both explain themselves alike.
const char* const kPauseTip = "Pause Download Operation (Possible delay while downloading)";
const char* const kCancelTip = "Cancel Download Operation (Possible delay while downloading)";
const char* const kAutoRenameTip = "Auto Rename File Is ON";
// Serves both downloaded lists, the visible panel's and the one over the picture area.
const char* const kListTip = "Double Click To Open Picture Using IE";

// Back to front within each container.
const Def kDesign[] = {
    // Picture area.
    {"Image1", K::Label, nullptr, 240, 240, 6675, 7455, true, true, "", "", nullptr, nullptr, 0, false, kNone, kWhite, Opaque | Scaled},
    {"Image7", K::Image, nullptr, 0, 0, 255, 255, true, true, "", "", "frame_corner"},
    {"Image11", K::Image, nullptr, 6840, 0, 210, 270, true, true, "", "", "frame_corner"},
    {"Image12", K::Image, nullptr, 0, 7680, 255, 270, true, true, "", "", "frame_corner"},
    {"Image14", K::Image, nullptr, 6840, 7680, 210, 270, true, true, "", "", "frame_corner"},
    {"Image10", K::Image, nullptr, 240, 0, 6615, 255, true, true, "", "", "frame_strip"},
    {"Image3", K::Image, nullptr, 0, 240, 210, 7485, true, true, "", "", "frame_strip"},
    {"Image6", K::Image, nullptr, 6840, 240, 210, 7485, true, true, "", "", "frame_strip"},
    {"Image8", K::Image, nullptr, 240, 7680, 6615, 255, true, true, "", kSlotsTip, "frame_strip"},
    {"cmdSize", K::Label, nullptr, 6840, 240, 135, 255, true, true, "<", "Shrink View", nullptr, C, 9.75, true, 0x00800000, kSlotGreen, Border | Centre},
    {"cmdSize2", K::Label, nullptr, 6840, 7440, 135, 255, true, true, "<", "Shrink View", nullptr, C, 9.75, true, 0x00800000, kSlotGreen, Border | Centre},
    {"Picture1", K::Image, nullptr, 1560, 1800, 4215, 3495, false, true, "", "Visit The Web Tarvek Home Page For Help And News", "startpicture"},
    {"lblNewUserNotice", K::Label, nullptr, 360, 1200, 6375, 495, false, true, "", "", nullptr, T, 15.75, true, kRed, kNone, Centre | Underline},
    {"lblTipTop", K::Label, nullptr, 480, 3240, 2000, 255, false, true, "New User Tip", "New User Tip", nullptr, T, 8.25, false, kBlue, kCyan, Opaque | Border},
    {"lblTipClick", K::Label, nullptr, 360, 3360, 6375, 735, false, true, "", "Right Click Picture For Popup Menu", nullptr, V, 15.75, false, kGreen, kYellow, Opaque | Border | Italic},
    {"lblTipText", K::Label, nullptr, 360, 3600, 6375, 375, false, true, "Right Click Picture For Popup Menu", "", nullptr, V, 15.75, false, kGreen, kNone, Centre | Italic},
    {"lblMovie", K::Label, nullptr, 2040, 3480, 3255, 375, false, true, "Opening Movie Player", kCatTip, nullptr, T, 14.25, false, kBlue, kCyan, Opaque | Border | Centre},
    {"lstFoundFiles", K::List, nullptr, 240, 960, 6615, 1620, false},
    {"lstDownloaded2", K::List, nullptr, 240, 1920, 3495, 840, false, false, "", kListTip},
    {"Image2", K::Image, nullptr, 6600, 8760, 1095, 1095, false, true, "", "Tarveking", "tarvek_small"},

    // Controls tool bar.
    {"lblShrink2", K::Label, nullptr, 0, 0, 135, 255, true, true, "<", "Hide Controls Tool Bar", nullptr, C, 9.75, true, 0x00800000, kSlotGreen, Border | Centre},
    {"Image15", K::Image, nullptr, 240, 0, 240, 240, true, true, "", "Open Current File Using IE", "openbrowser"},
    {"Image16", K::Image, nullptr, 240, 0, 240, 240, false, true, "", "", "openbrowser_pressed"},
    {"imgLupeon2", K::Image, nullptr, 480, 0, 240, 240, true, true, "", "Launch Lupeon", "magnifier"},
    {"imgLupeon2_pressed", K::Image, nullptr, 480, 0, 240, 240, false, true, "", "", "magnifier"},
    {"imgSetWallpaper", K::Image, nullptr, 720, 0, 240, 240, true, true, "", "Set Current Picture As Wallpaper", "wallpaper"},
    {"imgSetWallpaper_pressed", K::Image, nullptr, 720, 0, 240, 240, false, true, "", "", "wallpaper"},
    {"imgLog", K::Image, nullptr, 960, 0, 240, 240, true, true, "", "View Program Functions Menu", "log"},
    {"imgLog_Pressed", K::Image, nullptr, 960, 0, 240, 240, false, true, "", "", "log_pressed"},

    // File-name line and bottom twins (behind the boxes).
    {"cmdBack2", K::Button, nullptr, 5460, 7940, 550, 360, true, false, "<", "Previous Picture", nullptr, AB, 8.25, false, kNone, kButton, Italic},
    {"cmdPause2", K::Button, nullptr, 6000, 7940, 495, 360, true, false, "V", "Play Picture Show", nullptr, AB, 8.25, true, kNone, kButton},
    {"cmdForward2", K::Button, nullptr, 6480, 7940, 550, 360, true, false, ">", "Next Picture", nullptr, AB, 8.25, false, kNone, kButton, Italic},
    {"cmdPauseDownload2", K::Button, nullptr, 5410, 7940, 810, 360, false, true, "&Pause", kPauseTip, nullptr, S, 8.25, true, kNone, kButton},
    {"cmdCancel2", K::Button, nullptr, 6210, 7940, 810, 360, false, true, "&Cancel", kCancelTip, nullptr, S, 8.25, true, kNone, kButton},
    {"txtFileName", K::Text, nullptr, 0, 7920, 7035, 370, true, true, "", "Downloaded Picture", nullptr, A, 9.75, true, kNone, kNone, Centre | Locked},
    {"txtFileNameTrunk", K::Text, nullptr, 0, 7920, 7035, 370, false, true, "", "", nullptr, A, 9.75, true, kNone, kNone, Centre | Locked},

    // Sorted-favourites bar.
    {"lblShrink", K::Label, nullptr, 0, 7700, 135, 255, true, true, "<", "Hide Sorted Favorites Tool Bar", nullptr, C, 9.75, true, 0x00800000, kSlotGreen, Border | Centre},
    {"imgViewFavorites2", K::Image, nullptr, 240, 7680, 240, 240, true, true, "", "View Sorted Favorites Show", "viewer"},
    {"imgViewFavorites2_pressed", K::Image, nullptr, 240, 7680, 240, 240, false, true, "", "", "viewer"},
    {"imgViewFav2", K::Image, nullptr, 480, 7680, 240, 240, true, true, "", "View General Favorites Show", "view"},
    {"imgViewFav2_Pressed", K::Image, nullptr, 480, 7680, 240, 240, false, true, "", "", "view_pressed"},
    {"imgFavoritesFolder2", K::Image, nullptr, 720, 7680, 240, 240, true, true, "", "Open Favorites Folder", "folder"},
    {"imgFavorites_Folder2_pressed", K::Image, nullptr, 720, 7680, 240, 240, false, true, "", "", "folder_pressed"},
    {"imgRenameFavorites", K::Image, nullptr, 960, 7680, 240, 240, true, true, "", "Name Sorted Favorite Categories", "rename"},
    {"lblRenameFavorites_pressed", K::Image, nullptr, 960, 7680, 240, 240, false, true, "", "", "rename"},
    {"imgFavorites2", K::Image, nullptr, 6120, 7680, 225, 240, true, true, "", "Add To General Favorites", "favorite"},
    {"imgFavorites2_pressed", K::Image, nullptr, 6120, 7680, 225, 240, false, true, "", "", "favorite"},
    {"imgFavoritesFolder3", K::Image, nullptr, 6360, 7680, 240, 240, false, true, "", "Open Favorite Pictures / Movies Folder", "folder"},
    {"imgFavoritesFolder3_pressed", K::Image, nullptr, 6360, 7680, 240, 240, false, true, "", "", "folder_pressed"},
    {"lblInfo2", K::Label, nullptr, 4680, 7440, 2175, 255, false, true, "Favorite Pictures Updated", "", nullptr, T, 8.25, true, kRed, kWhite, Opaque | Border | Centre},

    // Category panel.
    {"lblEnterNameBackground", K::Label, nullptr, 1320, 6840, 4575, 855, false, true, "", "", nullptr, nullptr, 0, false, kNone, 0x00C0C0C0, Opaque | Border},
    {"lblEnterName", K::Label, nullptr, 2400, 6720, 2535, 255, false, true, "Enter Favorite Category Name", kCatTip, nullptr, T, 8.25, true, kBlue, kCyan, Opaque | Centre},
    {"lblViewShow", K::Label, nullptr, 2400, 6720, 2535, 255, false, true, "View Favorite Category Show", kCatTip, nullptr, T, 8.25, true, kBlue, kCyan, Opaque | Centre},
    {"lbluserTips", K::Label, nullptr, 2400, 6720, 2535, 255, false, true, "Tips And Hints", kCatTip, nullptr, T, 8.25, true, kBlue, kCyan, Opaque | Centre},
    {"lblInfoTips", K::Label, nullptr, 1440, 7080, 4335, 615, false, true, "     Click On Number 1 - 10 To Add To Sorted Favorites               Use Sorted Favorites To Rank Or Categorize Pics + Vids       Name Favorite Categories - To View Use Mouse Pop Up", kInfoTip, nullptr, T, 8.25, false, kRed, kWhite, Opaque | Border},
    {"lblEnterNameInfo", K::Label, nullptr, 1440, 7080, 4335, 615, false, true, "     Click On Number 1 - 10 To Rename A Favorites Category      Use Sorted Favorites To Rank Or Categorize Pics + Vids       Move The Mouse Pointer Over A Number To View Name", kInfoTip, nullptr, T, 8.25, false, kRed, kWhite, Opaque | Border},
    {"lblViewShowInfo", K::Label, nullptr, 1440, 7080, 4335, 615, false, true, "     Click On Number 1 - 10 To View A Sorted Favorites Show      Use Sorted Favorites To Rank Or Categorize Pics + Vids       Move The Mouse Pointer Over A Number To View Name", kInfoTip, nullptr, T, 8.25, false, kRed, kWhite, Opaque | Border},
    // The prompt takes the width of the help text it stands in for, and the metric-compatible
    // face: the suite's stand-in for the narrow face it was drawn with would push its number
    // off the one line the name box leaves it.
    {"lblEnterNameInfo2", K::Label, nullptr, 1440, 7080, 4335, 615, false, true, "     Enter Category Name To Be Assigned To A Number", "Enter Category Name For This Number", nullptr, A, 8.25, false, kRed, kWhite, Opaque | Border},
    {"txtEnterName", K::Text, nullptr, 1440, 7320, 3945, 360, false, true, "Enter Name", "Enter Name For A Category", nullptr, A, 9.75, true, kNone, kYellow},
    {"imgRenameClick", K::Image, nullptr, 5400, 7320, 360, 360, false, true, "", "Save Favorite Category Name", "save"},
    {"imgRenameClick_pressed", K::Image, nullptr, 5400, 7320, 360, 360, false, true, "", "", "save"},
    {"cmdCancelRename", K::Button, nullptr, 5040, 6720, 735, 210, false, true, "Cancel", "Cancel Name", nullptr, S, 8.25, true, kNone, kButton},
    {"Shape1", K::Label, nullptr, 1500, 7120, 135, 135, false, true, "", "", nullptr, nullptr, 0, false, kNone, 0x00C0FFC0, Opaque | Border},
    {"Shape2", K::Label, nullptr, 1500, 7325, 135, 135, false, true, "", "", nullptr, nullptr, 0, false, kNone, kYellow, Opaque | Border},
    {"Shape3", K::Label, nullptr, 1500, 7530, 135, 135, false, true, "", "", nullptr, nullptr, 0, false, kNone, kYellow, Opaque | Border},

    // Right column.
    {"Frame1", K::Frame, nullptr, 7080, 0, 1695, 3255},
    {"imgDownloading", K::Image, "Frame1", 300, 240, 1095, 1455, false, true, "", "Downloading First File!", "status_first"},
    {"imgDownload", K::Image, "Frame1", 300, 240, 1095, 1455, false, true, "", "Downloading Files From Web Site!", "status_download"},
    {"imgDownloadPaused", K::Image, "Frame1", 300, 240, 1095, 1455, false, true, "", "Download Operation Paused", "status_paused"},
    {"imgDownloadStopped", K::Image, "Frame1", 300, 240, 1095, 1455, false, true, "", "Download Stopped", "status_stopped"},
    {"imgFinished", K::Image, "Frame1", 300, 240, 1095, 1455, false, true, "", "Tarveked Files Successfully", "status_finished"},
    {"imgShow", K::Image, "Frame1", 300, 240, 1095, 1455, false, true, "", "Playing Slide Show Of Downloaded Files", "status_show"},
    {"imgShowDone", K::Image, "Frame1", 300, 240, 1095, 1455, false, true, "", "Slide Show Stopped", "status_showdone"},
    {"ImageErrorTrap2", K::Image, "Frame1", 300, 240, 1095, 1455, false, true, "", "File Corrupt Or Not In Correct Location!", "status_error"},
    {"pbDownload2", K::Progress, "Frame1", 300, 1800, 1095, 255},
    {"cmdCancel", K::Button, "Frame1", 300, 2160, 1095, 375, true, false, "&Cancel", kCancelTip, nullptr, S, 8.25, true, kNone, kButton},
    {"cmdExit", K::Button, "Frame1", 300, 2520, 1095, 375, true, true, "&Return", "Return To Search Web Pages", nullptr, S, 8.25, true, kNone, kButton},
    {"cmdPauseDownload", K::Button, "Frame1", 300, 2520, 1095, 375, false, true, "&Pause", kPauseTip, nullptr, S, 8.25, true, kNone, kButton},
    {"cmdDownload", K::Button, "Frame1", 300, 2640, 1095, 375, false, true, "&Download", "", nullptr, S, 8.25, true, kNone, kButton},
    {"lblTarvek", K::Label, "Frame1", 0, 3000, 1695, 210, true, true, "", "", nullptr, T, 9, true, kGrey, kNone, Centre | Italic},
    {"lblTarvek1", K::Label, "Frame1", 10, 2990, 1695, 210, true, true, "", "Visit The Web Tarvek Home Page", nullptr, T, 9, true, kWhite, kNone, Centre | Italic},

    {"Frame4", K::Frame, nullptr, 8750, 0, 2055, 1680},
    {"Line2", K::Line, "Frame4", 0, 345, 2040, 15, true, true, "", "", nullptr, nullptr, 0, false, kGrey},
    {"Line1", K::Line, "Frame4", 0, 360, 2040, 15, true, true, "", "", nullptr, nullptr, 0, false, kWhite},
    {"Label12", K::Label, "Frame4", 120, 135, 1000, 255, true, true, "Files", "Picture Download Info", nullptr, L, 8.25, true, kGrey},
    {"Label5", K::Label, "Frame4", 100, 120, 1000, 255, true, true, "Files", "Picture Download Info", nullptr, L, 8.25, true, kBlue},
    {"lblTotalImages", K::Label, "Frame4", 580, 375, 975, 255, true, true, "Total Found", "Total Files Found", nullptr, A, 8.25, true, kGreen},
    {"txtTotalImages", K::Text, "Frame4", 720, 570, 735, 270, true, true, "0", "Total Files Found", nullptr, A, 9.75, true, kNone, kWhite, Centre | Locked},
    {"lblProcessed", K::Label, "Frame4", 630, 885, 975, 255, true, true, "Processed", "Total Files Downloaded", nullptr, A, 8.25, true, kGreen},
    {"txtDownloadCount", K::Text, "Frame4", 720, 1080, 735, 270, true, true, "0", "Total Files Downloaded", nullptr, A, 9.75, true, kNone, kWhite, Centre | Locked},
    {"chkErrors", K::Check, "Frame4", 720, 1320, 1300, 315, true, true, "Ignore Errors", "Handle Download Errors Automatically", nullptr, nullptr, 0, false, kBlue},
    {"Image18", K::Image, "Frame4", 120, 580, 360, 360, true, true, "", "Open Save To Folder", "openfolder"},
    {"Image4", K::Image, "Frame4", 120, 580, 360, 360, false, true, "", "", "folder_pressed"},
    {"imgFavoritesFolder", K::Image, "Frame4", 120, 940, 360, 360, true, true, "", "Open Favorites Folder", "folder"},
    {"imgFavoritesFolder_pressed", K::Image, "Frame4", 120, 940, 360, 360, false, true, "", "", "folder_pressed"},
    {"imgViewImage", K::Image, "Frame4", 120, 1300, 360, 360, true, true, "", "Open Current File Using IE", "openbrowser"},
    {"imgViewImage_pressed", K::Image, "Frame4", 120, 1300, 360, 360, false, true, "", "", "openbrowser_pressed"},

    {"Frame3", K::Frame, nullptr, 8750, 1560, 2055, 1695},
    {"Line4", K::Line, "Frame3", 0, 345, 2040, 15, true, true, "", "", nullptr, nullptr, 0, false, kGrey},
    {"Line3", K::Line, "Frame3", 0, 360, 2040, 15, true, true, "", "", nullptr, nullptr, 0, false, kWhite},
    {"Label11", K::Label, "Frame3", 120, 135, 1000, 255, true, true, "Show", "Picture Show Options", nullptr, L, 8.25, true, kGrey},
    {"Label3", K::Label, "Frame3", 120, 120, 1000, 255, true, true, "Show", "Picture Show Options", nullptr, L, 8.25, true, kBlue},
    {"lblTimer", K::Label, "Frame3", 630, 390, 975, 255, true, true, "Delay Time", kDelayTip, nullptr, A, 8.25, true, kGreen},
    {"txtDuration", K::Text, "Frame3", 720, 600, 615, 270, true, true, "5", kDelayTip, nullptr, A, 9.75, true, kNone, kWhite, Centre | MaxLen2},
    {"txtPowershow", K::Text, "Frame3", 720, 600, 975, 285, false, true, "Power Show", "Power Show ON ( .5 seconds between pictures )", nullptr, AN, 8.25, false, kRed, kWhite, Locked},
    {"lblSec", K::Label, "Frame3", 1560, 690, 375, 255, true, true, "Sec.", kDelayTip, nullptr, A, 8.25, true},
    {"btnUp", K::Image, "Frame3", 1350, 600, 165, 150, true, true, "", "", "arrow_up"},
    {"btnUp_Pressed", K::Image, "Frame3", 1350, 600, 165, 150, false, true, "", "", "arrow_up_pressed"},
    {"btnDown", K::Image, "Frame3", 1350, 720, 165, 150, true, true, "", "", "arrow_down"},
    {"btnDown_Pressed", K::Image, "Frame3", 1350, 720, 165, 150, false, true, "", "", "arrow_down_pressed"},
    {"chkSlideshow", K::Check, "Frame3", 720, 900, 1215, 255, true, true, "Web Show", "Delay Time Between Downloading Each Picture", nullptr, nullptr, 0, false, kBlue},
    {"chkLoop", K::Check, "Frame3", 720, 1150, 1215, 255, true, true, "Loop Show", "Keep Playing When At End Of List", nullptr, nullptr, 0, false, kBlue},
    {"chkKeepOnTop", K::Check, "Frame3", 720, 1410, 1260, 255, true, true, "Keep On Top", "Keep Program On Top Of Screen", nullptr, nullptr, 0, false, kBlue},
    {"imgPowerShow", K::Image, "Frame3", 120, 600, 360, 360, true, true, "", "View Power Show - Delay Time .5 Seconds", "powershow"},
    {"Image5", K::Image, "Frame3", 120, 600, 360, 360, false, true, "", "", "powershow_pressed"},
    {"img_ViewGeneralFavorites", K::Image, "Frame3", 120, 960, 345, 360, true, true, "", "View General Favorites Show", "view"},
    {"img_ViewGeneralFavorites_pressed", K::Image, "Frame3", 120, 960, 345, 360, false, true, "", "", "view_pressed"},
    {"img_ViewFavorites", K::Image, "Frame3", 120, 1320, 360, 360, true, true, "", "View Sorted Favorites Show", "viewer"},
    {"img_ViewFavorites_pressed", K::Image, "Frame3", 120, 1320, 360, 360, false, true, "", "", "viewer"},

    {"Frame6", K::Frame, nullptr, 7080, 3120, 3720, 975},
    {"Line6", K::Line, "Frame6", 0, 345, 3700, 15, true, true, "", "", nullptr, nullptr, 0, false, kGrey},
    {"Line5", K::Line, "Frame6", 0, 360, 3700, 15, true, true, "", "", nullptr, nullptr, 0, false, kWhite},
    {"Label10", K::Label, "Frame6", 120, 135, 1200, 255, true, true, "Controls", "Play Slide Show Of Pictures", nullptr, L, 8.25, true, kGrey},
    {"Label4", K::Label, "Frame6", 120, 120, 1200, 255, true, true, "Controls", "Play Slide Show Of Pictures", nullptr, L, 8.25, true, kBlue},
    // The status line reaches left to just past the panel's caption (the design's 1515 twips
    // leave "Disabled While Downloading" no room in the label's font); its right edge stays.
    {"lblInfo", K::Label, "Frame6", 960, 135, 2730, 255, false, true, "Favorite Pictures Updated", "", nullptr, T, 8.25, true, kRed, kWhite, Opaque | Border | Centre},
    {"cmdBack", K::Button, "Frame6", 120, 480, 495, 375, true, false, "<", "Previous Picture", nullptr, AB, 8.25, false, kNone, kButton, Italic},
    {"cmdPause", K::Button, "Frame6", 600, 480, 495, 375, true, false, "V", "Play Picture Show", nullptr, AB, 8.25, true, kNone, kButton},
    {"cmdForward", K::Button, "Frame6", 1080, 480, 495, 375, true, false, ">", "Next Picture", nullptr, AB, 8.25, false, kNone, kButton, Italic},
    {"imgFavorites", K::Image, "Frame6", 1440, 480, 360, 360, false, true, "", "Add To Favorite Pictures Folder", "favorite"},
    {"imgFavorites_pressed", K::Image, "Frame6", 1440, 480, 360, 360, false, true, "", "", "favorite"},
    {"imgPicViewer", K::Image, "Frame6", 1800, 480, 360, 360, true, true, "", "View Just Downloaded Show", "viewer"},
    {"imgPicViewer_Pressed", K::Image, "Frame6", 1800, 480, 360, 360, false, true, "", "", "viewer"},
    {"imgView", K::Image, "Frame6", 2160, 480, 360, 360, true, true, "", "View Save To Folder Picture Show", "view"},
    {"imgView_pressed", K::Image, "Frame6", 2160, 480, 360, 360, false, true, "", "", "view_pressed"},
    {"imgMovie", K::Image, "Frame6", 2520, 480, 360, 360, true, true, "", "View Save To Folder Movie Show", "movie"},
    {"imgMovie_pressed", K::Image, "Frame6", 2520, 480, 360, 360, false, true, "", "", "movie"},
    {"imgViewFavorites3", K::Image, "Frame6", 2880, 480, 360, 360, true, true, "", "View Sorted Favorites Show", "viewer"},
    {"imgViewFavorites3_pressed", K::Image, "Frame6", 2880, 480, 360, 360, false, true, "", "", "viewer"},
    {"imgLupeon", K::Image, "Frame6", 2880, 840, 360, 360, false, true, "", "Launch Lupeon", "magnifier"},
    {"imgLupeon_Pressed", K::Image, "Frame6", 2880, 840, 360, 360, false, true, "", "", "magnifier"},
    {"Image9", K::Image, "Frame6", 3240, 480, 360, 360, true, true, "", "Program Help", "help"},
    {"Image13", K::Image, "Frame6", 3240, 480, 360, 360, false, true, "", "", "help"},

    {"Frame5", K::Frame, nullptr, 7080, 3960, 3720, 3255},
    {"Label9", K::Label, "Frame5", 120, 135, 1500, 255, true, true, "Downloaded", "Downloaded Pictures List Indicates The Working File (During show can be differen from the pictue being shown)", nullptr, L, 8.25, true, kGrey},
    {"Label2", K::Label, "Frame5", 120, 120, 1500, 255, true, true, "Downloaded", "Downloaded Pictures List Indicates The Working File (During show can be differen from the pictue being shown)", nullptr, L, 8.25, true, kBlue},
    {"imgErrorTrap", K::Image, "Frame5", 120, 360, 3495, 2535, true, true, "", "Corvanel Software", "list_cover"},
    {"Label7", K::Label, "Frame5", 360, 2640, 2895, 375, true, true, "www.example.invalid", "", nullptr, L, 9, true, kRed, kNone, Centre},
    {"lblError", K::Label, "Frame5", 1560, 140, 2055, 255, false, true, "Download Errors: 1", "There Where Errors Downloading Files", nullptr, A, 8.25, true, 0x000000C0},
    {"lstDownloaded", K::List, "Frame5", 120, 360, 3495, 2595, false, false, "", kListTip},
    {"lblCount", K::Label, "Frame5", 120, 3000, 3375, 255, false, true, "Total Files Saved:", "Total Files Downloaded From Web Sites", nullptr, A, 8.25, true, kGreen, kNone, Opaque},

    {"Frame2", K::Frame, nullptr, 7080, 7080, 3720, 1215},
    {"Label1(4)", K::Label, "Frame2", 120, 165, 1800, 255, true, true, "From Web Site", "Downloaded From This Web Site", nullptr, L, 8.25, true, kGrey},
    {"Label1(0)", K::Label, "Frame2", 105, 150, 1800, 255, true, true, "From Web Site", "Downloaded From This Web Site", nullptr, L, 8.25, true, kBlue},
    {"txtFrom", K::Text, "Frame2", 120, 360, 3495, 285, true, true, "", "", nullptr, AN, 8.25, false, kNone, kNone, Locked},
    {"Label1(3)", K::Label, "Frame2", 120, 660, 1800, 255, true, true, "Save To Folder", "Saved To This Path On The Hard Drive", nullptr, L, 8.25, true, kGrey},
    {"Label1(1)", K::Label, "Frame2", 105, 645, 1800, 255, true, true, "Save To Folder", "Saved To This Path On The Hard Drive", nullptr, L, 8.25, true, kBlue},
    {"txtTo", K::Text, "Frame2", 120, 840, 3495, 285, true, true, "", "", nullptr, AN, 8.25, false, kNone, kNone, Locked},

    // Outside the visible area.
    {"cmdThumbnail", K::Button, nullptr, 11280, 360, 1095, 375, false, true, "Thumbnails", "", nullptr, T, 8.25, true, kNone, kButton},
    {"ProgressBar1", K::Progress, nullptr, 11160, 1080, 3015, 255},
};

// One row of the command menu. The name becomes the object name and, except for a submenu, the key
// in m_items. A null caption marks a submenu, whose title and contents buildMenus() supplies.
struct MenuDef {
    const char* name;
    const char* caption;   // "-" = separator
};

// The rows stand in menu order. A name that FRMDOWNLOAD_ITEMS also lists must be spelled the same
// in both places, or the member stays null after binding. The separators have names of their own,
// which no member is bound to; menuItem() still finds them.
const MenuDef kPopUp2[] = {
    {"mnuPlay", "Play"}, {"mnuPause", "Pause"}, {"mnuNext", "Next"}, {"mnuPrevious", "Back"},
    {"mnuCancel2", "Cancel Download"}, {"mnuPause2", "Pause Download"}, {"mnuDast", "-"},
    {"mnuPower", "Power Show"}, {"mnuDash4", "-"}, {"mnuOpenWith", nullptr},
    {"mnuView", "Open With IE"}, {"mnuOpenWithViewer", "Open With Viewer"}, {"mnuDash3", "-"},
    {"mnuWallpaper", "Set As Wallpaper"}, {"mnuCopy", "Copy To Clipboard"}, {"mnuD54", "-"},
    {"mnuSource", "Open Save To Folder"}, {"mnuFavorites", "Open Favorites Folder"},
    {"mnuD34", "-"}, {"mnuViewDL", "View Just Downloaded Show"}, {"mnud66", "-"},
    {"mnuViewFavorites", nullptr}, {"mnuViewFiles", "View Save To Folder Picture Show"},
    {"mnuViewMovies", "View Save To Folder Movie Show"}, {"mnuD52", "-"},
    {"mnuLog", "View Downloaded Sites Log"}, {"mnuNameFav", "Name Sorted Favorite Categories"},
    {"mnuDash2", "-"}, {"mnuLupeon", "Launch Lupeon"}, {"mnuMoviePlayer", "Launch Movie Viewer"},
    {"mnuViewer", "Launch Tarvek Viewer"}, {"mnuD89", "-"}, {"mnuOnTop2", "&Keep On Top"},
    {"mnuResizeForm", "Shrink Program Size"}, {"mnuDash5", "-"}, {"mnuHelp", "Help"},
    {"mnuCloseMenu", "Close Menu"}, {"mnuReturn", "Return To Search"},
};

// Finds a control's row by its name, or null when the table has none. The ten slots are made in
// code and have no row, and applyDesign() takes null to mean just that. Any other control put into
// m_controls without a row would be treated as a slot there, through an unchecked cast to
// ClickLabel.
const Def* designOf(const QString& name)
{
    for (const Def& d : kDesign)
        if (QLatin1String(d.name) == name)
            return &d;
    return nullptr;
}

} // namespace

// Qt passes a press that a child ignores on to its parent, where it would look like a press on the
// frame's own surface. connectHandlers() stops that by setting WA_NoMousePropagation on the
// children, so a child added to a frame later needs the attribute too.
void SurfaceFrame::mousePressEvent(QMouseEvent* e)
{
    emit surfacePressed(e->button());
    QFrame::mousePressEvent(e);
}

// Makes the widgets from the table, binds them to the members by name, then adds the slots,
// settles what lies in front of what, and makes the timers. It must run once, before buildMenus()
// and applyDesign(). Apart from the captions of check boxes and buttons, the rows' texts, places
// and visible states are not set here but by applyDesign(), which the constructor calls next.
void frmDownload::buildControls()
{
    // Among children of one parent the later one lies in front, so the order of the rows is the
    // stacking order. That is why a pressed look stands after its normal picture, and a new row
    // has to be put where its depth requires.
    for (const Def& d : kDesign) {
        // A frame's row must come before the rows of its children. If the name is not in
        // m_controls yet, value() gives null, and the control would become a window of its own
        // instead of a child.
        QWidget* parent = d.parent ? m_controls.value(QString::fromLatin1(d.parent)) : m_client;
        const QString name = QString::fromLatin1(d.name);
        QWidget* w = nullptr;
        switch (d.kind) {
        case K::Image: {
            // The artwork is loaded here once; applyDesign() does not restore it, so code that
            // swaps a picture has to put it back itself.
            auto* img = new ImageButton(parent, FormParts::artwork(QString::fromLatin1(d.pic)));
            img->setStretch(true);
            w = img;
            break;
        }
        case K::Label: {
            auto* lbl = new ClickLabel(parent);
            // Without the flag the label keeps Qt's default of no frame. The flag word can hold
            // several of these marks at once, so each is tested by its own bit.
            if (d.flags & Border)
                lbl->setFrameStyle(QFrame::Box | QFrame::Plain);
            // Height decides on wrapping: a label over 300 twips has room for a second line. The
            // new user notice with 495 wraps, a panel heading with 255 stays on one line. Image1
            // is 7455 high but carries Scaled, since it shows a picture and no text.
            lbl->setWordWrap(d.h > 300 && !(d.flags & Scaled));
            // Image1 is the one row with this flag: a picture put on it is stretched to the label,
            // whatever the picture's own size and proportions.
            lbl->setScaledContents(d.flags & Scaled);
            w = lbl;
            break;
        }
        case K::Text: {
            auto* e = new QLineEdit(parent);
            // A read-only box refuses typing, yet its text can still be selected and copied. The
            // delay box and the category name box are the two without this flag.
            e->setReadOnly(d.flags & Locked);
            if (d.flags & Centre)
                e->setAlignment(Qt::AlignCenter);
            // setMaxLength() would also cut text that code puts in, so "120" would become "12". A
            // property leaves such text whole and leaves the limit to whoever reads it.
            if (d.flags & MaxLen2)
                e->setProperty("typedLimit", 2); // typing only; text set by code may be longer
            w = e;
            break;
        }
        case K::Check: {
            auto* c = new QCheckBox(QString::fromUtf8(d.caption), parent);
            // Allows the partly checked state as a third value. By Qt's rules isChecked() is then
            // true for partly and for fully checked alike, so code that must tell them apart has
            // to ask checkState(). Qt's own click order becomes unchecked, partly checked,
            // checked.
            c->setTristate(true);
            w = c;
            break;
        }
        case K::List:
            w = new QListWidget(parent);
            break;
        case K::Frame: {
            auto* f = new SurfaceFrame(parent);
            f->setFrameStyle(QFrame::Box | QFrame::Sunken);
            w = f;
            break;
        }
        // A plain filled rectangle with no frame style. The lines come in pairs, grey at 345 and
        // white at 360, each 15 twips high, so they touch and look like a groove under the panel's
        // heading.
        case K::Line: {
            auto* f = new QFrame(parent);
            f->setAutoFillBackground(true);
            w = f;
            break;
        }
        case K::Button:
            // An ampersand in the caption marks the shortcut letter and stays part of text():
            // "&Pause" shows as Pause with Alt+P, and comparisons such as the one in runPaused()
            // must include it.
            w = new QPushButton(QString::fromUtf8(d.caption), parent);
            break;
        case K::Progress: {
            auto* p = new QProgressBar(parent);
            p->setTextVisible(false);
            p->setRange(0, 100);
            w = p;
            break;
        }
        // The row kinds are shared with other tables, so the switch has to name these two as well.
        // A debug build stops here; in a release build the row is skipped, and no null widget
        // reaches applyLook() below.
        case K::Tree:
        case K::Browser:
            Q_ASSERT_X(false, "buildControls", "the download window has no tree or browser");
            continue;
        }
        applyLook(w, d);
        // A line takes its colour from the row's text colour, put into the palette's Window role
        // because that is what the automatic background fill paints with. It follows applyLook()
        // so that this palette is the one that stays.
        if (d.kind == K::Line) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, bgr(d.fore));
            w->setPalette(pal);
        }
        w->setObjectName(name);
        // The names must differ: a second row with the same name would replace the first in the
        // map, and the first widget would still be on the window but out of reach of the members
        // and of applyDesign().
        m_controls.insert(name, w);
    }

// The cast gives null both for a missing row and for a row of another kind, without any message.
// The list a name stands in must therefore match the kind in its row and not the sound of the
// name: Image1 is a label and lblRenameFavorites_pressed is an image.
#define FRMDOWNLOAD_BIND(type, n) n = qobject_cast<type*>(m_controls.value(QStringLiteral(#n)));
#define FRMDOWNLOAD_BIND_IMAGE(n) FRMDOWNLOAD_BIND(ImageButton, n)
#define FRMDOWNLOAD_BIND_LABEL(n) FRMDOWNLOAD_BIND(ClickLabel, n)
#define FRMDOWNLOAD_BIND_TEXT(n) FRMDOWNLOAD_BIND(QLineEdit, n)
#define FRMDOWNLOAD_BIND_LIST(n) FRMDOWNLOAD_BIND(QListWidget, n)
#define FRMDOWNLOAD_BIND_CHECK(n) FRMDOWNLOAD_BIND(QCheckBox, n)
#define FRMDOWNLOAD_BIND_FRAME(n) FRMDOWNLOAD_BIND(SurfaceFrame, n)
#define FRMDOWNLOAD_BIND_LINE(n) FRMDOWNLOAD_BIND(QFrame, n)
#define FRMDOWNLOAD_BIND_BUTTON(n) FRMDOWNLOAD_BIND(QPushButton, n)
#define FRMDOWNLOAD_BIND_PROGRESS(n) FRMDOWNLOAD_BIND(QProgressBar, n)
    // Each list of the header is run through its binder here. A table row that no list names still
    // gets its widget, which can then be reached through control() alone, as with the Label1 rows
    // bound separately below.
    FRMDOWNLOAD_IMAGES(FRMDOWNLOAD_BIND_IMAGE)
    FRMDOWNLOAD_LABELS(FRMDOWNLOAD_BIND_LABEL)
    FRMDOWNLOAD_TEXTS(FRMDOWNLOAD_BIND_TEXT)
    FRMDOWNLOAD_LISTS(FRMDOWNLOAD_BIND_LIST)
    FRMDOWNLOAD_CHECKS(FRMDOWNLOAD_BIND_CHECK)
    FRMDOWNLOAD_FRAMES(FRMDOWNLOAD_BIND_FRAME)
    FRMDOWNLOAD_LINES(FRMDOWNLOAD_BIND_LINE)
    FRMDOWNLOAD_BUTTONS(FRMDOWNLOAD_BIND_BUTTON)
    FRMDOWNLOAD_PROGRESS(FRMDOWNLOAD_BIND_PROGRESS)
    for (int i : {0, 1, 3, 4})
        Label1[i] = qobject_cast<ClickLabel*>(m_controls.value(QStringLiteral("Label1(%1)").arg(i)));

    // The ten slots, in front of the favourites strip.
    for (int n = 1; n <= 10; ++n) {
        // The slots are children of the window itself and are made after all the table's controls,
        // so at this moment they lie in front of everything, the file-name line included. The
        // raise() calls further down correct that.
        auto* slot = new ClickLabel(QString::number(n), m_client);
        // The first slot's name has an underscore and the others have none: lblSlot_1, then
        // lblSlot2 up to lblSlot10. Code that looks a slot up through control() has to follow
        // this; the lblSlot array avoids the question.
        const QString name = n == 1 ? QStringLiteral("lblSlot_1") : QStringLiteral("lblSlot%1").arg(n);
        slot->setObjectName(name);
        slot->setFrameStyle(QFrame::Box | QFrame::Plain);
        slot->setAlignment(Qt::AlignCenter);
        slot->setFont(Fonts::make(QStringLiteral("Microsoft Sans Serif"), 9.75, true));
        QPalette pal = slot->palette();
        // This colour is not seen at first: it is painted while autoFillBackground is on, and
        // applyDesign() turns that off for each slot. Switching the fill on is what makes a slot
        // look lit.
        pal.setColor(QPalette::Window, bgr(kSlotGreen));
        slot->setPalette(pal);
        // The slots stand 480 twips apart and are 255 wide. Slot 1 starts at 1320, right of the
        // rename button that ends at 1200; slot 10 starts at 1320 + 480 * 9 = 5640 and ends at
        // 5895, left of the add button at 6120. The place is set here once, as applyDesign() does
        // not move slots.
        TwipsGeometry::place(slot, 1320 + 480 * (n - 1), 7680, 255, 375);
        slot->setToolTip(QStringLiteral("Add To Sorted Favorites #%1").arg(n));
        lblSlot[n] = slot;
        // Being in the map lets applyDesign() and control() reach the slot, though it has no row
        // in the table.
        m_controls.insert(name, slot);
    }
    // The file-name line and its twins lie in front of the slots' lower part, which runs onto
    // the line: each slot shows its number in the part above it.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdBack2, cmdPause2, cmdForward2, cmdPauseDownload2, cmdCancel2,
                                                      txtFileName, txtFileNameTrunk})
        w->raise();
    // A slot reaches down to 7680 + 375 = 8055 and the file-name line starts at 7920, so the lower
    // 135 twips are covered. The margin takes them out of the area the number is centred in, which
    // leaves the upper 240.
    for (int n = 1; n <= 10; ++n)
        lblSlot[n]->setContentsMargins(0, 0, 0, tw(7680 + 375 - 7920));
    // The label buttons and the slot strip lie in front of the picture frame.
    for (QWidget* w : {static_cast<QWidget*>(cmdSize), static_cast<QWidget*>(cmdSize2),
                       static_cast<QWidget*>(lblShrink), static_cast<QWidget*>(lblShrink2)})
        w->raise();
    // This notice ends at 7695, 15 twips below the top edge of the strip and the slots at 7680,
    // and at 6855 it reaches as far over the size bar on its right. Raised last among these, it
    // shows whole.
    lblInfo2->raise();
    // The run panel's link label and the show panel's last option lie over the top edge of
    // the controls panel below them; the files panel's last button and option over the top
    // edge of the show panel below it.
    Frame1->raise();
    // This frame ends at 1560 + 1695 = 3255 and the controls panel starts at 3120, so 135 twips
    // overlap; Frame1 ends at 3255 as well.
    Frame3->raise();
    // Must come after the raise of Frame3: this frame ends at 1680 and Frame3 starts at 1560, so
    // the upper one has to win the 120 twips they share.
    Frame4->raise();
    // Where they lie over it they hide its frame's top edge, which would cross their captions.
    Frame1->setAutoFillBackground(true);
    Frame3->setAutoFillBackground(true);
    Frame4->setAutoFillBackground(true);
    // The "Power Show" box lies in front of the delay box's arrows, which it covers while shown.
    txtPowershow->raise();
    // The list panel lies over the top edge of the address panel: the saved count at its foot
    // shows whole. The tip's header lies over the top edge of the tip's frame.
    Frame5->raise();
    // The header spans 3240 to 3495 and the tip's frame starts at 3360. The frame was made later,
    // so without this it would cover the lower half of the header.
    lblTipTop->raise();
    // The panel's help texts start right of the markers beside their lines, inside their border:
    // a frame's line follows the contents margins, so the border is drawn by a style sheet.
    for (QLabel* l : {static_cast<QLabel*>(lblInfoTips), static_cast<QLabel*>(lblEnterNameInfo),
                      static_cast<QLabel*>(lblViewShowInfo)}) {
        // The style sheet draws the border now; the frame style that the Border flag set would add
        // a second one.
        l->setFrameStyle(QFrame::NoFrame);
        // The text has to start at 1650, and the label at 1440, which makes 210 twips. The markers
        // end at 1500 + 135 = 1635, so a gap of 15 twips remains. One pixel is taken off because
        // the border lies outside the padding and already moves the text by that much. The padding
        // is worked out here once and is not renewed by applyDesign().
        l->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; padding-left: %3px; }")
                             .arg(bgr(kWhite).name(), bgr(kRed).name())
                             .arg(tw(1650 - 1440) - 1));
        // One set of three markers serves all three texts, which share the same place on the
        // panel.
        HelpMarkers::follow(l, {Shape1, Shape2, Shape3});
    }
    // The name box covers the prompt's label below its first line: the prompt is that one line,
    // from the label's top edge (a framed label's indent would push it down onto the box too).
    lblEnterNameInfo2->setWordWrap(false);
    // The label starts at 7080 and the name box at 7320, so the prompt has 240 twips of height
    // before the box covers it. Its 615 twips had switched wrapping on in the loop above, which is
    // why it is switched off again here.
    lblEnterNameInfo2->setIndent(0);

// The timers are no widgets and do not go into m_controls, so applyDesign() resets them through a
// macro of its own over the same list. The window is their parent and deletes them.
#define FRMDOWNLOAD_MAKE_TIMER(n, ms) \
    n = new FormTimer(this, ms, false); \
    n->setObjectName(QStringLiteral(#n));
    FRMDOWNLOAD_TIMERS(FRMDOWNLOAD_MAKE_TIMER)
}

// Builds the small menu with its single item and the command menu from kPopUp2, then binds the
// items to the members. It has to run before applyDesign() and connectHandlers(), which use those
// members without testing them. Both menus belong to the window and go with it.
void frmDownload::buildMenus()
{
    mnuPopupOnTop = new QMenu(QStringLiteral("PopupMenu"), this);
    // mnuOnTop2 in the command menu is the same command: both run mnuOnTop_Click, and
    // applyDesign() resets both captions, so a change to one text usually concerns the other.
    mnuOnTop = mnuPopupOnTop->addAction(QStringLiteral("&Keep On Top"));
    mnuOnTop->setObjectName(QStringLiteral("mnuOnTop"));
    m_items.insert(QStringLiteral("mnuOnTop"), mnuOnTop);

    mnuPopUp2 = new QMenu(QStringLiteral("PopUp2"), this);
    for (const MenuDef& m : kPopUp2) {
        const QString name = QString::fromLatin1(m.name);
        // Tested before the comparison with "-" below, so that a submenu's null caption goes no
        // further as a text.
        if (!m.caption) {
            // Only the name tells the two submenus apart: any null caption other than
            // mnuOpenWith's takes the favourites branch. A third submenu needs a branch of its
            // own, or it would get that title and replace mnuViewFavorites.
            QMenu* sub = mnuPopUp2->addMenu(name == QLatin1String("mnuOpenWith")
                                                ? QStringLiteral("Open With")
                                                : QStringLiteral("View Favorite Pictures / Movies Show"));
            sub->setObjectName(name);
            if (name == QLatin1String("mnuOpenWith")) {
                mnuOpenWith = sub;
                m_items.insert(QStringLiteral("mnuChoose"), sub->addAction(QStringLiteral("Choose Program")));
            } else {
                mnuViewFavorites = sub;
                m_items.insert(QStringLiteral("mnuFavGeneral"), sub->addAction(QStringLiteral("View General Favorites")));
                for (int n = 1; n <= 10; ++n) {
                    // The numbered items are kept in the array and not in m_items, so
                    // menuItem("mnuFav3") gives null while mnuFav[3] works. Entry 0 stays null:
                    // the general favourites have their own item, mnuFavGeneral.
                    mnuFav[n] = sub->addAction(QStringLiteral("View Sorted Favorites #%1").arg(n));
                    mnuFav[n]->setObjectName(QStringLiteral("mnuFav%1").arg(n));
                }
            }
            // A submenu is not entered in m_items; the members mnuOpenWith and mnuViewFavorites
            // are the way to it.
            continue;
        }
        // addSeparator() returns an action too, so a separator gets its name and its map entry
        // just as a command does and can be hidden by name.
        QAction* a = QLatin1String(m.caption) == QLatin1String("-") ? mnuPopUp2->addSeparator()
                                                                     : mnuPopUp2->addAction(QString::fromUtf8(m.caption));
        a->setObjectName(name);
        m_items.insert(name, a);
    }
    // Fetched ahead of the binding below because it is needed on the next line; the binding then
    // assigns the same pointer once more.
    mnuPower = m_items.value(QStringLiteral("mnuPower"));
    // For a checkable item Qt flips the check mark first and emits triggered() after that, so the
    // handler already sees the new state.
    mnuPower->setCheckable(true);
// A name in the list that neither the table nor the code above has put into m_items leaves its
// member null, and the first use of that member would fail. A new item therefore needs its list
// entry and its row together.
#define FRMDOWNLOAD_BIND_ITEM(n) n = m_items.value(QStringLiteral(#n));
    FRMDOWNLOAD_ITEMS(FRMDOWNLOAD_BIND_ITEM)
}

// Brings controls, changeable menu texts and timers back to their opening state, in the
// constructor and at each unload. It needs the controls, the menus and the timers to exist.
// Stacking order, artwork and fonts are left as they are, and so are the window's own width and
// place and its data members: a value that must start afresh has to be reset elsewhere.
void frmDownload::applyDesign()
{
    // The map has no fixed order, so resetting one control must not depend on another having been
    // reset before. Whatever builds on a finished reset stands after the loop.
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        QWidget* w = it.value();
        // Holds back the widget's own signals until the end of this round. Otherwise putting "5"
        // into the delay box or unchecking an option would run the change handlers as if the user
        // had done it, in the middle of a half-reset window.
        const QSignalBlocker block(w);
        const Def* d = designOf(it.key());
        if (!d) { // a slot
            auto* slot = static_cast<ClickLabel*>(w);
            // Turns a lit slot off. Number, font and place were set when it was made and are not
            // touched; its tip follows after the loop.
            slot->setAutoFillBackground(false);
            slot->show();
            continue;
        }
        const QString caption = QString::fromUtf8(d->caption);
        // This test has to come before the one for ClickLabel: an ImageButton is a ClickLabel too,
        // as its use with onLabel() in connectHandlers() shows. In the other order the branch
        // below would take the pictures away from all image buttons.
        if (qobject_cast<ImageButton*>(w)) {
            // a picture: nothing to reset but place and flags
        } else if (auto* lbl = qobject_cast<ClickLabel*>(w)) {
            // Lets go of the last picture shown on Image1, so the next opening does not start with
            // it.
            lbl->setPixmap(QPixmap());
            lbl->setText(caption);
            lbl->setAutoFillBackground(d->flags & Opaque);
            lbl->setAlignment((d->flags & Centre) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(caption);
            // setText() leaves the cursor at the end, which scrolls a long text to its tail; at 0
            // the box shows the beginning.
            e->setCursorPosition(0);
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->setCheckState(Qt::Unchecked);
        } else if (auto* lst = qobject_cast<QListWidget*>(w)) {
            lst->clear();
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            // This resets state as well as looks: with "&Pause" back on the button runPaused() is
            // false, and with "V" back on cmdPause showPlaying() is false.
            b->setText(caption);
        } else if (auto* p = qobject_cast<QProgressBar*>(w)) {
            // The range goes first because QProgressBar ignores a value outside its current range:
            // on a bar left at 1 to 20, setting 0 would have no effect.
            p->setRange(0, 100);
            p->setValue(0);
        }
        // From here on the steps apply to every control with a row. Frames and lines match none of
        // the branches above and get just these.
        w->setToolTip(QString::fromUtf8(d->tip));
        TwipsGeometry::place(w, d->l, d->t, d->w, d->h);
        w->setEnabled(d->enabled);
        // Sets the control's own flag, whether or not the window is visible: controls that are not
        // hidden here appear together with the window when it is shown.
        w->setHidden(!d->shown);
    }
    // The slots have no row to take a tip from, so the numbered text is written again here, in
    // place of any category name.
    for (int n = 1; n <= 10; ++n)
        lblSlot[n]->setToolTip(QStringLiteral("Add To Sorted Favorites #%1").arg(n));
    // Must follow the loop, which has just put the raw captions back, with their sentences held
    // apart by runs of spaces.
    for (QLabel* l : {static_cast<QLabel*>(lblInfoTips), static_cast<QLabel*>(lblEnterNameInfo),
                      static_cast<QLabel*>(lblViewShowInfo)})
        l->setText(HelpMarkers::sentencesOnLines(l->text()));
    // Both rows have an empty caption, so the text comes after the loop. The two labels are one
    // heading: the grey one lies 10 twips left of and 10 below the white one and forms its shadow,
    // so they need the same text.
    lblTarvek->setText(productCaption());
    lblTarvek1->setText(productCaption());
    // setChecked() emits toggled() and not triggered(), and the handler is connected to
    // triggered(), so clearing the mark does not start a show.
    mnuPower->setChecked(false);
    // Menu items are not in m_controls, so the loop does not reach them. Each caption that changes
    // while the window is in use has to be put back by hand here; a new changing caption needs its
    // own line.
    mnuPause2->setText(QStringLiteral("Pause Download"));
    mnuOnTop->setText(QStringLiteral("&Keep On Top"));
    mnuOnTop2->setText(QStringLiteral("&Keep On Top"));
    mnuResizeForm->setText(QStringLiteral("Shrink Program Size"));
    for (int n = 1; n <= 10; ++n)
        mnuFav[n]->setText(QStringLiteral("View Sorted Favorites #%1").arg(n));
    // The window itself has no entry in m_controls, so its tip is cleared separately.
    setToolTip(QString());
    Frame5->setToolTip(QString());
// Each timer is stopped before its interval goes back to the one in the list, for instance 30000
// for timerShow, so no tick of the old run reaches a window that has been reset. Opening the
// window has to start the timers it needs.
#define FRMDOWNLOAD_RESET_TIMER(n, ms) \
    n->setEnabled(false); \
    n->setInterval(ms);
    FRMDOWNLOAD_TIMERS(FRMDOWNLOAD_RESET_TIMER)
}
