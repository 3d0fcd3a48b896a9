/*
 * Draws a caption as sixteen offset copies, the last being the text itself, and reports its
 * property changes and mouse events as signals. Setters store a value, announce it through
 * changed() and ask for a repaint; those that can alter the text's extent also call
 * applyAutosize(). With Autosize on, the widget's size follows the measured text, and
 * resizeEvent() enforces this against outside resizing. While m_quiet is set, both the notices and
 * the autosizing are held back, so stored properties can be loaded as one step.
 */
#include "companions/splash/ShadowLabel.h"
#include "companions/splash/OleColor.h"
#include "companions/splash/VbMouse.h"
#include "platform/Geometry.h"
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The draws of one caption: ring colour group (1..3 shadow, 4 caption) and offset from the
// text's own place, in drawing order.
struct Draw { int group; int dx; int dy; };
// The order matters: the outer ring comes first, so that the stronger inner rings and then the
// caption paint over it. Group 1 covers the offsets reaching 3 pixels, group 2 those reaching 2,
// group 3 those reaching 1.
constexpr Draw kDraws[] = {
    {1, 3, 3}, {1, 2, 3}, {1, 1, 3}, {1, 0, 3}, {1, 3, 2}, {1, 3, 1}, {1, 3, 0},
    {2, 2, 2}, {2, 1, 2}, {2, 0, 2}, {2, 2, 1}, {2, 2, 0},
    {3, 1, 1}, {3, 0, 1}, {3, 1, 0},
    {4, 0, 0},
};
// Percent of the way from shadow to background, indexed by group. Entry 0 only fills the place
// before group 1. Group 4 has no entry, so paintEvent() must pick the text colour without looking
// here.
constexpr int kBlend[] = {0, 80, 60, 40};
}

ShadowLabel::ShadowLabel(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);   // MouseMove is raised for every move over the surface
    resize(tw(1650), tw(510));
}

// The object name must be set before this call, as it becomes the caption.
void ShadowLabel::initProperties()
{
    // The font stays the host's (inherited): the ambient font.
    m_quiet = true;
    m_caption = objectName();
    m_alignment = 0;
    m_autosize = false;
    m_foreColor = 0x80000012;
    m_backColor = 0x8000000F;
    m_shadowColor = 0x80000010;
    m_wordWrap = true;
    m_enabled = true;
    m_quiet = false;
    update();
}

void ShadowLabel::readProperties(const PropertyBag& bag)
{
    // setFont() below leads to changeEvent() at once, which would otherwise announce "Font" and
    // resize from half-loaded properties.
    m_quiet = true;
    m_caption = bag.readString(QStringLiteral("Caption"), objectName());
    m_alignment = bag.readInt(QStringLiteral("Alignment"), 0);
    m_autosize = bag.readBool(QStringLiteral("Autosize"), false);
    m_foreColor = bag.readColor(QStringLiteral("ForeColor"), 0x80000012);
    m_backColor = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    m_shadowColor = bag.readColor(QStringLiteral("ShadowColor"), 0x80000010);
    m_wordWrap = bag.readBool(QStringLiteral("WordWrap"), true);
    if (bag.contains(QStringLiteral("Font")))
        setFont(bag.read(QStringLiteral("Font"), font()).value<QFont>());
    m_enabled = bag.readBool(QStringLiteral("Enabled"), true);
    m_quiet = false;
    // Autosizing was held back while loading, so it is made up for here, once caption, font and
    // alignment are all in place.
    if (m_autosize)
        applyAutosize();
}

// Defaults that depend on the surroundings are taken at the time of writing: the object name for
// the caption and the parent's font for the font. A label that merely inherits its font therefore
// stores none.
void ShadowLabel::writeProperties(PropertyBag& bag) const
{
    const QFont ambient = parentWidget() ? parentWidget()->font() : QFont();
    bag.write(QStringLiteral("Caption"), m_caption, objectName());
    bag.write(QStringLiteral("Alignment"), m_alignment, 0);
    bag.write(QStringLiteral("Autosize"), m_autosize, false);
    bag.write(QStringLiteral("ForeColor"), m_foreColor, 0x80000012u);
    bag.write(QStringLiteral("BackColor"), m_backColor, 0x8000000Fu);
    bag.write(QStringLiteral("ShadowColor"), m_shadowColor, 0x80000010u);
    bag.write(QStringLiteral("WordWrap"), m_wordWrap, true);
    bag.write(QStringLiteral("Font"), font(), ambient);
    bag.write(QStringLiteral("Enabled"), m_enabled, true);
}

void ShadowLabel::changed(const QString& key)
{
    if (!m_quiet)
        emit propertyChanged(key);
}

void ShadowLabel::setEnabled(bool on) { m_enabled = on; changed(QStringLiteral("Enabled")); update(); }
void ShadowLabel::setWordWrap(bool on) { m_wordWrap = on; changed(QStringLiteral("WordWrap")); update(); }
void ShadowLabel::setForeColor(uint32_t c) { m_foreColor = c; changed(QStringLiteral("ForeColor")); update(); }
void ShadowLabel::setBackColor(uint32_t c) { m_backColor = c; changed(QStringLiteral("BackColor")); update(); }
void ShadowLabel::setShadowColor(uint32_t c) { m_shadowColor = c; changed(QStringLiteral("ShadowColor")); update(); }

void ShadowLabel::setCaption(const QString& text)
{
    m_caption = text;
    changed(QStringLiteral("Caption"));
    // Handlers of both signals already see the new caption, but still the old size.
    emit Change();
    applyAutosize();
    update();
}

