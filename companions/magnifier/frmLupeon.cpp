/*
 * Shows an enlarged copy of the screen around the pointer. Form_Load places and shows the window,
 * then enables the timer; each tick reads the pointer, computes the source rectangle, grabs and
 * stretches it into m_picture and asks for a repaint, and paintEvent only draws that image. The
 * zoom bar's value is read afresh at each tick, so its change handler has just the factor label to
 * update. Resizing drops the picture and moves the bar and labels to the new edges.
 */
#include "platform/ProgramEnd.h"
#include "shared/SuiteInfo.h"
#include "companions/magnifier/frmLupeon.h"

#include "companions/magnifier/MagnifierGeometry.h"
#include "companions/magnifier/ScreenSource.h"
#include "platform/AppStart.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Paths.h"
#include "platform/Geometry.h"
#include "platform/Themes.h"
#include "platform/Window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

namespace {
// Created by the first instance() call and set back to null by release().
frmLupeon* g_instance = nullptr;

const QColor kGrey = bgr(0x00C0C0C0);
}

frmLupeon& frmLupeon::instance()
{
    if (!g_instance)
        g_instance = new frmLupeon;
    return *g_instance;
}

// The pointer is cleared at once while the deletion waits for the event loop, so a following
// instance() call builds a new window instead of returning the dying one.
void frmLupeon::release()
{
    if (g_instance) {
        g_instance->hide();
        g_instance->deleteLater();
        g_instance = nullptr;
    }
}

// The suite's own HTML help page, installed beside the programs.
QString frmLupeon::webAddress()
{
    return SuiteInfo::helpAddress();
}

frmLupeon::frmLupeon(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLupeon"));
    setWindowTitle(QStringLiteral("Lupeon"));
    setWindowIcon(QIcon(QStringLiteral(":/magnifier/lupeon.svg")));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kGrey);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // Qt holds back the resize event of a hidden widget until it is shown, so Form_Resize first
    // runs when the bar and labels it moves exist.
    resize(tw(DesignWidth), tw(DesignHeight));

    Timer1 = new FormTimer(this, 50, false);
    connect(Timer1, &FormTimer::timeout, this, [this] { Timer1_Timer(); });

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(twRect(1560, 0, 255, 1575));
    VScroll1->setRange(1, 100);
    VScroll1->setPageStep(5);
    VScroll1->setSingleStep(1);
    // Set before the handler is connected below, so it does not run VScroll1_Change; subLoad calls
    // that itself.
    VScroll1->setValue(100);
    // Scroll (dragging) and Change both run the same step; valueChanged covers both.
    Controls::onChange(VScroll1, this, [this] { VScroll1_Change(); });

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twRect(0, 2160, 1215, 255));
    Label1->setAttribute(Qt::WA_TranslucentBackground);

    Label2 = new QLabel(QStringLiteral("1"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twRect(1560, 2160, 495, 255));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label2->setFont(Fonts::make(QStringLiteral("MS Sans Serif"), 8.25, true));
    QPalette blue = Label2->palette();
    blue.setColor(QPalette::WindowText, bgr(0x00FF0000));
    Label2->setPalette(blue);

    // Clicks on the labels are theirs, not the window surface's.
    for (QLabel* l : {Label1, Label2})
        l->setAttribute(Qt::WA_NoMousePropagation);
}

int frmLupeon::pictureWidth() const
{
    return width() - VScroll1->width();
}

int frmLupeon::pictureHeight() const
{
    return height() - Label1->height();
}

// The timer is enabled last, so ticks start only after the window has been placed and shown.
void frmLupeon::Form_Load()
{
    Themes::prepareForm(this);
    subLoad();
    Timer1->setEnabled(true);
}

void frmLupeon::subLoad()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the height counts as 0 and the frame is placed at a negative y.
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // The frame's bottom edge 90 twips above the screen's bottom.
    Window::placeFrame(this, [screenHeight](QSize frame) { return QPoint(0, screenHeight - frame.height() - tw(90)); });
    AppStart::showFirstWindow(this);
    // Label2 still shows its initial text here; this call replaces it with the factor for value
    // 100, before the bar is moved to 66 (a factor of 1.52).
    VScroll1_Change();
    Controls::setValue(VScroll1, 66);
    subKeepOnTop();
}

void frmLupeon::subKeepOnTop()
{
    repaint();
    Window::setTopMost(this, true);
}

