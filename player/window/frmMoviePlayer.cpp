// frmMoviePlayer: the window's controls, their design state and placement, the two pop-up
// menus and the wiring of controls to handlers.
#include "player/window/frmMoviePlayer.h"

#include "platform/Controls.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/HelpMarkers.h"
#include "platform/ImageButton.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

namespace {
// The window instance() hands out. The constructor sets it and the destructor clears it, so it
// does not point at a window that is gone.
frmMoviePlayer* g_instance = nullptr;
// When set, popup hands the menu to this function and does not open it on the screen itself; an
// empty function restores the normal pop-up.
std::function<void(QMenu*)> g_popupHook;

const QString kArt = QStringLiteral(":/player/");
} // namespace

frmMoviePlayer* frmMoviePlayer::instance()
{
    // Built on the first call, without a parent, so no Qt parent deletes it. After the window has
    // been destroyed g_instance is null again and the next call builds a new one.
    if (!g_instance)
        g_instance = new frmMoviePlayer;
    return g_instance;
}

void frmMoviePlayer::setPopupHook(std::function<void(QMenu*)> hook) { g_popupHook = std::move(hook); }

frmMoviePlayer::frmMoviePlayer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // The first window made registers itself, also when it was not made through instance(); a
    // later one leaves the pointer alone.
    if (!g_instance)
        g_instance = this;
    setWindowTitle(QStringLiteral("Tarvek Movie Player"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgr(0x00E0E0E0));
    setPalette(pal);
    // The order matters: connectHandlers dereferences the controls and looks the menu actions up
    // by name, so both must exist by then. Since the design values are set before the wiring, they
    // do not run the handlers connected there.
    buildControls();
    buildMenus();
    connectHandlers();
    // Outer size in twips: the client area comes to 5715 by 4395. Controls placed beyond these
    // edges, such as Picture1 at top 4560 and Frame1 at left 6000, stay out of sight until the
    // window is made larger.
    setWidthTwips(5835);
    setHeightTwips(5205);
}

frmMoviePlayer::~frmMoviePlayer()
{
    // Only the registered window clears the pointer; a second window going away must not take the
    // first from instance().
    if (g_instance == this)
        g_instance = nullptr;
}

void frmMoviePlayer::placeTwips(QWidget* w, int left, int top, int width, int height)
{
    // The position counts from the parent's corner, so a control inside a frame is given in the
    // frame's coordinates and moves with it.
    w->setGeometry(twRect(left, top, width, height));
}

// The window keeps its size in twips as the system gives it (outer size); the client area
// is that less the frame the old system drew around it.
void frmMoviePlayer::setWidthTwips(int t)
{
    // The outer figure is kept as given; only the fixed width is reduced, 5835 to 5715. A fixed
    // width sets minimum and maximum alike, so the user cannot drag the window wider.
    m_widthTw = t;
    setFixedWidth(tw(t - 120));
}

void frmMoviePlayer::setHeightTwips(int t)
{
    m_heightTw = t;
    setFixedHeight(tw(t - 810));
}

void frmMoviePlayer::setListHeightTwips(QListWidget* l, int t)
{
    l->resize(l->width(), tw(t));
}

// Finds a control by the name it was registered under in buildControls; an unknown name gives
// nullptr, which the caller has to test.
QWidget* frmMoviePlayer::control(const QString& name) const { return m_controls.value(name); }
QAction* frmMoviePlayer::menuItem(const QString& name) const { return m_items.value(name); }

