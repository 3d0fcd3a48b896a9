#pragma once
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"
#include "platform/LoadEnd.h"
#include "platform/MainWindow.h"

#include <QHash>
#include <QIcon>
#include <QVariant>
#include <array>
#include <cstdint>

class BrowserView;
struct PageSnapshot;
struct ScanResult;
class QAction;
class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Controls of the main window by kind; each list declares the members and binds them to
// the widgets the design table makes.
#define FRMSKIN2_IMAGES(X) \
    X(imgRedLightOn22) X(imgGreenOn22) X(imgRedLightOn2) X(imgGreenOn2) X(imgRedOff3) \
    X(imgGreenOn3) X(imgRedOff4) X(imgGreenOn4) X(imgDownButton) X(Image5) X(Image1) \
    X(imgNew) X(imgStop) X(Image19) X(Image15) X(cmdQ) X(cmdQ_pressed) X(imgLoad) \
    X(imgTarvekPressed) X(imgNotFound) X(imgOneFound) X(Image2) X(Image3) X(imgClose2) \
    X(imgQ_disabled) X(imgLoadQ) X(imgLoadQ_Pressed) X(imgClear) X(imgClear_Pressed) \
    X(imgRemove) X(imgRemove_Pressed) X(imgLog) X(imgLog_Pressed) X(imgOpenQ2) \
    X(imgOpenQ2_pressed) X(imgClear2) X(imgClear2_Pressed) X(Image11) X(Image10) X(Image23) \
    X(Image16) X(Image20) X(Image24) X(imgRefresh) X(Image21) X(Image26) X(Image12) \
    X(Image17) X(Image27) X(imgClose) X(Image22) X(Image25) X(imgIE) X(imgIE_pressed) \
    X(imgGo) X(imgGO_pressed) X(imgPicViewer) X(imgLupeon) X(Image18) X(Image8) X(Image9) \
    X(Image7) X(imgOpenQ) X(imgOpenQ_Pressed) X(imgBrowser) X(imgBrowser_Pressed)

#define FRMSKIN2_LABELS(X) \
    X(Label8) X(Label2) X(Label9) X(lblOverwrite) X(Label11) X(Label10) X(lblSaveJunkTop) \
    X(lblSaveJunk) X(lblImagesFound) X(Label6) X(lblSearching) X(lblFrame2) X(lblJunkFound) \
    X(lblImagesFound2) X(lblMoviesFound) X(lblFrameQ) X(lblError) X(lblSites) \
    X(lblErrorText) X(lblFiles) X(lblframelstwindows3) X(lblSites2) X(lblBrowser) X(lblURL)

#define FRMSKIN2_TEXTS(X) \
    X(txtUrl) X(txtImagesFound) X(txtToFolder) X(txtJunkFound) X(txtImagesFound2) \
    X(txtMoviesFound) X(txtAddress) X(txtDuration)

#define FRMSKIN2_CHECKS(X) \
    X(chkJunkFound) X(chkImagesFound2) X(chkMoviesFound) X(chkAutoTarvek) X(chkOverwrite) \
    X(chkOnTop) X(chkSlideshow) X(chkLoop)

#define FRMSKIN2_LISTS(X) X(lstQ) X(lstWindows3) X(lstFilesQ) X(lstFoundFiles)
#define FRMSKIN2_FRAMES(X) X(Frame2) X(frameQ) X(framelstwindows3) X(Frame1)
#define FRMSKIN2_LINES(X) X(Line1) X(Line2) X(Line3) X(Line5)
#define FRMSKIN2_BUTTONS(X) X(cmdLoad) X(cmdHI) X(cmdHI2) X(cmdHI3)

#define FRMSKIN2_MENUS(X) \
    X(mnuFile) X(mnuView) X(mnuOptions) X(mnuHelp) X(mnuViewFavoritePictures) \
    X(mnuLabelColor) X(mnuSkins) X(mnuPopup) X(mnuPopup2) X(mnuPopup3) X(mnuPopup4)

