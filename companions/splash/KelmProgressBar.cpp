/*
 * Keeps a prepainted image of the filled bar and turns a value into the position of an opaque box
 * in front of it. Setters store a property, then rerun the steps that depend on it: PaintBlocks or
 * PaintGradient rebuilds m_fill, ShowProgress moves the box and refreshes the text,
 * CenterValueText places the labels. LayoutBar runs them all after a change of size or
 * orientation, and KelmSurface copies m_fill to the screen. Changes are announced through
 * changed(), which stays silent while readProperties loads a stored state. Mouse input from the
 * inner widgets is caught by eventFilter and sent out as signals.
 */
#include "companions/splash/KelmProgressBar.h"
#include "companions/splash/MousePointer.h"
#include "companions/splash/OleColor.h"
#include "companions/splash/VbMouse.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>


// The bar's drawing surface: shows the retained fill.
class KelmSurface : public QWidget {
public:
    KelmSurface(KelmProgressBar* bar, QWidget* parent) : QWidget(parent), m_bar(bar) {}
protected:
    void paintEvent(QPaintEvent*) override
    {
        // The background goes down first, so an area without fill still has a defined colour, for
        // instance before the first image exists.
        QPainter p(this);
        p.fillRect(rect(), OleColor::color(m_bar->m_backColor));
        if (!m_bar->m_fill.isNull())
            p.drawImage(0, 0, m_bar->m_fill);
    }
private:
    KelmProgressBar* m_bar;
};

KelmProgressBar::KelmProgressBar(QWidget* parent) : QWidget(parent)
{
    // Design: surface, the value label on it, the box over both, the box's own label.
    surface = new KelmSurface(this, this);
    surface->setObjectName(QStringLiteral("surface"));
    lblValue = new QLabel(surface);
    lblValue->setObjectName(QStringLiteral("lblValue"));
    // Created after lblValue under the same parent, so it stacks above that label and hides
    // whatever it covers. Its own child lblValue2 is clipped to the box, which is what splits the
    // text exactly at the box's edge.
    picProgress = new QWidget(surface);
    picProgress->setObjectName(QStringLiteral("picProgress"));
    picProgress->setAutoFillBackground(true);
    lblValue2 = new QLabel(picProgress);
    lblValue2->setObjectName(QStringLiteral("lblValue2"));
    for (QLabel* l : {lblValue, lblValue2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAutoFillBackground(false);
        l->setText(QString());
        l->adjustSize();
    }
    // Tracking makes Qt deliver moves with no button held, so MouseMove is emitted for plain
    // hovering too.
    for (QWidget* w : {surface, picProgress, static_cast<QWidget*>(lblValue), static_cast<QWidget*>(lblValue2)}) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }
    // The two labels start with different colours; setValueForeColor later gives both the same
    // one.
    setLabelColor(lblValue, m_valueFore);
    setLabelColor(lblValue2, m_valueFore2);
    setProgressRemainColor(m_remainColor);
    resize(tw(3585), tw(375));
}

void KelmProgressBar::changed(const QString& key)
{
    // Listeners still get no signal for values that setters called from readProperties store.
    if (!m_quiet)
        emit propertyChanged(key);
}

// Drawing and positions use the surface's size, not the widget's, because the border margin lies
// outside it.
int KelmProgressBar::W() const { return surface->width(); }
int KelmProgressBar::H() const { return surface->height(); }

// Asking Qt for winId() creates a native window for the surface if it has none yet, so this getter
// can have a side effect.
quintptr KelmProgressBar::hWnd() const { return quintptr(surface->winId()); }

void KelmProgressBar::setLabelColor(QLabel* l, uint32_t c)
{
    QPalette pal = l->palette();
    // The colour value is resolved now and stored in the palette. A system colour that changes
    // later shows in the label only after another call.
    pal.setColor(QPalette::WindowText, OleColor::color(c));
    l->setPalette(pal);
}

// ---- lifecycle --------------------------------------------------------------------------

