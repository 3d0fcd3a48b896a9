#pragma once
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"

#include <QFrame>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class PictureLoader;
class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPixmap;
class QProgressBar;
class QPushButton;

// A frame that reports a press on its own surface (not on a control inside it).
class SurfaceFrame : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SurfaceFrame)
public:
    explicit SurfaceFrame(QWidget* parent = nullptr) : QFrame(parent) {}
signals:
    void surfacePressed(Qt::MouseButton button);
protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// Controls of the download window by kind (the design table in frmDownload_Design.cpp
// makes them; these lists declare and bind them).
#define FRMDOWNLOAD_IMAGES(X) \
    X(Image7) X(Image11) X(Image12) X(Image14) X(Image10) X(Image3) X(Image6) X(Image8) \
    X(Image2) X(Picture1) X(Image15) X(Image16) X(imgLupeon2) X(imgLupeon2_pressed) \
    X(imgSetWallpaper) X(imgSetWallpaper_pressed) X(imgLog) X(imgLog_Pressed) \
    X(imgViewFavorites2) X(imgViewFavorites2_pressed) X(imgViewFav2) X(imgViewFav2_Pressed) \
    X(imgFavoritesFolder2) X(imgFavorites_Folder2_pressed) X(imgRenameFavorites) \
    X(lblRenameFavorites_pressed) X(imgFavorites2) X(imgFavorites2_pressed) \
    X(imgFavoritesFolder3) X(imgFavoritesFolder3_pressed) X(imgRenameClick) \
    X(imgRenameClick_pressed) X(imgDownloading) X(imgDownload) X(imgDownloadPaused) \
    X(imgDownloadStopped) X(imgFinished) X(imgShow) X(imgShowDone) X(ImageErrorTrap2) \
    X(Image18) X(Image4) X(imgFavoritesFolder) X(imgFavoritesFolder_pressed) X(imgViewImage) \
    X(imgViewImage_pressed) X(imgPowerShow) X(Image5) X(btnUp) X(btnUp_Pressed) X(btnDown) \
    X(btnDown_Pressed) X(img_ViewGeneralFavorites) X(img_ViewGeneralFavorites_pressed) \
    X(img_ViewFavorites) X(img_ViewFavorites_pressed) X(imgFavorites) X(imgFavorites_pressed) \
    X(imgPicViewer) X(imgPicViewer_Pressed) X(imgView) X(imgView_pressed) X(imgMovie) \
    X(imgMovie_pressed) X(imgViewFavorites3) X(imgViewFavorites3_pressed) X(imgLupeon) \
    X(imgLupeon_Pressed) X(Image9) X(Image13) X(imgErrorTrap)

#define FRMDOWNLOAD_LABELS(X) \
    X(Image1) X(cmdSize) X(cmdSize2) X(lblNewUserNotice) X(lblTipTop) X(lblTipClick) \
    X(lblTipText) X(lblMovie) X(lblShrink2) X(lblShrink) X(lblInfo2) X(lblEnterNameBackground) \
    X(lblEnterName) X(lblViewShow) X(lbluserTips) X(lblInfoTips) X(lblEnterNameInfo) \
    X(lblViewShowInfo) X(lblEnterNameInfo2) X(lblTarvek) X(lblTarvek1) X(Label12) X(Label5) \
    X(lblTotalImages) X(lblProcessed) X(Label11) X(Label3) X(lblTimer) X(lblSec) X(Label10) \
    X(Label4) X(lblInfo) X(Label9) X(Label2) X(Label7) X(lblError) X(lblCount) X(Shape1) \
    X(Shape2) X(Shape3)

#define FRMDOWNLOAD_TEXTS(X) \
    X(txtFileName) X(txtFileNameTrunk) X(txtEnterName) X(txtTotalImages) X(txtDownloadCount) \
    X(txtDuration) X(txtPowershow) X(txtFrom) X(txtTo)

#define FRMDOWNLOAD_LISTS(X) X(lstFoundFiles) X(lstDownloaded2) X(lstDownloaded)
#define FRMDOWNLOAD_CHECKS(X) X(chkErrors) X(chkSlideshow) X(chkLoop) X(chkKeepOnTop)
#define FRMDOWNLOAD_FRAMES(X) X(Frame1) X(Frame4) X(Frame3) X(Frame6) X(Frame5) X(Frame2)
#define FRMDOWNLOAD_LINES(X) X(Line1) X(Line2) X(Line3) X(Line4) X(Line5) X(Line6)
#define FRMDOWNLOAD_BUTTONS(X) \
    X(cmdBack2) X(cmdPause2) X(cmdForward2) X(cmdPauseDownload2) X(cmdCancel2) \
    X(cmdCancelRename) X(cmdCancel) X(cmdExit) X(cmdPauseDownload) X(cmdDownload) X(cmdBack) \
    X(cmdPause) X(cmdForward) X(cmdThumbnail)
