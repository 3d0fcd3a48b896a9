// The download window's instance, life cycle and handler wiring.
#include "main/download/frmDownload.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/TwipsGeometry.h"

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Geometry.h"
#include "platform/ProgramEnd.h"
#include "platform/Window.h"
#include "shared/DownloadWindowLink.h"
#include "shared/frmOS.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>

namespace {
// Set by instance(), and cleared by release() or the destructor, whichever comes first; a released
// window that still waits for its deletion is no longer reachable here.
frmDownload* g_instance = nullptr;

// A yield of the waits: the window stays alive, timers tick, and no processor is used.
constexpr int kWaitSliceMs = 10;

// The double clicks of the delay box and the "Power Show" box reach their handlers.
class DoubleClickFilter : public QObject {
public:
    // The window is the filter's parent, so Qt deletes the filter with it and m_w stays valid for
    // as long as events arrive.
    explicit DoubleClickFilter(frmDownload* w) : QObject(w), m_w(w) {}
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        // A handler may release the window, and this filter would be deleted with it; the guard
        // puts that off until the call has returned.
        frmDownload::Busy busy(*m_w);
        // With just two boxes watched, whatever is not txtDuration is taken for txtPowershow. A
        // third watched box would need a test of its own.
        FormParts::guarded(m_w, o == m_w->txtDuration ? &frmDownload::txtDuration_DblClick
                                                      : &frmDownload::txtPowershow_DblClick)();
        // False passes the event on, so the line edit still does its own double click work.
        return false;
    }
private:
    frmDownload* m_w;
};
} // namespace

frmDownload& frmDownload::instance()
{
    if (!g_instance)
        g_instance = new frmDownload();
    return *g_instance;
}

bool frmDownload::exists() { return g_instance != nullptr; }

void frmDownload::release()
{
    // The global is cleared before anything else, so an instance() call from here on builds a new
    // window. The old one's destructor then finds another pointer, or none, and leaves the links
    // of its successor alone.
    frmDownload* w = g_instance;
    if (!w)
        return;
    g_instance = nullptr;
    w->m_released = true;
    w->hide();
    DownloadWindowLink::instance().unbind();
    frmOS::indOSTarget() = nullptr;
    // With handlers still on the stack the deletion is left to the last Busy. With two nested
    // guards the count goes 2, 1, 0, and the second one to end deletes the window.
    if (w->m_busy == 0)
        w->deleteLater();
}

frmDownload::Busy::Busy(frmDownload& w) : m_w(w) { ++m_w.m_busy; }

frmDownload::Busy::~Busy()
{
    if (--m_w.m_busy == 0 && m_w.m_released)
        m_w.deleteLater();
}

// The order matters: applyDesign() writes to controls and menu items without null tests, so both
// builders come first. The handlers are connected after the design values are in. The window is
// not yet loaded when this returns.
frmDownload::frmDownload() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("frmDownload"));
    // Closing this window does not count as closing the program's last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption());
    setWindowIcon(QIcon(QStringLiteral(":/main/app.svg")));
    setFont(Fonts::make(QStringLiteral("Tahoma"), 8.25));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgr(0x00C0C0C0));
    setPalette(pal);
    // Must be set before buildControls(), which uses it as the parent of the controls that have no
    // frame.
    m_client = this;
    buildControls();
    buildMenus();
    applyDesign();
    connectHandlers();
    applyGeometry();

    // These functions capture this window, so they must be unbound before it goes: release() does
    // that, and the destructor does it for a window that was not released.
    DownloadWindowLink& link = DownloadWindowLink::instance();
    link.readCancel = [this] { return int(indCancel); };
    link.setInfoCaption = [this](const QString& s) { lblInfo->setText(s); };
    link.setInfoVisible = [this](bool on) { lblInfo->setVisible(on); };
    frmOS::indOSTarget() = [this](int16_t v) { indOS = v; };
}

frmDownload::~frmDownload()
{
    if (g_instance == this) {
        g_instance = nullptr;
        DownloadWindowLink::instance().unbind();
        frmOS::indOSTarget() = nullptr;
    }
}

// An unknown name gives null, here and in menuItem().
QWidget* frmDownload::control(const QString& name) const { return m_controls.value(name); }
QAction* frmDownload::menuItem(const QString& name) const { return m_items.value(name); }

QString frmDownload::caption(const QString& tail)
{
    static const QString base = QStringLiteral("Web Picture Tarvek Downloader");
    return tail.isEmpty() ? base : base + QStringLiteral(" - ") + tail;
}