// Makes the controls through small helpers that create, register and place in one step. Siblings
// stack in the order they are created, the later above the earlier, and several parts here cover
// each other on purpose, so moving a line can change what is visible.
void frmMoviePlayer::buildControls()
{
    // Object name and map key are the same text. Names must be unique: inserting one a second time
    // would replace the earlier control in the map.
    auto name = [this](QWidget* w, const QString& n) {
        w->setObjectName(n);
        m_controls.insert(n, w);
    };
    auto button = [&](QWidget* parent, const QString& n, const QString& caption, const QString& tip,
                      int l, int t, int w, int h) {
        auto* b = new QPushButton(caption, parent);
        name(b, n);
        b->setToolTip(tip);
        placeTwips(b, l, t, w, h);
        return b;
    };
    auto frame = [&](QWidget* parent, const QString& n, const QString& caption, int l, int t, int w, int h) {
        auto* f = new QGroupBox(caption, parent);
        name(f, n);
        placeTwips(f, l, t, w, h);
        return f;
    };
    auto label = [&](QWidget* parent, const QString& n, const QString& caption, int l, int t, int w, int h) {
        auto* x = new QLabel(caption, parent);
        name(x, n);
        placeTwips(x, l, t, w, h);
        return x;
    };
    auto bar = [&](QWidget* parent, const QString& n, int min, int max, int value, int l, int t, int w, int h) {
        auto* s = new QScrollBar(Qt::Horizontal, parent);
        name(s, n);
        // The range goes first because setValue clamps to the range in force at that moment.
        s->setRange(min, max);
        s->setValue(value);
        placeTwips(s, l, t, w, h);
        return s;
    };
    auto image = [&](QWidget* parent, const QString& n, const QString& art, const QString& tip,
                     int l, int t, int w, int h) {
        auto* b = new ImageButton(parent, kArt + art + QStringLiteral(".svg"));
        name(b, n);
        b->setToolTip(tip);
        placeTwips(b, l, t, w, h);
        return b;
    };
    // A picture button and its pressed twin at the same place, the twin hidden.
    auto imagePair = [&](ImageButton*& up, ImageButton*& down, const QString& n, const QString& twin,
                         const QString& art, const QString& tip, int l, int t, int size) {
        up = image(this, n, art, tip, l, t, size, size);
        // The twin is created second and therefore lies over the first picture when it is shown.
        // Both need the same place and size, or the button would seem to jump when pressed.
        down = image(this, twin, art + QStringLiteral("_pressed"), tip, l, t, size, size);
        down->hide();
    };
    // The colour words hold blue in the high byte and red in the low one, the reverse of the usual
    // RRGGBB order: 0x00C00000 is a dark blue.
    const QColor blue = bgr(0x00C00000);
    const QColor grey = bgr(0x00808080);
    auto colour = [](QLabel* l, const QColor& c) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
    };

    // Left column: transport and options.
    FrameB = frame(this, QStringLiteral("FrameB"), QString(), 120, 0, 2460, 1560);
    FrameB->setToolTip(QStringLiteral("General Options"));
    // Given from the corner of FrameB: left 120 here is 240 in the window. Two buttons of 1080
    // with a gap of 60 and margins of 120 fill the frame's 2460.
    cmdOpen = button(FrameB, QStringLiteral("cmdOpen"), QStringLiteral("Open"), QStringLiteral("Open New Movie"), 120, 180, 1080, 375);
    cmdExit = button(FrameB, QStringLiteral("cmdExit"), QStringLiteral("Exit"), QStringLiteral("Exit Movie Player"), 1260, 180, 1080, 375);
    Command3 = button(FrameB, QStringLiteral("Command3"), QStringLiteral("Play"), QStringLiteral("Play Movie"), 120, 615, 1080, 375);
    Command6 = button(FrameB, QStringLiteral("Command6"), QStringLiteral("Pause"), QStringLiteral("Pause Movie"), 1260, 615, 1080, 375);
    Command1 = button(FrameB, QStringLiteral("Command1"), QStringLiteral("Stop"), QStringLiteral("Stop Movie"), 120, 1050, 1080, 375);
    cmdPrevious = button(FrameB, QStringLiteral("cmdPrevious"), QStringLiteral("<"), QStringLiteral("Previous Movie"), 1260, 1050, 510, 375);
    cmdNext = button(FrameB, QStringLiteral("cmdNext"), QStringLiteral(">"), QStringLiteral("Next Movie"), 1830, 1050, 510, 375);
    for (QPushButton* b : {Command3, Command6, Command1})
        b->setEnabled(false);
    cmdSize = button(this, QStringLiteral("cmdSize"), QStringLiteral(">"), QStringLiteral("Enlarge / Shrink View"), 2625, 60, 225, 1500);

    Frame8 = frame(this, QStringLiteral("Frame8"), QString(), 120, 1620, 2460, 690);
    Frame8->setToolTip(QStringLiteral("Movie Player Options"));
    // The check boxes start as the defaults in PlayerSettings have them: Repeat off, Auto Play,
    // Loop and Keep On Top on. A default changed there should be changed here as well.
    chkRepeat = new QCheckBox(QStringLiteral("Repeat Movie"), Frame8);
    name(chkRepeat, QStringLiteral("chkRepeat"));
    chkRepeat->setToolTip(QStringLiteral("Repeat Movie When Finished Playing"));
    placeTwips(chkRepeat, 120, 90, 2220, 285);
    chkAuto = new QCheckBox(QStringLiteral("Auto Play"), Frame8);
    name(chkAuto, QStringLiteral("chkAuto"));
    chkAuto->setToolTip(QStringLiteral("Automatically Play List Of Movies"));
    chkAuto->setChecked(true);
    placeTwips(chkAuto, 120, 375, 2220, 285);

    Frame7 = frame(this, QStringLiteral("Frame7"), QString(), 120, 2370, 2460, 690);
    Frame7->setToolTip(QStringLiteral("General Options"));
    chkLoop = new QCheckBox(QStringLiteral("Loop"), Frame7);
    name(chkLoop, QStringLiteral("chkLoop"));
    chkLoop->setToolTip(QStringLiteral("Keep Playing Show When End Of List Is Reached"));
    chkLoop->setChecked(true);
    placeTwips(chkLoop, 120, 90, 2220, 285);
    chkKeepOnTop = new QCheckBox(QStringLiteral("Keep On Top"), Frame7);
    name(chkKeepOnTop, QStringLiteral("chkKeepOnTop"));
    chkKeepOnTop->setToolTip(QStringLiteral("Keep Program On Top Of Screen"));
    chkKeepOnTop->setChecked(true);
    placeTwips(chkKeepOnTop, 120, 375, 2220, 285);

    // Picture buttons: shows, folders, help, favourites.
    imagePair(imgMovie, imgMovie_pressed, QStringLiteral("imgMovie"), QStringLiteral("imgMovie_pressed"),
              QStringLiteral("movie"), QStringLiteral("View Save To Folder Movie Show"), 120, 3150, 540);
    imagePair(imgView, imgView_pressed, QStringLiteral("imgView"), QStringLiteral("imgView_pressed"),
              QStringLiteral("pictures"), QStringLiteral("View Save To Folder Picture Show"), 720, 3150, 540);
    imagePair(Image18, Image4, QStringLiteral("Image18"), QStringLiteral("Image4"),
              QStringLiteral("folder"), QStringLiteral("Open Save To Folder"), 1320, 3150, 540);
    imagePair(Image9, Image13, QStringLiteral("Image9"), QStringLiteral("Image13"),
              QStringLiteral("help"), QStringLiteral("Program Help"), 1920, 3150, 540);
    imagePair(imgFavorites2, imgFavorites2_pressed, QStringLiteral("imgFavorites2"), QStringLiteral("imgFavorites2_pressed"),
              QStringLiteral("favorite"), QStringLiteral("Add To General Favorites"), 120, 3750, 420);
    imagePair(imgFavoritesFolder2, imgFavorites_Folder2_pressed, QStringLiteral("imgFavoritesFolder2"),
              QStringLiteral("imgFavorites_Folder2_pressed"), QStringLiteral("favfolder"),
              QStringLiteral("Open Favorites Folder"), 600, 3750, 420);
    imagePair(imgRenameFavorites, lblRenameFavorites_pressed, QStringLiteral("imgRenameFavorites"),
              QStringLiteral("lblRenameFavorites_pressed"), QStringLiteral("rename"),
              QStringLiteral("Name Sorted Favorite Categories"), 1080, 3750, 420);
    imagePair(imgViewFav2, imgViewFav2_Pressed, QStringLiteral("imgViewFav2"), QStringLiteral("imgViewFav2_Pressed"),
              QStringLiteral("favshow"), QStringLiteral("View General Favorites Show"), 1560, 3750, 420);
    imagePair(imgViewFavorites2, imgViewFavorites2_pressed, QStringLiteral("imgViewFavorites2"),
              QStringLiteral("imgViewFavorites2_pressed"), QStringLiteral("sortedshow"),
              QStringLiteral("View Sorted Favorites Show"), 2040, 3750, 420);
    Image8 = image(this, QStringLiteral("Image8"), QStringLiteral("rank"),
                   QStringLiteral("Use Sorted Favorites To Rank Or Categorize Pictures"), 2520, 3810, 300, 300);

    // Right column: the two lists.
    lblList1_shadow = label(this, QStringLiteral("lblList1_shadow"), QStringLiteral("Downloaded:"), 3010, 70, 1200, 255);
    colour(lblList1_shadow, grey);
    // Drawn over its grey shadow, which stands 10 twips further right and down and was created
    // first for that reason. A new caption has to be set in both labels.
    lblList1 = label(this, QStringLiteral("lblList1"), QStringLiteral("Downloaded:"), 3000, 60, 1200, 255);
    lblList1->setToolTip(QStringLiteral("List Info"));
    colour(lblList1, blue);
    // The second pair of shadow and text. Label5 at 4230 stands where the caption's right edge,
    // 3000 + 1200, plus the 30 of MovieList::countOffset for "Downloaded:" puts it; Label3 stands
    // 10 further.
    Label3 = label(this, QStringLiteral("Label3"), QString(), 4240, 70, 600, 255);
    colour(Label3, grey);
    Label5 = label(this, QStringLiteral("Label5"), QString(), 4230, 60, 600, 255);
    colour(Label5, blue);
    Label12 = label(this, QStringLiteral("Label12"), QStringLiteral("Opened:"), 3010, 2010, 1800, 255);
    Label12->setToolTip(QStringLiteral("Picture Download Info"));
    colour(Label12, grey);
    Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("Opened:"), 3000, 2000, 1800, 255);
    Label2->setToolTip(QStringLiteral("Picture Download Info"));
    colour(Label2, blue);
    listOpen = new QListWidget(this);
    name(listOpen, QStringLiteral("listOpen"));
    listOpen->setToolTip(QStringLiteral("Right Click For Control Menu"));
    placeTwips(listOpen, 3000, 2280, 2640, 600);
    // Created after Label12, Label2 and listOpen so that it lies above them. It ends at 360 + 2520
    // = 2880, the same bottom edge as listOpen with 2280 + 600.
    List1 = new QListWidget(this);
    name(List1, QStringLiteral("List1"));
    List1->setUniformItemSizes(true);   // one line per entry: a long list lays out at once
    List1->setToolTip(QStringLiteral("Right Click For Control Menu"));
    placeTwips(List1, 3000, 360, 2640, 2520);     // covers the opened list until a file is opened

    // Seek bar with the playing counter, and the status frame over it.
    Frame2 = frame(this, QStringLiteral("Frame2"), QString(), 3000, 2910, 2640, 540);
    Frame2->setToolTip(QStringLiteral("Move Bar To Seek"));
    HScroll2 = bar(Frame2, QStringLiteral("HScroll2"), 0, 0, 0, 120, 270, 2400, 225);
    // The counter spans the frame's width, so "Playing 9999 of 9999" fits; the caption-less
    // label behind it covers the frame's own caption while the counter shows, so "File Load
    // Error" (set in both) is drawn once.
    lblPlaying = label(Frame2, QStringLiteral("lblPlaying"), QString(), 0, 0, 2640, 255);
    lblPlaying->setAutoFillBackground(true);
    lblPlaying->hide();
    // Created after lblPlaying so that the text lies on top of the filled label. Its right end is
    // 45 + 2535 = 2580, which leaves 60 twips before the frame's edge.
    lblPlay = label(Frame2, QStringLiteral("lblPlay"), QStringLiteral("Playing 1 of 1"), 45, 15, 2535, 240);
    lblPlay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPlay->hide();
    // Has the same rectangle as Frame2 and is filled, so while it is shown it hides the seek bar,
    // and hiding it again is enough to bring the bar back.
    frameView = frame(this, QStringLiteral("frameView"), QString(), 3000, 2910, 2640, 540);
    frameView->setToolTip(QStringLiteral("Move Bar To Seek"));
    frameView->setAutoFillBackground(true);
    lblInfo2 = label(frameView, QStringLiteral("lblInfo2"), QStringLiteral("Favorite Pictures Updated"), 120, 150, 2400, 285);
    lblInfo2->setAlignment(Qt::AlignCenter);
    {
        // Red text on white, as the download window's status line.
        QPalette p = lblInfo2->palette();
        p.setColor(QPalette::WindowText, bgr(0x000000FF));
        p.setColor(QPalette::Window, bgr(0x00FFFFFF));
        lblInfo2->setPalette(p);
        lblInfo2->setAutoFillBackground(true);
    }
    lblInfo2->hide();
    frameView->hide();

    Frame6 = frame(this, QStringLiteral("Frame6"), QString(), 3000, 3480, 2640, 510);
    Frame6->setToolTip(QStringLiteral("Elapsed Time / Total Time"));
    // The backdrop of the two text rows: they fill 30 to 255 and 255 to 480, and it spans 30 to
    // 480. It is created first, so that it stays behind them.
    shapeTime = label(Frame6, QStringLiteral("shapeTime"), QString(), 60, 30, 2520, 450);
    lblTime = label(Frame6, QStringLiteral("lblTime"), QStringLiteral(" Elapsed     Total"), 120, 30, 2400, 225);
    Label1 = label(Frame6, QStringLiteral("Label1"), QStringLiteral("00:00 - 00:00"), 120, 255, 2400, 225);
    Label1->setToolTip(QStringLiteral("Elapsed Time / Total Time"));
    for (QLabel* l : {lblTime, Label1})
        l->setAlignment(Qt::AlignCenter);

    // Category slots 1..10.
    for (int n = 1; n <= 10; ++n) {
        auto* s = new ClickLabel(QString::number(n), this);
        // The first slot is registered as lblSlot_1, the others as lblSlot2 to lblSlot10, so
        // control("lblSlot1") finds nothing.
        name(s, n == 1 ? QStringLiteral("lblSlot_1") : QStringLiteral("lblSlot%1").arg(n));
        s->setToolTip(QStringLiteral("Add To Sorted Favorites #%1").arg(n));
        s->setAlignment(Qt::AlignCenter);
        s->setFrameShape(QFrame::Box);
        QPalette lit = s->palette();
        lit.setColor(QPalette::Window, bgr(0x0000C000));   // shows while the slot is lit
        s->setPalette(lit);
        // Slots are 264 apart and 240 wide, leaving gaps of 24. The tenth runs from 3000 + 9 * 264
        // = 5376 to 5616, just inside the column's right edge at 5640.
        placeTwips(s, 3000 + (n - 1) * 264, 4020, 240, 300);
        lblSlot[n] = s;
    }

    // Naming and view panel (hidden at design), over the top of the list column. The painted
    // parts stack from the back: background, help texts, prompt, markers, titles.
    auto paint = [](QLabel* l, const QColor& text, const QColor& back) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Window, back);
        l->setPalette(p);
        // Unlike colour above, this also fills the label, so that it hides what lies behind it in
        // the panel.
        l->setAutoFillBackground(true);
    };
    const QColor red = bgr(0x000000C0);
    const QColor white = bgr(0x00FFFFFF);
    const QFont small = Fonts::make(QStringLiteral("MS Sans Serif"), 7);
    // The first part of the panel to be created, so the rest lies on it. Its 3000 to 5640 is the
    // width of the list column, whose top it covers.
    lblEnterNameBackground = label(this, QStringLiteral("lblEnterNameBackground"), QString(), 3000, 60, 2640, 1440);
    paint(lblEnterNameBackground, grey, bgr(0x00C0C0C0));
    // This text and lblViewShowInfo share one rectangle, as the two titles below do, one set for
    // naming a category and one for viewing it. Both are filled, so if both were shown the later
    // would cover the earlier.
    lblEnterNameInfo = label(this, QStringLiteral("lblEnterNameInfo"),
        QStringLiteral("     Click On Number 1 - 10 To Name A Favorites Category          Use Sorted Favorites To Rank Or Categorize Pics + Vids        Move The Mouse Pointer Over A Number To View Name"),
        3225, 390, 2355, 1080);
    lblViewShowInfo = label(this, QStringLiteral("lblViewShowInfo"),
        QStringLiteral("     Click On Number 1 - 10 To View A Sorted Favorites Show      Use Sorted Favorites To Rank Or Categorize Pics + Vids        Move The Mouse Pointer Over A Number To View Name"),
        3225, 390, 2355, 1080);
    for (QLabel* l : {lblEnterNameInfo, lblViewShowInfo}) {
        l->setWordWrap(true);
        l->setFont(Fonts::make(QStringLiteral("MS Sans Serif"), 6));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        paint(l, red, white);
        l->setToolTip(QStringLiteral("Use Sorted Favorites To Rank Or Categorize Pictures & Movies"));
    }
    // Made after the help texts, so it lies over the top part of them. It ends at 390 + 330 = 720,
    // above the name field at 765.
    lblEnterNameInfo2 = label(this, QStringLiteral("lblEnterNameInfo2"),
                              QStringLiteral("     Enter Category Name To Be Assigned To Number 10"), 3060, 390, 2520, 330);
    lblEnterNameInfo2->setFont(small);
    lblEnterNameInfo2->setWordWrap(true);
    lblEnterNameInfo2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblEnterNameInfo2->setToolTip(QStringLiteral("Enter Category Name For This Number"));
    paint(lblEnterNameInfo2, red, white);
    // Three markers beside the lines of the help text: a green circle, two yellow squares.
    auto marker = [&](const QString& n, int top, const char* style) {
        // 3090 + 135 = 3225 puts the marker's right edge at the left edge of the help texts.
        QLabel* m = label(this, n, QString(), 3090, top, 135, 135);
        m->setStyleSheet(QLatin1String(style));
        return m;
    };
    Shape1 = marker(QStringLiteral("Shape1"), 420, "background: #80FF80; border: 1px solid #408040; border-radius: 4px;");
    Shape2 = marker(QStringLiteral("Shape2"), 660, "background: #FFFF80; border: 1px solid #A0A040; border-radius: 2px;");
    Shape3 = marker(QStringLiteral("Shape3"), 900, "background: #FFFF80; border: 1px solid #A0A040; border-radius: 2px;");
    for (QLabel* l : {lblEnterNameInfo, lblViewShowInfo})
        HelpMarkers::follow(l, {Shape1, Shape2, Shape3});
    lblEnterName = label(this, QStringLiteral("lblEnterName"), QStringLiteral("Enter Favorite Category Name"), 3060, 90, 2520, 255);
    lblViewShow = label(this, QStringLiteral("lblViewShow"), QStringLiteral("View Favorite Category Show"), 3060, 90, 2520, 255);
    for (QLabel* l : {lblEnterName, lblViewShow}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(Fonts::make(QStringLiteral("MS Sans Serif"), 7));
        paint(l, blue, bgr(0x00FFFFC0));
        l->setToolTip(QStringLiteral("Use Favorite Categories To Rank Pictures"));
    }
    txtEnterName = new QLineEdit(QStringLiteral("Enter Name"), this);
    name(txtEnterName, QStringLiteral("txtEnterName"));
    txtEnterName->setToolTip(QStringLiteral("Enter Name For A Category"));
    txtEnterName->setFont(Fonts::make(QStringLiteral("Arial"), 9));
    txtEnterName->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFC0; color: black; }"));
    placeTwips(txtEnterName, 3060, 765, 2040, 345);
    imgRenameClick = image(this, QStringLiteral("imgRenameClick"), QStringLiteral("save"),
                           QStringLiteral("Save Favorite Category Name"), 5190, 758, 360, 360);
    imgRenameClick_pressed = image(this, QStringLiteral("imgRenameClick_pressed"), QStringLiteral("save_pressed"),
                                   QStringLiteral("Save Favorite Category Name"), 5190, 758, 360, 360);
    cmdCancelRename = button(this, QStringLiteral("cmdCancelRename"), QStringLiteral("Cancel"),
                             QStringLiteral("Cancel Name"), 4950, 1215, 630, 240);
    cmdCancelRename->setFont(small);
    // The panel starts hidden as a whole; a control added to it has to be listed here too. The
    // element type is written out because the pointers are of different classes and no common type
    // could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{lblEnterNameBackground, Shape1, Shape2, Shape3, lblEnterName,
                                                      lblViewShow, lblEnterNameInfo, lblViewShowInfo, lblEnterNameInfo2,
                                                      txtEnterName, imgRenameClick, imgRenameClick_pressed, cmdCancelRename})
        w->hide();

    // Below the design size: opacity bars and the height button; right of it: speed.
    Picture1 = image(this, QStringLiteral("Picture1"), QStringLiteral("button_up"), QString(), 120, 4560, 945, 270);
    // Frame4 ends at 4800 + 600 = 5400, so with the 810 of setHeightTwips the window must be at
    // least 6210 high to show it in full.
    Frame4 = frame(this, QStringLiteral("Frame4"), QStringLiteral("Movie Opacity"), 120, 4800, 2460, 600);
    // 25 to 255 lies on the scale that WindowRoutines::SetWindowAlpha takes. The lowest value is
    // about a tenth of full opacity, so the bar cannot reach the invisible 0.
    HScroll3 = bar(Frame4, QStringLiteral("HScroll3"), 25, 255, 25, 120, 270, 2220, 240);
    HScroll3->setEnabled(false);
    Frame3 = frame(this, QStringLiteral("Frame3"), QStringLiteral("Window Opacity"), 120, 5520, 2460, 600);
    HScroll4 = bar(Frame3, QStringLiteral("HScroll4"), 25, 255, 25, 120, 270, 2220, 240);
    Frame5 = frame(this, QStringLiteral("Frame5"), QStringLiteral("CD Player Opacity"), 120, 6240, 2460, 600);
    HScroll5 = bar(Frame5, QStringLiteral("HScroll5"), 25, 255, 25, 120, 270, 2220, 240);
    // Starts right of the 5715 wide client area; showing it in full takes a window of 6000 + 2460
    // + 120 = 8580 twips.
    Frame1 = frame(this, QStringLiteral("Frame1"), QStringLiteral("Speed"), 6000, 4800, 2460, 600);
    Frame1->setToolTip(QStringLiteral("Move Bar To Speed Up of Slow Down"));
    HScroll1 = bar(Frame1, QStringLiteral("HScroll1"), 1, 2000, 1, 120, 270, 2220, 240);
    Command4 = button(this, QStringLiteral("Command4"), QStringLiteral("Reset Speed"), QString(), 6000, 5520, 1200, 375);
    Command4->setEnabled(false);
    Command4->hide();
    Command5 = button(this, QStringLiteral("Command5"), QStringLiteral("Load"), QString(), 6000, 6000, 1200, 375);
    Command5->hide();
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("CD Player"), QString(), 6000, 6480, 1200, 375);
    Command2->hide();

    Timer1 = new FormTimer(this, kIdleTickMs, false);
    timerListOpen = new FormTimer(this, kIdleTickMs, false);
    Timer2 = new FormTimer(this, 1, true);
    timerOperation = new FormTimer(this, 3000, false);
    timerFlasher = new FormTimer(this, 200, false);
    timerBackstyle = new FormTimer(this, 800, false);
}