#define FRMDOWNLOAD_PROGRESS(X) X(pbDownload2) X(ProgressBar1)
#define FRMDOWNLOAD_TIMERS(X) \
    X(timerLoad, 1) X(timerEndStart, 3000) X(Timer2, 500) X(timerShow, 30000) \
    X(timerFirstPic, 1000) X(timerLblMovie, 1800) X(timerOperation, 3000) \
    X(timerFlasher, 200) X(timerBackstyle, 800)
#define FRMDOWNLOAD_ITEMS(X) \
    X(mnuOnTop) X(mnuPlay) X(mnuPause) X(mnuNext) X(mnuPrevious) X(mnuCancel2) X(mnuPause2) \
    X(mnuPower) X(mnuChoose) X(mnuView) X(mnuOpenWithViewer) X(mnuWallpaper) X(mnuCopy) \
    X(mnuSource) X(mnuFavorites) X(mnuViewDL) X(mnuFavGeneral) X(mnuViewFiles) \
    X(mnuViewMovies) X(mnuLog) X(mnuNameFav) X(mnuLupeon) X(mnuMoviePlayer) X(mnuViewer) \
    X(mnuOnTop2) X(mnuResizeForm) X(mnuHelp) X(mnuCloseMenu) X(mnuReturn)

// The download window: takes the found files from the main window, saves them one after
// another through the download step, shows each saved picture, plays the saved pictures as
// a show, and hands the options back to the main window when it closes.
//
// Life cycle: instance() creates the window on first use. unload() runs Form_Unload, hides
// the window and puts every control back to its design state; the members stay. release()
// drops the instance: the next instance() is a new window with fresh members. The object is
// deleted only when no handler of it is on the stack (a run, a show, a wait); a handler that
// waited re-tests loaded() and stops when the window went away meanwhile.
class frmDownload : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDownload)
public:
    static frmDownload& instance();
    static bool exists();
    static void release();

    // Keeps the window alive while a handler of it runs (a run, a wait, a pause).
    class Busy {
    public:
        explicit Busy(frmDownload& w);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    private:
        frmDownload& m_w;
    };

    // False once the window is unloaded or released, and once the program is ending: a run, a
    // wait or a pause of the window that re-tests it stops there.
    bool loaded() const;
    // Unloads (runs Form_Unload) and puts the controls back to their design state.
    void unload();
    // Width in twips (full 10890, small 7170), and place.
    int Width() const { return m_width; }
    void setWidth(int twips);
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    void moveTo(int left, int top);
    static constexpr int kFullWidth = 10890;
    static constexpr int kSmallWidth = 7170;
    static constexpr int kDesignHeight = 8325;

    QWidget* control(const QString& name) const;
    QAction* menuItem(const QString& name) const;
    QMenu* mnuPopupOnTop = nullptr;
    QMenu* mnuPopUp2 = nullptr;
    QMenu* mnuOpenWith = nullptr;
    QMenu* mnuViewFavorites = nullptr;
    std::array<QAction*, 11> mnuFav{}; // 1..10

    // ---- Controls -------------------------------------------------------------------------