void KelmProgressBar::initProperties()
{
    // Assigns fields only: nothing is repainted or announced, and the colours outside the
    // gradient, the border and the pointer keep their values.
    m_value = 50;
    m_useGradient = false;
    m_gradFrom = 65280;
    m_gradTo = 255;
    m_orientation = 0;
    m_min = 0;
    m_max = 100;
    m_scrolling = 0;
    m_blockWidth = 15;
    m_showValue = true;
    m_suffix.clear();
    m_prefix.clear();
}

void KelmProgressBar::readProperties(const PropertyBag& bag)
{
    // Must stay set until the last property is read, since several of the setters below would
    // otherwise emit propertyChanged during loading.
    m_quiet = true;
    m_value = float(bag.readDouble(QStringLiteral("Value"), 50));
    m_useGradient = bag.readBool(QStringLiteral("UseGradientColors"), false);
    m_gradFrom = OleColor::toPlain(bag.readColor(QStringLiteral("GradientFromColor"), 65280));
    m_gradTo = OleColor::toPlain(bag.readColor(QStringLiteral("GradientToColor"), 255));
    m_orientation = bag.readInt(QStringLiteral("Orientation"), 0);
    m_min = float(bag.readDouble(QStringLiteral("Min"), 0));
    m_max = float(bag.readDouble(QStringLiteral("Max"), 100));
    // Stored data must keep the setters' invariants: Min < Max, Min <= Value <= Max.
    if (!(m_min < m_max)) {
        // The negated test also catches equal limits and NaN. Stored limits of 50 and 50 become 0
        // and 100, after which a stored Value of 120 is cut to 100, so the limits have to be
        // settled before the value.
        m_min = 0;
        m_max = 100;
    }
    if (!(m_value >= m_min)) m_value = m_min;   // NaN too
    if (m_value > m_max) m_value = m_max;
    setMouseIcon(bag.read(QStringLiteral("MouseIcon"), QPixmap()).value<QPixmap>());
    setMousePointer(bag.readInt(QStringLiteral("MousePointer"), 0));
    m_scrolling = bag.readInt(QStringLiteral("Scrolling"), 0);
    setBorderStyle(bag.readInt(QStringLiteral("BorderStyle"), 1));
    m_backColor = bag.readColor(QStringLiteral("ProgressBackColor"), 0x8000000F);
    m_foreColor = bag.readColor(QStringLiteral("ProgressForeColor"), 0x80000012);
    // A negative block width would never let the block loop advance.
    m_blockWidth = std::clamp(bag.readInt(QStringLiteral("ProgressBlockWidth"), 15), 0, 32767);
    setProgressRemainColor(bag.readColor(QStringLiteral("ProgressRemainColor"), 0x8000000F));
    m_showValue = bag.readBool(QStringLiteral("ShowValue"), true);
    // The drawing steps come after the range, colours and block width, because they read those
    // fields directly.
    CenterValueText();
    ShowProgress(m_value);
    PaintGradient();
    PaintBlocks();
    setValueForeColor(bag.readColor(QStringLiteral("ValueForeColor"), 0x80000012));
    if (bag.contains(QStringLiteral("Font")))
        setFont(bag.read(QStringLiteral("Font"), font()).value<QFont>());
    // These are stored without touching the labels; the next ShowProgress with the value shown,
    // such as the one in LayoutBar, puts them in the text.
    m_suffix = bag.readString(QStringLiteral("ValueSuffix"), QString());
    m_prefix = bag.readString(QStringLiteral("ValuePrefix"), QString());
    m_quiet = false;
}