// Builds both menus from flat tables and registers each entry by name. connectHandlers finds the
// actions by these names only, so a renamed entry must be renamed in the route table too.
void frmMoviePlayer::buildMenus()
{
    // Each row: name, caption; "" caption = separator; ">" opens a sub-menu until "<".
    struct Item { const char* name; const char* caption; };
    auto build = [this](QMenu* menu, std::initializer_list<Item> items) {
        QVector<QMenu*> stack{menu};
        for (const Item& it : items) {
            const QString n = QLatin1String(it.name);
            const QString c = QString::fromLatin1(it.caption);
            // Closes the innermost sub-menu. Each ">" row needs its "<" row: one "<" too many
            // would take the pop-up itself off the stack and leave back() without an element.
            if (n == QLatin1String("<")) {
                stack.pop_back();
                continue;
            }
            // The leading ">" is cut from the caption, so ">Controls" reads "Controls". What gets
            // registered is the sub-menu's own action, through which the whole sub-menu can be
            // hidden or disabled.
            if (c.startsWith(QLatin1Char('>'))) {
                QMenu* sub = stack.back()->addMenu(c.mid(1));
                sub->setObjectName(n);
                sub->menuAction()->setObjectName(n);
                m_items.insert(n, sub->menuAction());
                stack.push_back(sub);
                continue;
            }
            // A separator is made for the caption "-". It is registered like an item, which is
            // what lets mnuD83 be hidden by name below.
            QAction* a = c == QLatin1String("-") ? stack.back()->addSeparator() : stack.back()->addAction(c);
            a->setObjectName(n);
            m_items.insert(n, a);
        }
    };
    mnuPopup = new QMenu(QStringLiteral("Popup1"), this);
    build(mnuPopup, {
        {"mnuPlayControls", ">Controls"}, {"mnuPlay", "Play"}, {"mnuPause", "Pause"}, {"mnuStop", "Stop"},
        {"mnuDash", "-"}, {"mnuNext", "Next"}, {"mnuPrevious", "Back"}, {"<", ""},
        {"mnuD443", "-"}, {"mnuRemove3", "Remove From List"}, {"mnuClear3", "Clear List"}, {"mnuDash3", "-"},
        {"mnuOpenFolder", "Open Save To Folder"}, {"mnuOpenFavs", "Open Favorites Folder"},
        {"mnuOpenWith", ">Open File With"}, {"mnuChoose", "Choose Program"}, {"<", ""},
        {"mnuOpen", "Open New File"}, {"mnuD3", "-"}, {"mnuOpenFolder2", "Open Playing Folder"},
        {"mnuViewFav", ">View Favorite Pictures / Movies Show"}, {"mnuGenFavorites", "View General Favorites"},
        {"mnuViewFav1", "View Sorted Favorites #1"}, {"mnuViewFav2", "View Sorted Favorites #2"},
        {"mnuViewFav3", "View Sorted Favorites #3"}, {"mnuViewFav4", "View Sorted Favorites #4"},
        {"mnuViewFav5", "View Sorted Favorites #5"}, {"mnuViewFav6", "View Sorted Favorites #6"},
        {"mnuViewFav7", "View Sorted Favorites #7"}, {"mnuViewFav8", "View Sorted Favorites #8"},
        {"mnuViewFav9", "View Sorted Favorites #9"}, {"mnuViewFav10", "View Sorted Favorites #10"}, {"<", ""},
        {"mnuViewMovies", "View Save To Folder Movies Show"}, {"mnuViewFiles", "View Save To Folder Picture Show"},
        {"mnuDash11", "-"}, {"mnuNameFav", "Name Favorite Categories"}, {"mnuD98", "-"},
        {"mnuHelp", "Help File"}, {"mnuOnline", "Online Help"}, {"mnuD834", "-"},
        {"mnuClose", "Close Menu"}, {"mnuExit", "Exit Program"},
    });
    // Both menus register into the same map, so names must differ across them, often by an added
    // 2. mnuOpenFolder2 is already the first menu's "Open Playing Folder"; the twin of
    // mnuOpenFolder is therefore mnuOpenFolder22.
    mnuPopup2 = new QMenu(QStringLiteral("Popup2"), this);
    build(mnuPopup2, {
        {"mnuPlayControls2", ">Controls"}, {"mnuPlay2", "Play"}, {"mnuPause2", "Pause"}, {"mnuStop2", "Stop"},
        {"mnuDash2", "-"}, {"mnuNext2", "Next"}, {"mnuPrevious2", "Back"}, {"<", ""},
        {"mnuDash22", "-"}, {"mnuRemove2", "Remove From List"}, {"mnuClear2", "Clear List"}, {"mnuDash33", "-"},
        {"mnuOpenFolder22", "Open Save To Folder"}, {"mnuOpenFavs2", "Open Favorites Folder"},
        {"mnuOpen2", "Open New File"},
        {"mnuOpenWith2", ">Open File With"}, {"mnuChoose2", "Choose Program"}, {"<", ""},
        {"mnuD83", "-"}, {"mnuRenameFav", "Name Favorite Categories"}, {"mnuD876", "-"},
        {"mnuHelp2", "Help File"}, {"mnuOnline2", "Online Help"}, {"mnuDash44", "-"},
        {"mnuClose2", "Close Menu"}, {"mnuExit2", "Exit Program"},
    });
    // The result of value() is used at once, so a misspelt name here would be a null pointer.
    // mnuD83 goes with mnuRenameFav, as the separator would otherwise stand beside mnuD876 with
    // nothing between.
    for (const char* hidden : {"mnuOpenFolder2", "mnuD83", "mnuRenameFav"})
        m_items.value(QLatin1String(hidden))->setVisible(false);
}