#define FRMDOWNLOAD_DECLARE(type, n) type* n = nullptr;
#define FRMDOWNLOAD_DECLARE_IMAGE(n) FRMDOWNLOAD_DECLARE(ImageButton, n)
#define FRMDOWNLOAD_DECLARE_LABEL(n) FRMDOWNLOAD_DECLARE(ClickLabel, n)
#define FRMDOWNLOAD_DECLARE_TEXT(n) FRMDOWNLOAD_DECLARE(QLineEdit, n)
#define FRMDOWNLOAD_DECLARE_LIST(n) FRMDOWNLOAD_DECLARE(QListWidget, n)
#define FRMDOWNLOAD_DECLARE_CHECK(n) FRMDOWNLOAD_DECLARE(QCheckBox, n)
#define FRMDOWNLOAD_DECLARE_FRAME(n) FRMDOWNLOAD_DECLARE(SurfaceFrame, n)
#define FRMDOWNLOAD_DECLARE_LINE(n) FRMDOWNLOAD_DECLARE(QFrame, n)
#define FRMDOWNLOAD_DECLARE_BUTTON(n) FRMDOWNLOAD_DECLARE(QPushButton, n)
#define FRMDOWNLOAD_DECLARE_PROGRESS(n) FRMDOWNLOAD_DECLARE(QProgressBar, n)
#define FRMDOWNLOAD_DECLARE_TIMER(n, ms) FRMDOWNLOAD_DECLARE(FormTimer, n)
#define FRMDOWNLOAD_DECLARE_ITEM(n) FRMDOWNLOAD_DECLARE(QAction, n)
    FRMDOWNLOAD_IMAGES(FRMDOWNLOAD_DECLARE_IMAGE)
    FRMDOWNLOAD_LABELS(FRMDOWNLOAD_DECLARE_LABEL)
    FRMDOWNLOAD_TEXTS(FRMDOWNLOAD_DECLARE_TEXT)
    FRMDOWNLOAD_LISTS(FRMDOWNLOAD_DECLARE_LIST)
    FRMDOWNLOAD_CHECKS(FRMDOWNLOAD_DECLARE_CHECK)
    FRMDOWNLOAD_FRAMES(FRMDOWNLOAD_DECLARE_FRAME)
    FRMDOWNLOAD_LINES(FRMDOWNLOAD_DECLARE_LINE)
    FRMDOWNLOAD_BUTTONS(FRMDOWNLOAD_DECLARE_BUTTON)
    FRMDOWNLOAD_PROGRESS(FRMDOWNLOAD_DECLARE_PROGRESS)
    FRMDOWNLOAD_TIMERS(FRMDOWNLOAD_DECLARE_TIMER)
    FRMDOWNLOAD_ITEMS(FRMDOWNLOAD_DECLARE_ITEM)
    // Label1 is a control array: 0 and 4 "From Web Site", 1 and 3 "Save To Folder".
    std::array<ClickLabel*, 5> Label1{};
    // Slots 1..10 (lblSlot_1, lblSlot2 .. lblSlot10); index 0 unused.
    std::array<ClickLabel*, 11> lblSlot{};

    // ---- Public members -------------------------------------------------------------------
    int32_t nEntryNumber = 0;
    QString strThumbLink;
    QString strThumbLink_temp;
    bool indDtext = false;
    int16_t indTimerFirstPic = 0;
    int16_t indDE = 0;
    bool indLD = false;
    int16_t indOS = 0;
    int16_t indNo = 0;
    int16_t indCC = 0;
    int16_t indSkins = 0;
    QString varTxtToFolder;
    bool bRet = false;
    bool indPic = false;
    int32_t varDownloadErrors = 0;
    QString SourceFile;
    QString strCut;
    int16_t indSecureDownloadError = 0;
    int16_t indCancel = 0;
    int16_t indDownloadCount = 0;
    QString varDestinationPath;
    int16_t varListCount = 0;
    int16_t indTimerShow = 0;
    int16_t indPlaySlideShow = 0;
    int16_t indFirstIndex = 0;
    int16_t indEndStart = 0;
    int32_t indDurationTEXT = 0;
    QString strDurationText;
    int16_t indLength = 0;
    QString strDownloadedFilePath;
    int16_t indFormSize = 0;
    int16_t indFormLoad = 0;
    bool indFavorites2 = false;
    bool indFlasher = false;
    bool indRenameFavorites = false;
    bool indQ2 = false;
    int16_t varT2 = 0;
    int16_t indRenameCategories = 0;
    bool indURLClicked = false;
    QString SourceFileName;
    QString DestinationFile;

    // What the current file's download step added and created: the run removes and deletes
    // only these after a failure (never a path rebuilt from text, never a file the user had).
    struct StepTrace {
        QString addedEntry;      // path appended to lstDownloaded ("" = none)
        QString countedKey;      // the counter raised for it, "Pictures" or "Movies" ("" = none)
        QStringList createdFiles;
        bool saved = false;      // the entry's file is saved (it is not fetched again)
        bool folderRefused = false; // the save folder refused the file: the run stops as Cancel stops it
    };
    StepTrace stepTrace;
    // The step has shown the run's finish ("Finished Saving!"): no file is left to hold, and the
    // pause command is ignored from then on.
    bool finishShown = false;
    // The place of the current file among the run's files ("#" entries are no files), from 1;
    // 0 while the run has handed no file to a step. The "Saving N Of M" captions count by it,
    // so that a file dropped on the way does not shift the numbers of the files after it.
    int runFileNumber = 0;
    // Entries of the work list the run is through with: those before the current entry, and
    // the current one once its file is saved.
    int entriesDone() const;
    // Takes the current file's entry out of the downloaded lists and its count out of its
    // counter: a file that is not saved is neither listed nor counted. The show buttons and the
    // list then follow what is left (a show needs two files, an empty list is not used).
    void takeBackEntry();

    // ---- Opening and closing --------------------------------------------------------------
    void Form_Load();
    void Form_Unload();
    void subStartDownload();
    void timerEndStart_Timer();
    void timerLoad_Timer();
    void Picture1_Click();
    void cmdExit_Click();
    void subGetSettings();

    // ---- Run, file names, stop and pause --------------------------------------------------
    void cmdDownload_Click();
    void subDownload();
    void Timer2_Timer();
    void subStripWebString();
    void subCancel();
    void cmdCancel_Click();
    void cmdPauseDownload_Click();

    // ---- Picture show and stepping --------------------------------------------------------
    void cmdPause_Click();
    void timerShow_Timer();
    void subCheckTimer();
    void imgPowerShow_Click();
    void txtPowershow_DblClick();
    void timerFirstPic_Timer();
    void timerLblMovie_Timer();
    void cmdBack_Click();
    void cmdForward_Click();
    void subTrunk();
    void lstDownloaded_Click();
    // The display load of the show: blank first, a file that is no picture leaves it blank.
    void displayLoad(const QString& path);
    // Puts `picture` on the display. Every picture reaches Image1 through here, and each one
    // cancels every decode still pending for it: an older picture never replaces a newer one.
    void displayPicture(const QPixmap& picture);
    // The command pop-up menu's items for the window's state (a run, an empty list, the show
    // playing, the width); from the list, Play and Pause are both offered.
    void ShowPictureMenu(bool fromList);
    // The state rule, then the menu at the pointer.
    void showCommandMenu();
    // The show caption "... - Playing i of n".
    void setShowCaption();

    // ---- Options, size, tool bars, links --------------------------------------------------
    void chkErrors_Click();
    void chkKeepOnTop_Click();
    void chkLoop_Click();
    void chkSlideshow_Click();
    void btnUp_Click();
    void btnDown_Click();
    // A typed character of the delay box; false when it is refused.
    bool txtDuration_KeyPress(QChar key);
    void txtDuration_Change();
    void txtDuration_DblClick();
    void timerOperation_Timer();
    void showStatus(const QString& text);
    // Takes `text` off the status lines if it still stands there (an opening that failed later).
    std::function<void()> statusTakeBack(const QString& text);
    void cmdSize_Click();
    void cmdSize2_Click();
    void subCmdSize();
    void lblShrink_Click();
    void lblShrink2_Click();
    void onTopPopup(Qt::MouseButton button);
    void mnuOnTop_Click();
    void lblTarvek1_Click();
    void Picture1_DblClick();
    void timerFlasher_Timer();
    void timerBackstyle_Timer();

    // ---- Favourites, category names and slots (main/favorites/) ---------------------------
    void connectFavourites();
    // The ten slot labels run this one handler with their number (1..10).
    void lblSlot_Click(int n);
    // Tool tips and menu captions of the categories; the tool bars are applied at load only.
    void subGetCategorySettings();
    void imgRenameFavorites_Click();
    void cmdCancelRename_Click();
    void imgViewFavorites2_Click();
    void img_ViewFavorites_Click();
    void imgViewFavorites3_Click();
    void img_ViewGeneralFavorites_Click();
    void imgRenameClick_Click();
    void txtEnterName_Click();
    // A typed character of the name box (13 = Enter saves the name).
    void txtEnterName_KeyPress(int keyAscii);
    void imgFavoritesFolder_Click();
    void imgFavoritesFolder2_Click();
    void imgFavoritesFolder3_Click();
    void imgViewFav2_Click();
    void imgFavorites2_Click();
    void imgFavorites_Click();

    // Whether the run is paused (the pause command's caption is "&Run").
    bool runPaused() const;
    bool showPlaying() const;
    // The caption text after "Web Picture Tarvek Downloader".
    static QString caption(const QString& tail = QString());
    // ---- Companion hand-over -----------------------------------------------------------------
    // Folder probes: DrivePath gets its trailing "/"; the movie probe rewrites mplayer.txt with
    // the header from varFavoritesNumber (then 0) and returns false when it could not.
    void FilesPictureSearch(QString& DrivePath, const QStringList& patterns);
    bool FilesMovieSearch(QString& DrivePath, const QStringList& patterns);
    void imgMovie_Click();
    void mnuMoviePlayer_Click();
    void imgView_Click();
    // mnuFav(1) to mnuFav(10); 0 is the general favourites (mnuFavGeneral).
    void mnuFav_Click(int n);
    void mnuFavGeneral_Click();
    void mnuOpenWithViewer_Click();
    void mnuViewer_Click();
    // The pictures and movies of the run to the viewer (slideshow.txt, DownloadList) and the
    // player; imgPicViewer shows its pressed look first.
    // The just-downloaded show's restart: the in-window show plays on from the list's first
    // picture, and nothing is opened on the way there.
    void restartShowAtFirstPicture();
    void mnuViewDL_Click();
    void imgPicViewer_Click();
    // The command menu's openers and its own commands.
    void Image1_MouseDown(Qt::MouseButton button);
    void lstDownloaded_MouseDown(Qt::MouseButton button);
    void imgLog_Click();
    void mnuChoose_Click();
    void mnuCopy_Click();
    void mnuLog_Click();
    // Web link opening of the current file (the picture) and of a downloaded entry.
    void Image1_DblClick();
    void imgViewImage_Click();
    void lstDownloaded_DblClick();
    void Image15_Click();
    // Tool buttons: magnifier, wallpaper, save folder, help.
    void imgLupeon_Click();
    void imgLupeon2_Click();
    void imgSetWallpaper_Click();
    void Image18_Click();
    void Image9_Click();

    // The product web address shown on the link label.
    static QString productAddress();
    // The address as the link label shows it.
    static QString productCaption();