#define FRMSKIN2_ITEMS(X) \
    X(mnuSearch) X(mnuAddQueList) X(mnuTarvek) X(mnuTarvekQue) X(mnuToFolder) \
    X(mnuToFavoritesFolder) X(mnuOpenFolder) X(mnuFavoritesFolder) X(mnuQueList) \
    X(mnuOpenFiles) X(mnuOpenWebSites) X(mnuExit) \
    X(mnuLupeon) X(mnuMovie) X(mnuViewer) X(mnuWebBrowser) X(mnuD6) X(mnuIE) \
    X(mnuFavGeneral) X(mnuViewDownloadedFiles) X(mnuViewDownloadedMovies) X(mnuViewLogFile) \
    X(mnuSize) \
    X(mnuKeepOnTop) X(mnuAutoTarvek) X(mnuAutoRename) X(mnuWebShow) X(mnuLoop) \
    X(mnuSaveJunkGraphics) X(mnuSaveImages) X(mnuSaveMovies) X(mnuSaveJunk) \
    X(mnuIEProcessor) X(mnuIELPDisable) X(mnuScriptErrors) X(mnuIgnore) X(mnuSaveLog) \
    X(mnuViewLights) X(mnuBlack) X(mnuBlue) X(mnuGreen) X(mnuRed) X(mnuSkin1) X(mnuSkin2) \
    X(mnuAbout) X(mnuTips) X(mnuAssistant) X(mnuHelpFile) X(mnuOnline) \
    X(mnuClear) X(mnuClose) \
    X(mnuSearch2) X(mnuAddQue2) X(mnuTarvek2) X(mnuTarvekQ) X(mnuUp) X(mnuDown) \
    X(mnuRemove2) X(mnuClear2) X(mnuFoundPictures) X(mnuClose2) \
    X(mnuSearch3) X(mnuAddQue3) X(mnuTarvek3) X(mnuQ) X(mnuClose3) \
    X(mnuStop4)

// The main window: top bar, pane area, browser pane, the off-window column of option
// holders and tool images, menus and the members the program's parts share. Its size and
// place are kept in twips (outer size, as the system gives it); the window on screen
// follows them.
class frmSkin2 : public MainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSkin2)
public:
    static frmSkin2& instance();
    static bool exists();
    // Drops the instance (tests; the program ends instead).
    static void release();

    // ---- The form's logical geometry, in twips ----------------------------------------
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    void setWidth(int twips);
    void setHeight(int twips);
    void moveTo(int left, int top);
    // Outer size less the window frame: client width = Width - kFrameWidth, client height
    // (menu bar excluded) = Height - kFrameHeight.
    static constexpr int kFrameWidth = 90;
    static constexpr int kFrameHeight = 750;
    static constexpr int kFullWidth = 10545;

    // The control of a name ("Label1(0)" for array members), nullptr when none.
    QWidget* control(const QString& name) const;
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QStringList controlNames() const;

    // ---- Controls -----------------------------------------------------------------------