// Ties the controls, timers and menu items to their handlers. The window is the context of the
// connect calls, so Qt drops those connections when it is destroyed.
void frmMoviePlayer::connectHandlers()
{
    auto click = [this](QPushButton* b, void (frmMoviePlayer::*fn)()) {
        connect(b, &QPushButton::clicked, this, [this, fn] { (this->*fn)(); });
    };
    click(cmdOpen, &frmMoviePlayer::cmdOpen_Click);
    click(cmdExit, &frmMoviePlayer::cmdExit_Click);
    click(Command3, &frmMoviePlayer::Command3_Click);
    click(Command6, &frmMoviePlayer::Command6_Click);
    click(Command1, &frmMoviePlayer::Command1_Click);
    click(cmdNext, &frmMoviePlayer::cmdNext_Click);
    click(cmdPrevious, &frmMoviePlayer::cmdPrevious_Click);
    click(Command4, &frmMoviePlayer::Command4_Click);
    click(Command5, &frmMoviePlayer::Command5_Click);
    click(Command2, &frmMoviePlayer::Command2_Click);
    click(cmdSize, &frmMoviePlayer::cmdSize_Click);

    auto image = [this](ClickLabel* b, void (frmMoviePlayer::*fn)()) {
        connect(b, &ClickLabel::clicked, this, [this, fn] { (this->*fn)(); });
    };
    image(Picture1, &frmMoviePlayer::Picture1_Click);
    image(imgMovie, &frmMoviePlayer::imgMovie_Click);
    image(imgView, &frmMoviePlayer::imgView_Click);
    image(Image18, &frmMoviePlayer::Image18_Click);
    image(Image9, &frmMoviePlayer::Image9_Click);
    image(imgFavorites2, &frmMoviePlayer::imgFavorites2_Click);
    image(imgFavoritesFolder2, &frmMoviePlayer::imgFavoritesFolder2_Click);
    image(imgRenameFavorites, &frmMoviePlayer::imgRenameFavorites_Click);
    image(imgViewFav2, &frmMoviePlayer::imgViewFav2_Click);
    image(imgViewFavorites2, &frmMoviePlayer::imgViewFavorites2_Click);
    // n is captured by value, so each slot keeps its own number after the loop has moved on.
    for (int n = 1; n <= 10; ++n)
        connect(lblSlot[n], &ClickLabel::clicked, this, [this, n] { lblSlot_Click(n); });

    Controls::onChange(chkAuto, this, [this] { chkAuto_Click(); });
    Controls::onChange(chkRepeat, this, [this] { chkRepeat_Click(); });
    Controls::onChange(chkLoop, this, [this] { chkLoop_Click(); });
    Controls::onChange(chkKeepOnTop, this, [this] { chkKeepOnTop_Click(); });
    Controls::onChange(List1, this, [this] { List1_Click(); });
    Controls::onChange(listOpen, this, [this] { listOpen_Click(); });
    // Installed before the MouseDown filter below, which then sees each press first.
    Controls::clickLikeAListBox(List1, [this] { List1_Click(); });
    Controls::clickLikeAListBox(listOpen, [this] { listOpen_Click(); });
    // An item view gets its mouse events through its viewport; a filter on List1 itself would not
    // see the presses.
    List1->viewport()->installEventFilter(this);
    // Whatever changes List1 but a load of the whole file makes it differ from the file.
    QAbstractItemModel* list1 = List1->model();
    // An empty stamp says that List1 may differ from the file. Filling the list raises
    // rowsInserted and so clears it, which is why a load has to set the stamp after the rows are
    // in.
    const auto changed = [this] { m_list1Stamp.reset(); };
    connect(list1, &QAbstractItemModel::rowsInserted, this, changed);
    connect(list1, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(list1, &QAbstractItemModel::rowsMoved, this, changed);
    connect(list1, &QAbstractItemModel::modelReset, this, changed);
    // Covers a changed text in a row that stays where it is, which the signals above do not
    // report.
    connect(list1, &QAbstractItemModel::dataChanged, this, changed);
    listOpen->viewport()->installEventFilter(this);

    // sliderMoved comes only from dragging by the user, so a setValue in code does not run these
    // two handlers.
    connect(HScroll1, &QScrollBar::sliderMoved, this, [this] { HScroll1_Scroll(); });
    connect(HScroll2, &QScrollBar::sliderMoved, this, [this] { HScroll2_Scroll(); });
    Controls::onChange(HScroll3, this, [this] { HScroll3_Change(); });
    Controls::onChange(HScroll4, this, [this] { HScroll4_Change(); });

    connect(Timer1, &FormTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(timerListOpen, &FormTimer::timeout, this, [this] { timerListOpen_Timer(); });
    connect(Timer2, &FormTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(timerOperation, &FormTimer::timeout, this, [this] { timerOperation_Timer(); });

    // Menu items: most run a button's handler.
    struct Route { const char* item; void (frmMoviePlayer::*fn)(); };
    // Entries that both menus offer share one handler, except Remove, Clear and Choose Program,
    // which have one for each menu. mnuClose and mnuClose2 have no row: a QMenu closes by itself
    // once an item is chosen.
    static const Route routes[] = {
        {"mnuPlay", &frmMoviePlayer::Command3_Click}, {"mnuPause", &frmMoviePlayer::Command6_Click},
        {"mnuStop", &frmMoviePlayer::Command1_Click}, {"mnuNext", &frmMoviePlayer::cmdNext_Click},
        {"mnuPrevious", &frmMoviePlayer::cmdPrevious_Click}, {"mnuRemove3", &frmMoviePlayer::mnuRemove3_Click},
        {"mnuClear3", &frmMoviePlayer::mnuClear3_Click}, {"mnuOpenFolder", &frmMoviePlayer::Image18_Click},
        {"mnuOpenFavs", &frmMoviePlayer::imgFavoritesFolder2_Click}, {"mnuChoose", &frmMoviePlayer::mnuChoose_Click},
        {"mnuOpen", &frmMoviePlayer::cmdOpen_Click}, {"mnuOpenFolder2", &frmMoviePlayer::mnuOpenFolder2_Click},
        {"mnuGenFavorites", &frmMoviePlayer::imgViewFav2_Click}, {"mnuViewMovies", &frmMoviePlayer::imgMovie_Click},
        {"mnuViewFiles", &frmMoviePlayer::imgView_Click}, {"mnuNameFav", &frmMoviePlayer::imgRenameFavorites_Click},
        {"mnuHelp", &frmMoviePlayer::Image9_Click}, {"mnuOnline", &frmMoviePlayer::mnuOnline_Click},
        {"mnuExit", &frmMoviePlayer::cmdExit_Click},
        {"mnuPlay2", &frmMoviePlayer::Command3_Click}, {"mnuPause2", &frmMoviePlayer::Command6_Click},
        {"mnuStop2", &frmMoviePlayer::Command1_Click}, {"mnuNext2", &frmMoviePlayer::cmdNext_Click},
        {"mnuPrevious2", &frmMoviePlayer::cmdPrevious_Click}, {"mnuRemove2", &frmMoviePlayer::mnuRemove2_Click},
        {"mnuClear2", &frmMoviePlayer::mnuClear2_Click}, {"mnuOpenFolder22", &frmMoviePlayer::Image18_Click},
        {"mnuOpenFavs2", &frmMoviePlayer::imgFavoritesFolder2_Click}, {"mnuOpen2", &frmMoviePlayer::cmdOpen_Click},
        {"mnuChoose2", &frmMoviePlayer::mnuChoose2_Click}, {"mnuRenameFav", &frmMoviePlayer::imgRenameFavorites_Click},
        {"mnuHelp2", &frmMoviePlayer::Image9_Click}, {"mnuOnline2", &frmMoviePlayer::mnuOnline_Click},
        {"mnuExit2", &frmMoviePlayer::cmdExit_Click},
    };
    for (const Route& r : routes) {
        auto fn = r.fn;
        Controls::onClick(m_items.value(QLatin1String(r.item)), this, [this, fn] { (this->*fn)(); });
    }
    for (int n = 1; n <= 10; ++n)
        Controls::onClick(m_items.value(QStringLiteral("mnuViewFav%1").arg(n)), this, [this, n] { mnuViewFav_Click(n); });
    connectFavourites();
}

// Sees the presses on both viewports before the lists do, so in the MouseDown handlers the
// selection is still the one from before the press.
bool frmMoviePlayer::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton b = static_cast<QMouseEvent*>(e)->button();
        if (o == List1->viewport())
            List1_MouseDown(b);
        else if (o == listOpen->viewport())
            listOpen_MouseDown(b);
    }
    // QWidget's version returns false, so the press goes on to the next filter and the list and
    // can still select a row.
    return QWidget::eventFilter(o, e);
}

void frmMoviePlayer::popup(QMenu* m)
{
    // exec runs its own event loop and returns only when the menu has closed, so timers and other
    // handlers can run in the meantime; with a hook set, that loop is not entered here.
    if (g_popupHook)
        g_popupHook(m);
    else
        m->exec(QCursor::pos());
}

void frmMoviePlayer::closeEvent(QCloseEvent* e)
{
    // Refusing the event keeps Qt from closing the window by itself, so close() returns false and
    // what happens is left to Form_Unload.
    e->ignore();
    Form_Unload();
}

// The background label stands for the whole panel, whether it is up for naming or for viewing;
// code that shows the panel must therefore show that label too.
bool frmMoviePlayer::panelOpen() const { return Controls::isShown(lblEnterNameBackground); }
