/*
 * Creates the one main window, connects its controls, menus and timer to the handler methods, and
 * keeps its outer size and place in twips. A size change goes from the kept twips to a fixed pixel
 * size, while a move on screen comes back through moveEvent into the kept twips. A close request
 * first asks Form_QueryUnload and runs Form_Unload only when that did not cancel.
 */
#include "main/mainwindow/frmSkin2.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/BrowserView.h"
#include "platform/Controls.h"
#include "platform/Geometry.h"
#include "platform/Window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>

namespace {
frmSkin2* g_instance = nullptr;
}

// The first call builds the window, so code that must not create it has to ask exists() first.
frmSkin2& frmSkin2::instance()
{
    if (!g_instance)
        g_instance = new frmSkin2();
    return *g_instance;
}

bool frmSkin2::exists() { return g_instance != nullptr; }

// Deleting null does nothing, so a call without a window has no effect; a later instance() builds
// a new window with fresh state.
void frmSkin2::release()
{
    delete g_instance;
    g_instance = nullptr;
}

frmSkin2::frmSkin2() : MainWindow(nullptr)
{
    setObjectName(QStringLiteral("frmSkin2"));
    setWindowTitle(QStringLiteral("Web Picture Tarvek Revize"));
    setWindowIcon(QIcon(FormParts::artwork(QStringLiteral("app"))));
    // Fixed single border: no resizing, no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // Qt's automatic quit after the last window closes does not count this window.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setAutoFillBackground(true);
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, bgr(0x00C0C0C0));
    m_client->setPalette(pal);
    setCentralWidget(m_client);

    // The order matters: connectHandlers() uses the member pointers, which start as null, and
    // applyWindowSize() needs the menu bar's height.
    buildControls();
    buildMenus();
    connectHandlers();
    applyWindowSize();
    Window::placeFrame(this, QPoint(tw(m_left), tw(m_top)));
}

// Clears the pointer also when the window is deleted by another way than release(), so exists()
// does not report a window that is gone.
frmSkin2::~frmSkin2()
{
    if (g_instance == this)
        g_instance = nullptr;
}

// The kept value has no lower limit: after setWidth(0), Width() returns 0 while the client is
// still one pixel wide.
void frmSkin2::setWidth(int twips)
{
    m_width = twips;
    applyWindowSize();
}

void frmSkin2::setHeight(int twips)
{
    m_height = twips;
    applyWindowSize();
}

void frmSkin2::moveTo(int left, int top)
{
    // The twips are stored before the frame is placed, so a move event raised by the placing
    // compares against the new place, not the old one.
    m_left = left;
    m_top = top;
    Window::placeFrame(this, QPoint(tw(left), tw(top)));
}

// With the initial 10470 by 8220 twips the client gets 10470 - 90 = 10380 by 8220 - 750 = 7470
// twips, converted to pixels. A kept size below the allowance still gives one pixel.
void frmSkin2::applyWindowSize()
{
    // The kept twips are the outer size; the window manager draws the frame around the
    // client, so the client is the outer size less the frame allowance.
    const int clientW = qMax(1, tw(m_width - kFrameWidth));
    const int clientH = qMax(1, tw(m_height - kFrameHeight));
    m_client->setFixedSize(clientW, clientH);
    const int menuH = menuBar()->sizeHint().height();
    // The menu bar sits above the client inside the window, so its height is added; without it the
    // fixed client would not fit.
    setFixedSize(clientW, clientH + menuH);
}

QWidget* frmSkin2::control(const QString& name) const { return m_controls.value(name); }
QAction* frmSkin2::menuItem(const QString& name) const { return m_items.value(name); }
QMenu* frmSkin2::menu(const QString& name) const { return m_menus.value(name); }
// The names come in the hash's arbitrary order, so a caller that needs a stable order must sort
// them.
QStringList frmSkin2::controlNames() const { return m_controls.keys(); }

void frmSkin2::closeEvent(QCloseEvent* e)
{
    // Once m_unloading is set, a close is accepted without asking or unloading a second time.
    if (m_unloading) {
        e->accept();
        return;
    }
    bool cancel = false;
    // An exception from the query is swallowed and leaves cancel as it stood, so a failure before
    // it was set to true lets the window close.
    try {
        Form_QueryUnload(cancel, 0);
    } catch (...) {
    }
    if (cancel) {
        e->ignore();
        return;
    }
    e->accept();
    Form_Unload();
}

void frmSkin2::changeEvent(QEvent* e)
{
    // This event comes on gaining and on losing activation; the isActiveWindow() test keeps only
    // the loss.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        Form_LostFocus();
    MainWindow::changeEvent(e);
}

void frmSkin2::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Only the window's own surface (and the drawn lines on it) switches Keep On Top; a frame
    // or another control that passes the double click on is still a control.
    const QWidget* hit = childAt(e->position().toPoint());
    // childAt returns the deepest child at the point, or null where there is none. A direct child
    // of the client named Line1 counts as surface; a label inside a frame does not, because its
    // parent is the frame.
    const bool surface = !hit || hit == m_client
        || (hit->parentWidget() == m_client && hit->objectName().startsWith(QLatin1String("Line")));
    if (surface)
        Form_DblClick();
    e->accept();
}

