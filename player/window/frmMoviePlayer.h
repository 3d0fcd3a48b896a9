#pragma once
#include <QHash>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <cstdint>
#include <functional>

#include "player/window/MovieList.h"

namespace DesktopOpener { struct FailureBox; }

class ClickLabel;
class FormTimer;
class ImageButton;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;

// The movie player's one window: transport, the movie list from mplayer.txt and the list of
// opened files, options, sliders, the status frame, the favourites controls and two pop-up
// menus. Handlers keep the names the rest of the suite uses; plain logic lives beside it
// (MovieList, MediaTypes, PlayRules, FolderSearch) and media go through the media routines.
class frmMoviePlayer : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmMoviePlayer)
public:
    explicit frmMoviePlayer(QWidget* parent = nullptr);
    ~frmMoviePlayer() override;
    static frmMoviePlayer* instance();

    // --- start-up, options, shut-down ---
    static void Form_Initialize();   // before the window exists
    // Starts opening the first movie of mplayer.txt while the window is built (its window
    // stays hidden until the load plays it); the load's own open then takes the result.
    static void prepareFirstMovie();
    void Form_Load();
    void Form_Unload();
    // A start of the program was kept out while this one runs: the movie list it came for is
    // taken up once no handler is under way. While a movie of the list plays or stands paused,
    // a list that only adds entries to it is taken in as the loop's re-read takes it, and the
    // movie goes on; any other list is read and played from its first entry, as a start plays it.
    void anotherStartKeptOut();
    void cmdExit_Click();
    void chkAuto_Click();
    void chkRepeat_Click();
    void chkLoop_Click();
    void chkKeepOnTop_Click();

    // --- play lists ---
    void LoadPlayList();
    void ReloadAndPlay();
    void ShowPlayingCount();

    // --- opening and loading ---
    void cmdOpen_Click();
    void Command5_Click();

    // --- transport, sliders, size ---
    void Command3_Click();
    void Command6_Click();
    void Command1_Click();
    void cmdNext_Click();
    void cmdPrevious_Click();
    void Command4_Click();
    void Command2_Click() {}
    void cmdSize_Click();
    void Picture1_Click();
    void HScroll1_Scroll();
    void HScroll2_Scroll();
    void HScroll3_Change();
    void HScroll4_Change();

    // --- position ticks and status ---
    void Timer1_Timer();
    void timerListOpen_Timer();
    void Timer2_Timer();
    void timerOperation_Timer();
    void showStatus(const QString& text);

    // --- lists and menus ---
    void List1_Click();
    void listOpen_Click();
    void List1_MouseDown(Qt::MouseButton button);
    void listOpen_MouseDown(Qt::MouseButton button);

    // --- folder searches and shows ---
    void FilesMovieTypeSearch();
    void FilesMovieSearch(QString& DrivePath, const QStringList& patterns);
    void FilesPictureSearch(QString& DrivePath, const QStringList& patterns);
    void imgMovie_Click();
    void imgView_Click();

    // --- play-list commands, open-with, folders, help ---
    void mnuRemove3_Click();
    void mnuRemove2_Click();
    void mnuClear3_Click();
    void mnuClear2_Click();
    void mnuChoose_Click();
    void mnuChoose2_Click();
    void Image18_Click();
    void mnuOpenFolder2_Click();
    void Image9_Click();
    void mnuOnline_Click();

    // --- favourites, category names, view mode and the ten slots ---
    void subGetSettings();
    void SetSlotTipsForRename();
    void SetSlotTipsForView();
    void lblSlot_Click(int n);
    void imgFavorites2_Click();
    void imgFavoritesFolder2_Click();
    void imgRenameFavorites_Click();
    void cmdCancelRename_Click();
    void imgRenameClick_Click();
    void txtEnterName_Click();
    void txtEnterName_KeyPress(int KeyAscii);
    void imgViewFav2_Click();
    void imgViewFavorites2_Click();
    void mnuViewFav_Click(int n);
    void timerBackstyle_Timer();

    // A control or menu item by its name (tests, scenes).
    QWidget* control(const QString& name) const;
    QAction* menuItem(const QString& name) const;
    // Shows a pop-up menu at the pointer; tests replace the showing.
    static void setPopupHook(std::function<void(QMenu*)> hook);
    // The window's size state in twips (width 5835 or 3015, height 5205 or 7485).
    int widthTwips() const { return m_widthTw; }
    int heightTwips() const { return m_heightTw; }
    bool panelOpen() const;

    // --- public members ---
    int16_t varFNN = 0;
    QString varToFolder;
    int16_t indFavorites2 = 0;
    int16_t indFlasher = 0;
    int16_t indRenameFavorites = 0;
    int16_t indRenameCategories = 0;
    int16_t indURLClicked = 0;
    QString strCut;
    QString DestinationFile;
    QString SourceFileName;
    int16_t indR = 0;

    QString strCurrentFile;
    QString strPlayListFile;
    int16_t indSkipListClick = 0;
    int16_t indList1Active = 0;
    int16_t indMovieFile = 0;
    int16_t indPicturesFound = 0;
    int16_t indMoviesFound = 0;
    int varListTop = 0;
    int varListHeight = 0;

    // --- controls ---
    QPushButton* cmdOpen = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdSize = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command2 = nullptr;
    QGroupBox* FrameB = nullptr;
    QGroupBox* Frame2 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* shapeTime = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblPlay = nullptr;
    QLabel* lblPlaying = nullptr;
    QGroupBox* frameView = nullptr;
    QLabel* lblInfo2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QScrollBar* HScroll3 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QScrollBar* HScroll4 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QScrollBar* HScroll5 = nullptr;
    QGroupBox* Frame8 = nullptr;
    QGroupBox* Frame7 = nullptr;
    QCheckBox* chkRepeat = nullptr;
    QCheckBox* chkAuto = nullptr;
    QCheckBox* chkLoop = nullptr;
    QCheckBox* chkKeepOnTop = nullptr;
    QLabel* lblList1 = nullptr;
    QLabel* lblList1_shadow = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label12 = nullptr;
    QListWidget* listOpen = nullptr;
    ImageButton* imgMovie = nullptr;
    ImageButton* imgMovie_pressed = nullptr;
    ImageButton* imgView = nullptr;
    ImageButton* imgView_pressed = nullptr;
    ImageButton* Image18 = nullptr;
    ImageButton* Image4 = nullptr;
    ImageButton* Image9 = nullptr;
    ImageButton* Image13 = nullptr;
    ImageButton* imgFavorites2 = nullptr;
    ImageButton* imgFavorites2_pressed = nullptr;
    ImageButton* imgFavoritesFolder2 = nullptr;
    ImageButton* imgFavorites_Folder2_pressed = nullptr;
    ImageButton* imgRenameFavorites = nullptr;
    ImageButton* lblRenameFavorites_pressed = nullptr;
    ImageButton* imgViewFav2 = nullptr;
    ImageButton* imgViewFav2_Pressed = nullptr;
    ImageButton* imgViewFavorites2 = nullptr;
    ImageButton* imgViewFavorites2_pressed = nullptr;
    ImageButton* Image8 = nullptr;
    ImageButton* Picture1 = nullptr;
    std::array<ClickLabel*, 11> lblSlot{};        // 1..10: lblSlot_1, lblSlot2 .. lblSlot10
    QLabel* lblEnterNameBackground = nullptr;
    QLabel* lblEnterName = nullptr;
    QLabel* lblViewShow = nullptr;
    QLabel* lblEnterNameInfo = nullptr;
    QLabel* lblViewShowInfo = nullptr;
    QLabel* lblEnterNameInfo2 = nullptr;
    QLineEdit* txtEnterName = nullptr;
    ImageButton* imgRenameClick = nullptr;
    ImageButton* imgRenameClick_pressed = nullptr;
    QPushButton* cmdCancelRename = nullptr;
    QLabel* Shape1 = nullptr;
    QLabel* Shape2 = nullptr;
    QLabel* Shape3 = nullptr;

    FormTimer* Timer1 = nullptr;
    FormTimer* timerListOpen = nullptr;
    FormTimer* Timer2 = nullptr;
    FormTimer* timerOperation = nullptr;
    FormTimer* timerFlasher = nullptr;
    FormTimer* timerBackstyle = nullptr;

    QMenu* mnuPopup = nullptr;
    QMenu* mnuPopup2 = nullptr;

    // The position ticks' pace: while a medium plays (the end is found within this), and
    // while it stands (the display changes at most once a second then).
    static constexpr int kTickMs = 250;
    static constexpr int kIdleTickMs = 1000;
    static inline const QString kAlias = QStringLiteral("zelvideo");   // the one media device

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    void buildMenus();
    void connectHandlers();
    void placeTwips(QWidget* w, int left, int top, int width, int height);
    void setWidthTwips(int tw);
    void setHeightTwips(int tw);
    void setListHeightTwips(QListWidget* l, int tw);
    void placeCountLabels();
    void positionTick(bool downloadedList);
    void afterRemoveOrLoad();
    void rereadList1();
    bool list1FileEmptied() const;
    void stopUnderEmptyList();
    void takeHandedList();
    QStringList list1Entries() const;
    void selectByCode(QListWidget* l, int index);
    void openFolder(const QString& folder);
    void openFolderSaying(const QString& folder, const DesktopOpener::FailureBox& box, const QString& status);
    void popup(QMenu* m);
    bool startViewer(const char* key);
    void connectFavourites();
    void SetUpFavoritesFolder();
    void addLoadedFile(int n);
    void showCategory(int n);
    void lightSlot(int n);
    void setSlotTips(const QString& prefix);
    void openPanel();
    void closePanel();
    QListWidget* activeList() const;

    bool stepA(const QString& path, bool enablePlay);
    void stepB(bool withPlay);
    void stepC();
    void playLoaded();
    void endOfMedia(bool downloadedList);
    void paceTicks(bool playing);
    void tickSoon();
    void noteLoad(bool loaded);
    void showLoadError(bool downloadedList);
    bool loadErrorShown() const;
    static bool loadableFile(const QString& path);
    void stopFailedList(QListWidget* list, bool oneEntry);
    void moveList1(int (*rule)(int, int));
    void playFirstEntry();
    bool askToClear(QListWidget* l, const QString& question, const QString& title);
    void folderError(const QString& folder);
    void showPressed(QWidget* twin);

    QString m_listHeader;      // the header line of the list as loaded
    // The state of the movie list file that List1 holds whole and unchanged; cleared by any
    // other change of List1.
    std::optional<MovieList::Stamp> m_list1Stamp;
    int m_failedLoads = 0;     // loads in a row that left nothing to play
    bool m_changing = false;   // List1_Click changes the movie (it may wait for the player)
    bool m_changeAsked = false; // another change was asked meanwhile: it replaces that one
    bool m_unloaded = false;   // Form_Unload ran: a change under way goes no further
    bool m_listMoved = false;  // a panel moved List1 from varListTop / varListHeight
    bool m_showing = false;    // a favourites show is under way
    int m_widthTw = 5835;
    int m_heightTw = 5205;
    QHash<QString, QWidget*> m_controls;
    QHash<QString, QAction*> m_items;
};