void frmLupeon::VScroll1_Change()
{
    Label2->setText(MagnifierGeometry::factorText(VScroll1->value()));
    fitFactorLabel();
}

namespace {
// A label keeps its design width unless the installed font needs more; it grows to the left
// (keeping its right edge) or to the right.
void fitLabel(QLabel* label, int designTwips, bool growLeft)
{
    // The text's width in the label's font plus 2 spare pixels.
    const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
    const int w = std::max(tw(designTwips), needed);
    // The coordinates are refitted at each tick, so an unchanged width leaves the geometry alone.
    if (w == label->width())
        return;
    // QRect::right() is x + width - 1, hence the + 1. A label at x 104 with width 33 has right()
    // 136; growing to 40 moves it to 137 - 40 = 97, and the right edge stays.
    const int x = growLeft ? label->geometry().right() + 1 - w : label->x();
    label->setGeometry(x, label->y(), w, label->height());
}
} // namespace

// The factor label keeps its right edge at the window's edge.
void frmLupeon::fitFactorLabel() { fitLabel(Label2, 495, true); }

void frmLupeon::fitCoordinatesLabel() { fitLabel(Label1, 1215, false); }

// One step of the magnifier. The coordinates are updated even when no picture can be taken, and
// each early return leaves the previous picture in place. An exception ends just this step; the
// timer is not touched.
void frmLupeon::Timer1_Timer()
{
    try {
        ScreenSource& screen = ScreenSource::instance();
        const QPoint p = screen.cursor();
        Label1->setText(MagnifierGeometry::coordinatesText(p.x(), p.y()));
        fitCoordinatesLabel();
        const QSize s = screen.size();
        const auto src = MagnifierGeometry::compute(p.x(), p.y(), s.width(), s.height(),
                                                    VScroll1->value(), pictureWidth(),
                                                    pictureHeight());
        // The rectangle can round to nothing even when inside: value 1 with a picture width of 50
        // gives 0.5, which rounds to the even 0. The picture area itself can be empty in a very
        // small window.
        if (!src.inside || src.source.isEmpty() || src.W <= 0 || src.H <= 0)
            return; // the picture keeps what the last copy drew
        const QImage shot = screen.grab(src.source);
        if (shot.isNull())
            return;
        // Nearest-pixel stretch, as the screen blit does when it only enlarges.
        m_picture = shot.scaled(src.W, src.H, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Only the picture area is marked for repainting; the bar and label strip are left out.
        update(0, 0, src.W, src.H);
    } catch (...) {
    }
}

void frmLupeon::Form_Resize()
{
    m_picture = QImage(); // the window is cleared to its background
    const int sw = width();
    const int sh = height();
    VScroll1->move(sw - VScroll1->width(), 0);
    // Negative when the window is lower than the label strip; the bar then keeps its last height.
    const int barHeight = sh - Label1->height();
    if (barHeight >= 0)
        VScroll1->resize(VScroll1->width(), barHeight);
    Label1->move(0, sh - Label1->height());
    // Placed by its current width, which fitFactorLabel may have enlarged, so the right edge meets
    // the window's.
    Label2->move(sw - Label2->width(), sh - Label2->height());
    update();
}

void frmLupeon::Form_Click()
{
    MsgBox(QStringLiteral("Visit us on the web: ") + webAddress(), Mb::OKOnly | Mb::Exclamation,
           QStringLiteral("Corvanel On The Web"), this);
}

// With no picture, after a resize or before the first copy, just the grey background that Qt fills
// in is seen.
void frmLupeon::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(0, 0, m_picture);
}

void frmLupeon::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

// A click starts only with the left button on the bare surface; childAt() finds a child widget
// under the pointer and rules it out.
void frmLupeon::mousePressEvent(QMouseEvent* e)
{
    m_pressedOnSurface = e->button() == Qt::LeftButton && !childAt(e->position().toPoint());
}

// Completes the click if the left button is released within the window. The flag is cleared before
// Form_Click opens its message box, so no stale press is left behind.
void frmLupeon::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = m_pressedOnSurface && e->button() == Qt::LeftButton
                       && rect().contains(e->position().toPoint());
    m_pressedOnSurface = false;
    if (click)
        Form_Click();
}

// The timer is stopped before the program is ended, so no further step grabs the screen or touches
// the widgets during shutdown.
void frmLupeon::closeEvent(QCloseEvent* e)
{
    e->accept();
    Timer1->setEnabled(false);
    ProgramEnd::endProgram();
}