void frmSkin2::moveEvent(QMoveEvent* e)
{
    // Only the kept twips change here and nothing is placed, so a move by the user cannot set off
    // another move.
    TwipsGeometry::followShownPlace(this, m_left, m_top);
    MainWindow::moveEvent(e);
}

// Runs once per window, from the constructor. Qt keeps duplicate connections, so a second run
// would call handlers twice for one signal.
void frmSkin2::connectHandlers()
{
    // A handler's failure ends that handler only.
    auto guarded = [this](void (frmSkin2::*fn)()) { return FormParts::guarded(this, fn); };
    using Controls::onChange;
    onChange(chkOverwrite, this, guarded(&frmSkin2::chkOverwrite_Click));
    onChange(chkSlideshow, this, guarded(&frmSkin2::chkSlideshow_Click));
    onChange(chkLoop, this, guarded(&frmSkin2::chkLoop_Click));
    onChange(chkOnTop, this, guarded(&frmSkin2::chkOnTop_Click));
    onChange(chkAutoTarvek, this, guarded(&frmSkin2::chkAutoTarvek_Click));
    onChange(txtDuration, this, guarded(&frmSkin2::txtDuration_Change));

    auto click = [this, guarded](ClickLabel* c, void (frmSkin2::*fn)()) {
        connect(c, &ClickLabel::clicked, this, guarded(fn));
    };
    click(Image2, &frmSkin2::Image2_Click);
    click(imgClose2, &frmSkin2::imgClose2_Click);
    click(Image7, &frmSkin2::Image7_Click);
    click(Image19, &frmSkin2::Image19_Click);
    click(Image8, &frmSkin2::Image8_Click);
    click(Label9, &frmSkin2::Label9_Click);
    click(imgBrowser, &frmSkin2::imgBrowser_Click);
    click(imgClose, &frmSkin2::imgClose_Click);
    click(imgOpenQ2, &frmSkin2::imgOpenQ2_Click);
    click(imgOpenQ, &frmSkin2::imgOpenQ_Click);
    click(Image9, &frmSkin2::Image9_Click);

    using FormParts::onCommand;
    onCommand(mnuExit, this, [this] { mnuExit_Click(); });
    // This item and mnuAbout reuse the click handlers of Image19 and Image8, so a change there
    // also changes the menu command.
    onCommand(mnuToFolder, this, [this] { Image19_Click(); });
    onCommand(mnuAbout, this, [this] { Image8_Click(); });
    onCommand(mnuAutoRename, this, [this] { mnuAutoRename_Click(); });
    onCommand(mnuWebShow, this, [this] { mnuWebShow_Click(); });
    onCommand(mnuLoop, this, [this] { mnuLoop_Click(); });
    onCommand(mnuKeepOnTop, this, [this] { mnuKeepOnTop_Click(); });
    onCommand(mnuIgnore, this, [this] { mnuIgnore_Click(); });
    onCommand(mnuScriptErrors, this, [this] { mnuScriptErrors_Click(); });
    onCommand(mnuSaveLog, this, [this] { mnuSaveLog_Click(); });
    onCommand(mnuBlack, this, [this] { mnuBlack_Click(); });
    onCommand(mnuBlue, this, [this] { mnuBlue_Click(); });
    onCommand(mnuGreen, this, [this] { mnuGreen_Click(); });
    onCommand(mnuRed, this, [this] { mnuRed_Click(); });
    onCommand(mnuViewLights, this, [this] { mnuViewLights_Click(); });
    onCommand(mnuSize, this, [this] { mnuSize_Click(); });
    onCommand(mnuWebBrowser, this, [this] { mnuWebBrowser_Click(); });
    onCommand(mnuQueList, this, [this] { mnuQueList_Click(); });
    onCommand(mnuOpenFiles, this, [this] { mnuOpenFiles_Click(); });
    onCommand(mnuQ, this, [this] { mnuQ_Click(); });
    onCommand(mnuFoundPictures, this, [this] { mnuFoundPictures_Click(); });
    onCommand(mnuClose2, this, [this] { mnuClose2_Click(); });
    onCommand(mnuClose3, this, [this] { mnuClose3_Click(); });
    onCommand(mnuSkin1, this, [this] { mnuSkin1_Click(); });
    onCommand(mnuSkin2, this, [this] { mnuSkin2_Click(); });
    onCommand(mnuTips, this, [this] { mnuTips_Click(); });
    onCommand(mnuHelpFile, this, [this] { mnuHelpFile_Click(); });
    // A menu's click runs as it opens.
    connect(mnuFile, &QMenu::aboutToShow, this, guarded(&frmSkin2::mnuFile_Click));
    connect(mnuView, &QMenu::aboutToShow, this, guarded(&frmSkin2::mnuView_Click));
    // This handler takes an argument, so it cannot go through guarded(), which accepts only
    // handlers without one.
    FormParts::onKeyPress(txtDuration, [this](int16_t& keyAscii) { txtDuration_KeyPress(keyAscii); });
    FormParts::onClick(txtDuration, guarded(&frmSkin2::txtDuration_Click));

    connect(timerLF, &FormTimer::timeout, this, guarded(&frmSkin2::timerLF_Timer));
    connectBrowserHandlers();
    connectScanHandlers();
    connectHandover();
}