void KelmProgressBar::writeProperties(PropertyBag& bag) const
{
    // Except for Font, the last argument of each write equals the fallback readProperties uses for
    // the same key, so the two must change together. They are not always the member initialisers:
    // BorderStyle starts at 0 in a new object but has 1 here.
    const QFont ambient = parentWidget() ? parentWidget()->font() : QFont();
    bag.write(QStringLiteral("Value"), m_value, 50);
    bag.write(QStringLiteral("UseGradientColors"), m_useGradient, false);
    bag.write(QStringLiteral("GradientFromColor"), m_gradFrom, 65280);
    bag.write(QStringLiteral("GradientToColor"), m_gradTo, 255);
    bag.write(QStringLiteral("Orientation"), m_orientation, 0);
    bag.write(QStringLiteral("Min"), m_min, 0);
    bag.write(QStringLiteral("Max"), m_max, 100);
    bag.write(QStringLiteral("MouseIcon"), m_mouseIcon, QPixmap());
    bag.write(QStringLiteral("MousePointer"), m_mousePointer, 0);
    bag.write(QStringLiteral("Scrolling"), m_scrolling, 0);
    bag.write(QStringLiteral("BorderStyle"), m_borderStyle, 1);
    bag.write(QStringLiteral("ProgressBackColor"), m_backColor, 0x8000000Fu);
    bag.write(QStringLiteral("ProgressForeColor"), m_foreColor, 0x80000012u);
    bag.write(QStringLiteral("ProgressBlockWidth"), m_blockWidth, 15);
    bag.write(QStringLiteral("ProgressRemainColor"), m_remainColor, 0x8000000Fu);
    bag.write(QStringLiteral("ShowValue"), m_showValue, true);
    bag.write(QStringLiteral("ValueForeColor"), m_valueFore, 0x80000012u);
    bag.write(QStringLiteral("Font"), font(), ambient);
    bag.write(QStringLiteral("ValueSuffix"), m_suffix, QString());
    bag.write(QStringLiteral("ValuePrefix"), m_prefix, QString());
}

// ---- properties -------------------------------------------------------------------------

void KelmProgressBar::setValue(float v)
{
    // A value outside the range is pinned to the nearer limit, not refused: 130 with a Max of 100
    // is stored as 100. The fill does not depend on the value, so only the box and the text need
    // refreshing.
    if (v < m_min) v = m_min;
    if (v > m_max) v = m_max;
    m_value = v;
    ShowProgress(m_value);
    changed(QStringLiteral("Value"));
}

void KelmProgressBar::setUseGradientColors(bool on)
{
    m_useGradient = on;
    if (on) {
        PaintGradient();
    } else {
        clearFill();
        PaintBlocks();
        ShowProgress(m_value);
    }
    changed(QStringLiteral("UseGradientColors"));
}

void KelmProgressBar::setGradientFromColor(uint32_t c)
{
    m_gradFrom = OleColor::toPlain(c);
    PaintGradient();
    changed(QStringLiteral("GradientFromColor"));
}

void KelmProgressBar::setGradientToColor(uint32_t c)
{
    m_gradTo = OleColor::toPlain(c);
    PaintGradient();
    changed(QStringLiteral("GradientToColor"));
}

void KelmProgressBar::setOrientation(int o)
{
    m_orientation = o;
    // The full layout is needed because ShowProgress moves the box along one axis only. LayoutBar
    // first returns it to 0,0, which removes the offset left on the other axis.
    LayoutBar();
    changed(QStringLiteral("Orientation"));
}

void KelmProgressBar::setMin(float v)
{
    // A limit that would empty the range, or NaN, is refused without a signal. An accepted one may
    // drag the value along: with Value 20, a new Min of 40 makes the value 40.
    if (!(v < m_max))
        return;
    m_min = v;
    if (m_value < v)
        m_value = v;
    PaintBlocks();
    ShowProgress(m_value);
    changed(QStringLiteral("Min"));
}

void KelmProgressBar::setMax(float v)
{
    if (!(v > m_min))
        return;
    m_max = v;
    if (m_value > v)
        m_value = v;
    PaintBlocks();
    ShowProgress(m_value);
    changed(QStringLiteral("Max"));
}

void KelmProgressBar::setMouseIcon(const QPixmap& icon)
{
    m_mouseIcon = icon;
    MousePointer::apply(surface, m_mousePointer, m_mouseIcon);
    changed(QStringLiteral("MouseIcon"));
}

void KelmProgressBar::setMousePointer(int kind)
{
    // Keeps the low 16 bits as a signed number, so 65635 becomes 99, the kind for the custom
    // picture.
    m_mousePointer = int(int16_t(kind));
    MousePointer::apply(surface, m_mousePointer, m_mouseIcon);
    changed(QStringLiteral("MousePointer"));
}