#define FRMSKIN2_DECLARE_IMAGE(n) ImageButton* n = nullptr;
#define FRMSKIN2_DECLARE_LABEL(n) ClickLabel* n = nullptr;
#define FRMSKIN2_DECLARE_TEXT(n) QLineEdit* n = nullptr;
#define FRMSKIN2_DECLARE_CHECK(n) QCheckBox* n = nullptr;
#define FRMSKIN2_DECLARE_LIST(n) QListWidget* n = nullptr;
#define FRMSKIN2_DECLARE_FRAME(n) QFrame* n = nullptr;
#define FRMSKIN2_DECLARE_BUTTON(n) QPushButton* n = nullptr;
#define FRMSKIN2_DECLARE_MENU(n) QMenu* n = nullptr;
#define FRMSKIN2_DECLARE_ITEM(n) QAction* n = nullptr;
    FRMSKIN2_IMAGES(FRMSKIN2_DECLARE_IMAGE)
    FRMSKIN2_LABELS(FRMSKIN2_DECLARE_LABEL)
    FRMSKIN2_TEXTS(FRMSKIN2_DECLARE_TEXT)
    FRMSKIN2_CHECKS(FRMSKIN2_DECLARE_CHECK)
    FRMSKIN2_LISTS(FRMSKIN2_DECLARE_LIST)
    FRMSKIN2_FRAMES(FRMSKIN2_DECLARE_FRAME)
    FRMSKIN2_LINES(FRMSKIN2_DECLARE_FRAME)
    FRMSKIN2_BUTTONS(FRMSKIN2_DECLARE_BUTTON)
    FRMSKIN2_MENUS(FRMSKIN2_DECLARE_MENU)
    FRMSKIN2_ITEMS(FRMSKIN2_DECLARE_ITEM)

    // Label1 is a control array: indexes 0, 1, 4, 5 (top bar) and 2 (browser pane).
    std::array<ClickLabel*, 6> Label1{};
    // mnuFav(1) to mnuFav(10) of the favourites submenu; index 0 unused.
    std::array<QAction*, 11> mnuFav{};
    QTreeWidget* trv = nullptr;
    QProgressBar* pbDownload1 = nullptr;
    BrowserView* web = nullptr;
    FormTimer* timerLF = nullptr;
    FormTimer* Timer1 = nullptr;
    FormTimer* timerCheckSearch = nullptr;
    // Image list of the tree's nodes, keyed "File", "File2" and "lt".
    QHash<QString, QIcon> il;

    // ---- Public variables (Boolean members: true/false for -1/0) --------------------------
    // View and layout
    int16_t indPosition = 0;
    int16_t varFormHeight = 0;
    bool indRD = false;
    bool indR = false;
    bool indFQ = false;
    // Start-up and options
    int16_t indFirstLoad = 0;
    int16_t indTipsRunning = 0;
    int16_t indTips = 0;
    int16_t indOnTop = 0;
    int16_t indViewLights = 0;
    bool indScript = false;
    int16_t indIELP = 0;
    int16_t indSaveLog = 0;
    bool varKeepProcessing = false;
    QString strDurationText;
    int16_t indLength = 0;
    // Search and hand-off
    bool flag = false;
    int16_t indFoundFiles = 0;
    int16_t indCancel = 0;
    int16_t indURLClicked = 0;
    int16_t varT1 = 0;
    QVariant Hn;
    int16_t indHighNumFound = 0;
    int16_t indFileFound = 0;
    int16_t indNF = 0;
    int16_t indLettersOK = 0;
    QString indLetter;
    int16_t varIncNumber = 0;   // run number the hand-off counts up (download window)
    int16_t indLoadError = 0;   // download errors of the last run (download window)
    // Site queue and browser
    QString strQ;
    bool indQclick = false;
    bool indQ = false;
    bool indQLoad = false;
    int16_t varP = 0;
    bool indQNT = false;
    bool indQequals = false;
    int16_t indAddressClicked = 0;

    // ---- Life cycle ----------------------------------------------------------------------
    void Form_Load();
    void timerLF_Timer();
    void Form_LostFocus();
    void Form_QueryUnload(bool& cancel, int unloadMode = 0);
    void Form_Unload();
    void Image7_Click();
    void mnuExit_Click();
    bool loaded() const { return m_loaded; }

    // ---- View cycle and sizes ----------------------------------------------------------
    void Image2_Click();
    void subCheckSize();
    void subCheckWebSize();
    void subCloseOpen();
    void subImgQ();
    void imgClose2_Click();
    // Forwarders, the View menu and the pane switches.
    void imgBrowser_Click();
    void imgClose_Click();
    void mnuClose2_Click();
    void mnuClose3_Click();
    void mnuQ_Click();
    void mnuFoundPictures_Click();
    void mnuView_Click();
    void mnuSize_Click();
    void mnuWebBrowser_Click();
    void imgOpenQ2_Click();
    void imgOpenQ_Click();
    void mnuQueList_Click();
    void mnuOpenFiles_Click();

    // ---- Options -------------------------------------------------------------------------
    void chkOverwrite_Click();
    void chkSlideshow_Click();
    void chkLoop_Click();
    void chkOnTop_Click();
    void txtDuration_Change();
    void mnuAutoRename_Click();
    void Label9_Click();
    void Form_DblClick();
    void mnuWebShow_Click();
    void mnuLoop_Click();
    void mnuKeepOnTop_Click();
    void mnuIgnore_Click();
    void mnuScriptErrors_Click();
    void mnuSaveLog_Click();
    void txtDuration_Click();
    // keyAscii is the typed character; set to 0 the key does not reach the box.
    void txtDuration_KeyPress(int16_t& keyAscii);
    void mnuSkin1_Click();
    void mnuSkin2_Click();
    void mnuFile_Click();

    // ---- Label colours and lights ---------------------------------------------------------
    void mnuBlack_Click();
    void mnuBlue_Click();
    void mnuGreen_Click();
    void mnuRed_Click();
    void subCaptionsBlack();
    void subColorFilesCaption();
    void subColorQueCaption();
    void subColorSitesCaption();
    void subColorBrowserCaption();
    void mnuViewLights_Click();
    void subApplyLightsAtLoad();

    // ---- Find types and Auto Tarvek -------------------------------------------------------
    void chkAutoTarvek_Click();
    void subLoadFindTypes();
    void subCheckFindAll();
    void subColorFindLabels();
    void mnuSaveJunkGraphics_Click();
    void mnuSaveImages_Click();
    void mnuSaveMovies_Click();
    void mnuSaveJunk_Click();
    void chkJunkFound_Click();
    void chkImagesFound2_Click();
    void chkMoviesFound_Click();
    void lblImagesFound_Click();
    void mnuAutoTarvek_Click();

    // ---- Page search, scan, stop, hand-off and reset --------------------------------------
    void Image1_Click();
    void subClearFoundFiles();
    void txtUrl_Change();
    void txtUrl_Click();
    void txtUrl_KeyPress(int16_t& KeyAscii);
    void mnuSearch_Click();
    void mnuSearch2_Click();
    void mnuSearch3_Click();
    void Timer1_Timer();
    void timerCheckSearch_Timer();
    // `byPage`: the page on show started the navigation on its own (its refresh, a script).
    void web_BeforeNavigate2(const QString& url, bool mainFrame, bool byPage = false);
    void web_DocumentComplete(const QString& url);
    void web_NavigateError(const QString& url, int status, LoadEnd end);
    void imgStop_Click();
    void cmdLoad_Click();
    void imgLoad_Click();
    void mnuTarvek_Click();
    void mnuTarvek2_Click();
    void mnuTarvek3_Click();
    void imgNew_Click();
    void imgNotFound_Click();
    void imgOneFound_Click();
    // Button: 1 left, 2 right, 4 middle.
    void trv_MouseDown(int Button, int Shift, int x, int y);
    void trv_NodeClick(QTreeWidgetItem* Node);
    // Data of a found-files tree node shown shortened: its full text.
    static constexpr int kNodeFullTextRole = Qt::UserRole + 3;
    void mnuStop4_Click();
    // The link file download.txt in the data folder.
    static QString linkFilePath();
    // Fills the found-files tree, the download list and the counters from a scan.
    void showScanResult(const ScanResult& r);

    // ---- Companion hand-over and command menus --------------------------------------------
    void subUpdateMenu();
    void Image19_Click();
    void Image8_Click();
    void Image9_Click();
    void mnuHelpFile_Click();
    void mnuTips_Click();
    // Folder probes: DrivePath gets its trailing "/"; the patterns are wildcards, matched
    // ignoring case, plain files of the folder only. The movie probe rewrites mplayer.txt
    // (header "Favorites N:" while varFavoritesNumber is set) and returns false when it could
    // not; indMoviesFound is then 0.
    void FilesPictureSearch(QString& DrivePath, const QStringList& patterns);
    bool FilesMovieSearch(QString& DrivePath, const QStringList& patterns);
    void imgPicViewer_Click();
    void imgLupeon_Click();
    void mnuAssistant_Click();
    void mnuMovie_Click();
    void mnuViewDownloadedFiles_Click();
    void mnuViewDownloadedMovies_Click();
    // mnuFav(1) to mnuFav(10): the category show of n.
    void mnuFav_Click(int n);
    void mnuFavGeneral_Click();
    void mnuFavoritesFolder_Click();
    void mnuToFavoritesFolder_Click();
    void txtToFolder_Click();
    void txtToFolder_Change();
    void Image18_Click();
    void imgLog_Click();
    void mnuOnline_Click();

    // The launch-error text of the assistant.
    static QString assistantLaunchError();

    // ---- Web page locator switches ------------------------------------------------------
    void Label11_Click();
    void mnuIE_Click();
    void mnuIEProcessor_Click();
    void mnuIELPDisable_Click();

    // ---- Embedded browser and address box -----------------------------------------------
    void Image11_Click();
    void Image16_Click();
    void imgRefresh_Click();
    void Image12_Click();
    void imgGo_Click();
    void txtAddress_KeyPress(int16_t KeyAscii);
    void txtAddress_Click();
    void txtAddress_Change();
    void imgIE_Click();
    void lblError_Click();

    // ---- Located-sites pane -------------------------------------------------------------
    void imgDownButton_Click();
    void mnuClose_Click();
    void mnuOpenWebSites_Click();
    void imgClear2_Click();
    void mnuClear_Click();
    void lstWindows3_Click();
    void lstWindows3_DblClick();
    void lstWindows3_MouseDown(Qt::MouseButton Button);

    // ---- Site queue ---------------------------------------------------------------------
    void cmdQ_Click();
    void mnuAddQueList_Click();
    void lstQ_Click();
    void lstQ_MouseDown(Qt::MouseButton Button);
    void imgLoadQ_Click();
    void imgLoadQ_Pressed_Click();
    void imgQ_disabled_Click();
    void imgClear_Click();
    void imgRemove_Click();
    void mnuUp_Click();
    void mnuDown_Click();
    // varP and the totals from the queue lists.
    void subShowQueueTotals();
    // The empty queue's state: lists, counts, run items, link file.
    void subQueueEmptied();
    // A queue run without download errors has ended at entry `reached` of its list (the list's
    // size when it walked all of it): the sites fetched leave the queue, the others stay with
    // their link lines.
    void subQueueRunEnded(int reached);
    void moveQueueEntry(int step);