QString frmDownload::productAddress() { return QStringLiteral("https://www.example.invalid"); }

QString frmDownload::productCaption() { return QStringLiteral("example.invalid"); }

void frmDownload::setWidth(int twips)
{
    m_width = twips;
    applyGeometry();
}

void frmDownload::moveTo(int left, int top)
{
    m_left = left;
    m_top = top;
    applyGeometry();
}

// At the full width of 10890 the client is 10800 by 8295 twips. The lower bound of 1 keeps a width
// of 90 twips or less from giving an empty or negative size.
void frmDownload::applyGeometry()
{
    // The outer size is the form's; the client is that less the single border, which the user
    // cannot drag: the size is the window's own on any screen.
    setFixedSize(qMax(1, tw(m_width - 90)), tw(kDesignHeight - 30));
    Window::placeFrame(this, QPoint(tw(m_left), tw(m_top)));
}

bool frmDownload::loaded() const { return m_loaded && !m_released && !ProgramEnd::ending(); }

// The state is read off the button itself, ampersand included, so a change of the "&Run" caption
// has to be made here too. A hidden button means not paused.
bool frmDownload::runPaused() const
{
    return Controls::isShown(cmdPauseDownload) && cmdPauseDownload->text() == QLatin1String("&Run");
}

// "V" is the caption of a show that stands still, and the design value; any other text counts as
// playing.
bool frmDownload::showPlaying() const { return cmdPause->text() != QLatin1String("V"); }

// The window is tested before `done`, so `done` is not asked about a window that went away, and a
// condition that already holds costs no pause. The caller must hold a Busy, since members are read
// after each pause.
bool frmDownload::waitFor(const std::function<bool()>& done)
{
    while (loaded() && !done())
        Pause(kWaitSliceMs);
    return loaded();
}

// A second call after the first has finished does nothing. m_loaded stays true while Form_Unload
// runs, so waits inside it still work, and the reset to the design comes after hide(), out of the
// user's sight.
void frmDownload::unload()
{
    if (!m_loaded)
        return;
    Busy busy(*this);
    FormParts::guarded(this, &frmDownload::Form_Unload)();
    m_loaded = false;
    hide();
    applyDesign();
}

void frmDownload::closeEvent(QCloseEvent* e)
{
    // Qt must not carry out the close itself: unload() does the hiding and keeps the object for
    // the next opening.
    e->ignore();
    unload();
}

void frmDownload::moveEvent(QMoveEvent* e)
{
    TwipsGeometry::followShownPlace(this, m_left, m_top);
    QWidget::moveEvent(e);
}