void KelmProgressBar::setScrolling(int s)
{
    m_scrolling = s;
    PaintBlocks();
    LayoutBar();
    changed(QStringLiteral("Scrolling"));
}

void KelmProgressBar::setBorderStyle(int b)
{
    m_borderStyle = b;
    // The margin leaves a one-pixel rim of the widget free for the frame drawn in paintEvent;
    // without it the surface would cover that frame.
    const int m = b == 1 ? 1 : 0;
    setContentsMargins(m, m, m, m);
    surface->setGeometry(contentsRect());
    update();
    changed(QStringLiteral("BorderStyle"));
}

void KelmProgressBar::setProgressBackColor(uint32_t c)
{
    m_backColor = c;
    ShowProgress(m_value);
    PaintBlocks();
    changed(QStringLiteral("ProgressBackColor"));
}

void KelmProgressBar::setProgressForeColor(uint32_t c)
{
    m_foreColor = c;
    ShowProgress(m_value);
    PaintBlocks();
    changed(QStringLiteral("ProgressForeColor"));
}

void KelmProgressBar::setProgressBlockWidth(int w)
{
    // Zero is allowed and gives a continuous bar, as PaintBlocks then fills two pixels at every
    // two-pixel step.
    m_blockWidth = std::clamp(w, 0, 32767);
    PaintBlocks();
    changed(QStringLiteral("ProgressBlockWidth"));
}

void KelmProgressBar::setProgressRemainColor(uint32_t c)
{
    m_remainColor = c;
    QPalette pal = picProgress->palette();
    pal.setColor(QPalette::Window, OleColor::color(c));
    picProgress->setPalette(pal);
    changed(QStringLiteral("ProgressRemainColor"));
}

void KelmProgressBar::setShowValue(bool on)
{
    m_showValue = on;
    lblValue->setVisible(on);
    // ShowProgress leaves the text alone while the value is hidden, so it may be stale and is
    // rebuilt here.
    rebuildText();
    // isHidden() reports the label's own setting. isVisible() would also be false while the bar
    // itself is not on screen, and would wrongly hide the second label.
    lblValue2->setVisible(!lblValue->isHidden());
    lblValue2->setText(lblValue->text());
    lblValue2->adjustSize();
    CenterValueText();
    changed(QStringLiteral("ShowValue"));
}

void KelmProgressBar::setValueForeColor(uint32_t c)
{
    m_valueFore = c;
    m_valueFore2 = c;
    setLabelColor(lblValue, c);
    setLabelColor(lblValue2, c);
    changed(QStringLiteral("ValueForeColor"));
}

void KelmProgressBar::setValueSuffix(const QString& s)
{
    m_suffix = s;
    rebuildText();
    CenterValueText();
    changed(QStringLiteral("ValueSuffix"));
}

void KelmProgressBar::setValuePrefix(const QString& s)
{
    m_prefix = s;
    rebuildText();
    CenterValueText();
    changed(QStringLiteral("ValuePrefix"));
}

void KelmProgressBar::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        // The labels inherit this widget's font, so a new font changes their text size: they are
        // refitted first and then centred by their new width and height.
        lblValue->adjustSize();
        lblValue2->adjustSize();
        CenterValueText();
        changed(QStringLiteral("Font"));
    }
    QWidget::changeEvent(e);
}

void KelmProgressBar::AboutBox()
{
    MsgBox(QStringLiteral("Gradient progress bar control of the Tarvek suite."), Mb::Information,
           QStringLiteral("About KelmProgressBar user control..."), this);
}

// ---- drawing ----------------------------------------------------------------------------

QString KelmProgressBar::floatText(float v)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // Seven digits hide the tail of a binary float: 0.1f widened to double is about 0.10000000149,
    // yet prints as 0.1. The decimal sign follows the default locale.
    QString s = loc.toString(double(v), 'g', 7);
    return s.replace(QLatin1Char('e'), QLatin1Char('E'));
}