signals:
    // The unload ran (tests and the start-up watch it).
    void unloaded();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    friend class frmSkin2Probe;
    frmSkin2();
    ~frmSkin2() override;
    void buildControls();
    void buildMenus();
    void connectHandlers();
    // The browser, locator and queue handlers' connections (main/browser).
    void connectBrowserHandlers();
    void applyWindowSize();
    void setLabelColor(int code);
    int workOutPosition() const;
    void colorPaneCaptions(const QColor& c);

    QWidget* m_client = nullptr;
    QHash<QString, QWidget*> m_controls;
    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_menus;
    int m_width = 10470;
    int m_height = 8220;
    int m_left = 150;
    int m_top = 765;
    bool m_loaded = false;
    bool m_unloading = false;

    // ---- Private members shared by several parts ----------------------------------------
    int16_t indUnloading = 0;
    int16_t indLabelColor = 0;
    int16_t indFindJunk = 0;
    int16_t indFindFullSize = 0;
    int16_t indFindMovies = 0;
    int16_t indPrevFindJunk = 0;
    int16_t indPrevFindFullSize = 0;
    int16_t indPrevFindMovies = 0;
    int16_t indFindAll = 0;
    int16_t indFindOptionsBusy = 0;
    int16_t indFindAllMsgShown = 0;
    int16_t indAutoTarvekMsgShown = 0;
    int16_t indOneFoundMsgShown = 0;
    int16_t indNoneFoundMsgShown = 0;
    int16_t indNoTimeOutQuestion = 0;
    int16_t indQMoving = 0;
    int16_t indQLogged = 0;
    QString strLogFile;
    int32_t varJunkFound = 0;
    int32_t varThumbsFound = 0;
    int32_t varMoviesFound = 0;
    // Of the browser and queue's own handlers.
    int16_t indCS = 0;
    int16_t indQLogging = 0;
    int16_t indQChecking = 0;
    int16_t varQIndex = 0;

    // ---- Page search and scan ------------------------------------------------------------
    void connectScanHandlers();
    void requestScan(bool afterStop);
    void scanDocument(const PageSnapshot& page, bool afterStop);
    // The search ends with the "Web Search Error" box saying `why`, and is idle again.
    void searchFailed(const QString& why);
    void subScanAfterStop();
    void endOfSearch(bool afterStop);
    void closingStep();
    void addressFollowUp();
    void stopLocator();
    void readFindTypesForScan();
    void switchFindType(int type);
    int16_t* findTypeMember(int type);
    bool allFindTypesChecked() const;
    // Data of a found-files tree node: its 1-based index and its key.
    static constexpr int kNodeIndexRole = Qt::UserRole + 1;
    static constexpr int kNodeKeyRole = Qt::UserRole + 2;
    int16_t indPictureInList = 0;
    int16_t indMovieInList = 0;
    int16_t varPicturesListed = 0;
    int16_t varMoviesListed = 0;
    int16_t varSearchTicks = 0;
    int16_t indTimeOutDue = 0;
    // Counts the main frame's navigations, and of them those the page did not start by itself:
    // a snapshot asked for before the latest one may belong to a page that is gone.
    uint64_t m_navigations = 0;
    uint64_t m_openedNavigations = 0;
    // Counts search starts and resets: a snapshot asked for by an earlier search, or before
    // a reset, is not scanned.
    uint64_t m_searches = 0;
    // A completed page is awaited: set by a search start and by every page the user opens (in
    // the browser pane, from the queue, by a link); cleared when a page is taken, and by the stop.
    // So a search ends once: a page that reloads itself, or that the engine reports complete
    // once more, starts nothing.
    bool m_pageAwaited = false;
    // Of the hand-over commands: results of the last folder probes and the movie list's
    // header number for the next movie probe (0 = none).
    int16_t indPicturesFound = 0;
    int16_t indMoviesFound = 0;
    int16_t varFavoritesNumber = 0;
    void connectHandover();
    // The favourites show of a folder: pictures to the viewer under the code, movies to the
    // player under the header number.
    void favoritesShow(const QString& folder, const QString& codeKey, const QString& code, int number);
};