void frmDownload::connectHandlers()
{
    // The inner function takes no arguments, so what a signal carries, such as the checked flag of
    // a button, is dropped. It copies `handler`, because it outlives this method.
    auto click = [this](auto* sender, auto signal, void (frmDownload::*handler)()) {
        connect(sender, signal, this, [this, handler] {
                    Busy busy(*this);
                    FormParts::guarded(this, handler)();
                });
    };
    auto onButton = [&](QPushButton* b, void (frmDownload::*h)()) { click(b, &QPushButton::clicked, h); };
    auto onLabel = [&](ClickLabel* l, void (frmDownload::*h)()) { click(l, &ClickLabel::clicked, h); };
    auto onItem = [&](QAction* a, void (frmDownload::*h)()) { click(a, &QAction::triggered, h); };

    onButton(cmdDownload, &frmDownload::cmdDownload_Click);
    onButton(cmdCancel, &frmDownload::cmdCancel_Click);
    onButton(cmdCancel2, &frmDownload::cmdCancel_Click);
    onButton(cmdPauseDownload, &frmDownload::cmdPauseDownload_Click);
    onButton(cmdPauseDownload2, &frmDownload::cmdPauseDownload_Click);
    onButton(cmdExit, &frmDownload::cmdExit_Click);
    onButton(cmdPause, &frmDownload::cmdPause_Click);
    onButton(cmdPause2, &frmDownload::cmdPause_Click);
    onButton(cmdBack, &frmDownload::cmdBack_Click);
    onButton(cmdBack2, &frmDownload::cmdBack_Click);
    onButton(cmdForward, &frmDownload::cmdForward_Click);
    onButton(cmdForward2, &frmDownload::cmdForward_Click);
    onLabel(Picture1, &frmDownload::Picture1_Click);
    onLabel(imgPowerShow, &frmDownload::imgPowerShow_Click);
    onLabel(btnUp, &frmDownload::btnUp_Click);
    onLabel(btnDown, &frmDownload::btnDown_Click);
    onLabel(cmdSize, &frmDownload::cmdSize_Click);
    onLabel(cmdSize2, &frmDownload::cmdSize2_Click);
    onLabel(lblShrink, &frmDownload::lblShrink_Click);
    onLabel(lblShrink2, &frmDownload::lblShrink2_Click);
    onLabel(lblTarvek1, &frmDownload::lblTarvek1_Click);
    click(Picture1, &ClickLabel::doubleClicked, &frmDownload::Picture1_DblClick);
    lblTarvek1->setCursor(Qt::PointingHandCursor);
    // The delay box's and the "Power Show" box's double clicks: the line edits report them
    // through an event filter below.

    onItem(mnuPlay, &frmDownload::cmdPause_Click);
    onItem(mnuPause, &frmDownload::cmdPause_Click);
    onItem(mnuNext, &frmDownload::cmdForward_Click);
    onItem(mnuPrevious, &frmDownload::cmdBack_Click);
    onItem(mnuCancel2, &frmDownload::cmdCancel_Click);
    onItem(mnuPause2, &frmDownload::cmdPauseDownload_Click);
    onItem(mnuPower, &frmDownload::imgPowerShow_Click);
    onItem(mnuResizeForm, &frmDownload::cmdSize_Click);
    onItem(mnuReturn, &frmDownload::cmdExit_Click);
    onItem(mnuOnTop, &frmDownload::mnuOnTop_Click);
    onItem(mnuOnTop2, &frmDownload::mnuOnTop_Click);
    connectFavourites();

    auto onCheck = [this](QCheckBox* c, void (frmDownload::*h)()) {
        Controls::onChange(c, this, [this, h] {
            Busy busy(*this);
            FormParts::guarded(this, h)();
        });
    };
    onCheck(chkErrors, &frmDownload::chkErrors_Click);
    onCheck(chkKeepOnTop, &frmDownload::chkKeepOnTop_Click);
    onCheck(chkLoop, &frmDownload::chkLoop_Click);
    onCheck(chkSlideshow, &frmDownload::chkSlideshow_Click);
    Controls::onChange(txtDuration, this, [this] {
        Busy busy(*this);
        FormParts::guarded(this, &frmDownload::txtDuration_Change)();
    });
    Controls::onChange(lstDownloaded, this, FormParts::guarded(this, &frmDownload::lstDownloaded_Click));
    Controls::clickLikeAListBox(lstDownloaded, FormParts::guarded(this, &frmDownload::lstDownloaded_Click));
    // A refused character is turned into 0 through the reference.
    FormParts::onKeyPress(txtDuration, [this](int16_t& key) {
        Busy busy(*this);
        if (!txtDuration_KeyPress(QChar(static_cast<char16_t>(key))))
            key = 0;
    });
    auto* filter = new DoubleClickFilter(this);
    txtDuration->installEventFilter(filter);
    txtPowershow->installEventFilter(filter);

// The name is pasted into the handler's, so timerLoad is wired to timerLoad_Timer; a timer added
// to the list needs a method of that form. The interval is not used here.
#define FRMDOWNLOAD_CONNECT_TIMER(n, ms) click(n, &FormTimer::timeout, &frmDownload::n##_Timer);
    FRMDOWNLOAD_TIMERS(FRMDOWNLOAD_CONNECT_TIMER)

    for (QWidget* strip : {static_cast<QWidget*>(Image3), static_cast<QWidget*>(Image6),
                           static_cast<QWidget*>(Image8), static_cast<QWidget*>(Image10)})
        connect(static_cast<ClickLabel*>(strip), &ClickLabel::mousePressed, this,
                [this](Qt::MouseButton b, QPoint) { onTopPopup(b); });
    // Frame5 is left out: a press on its bare surface opens no menu.
    for (SurfaceFrame* f : {Frame1, Frame2, Frame3, Frame4, Frame6})
        connect(f, &SurfaceFrame::surfacePressed, this, [this](Qt::MouseButton b) { onTopPopup(b); });
    // Clicks inside a frame stay with the control that got them.
    for (SurfaceFrame* f : {Frame1, Frame2, Frame3, Frame4, Frame5, Frame6})
        for (QWidget* child : f->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_NoMousePropagation);
    connectHandover();
}