// The value text: prefix, the value itself and suffix, in both labels.
void KelmProgressBar::rebuildText()
{
    // Resizes the labels but does not move them, so callers follow up with CenterValueText.
    lblValue->setText(m_prefix + floatText(m_value) + m_suffix);
    lblValue->adjustSize();
    lblValue2->setText(lblValue->text());
    lblValue2->adjustSize();
}

void KelmProgressBar::placeLabel2()
{
    // Child positions count from the box's corner, so the box's offset is subtracted to keep both
    // texts on the same screen pixels. With lblValue at x 80 and the box at x 50, lblValue2 goes
    // to 30.
    lblValue2->move(lblValue->x() - picProgress->x(), lblValue->y() - picProgress->y());
}

void KelmProgressBar::ShowProgress(float v)
{
    // Max - Min is 0 only through stored values: the position then stays 0.
    const float range = m_max - m_min;
    if (m_orientation == 0) {
        // With a width of 200, a range of 0 to 100 and v at 25, p is 50: the box starts at column
        // 50 and columns 0 to 49 of the fill are uncovered. Its far end runs past the surface and
        // is clipped.
        const float p = range != 0 ? (v - m_min) * float(W()) / range : 0.0f;
        picProgress->move(int(roundHalfEven(p)), picProgress->y());
        if (m_showValue)
            placeLabel2();
        surface->update();
    } else if (m_orientation == 1) {
        const float p = range != 0 ? (v - m_min) * float(H()) / range : 0.0f;
        // The box moves up, so the fill appears from the bottom: at a height of 200 and v at 25 it
        // goes to y -50 and uncovers the lowest 50 rows.
        picProgress->move(picProgress->x(), int(roundHalfEven(-p)));
        if (m_showValue)
            placeLabel2();
        surface->update();
    }
    if (m_showValue) {
        lblValue->setText(m_prefix + floatText(v) + m_suffix);
        lblValue->adjustSize();
        placeLabel2();
        lblValue2->setText(lblValue->text());
        lblValue2->adjustSize();
    }
}

void KelmProgressBar::ensureFillSize()
{
    const QSize s(std::max(W(), 0), std::max(H(), 0));
    // The image is reallocated only when the surface size has changed, so repeated repaints reuse
    // the same one.
    if (m_fill.size() == s)
        return;
    QImage img(s, QImage::Format_RGB32);
    img.fill(OleColor::color(m_backColor));
    if (!m_fill.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, m_fill);
    }
    m_fill = img;
}

void KelmProgressBar::clearFill()
{
    ensureFillSize();
    m_fill.fill(OleColor::color(m_backColor));
    surface->update();
}

void KelmProgressBar::PaintGradient()
{
    // PaintBlocks has the opposite guard, so a caller may run both and exactly one of them draws.
    if (!m_useGradient)
        return;
    clearFill();
    // A surface without area yields a null image, on which a painter cannot work.
    if (m_fill.isNull())
        return;
    const int w = W();
    const int h = H();
    QPainter p(&m_fill);
    if (m_orientation == 0) {
        OleColor::GradientWalk walk(m_gradFrom, m_gradTo, float(w));
        // Column 0 gets the from-colour. The to-colour falls on x = w, one past the image, so the
        // last visible column is one step short of it.
        for (int x = 0; x <= w; ++x, walk.step())
            p.fillRect(QRect(x, 0, 1, h + 1), walk.colour());
    } else if (m_orientation == 1) {
        OleColor::GradientWalk walk(m_gradFrom, m_gradTo, float(h));
        // Runs upwards from y = h, which is already outside the image: the bottom row is one step
        // past the from-colour, and row 0 gets the to-colour.
        for (int y = h; y >= 0; --y, walk.step())
            p.fillRect(QRect(0, y, w + 1, 1), walk.colour());
    }
    surface->update();
}

// A filled rectangle given by two corner pixels, both included.
static void fillCorners(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    // Sorting the corners matters: the vertical blocks pass the bottom edge first, and a block
    // width of 0 gives x + 1 and x, which become a strip two pixels wide.
    p.fillRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))), c);
}