void ShadowLabel::setAlignment(int a)
{
    m_alignment = a;
    changed(QStringLiteral("Alignment"));
    applyAutosize();
    update();
}

void ShadowLabel::setAutosize(bool on)
{
    m_autosize = on;
    changed(QStringLiteral("Autosize"));
    applyAutosize();
    update();
}

void ShadowLabel::changeEvent(QEvent* e)
{
    // The font has no setter of its own here, so this is where its changes are noticed, including
    // those inherited from the parent.
    if (e->type() == QEvent::FontChange) {
        changed(QStringLiteral("Font"));
        applyAutosize();
        update();
    }
    QWidget::changeEvent(e);
}

// Alignment 1 is right, 2 is centred, and other values count as left. With TextShowMnemonic,
// "&Open" draws an underlined O and "&&" a single ampersand.
int ShadowLabel::drawFlags(int alignment, bool wordWrap)
{
    int flags = Qt::AlignTop | Qt::TextShowMnemonic;
    switch (alignment) {
    case 1: flags |= Qt::AlignRight; break;
    case 2: flags |= Qt::AlignHCenter; break;
    default: flags |= Qt::AlignLeft; break;
    }
    flags |= wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    return flags;
}

QSize ShadowLabel::measured() const
{
    // The whole caption as one line.
    const QFontMetrics fm(font());
    const int flags = (drawFlags(m_alignment, false) & ~Qt::TextWordWrap) | Qt::TextSingleLine;
    return fm.size(flags, m_caption);
}

// Autosize: the text's size plus 3 pixels, measured outside painting.
void ShadowLabel::applyAutosize()
{
    if (!m_autosize || m_quiet)
        return;
    // The 3 extra pixels make room for the furthest shadow copy: text of 40 by 13 gives a label of
    // 43 by 16.
    const QSize s = measured();
    const QSize want(3 + s.width(), 3 + s.height());
    // resize() comes back here through resizeEvent(). The comparison ends that loop, as the second
    // pass finds the size already right.
    if (size() != want)
        resize(want);
}

void ShadowLabel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    applyAutosize();   // a host resize of an autosized label springs back to the text's size
}

// Works on each channel by itself. From 128 to 240 at 80 percent is 128 + 112 * 0.8 = 217.6, which
// becomes 218. Both colours must already be plain, so callers pass them through toPlain() first.
uint32_t ShadowLabel::BlendColor(uint32_t a, uint32_t b, int p)
{
    p = std::clamp(p, 0, 100);
    auto ch = [p](int ca, int cb) {
        return int(roundHalfEven(ca + (cb - ca) * double(p) / 100.0));
    };
    return OleColor::rgbValue(ch(OleColor::redOf(a), OleColor::redOf(b)),
                              ch(OleColor::greenOf(a), OleColor::greenOf(b)),
                              ch(OleColor::blueOf(a), OleColor::blueOf(b)));
}

void ShadowLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const uint32_t back = OleColor::toPlain(m_backColor);
    p.fillRect(rect(), OleColor::color(back));

    // The text's own place: R = (3, 3, W - 3, H - 3) moved by (-3, -3); with Autosize R is
    // the measured text.
    QRect place(0, 0, width() - 6, height() - 6);
    if (m_autosize) {
        const QSize s = measured();
        place = QRect(0, 0, s.width(), s.height());
    }
    // The background is already filled, so a tiny label or an autosized one with an empty caption
    // still shows its back colour.
    if (place.width() <= 0 || place.height() <= 0)
        return;

    // A disabled label uses the same grey for text and shadow; the rings still fade from that grey
    // into the background.
    const uint32_t grey = OleColor::toPlain(OleColor::GrayText);
    const uint32_t shadow = m_enabled ? OleColor::toPlain(m_shadowColor) : grey;
    const uint32_t text = m_enabled ? OleColor::toPlain(m_foreColor) : grey;
    const int flags = drawFlags(m_alignment, m_wordWrap);
    p.setFont(font());
    for (const Draw& d : kDraws) {
        const uint32_t c = d.group == 4 ? text : BlendColor(shadow, back, kBlend[d.group]);
        p.setPen(OleColor::color(c));
        p.drawText(place.translated(d.dx, d.dy), flags, m_caption);
    }
}

void ShadowLabel::mousePressEvent(QMouseEvent* e)
{
    m_pressed = true;
    emit MouseDown(VbMouse::buttons(e->button()), VbMouse::shift(e->modifiers()),
                   float(e->position().x()), float(e->position().y()));
}

void ShadowLabel::mouseMoveEvent(QMouseEvent* e)
{
    // A move reports the buttons held down, 0 for none, whereas press and release report the one
    // button that changed.
    emit MouseMove(VbMouse::buttons(e->buttons()), VbMouse::shift(e->modifiers()),
                   float(e->position().x()), float(e->position().y()));
}

void ShadowLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // Settled before the signals go out. A release outside the label, or one without a preceding
    // press, raises MouseUp alone.
    const bool click = m_pressed && rect().contains(e->position().toPoint());
    m_pressed = false;
    // The host's order: MouseUp, then Click.
    emit MouseUp(VbMouse::buttons(e->button()), VbMouse::shift(e->modifiers()),
                 float(e->position().x()), float(e->position().y()));
    if (click)
        emit Click();
}

// Does not set m_pressed, so the release that ends a double click raises MouseUp but no second
// Click.
void ShadowLabel::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DblClick();
}