protected:
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    friend class frmDownloadProbe;
    frmDownload();
    ~frmDownload() override;
    void buildControls();
    void buildMenus();
    void connectHandlers();
    // Puts every control back to its design state (unload).
    void applyDesign();
    void applyGeometry();
    void showShrinkBar(ClickLabel* label, bool favourites);
    void sizeSwitch(ClickLabel* label);
    void showTip(const QString& text);
    void removeFailedFile();
    // Puts the newest file of the run that is on disk into "Save To Folder", or the save folder
    // while the run has saved none: the box never names a file that was stopped or dropped.
    void showLastSaved();
    void endOfRun();
    void pauseShowForStep();
    void enableShowButtons(bool withSteps);
    // Waits, yielding, until `done` holds or the window went away; false when it went away.
    bool waitFor(const std::function<bool()>& done);
    // The decoders of the display, made with it on first use.
    PictureLoader& displayLoader();

    QHash<QString, QWidget*> m_controls;
    QHash<QString, QAction*> m_items;
    QWidget* m_client = nullptr;
    int m_width = 10800;
    int m_left = 150;
    int m_top = 435;
    bool m_loaded = false;
    bool m_closing = false; // Form_Unload runs: the stop's caption pauses are skipped
    bool m_released = false;
    int m_busy = 0;
    uint64_t m_openings = 0; // openings begun: one begun meanwhile takes the window over

    // ---- Private members ------------------------------------------------------------------
    int16_t varFavoritesNumber = 0;
    int16_t indToolbar1 = 1;
    int varMainTop = 0;
    int varMainLeft = 0;
    int16_t indPicturesFound = 0;
    int16_t indMoviesFound = 0;
    void connectHandover();
    void showFavoritesStatus(const QString& text);
    bool indMovieFile = false;
    // Favourites helpers (main/favorites/).
    void setSlotTips(const QString& prefix);
    // The pressed look of a favourites button (with `barOnly`, only while the slot bar is
    // open); false when the window went away during it.
    bool pressedLook(QWidget* twin, bool barOnly);
    void lightSlot(int n);
    // The add of the current file into category n (0 = the general favourites); false when
    // the add ended on a cancelled set-up or a failed copy, or the window went away meanwhile.
    bool addCurrentFile(int n, const QString& setUpText, const QString& setUpTitle);
    // The show of category n (0 = the general favourites), for the favourites bar and the show
    // menu alike; the title of its viewer launch error and whether a failed player start still
    // shows the status.
    void showCategory(int n, const QString& viewerErrorTitle, bool statusAfterPlayerFailure);
};