void KelmProgressBar::PaintBlocks()
{
    if (m_useGradient)
        return;
    clearFill();
    if (m_fill.isNull())
        return;
    const int w = W();
    const int h = H();
    const int B = m_blockWidth;   // never negative: the step is at least 2
    const QColor fore = OleColor::color(m_foreColor);
    QPainter p(&m_fill);
    if (m_scrolling == 0 && m_orientation == 0) {
        // Each block is B wide with a gap of two: for B = 15 the first covers columns 1 to 15, the
        // next 18 to 32. A last block that crosses the edge is clipped.
        for (int x = 0; x <= w; x += B + 2)
            fillCorners(p, x + 1, 1, x + B, h - 2, fore);
    } else if (m_scrolling == 0 && m_orientation == 1) {
        for (int y = h; y >= 0; y -= B + 2)
            fillCorners(p, 1, y - 1, w - 2, y - B, fore);
    } else if (m_scrolling == 1) {
        fillCorners(p, 0, 0, w, h, fore);
    }
    // update() only queues a paint event, so the painter has released m_fill before the surface
    // reads it.
    surface->update();
}

void KelmProgressBar::CenterValueText()
{
    if (!m_showValue)
        return;
    // Text wider than the surface gets a negative x and is cut about equally at both ends. A half
    // pixel goes to the even side: 200 - 35 gives 82.5, so x is 82.
    lblValue->move(int(roundHalfEven((W() - lblValue->width()) / 2.0)),
                   int(roundHalfEven((H() - lblValue->height()) / 2.0)));
    placeLabel2();
}

void KelmProgressBar::LayoutBar()
{
    // Resizing a visible widget calls resizeEvent at once and so enters this method again. The
    // nested run finds the size large enough, which ends the recursion.
    if (width() < tw(90))
        resize(tw(90), height());
    if (height() < tw(90))
        resize(width(), tw(90));
    surface->setGeometry(contentsRect());
    // The box must have its full size and start at 0,0 before ShowProgress shifts it.
    picProgress->setGeometry(0, 0, W(), H());
    ShowProgress(m_value);
    PaintGradient();
    PaintBlocks();
    // Comes last because ShowProgress may have changed the text and with it the label width.
    CenterValueText();
}

void KelmProgressBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    surface->setGeometry(contentsRect());
    LayoutBar();
}

void KelmProgressBar::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Brings box, fill and text up to date with whatever was set while the bar was hidden.
    LayoutBar();
}

void KelmProgressBar::paintEvent(QPaintEvent*)
{
    if (m_borderStyle != 1)
        return;
    QPainter p(this);
    p.setPen(OleColor::color(0x80000006));
    // An outline drawn with a thin pen reaches one pixel beyond the rectangle's width and height,
    // hence the -1 to keep it inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Mouse events of the surface, the box and the labels reach the host in surface pixels.
bool KelmProgressBar::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != surface && !surface->isAncestorOf(w)))
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPointF local = me->position();
        // Adds the child's offset to the local point and keeps its fraction: in a label whose
        // corner is at x 80 on the surface, a local 5.5 becomes 85.5.
        const QPointF at = w == surface ? local : QPointF(w->mapTo(surface, QPoint(0, 0))) + local;
        const int shift = VbMouse::shift(me->modifiers());
        const float x = float(at.x());
        const float y = float(at.y());
        if (e->type() == QEvent::MouseButtonPress) {
            m_pressedOn = w;
            emit MouseDown(VbMouse::buttons(me->button()), shift, x, y);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // A click needs press and release on the same widget with the pointer still inside it.
            // It is decided before any signal goes out, and m_pressedOn is only compared, never
            // dereferenced.
            const bool click = m_pressedOn == w && w->rect().contains(local.toPoint());
            m_pressedOn = nullptr;
            // The host's order: MouseUp, then Click.
            emit MouseUp(VbMouse::buttons(me->button()), shift, x, y);
            if (click)
                emit Click();
        } else {
            // A move reports all the buttons held, while press and release report the one that
            // changed.
            emit MouseMove(VbMouse::buttons(me->buttons()), shift, x, y);
        }
        // Consuming the event stops Qt from passing it on to the parent, where this filter would
        // report it a second time.
        return true;
    }
    default:
        return QWidget::eventFilter(watched, e);
    }
}
