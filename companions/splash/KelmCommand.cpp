/*
 * Draws and runs a push button whose face lives in a retained image, m_face, which paintEvent only
 * copies to the screen. Property setters store a value, rebuild the image where the look depends
 * on it, and report the change through propertyChanged. The order of a rebuild matters:
 * LayoutButton computes the positions, DrawFace repaints the whole image from them, and DrawBorder
 * puts the frame on top, so a frame drawn before the face is lost. Mouse and focus handlers go
 * through the same three steps, with m_hovering and m_clickArmed deciding when enter, exit and
 * click signals are raised.
 */
#include "companions/splash/KelmCommand.h"
#include "companions/splash/MousePointer.h"
#include "companions/splash/OleColor.h"
#include "companions/splash/TipPopup.h"
#include "companions/splash/VbMouse.h"
#include "platform/Geometry.h"
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>


namespace {
// The function object is a local static, so it is built on first use and does not depend on the
// initialization order of other source files. All buttons share it.
std::function<QWidget*(const QPoint&)>& windowAtFn()
{
    static std::function<QWidget*(const QPoint&)> fn;
    return fn;
}
QWidget* windowAt(const QPoint& global)
{
    if (windowAtFn())
        return windowAtFn()(global);
    return QApplication::widgetAt(global);
}
}

// Passing an empty function restores the normal lookup, because windowAt tests the stored function
// before calling it.
void KelmCommand::setWindowAt(std::function<QWidget*(const QPoint&)> fn) { windowAtFn() = std::move(fn); }

KelmCommand::KelmCommand(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a mouse button is held, and mouseMoveEvent
    // could not detect the pointer entering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background for an opaque widget, so paintEvent has to cover the area
    // itself: the face image fills the client area and a fill in the face colour lies under the 3D
    // edge.
    setAttribute(Qt::WA_OpaquePaintEvent);
    MousePointer::apply(this, m_mousePointer);
    resize(tw(1230), tw(510));
}

KelmCommand::~KelmCommand()
{
    DestroyToolTip();
}

// m_quiet is set while readProperties runs, so that loading stored values is not reported as a
// series of changes.
void KelmCommand::changed(const QString& key)
{
    if (!m_quiet)
        emit propertyChanged(key);
}

quintptr KelmCommand::hWnd() const { return quintptr(winId()); }

float KelmCommand::W() const { return float(contentsRect().width()); }
float KelmCommand::H() const { return float(contentsRect().height()); }

// Converts widget coordinates to client coordinates, whose origin lies inside the 3D edge. With an
// edge of 2, widget point (10, 10) becomes (8, 8), and a point on the left or top edge becomes
// negative, which mouseMoveEvent counts as outside.
QPointF KelmCommand::clientPos(const QPointF& widgetPos) const
{
    return widgetPos - QPointF(contentsRect().topLeft());
}

// The override exists only during a hover or press redraw. It replaces the weight in both
// directions: an override of false makes a bold font regular for that redraw.
QFont KelmCommand::surfaceFont() const
{
    QFont f = font();
    if (m_boldOverride)
        f.setBold(*m_boldOverride);
    return f;
}

// ---- lifecycle --------------------------------------------------------------------------

void KelmCommand::initProperties()
{
    m_caption = objectName();
    m_captionAlign = 4;
    m_pictureAlign = 1;
    m_colorOnHover = 0x00FF0000;
    m_useHover = true;
    m_tipBack = 0x80000018;
    m_tipFore = 0x80000017;
    m_gradOrientation = 0;
    m_useGradient = true;
    m_gradFrom = 0x80000014;
    m_gradTo = 0x80000010;
    m_inverseOnPress = true;
    // The font stays the host's (inherited): the ambient font.
    m_picture = QPixmap();
}

// Loads every value without drawing. Nothing here calls LayoutButton or DrawFace, so the new
// values reach the face image with the next relayout, for instance the one in showEvent.
void KelmCommand::readProperties(const PropertyBag& bag)
{
    m_quiet = true;
    m_caption = bag.readString(QStringLiteral("Caption"), objectName());
    m_captionAlign = bag.readInt(QStringLiteral("CaptionAlignment"), 4);
    m_captionXOff = bag.readInt(QStringLiteral("CaptionXOffset"), 0);
    m_captionYOff = bag.readInt(QStringLiteral("CaptionYOffset"), 0);
    m_useHover = bag.readBool(QStringLiteral("UseHoverProperties"), true);
    m_boldOnHover = bag.readBool(QStringLiteral("FontBoldOnHover"), false);
    m_colorOnHover = bag.readColor(QStringLiteral("FontColorOnHover"), 0x00FF0000);
    m_backColor = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    m_foreColor = bag.readColor(QStringLiteral("ForeColor"), 0x80000012);
    // setFont triggers changeEvent, where m_quiet holds back both the relayout and the "Font"
    // report while the other fields are only partly loaded.
    if (bag.contains(QStringLiteral("Font")))
        setFont(bag.read(QStringLiteral("Font"), font()).value<QFont>());
    // A missing key gives no picture object at all, while a key whose value holds no image gives
    // an empty pixmap. A QImage needs its own conversion, since the bag may hold either type.
    if (bag.contains(QStringLiteral("Picture"))) {
        const QVariant v = bag.read(QStringLiteral("Picture"), QVariant());
        m_picture = v.typeId() == QMetaType::QImage ? QPixmap::fromImage(v.value<QImage>()) : v.value<QPixmap>();
    } else {
        m_picture.reset();
    }
    m_pictureAlign = bag.readInt(QStringLiteral("PictureAlignment"), 1);
    m_pictureXOff = bag.readInt(QStringLiteral("PictureXOffset"), 0);
    m_pictureYOff = bag.readInt(QStringLiteral("PictureYOffset"), 0);
    m_alwaysBorder = bag.readBool(QStringLiteral("AlwaysShowBorder"), false);
    m_tipText = bag.readString(QStringLiteral("ToolTip"), QString());
    m_tipTitle = bag.readString(QStringLiteral("ToolTipTitle"), QString());
    m_tipBack = bag.readColor(QStringLiteral("ToolTipBackColor"), 0x80000018);
    m_tipFore = bag.readColor(QStringLiteral("ToolTipForeColor"), 0x80000017);
    m_tipIcon = bag.readInt(QStringLiteral("ToolTipIcon"), 0);
    m_tipStyle = bag.readInt(QStringLiteral("ToolTipStyle"), 0);
    m_border3D = bag.readInt(QStringLiteral("Border3DStyle"), 0);
    m_gradOrientation = bag.readInt(QStringLiteral("GradientOrientation"), 0);
    m_useGradient = bag.readBool(QStringLiteral("UseGradientFill"), true);
    m_gradFrom = bag.readColor(QStringLiteral("GradientFromColor"), 0x80000014);
    m_gradTo = bag.readColor(QStringLiteral("GradientToColor"), 0x80000010);
    m_inverseOnPress = bag.readBool(QStringLiteral("GradientInverseOnPress"), true);
    // The value is narrowed to 16 bits, as in setMousePointer, so both ways of setting it store
    // the same number. For example, 65541 becomes 5 and 40000 becomes -25536.
    m_mousePointer = int(int16_t(bag.readInt(QStringLiteral("MousePointer"), 0)));
    MousePointer::apply(this, m_mousePointer);
    QWidget::setEnabled(bag.readBool(QStringLiteral("Enabled"), true));
    m_quiet = false;
}

// Apart from Font, the last argument repeats the fallback that readProperties uses for the same
// key. Change a default in both methods together, or a value may come back different after a round
// trip.
void KelmCommand::writeProperties(PropertyBag& bag) const
{
    // The font is compared with the parent's, because an unchanged button simply inherits that
    // one. Without a parent the application's default font stands in.
    const QFont ambient = parentWidget() ? parentWidget()->font() : QFont();
    bag.write(QStringLiteral("Caption"), m_caption, objectName());
    bag.write(QStringLiteral("CaptionAlignment"), m_captionAlign, 4);
    bag.write(QStringLiteral("CaptionXOffset"), m_captionXOff, 0);
    bag.write(QStringLiteral("CaptionYOffset"), m_captionYOff, 0);
    bag.write(QStringLiteral("UseHoverProperties"), m_useHover, true);
    bag.write(QStringLiteral("FontBoldOnHover"), m_boldOnHover, false);
    bag.write(QStringLiteral("FontColorOnHover"), m_colorOnHover, 0x00FF0000u);
    bag.write(QStringLiteral("BackColor"), m_backColor, 0x8000000Fu);
    bag.write(QStringLiteral("ForeColor"), m_foreColor, 0x80000012u);
    bag.write(QStringLiteral("Font"), font(), ambient);
    // A picture without an image is not written, so reading it back from a new bag gives no
    // picture object.
    if (m_picture && !m_picture->isNull())
        bag.write(QStringLiteral("Picture"), *m_picture, QVariant());
    bag.write(QStringLiteral("PictureAlignment"), m_pictureAlign, 1);
    bag.write(QStringLiteral("PictureXOffset"), m_pictureXOff, 0);
    bag.write(QStringLiteral("PictureYOffset"), m_pictureYOff, 0);
    bag.write(QStringLiteral("AlwaysShowBorder"), m_alwaysBorder, false);
    bag.write(QStringLiteral("ToolTip"), m_tipText, QString());
    bag.write(QStringLiteral("ToolTipTitle"), m_tipTitle, QString());
    bag.write(QStringLiteral("ToolTipBackColor"), m_tipBack, 0x80000018u);
    bag.write(QStringLiteral("ToolTipForeColor"), m_tipFore, 0x80000017u);
    bag.write(QStringLiteral("ToolTipIcon"), m_tipIcon, 0);
    bag.write(QStringLiteral("ToolTipStyle"), m_tipStyle, 0);
    bag.write(QStringLiteral("Border3DStyle"), m_border3D, 0);
    bag.write(QStringLiteral("GradientOrientation"), m_gradOrientation, 0);
    bag.write(QStringLiteral("UseGradientFill"), m_useGradient, true);
    bag.write(QStringLiteral("GradientFromColor"), m_gradFrom, 0x80000014u);
    bag.write(QStringLiteral("GradientToColor"), m_gradTo, 0x80000010u);
    bag.write(QStringLiteral("GradientInverseOnPress"), m_inverseOnPress, true);
    bag.write(QStringLiteral("MousePointer"), m_mousePointer, 0);
    // Enabled() looks at the button's own setting only, so a button that is grey just because its
    // parent is disabled is still stored as enabled.
    bag.write(QStringLiteral("Enabled"), Enabled(), true);
}

// ---- properties -------------------------------------------------------------------------

void KelmCommand::relayout()
{
    LayoutButton();
    DrawFace(0, false);
}

void KelmCommand::setBorder3DStyle(int v) { m_border3D = v; relayout(); changed(QStringLiteral("Border3DStyle")); }

// An equal value returns early, with neither a redraw nor a signal. Many of the other setters
// report even when the value stays the same. Colours do not move anything, so no layout is needed.
void KelmCommand::setGradientFromColor(uint32_t c)
{
    if (c == m_gradFrom)
        return;
    m_gradFrom = c;
    DrawFace(0, false);
    changed(QStringLiteral("GradientFromColor"));
}

void KelmCommand::setGradientToColor(uint32_t c)
{
    if (c == m_gradTo)
        return;
    m_gradTo = c;
    DrawFace(0, false);
    changed(QStringLiteral("GradientToColor"));
}

void KelmCommand::setGradientInverseOnPress(bool on) { m_inverseOnPress = on; DrawFace(0, false); changed(QStringLiteral("GradientInverseOnPress")); }

void KelmCommand::setGradientOrientation(int v)
{
    if (v == m_gradOrientation)
        return;
    m_gradOrientation = v;
    relayout();
    changed(QStringLiteral("GradientOrientation"));
}

void KelmCommand::setUseGradientFill(bool on)
{
    if (on == m_useGradient)
        return;
    m_useGradient = on;
    relayout();
    changed(QStringLiteral("UseGradientFill"));
}

// The tip setters from here to the title only store their value. CreateToolTip reads them when the
// pointer next enters, so a tip already on screen keeps its look.
void KelmCommand::setToolTipBackColor(uint32_t c) { m_tipBack = c; changed(QStringLiteral("ToolTipBackColor")); }
void KelmCommand::setToolTipForeColor(uint32_t c) { m_tipFore = c; changed(QStringLiteral("ToolTipForeColor")); }
void KelmCommand::setToolTipCentered(bool on) { m_tipCentered = on; changed(QStringLiteral("ToolTipCentered")); }
void KelmCommand::setToolTipIcon(int v) { m_tipIcon = v; changed(QStringLiteral("ToolTipIcon")); }
void KelmCommand::setToolTipStyle(int v) { m_tipStyle = v; changed(QStringLiteral("ToolTipStyle")); }
void KelmCommand::setToolTipTitle(const QString& s) { m_tipTitle = s; changed(QStringLiteral("ToolTipTitle")); }
// The three hover setters do not redraw either; their values are used by the next hover or press
// redraw.
void KelmCommand::setFontBoldOnHover(bool on) { m_boldOnHover = on; changed(QStringLiteral("FontBoldOnHover")); }
void KelmCommand::setFontColorOnHover(uint32_t c) { m_colorOnHover = c; changed(QStringLiteral("FontColorOnHover")); }
void KelmCommand::setUseHoverProperties(bool on) { m_useHover = on; changed(QStringLiteral("UseHoverProperties")); }

void KelmCommand::setAlwaysShowBorder(bool on)
{
    // The flag has to be stored before the call below, since DrawBorder(0) chooses its colours by
    // it.
    m_alwaysBorder = on;
    DrawBorder(on ? 1 : 0);
    changed(QStringLiteral("AlwaysShowBorder"));
}

void KelmCommand::setCaption(const QString& s) { m_caption = s; relayout(); changed(QStringLiteral("Caption")); }
void KelmCommand::setCaptionAlignment(int v) { m_captionAlign = v; relayout(); changed(QStringLiteral("CaptionAlignment")); }
void KelmCommand::setCaptionXOffset(int v) { m_captionXOff = v; relayout(); changed(QStringLiteral("CaptionXOffset")); }
void KelmCommand::setCaptionYOffset(int v) { m_captionYOff = v; relayout(); changed(QStringLiteral("CaptionYOffset")); }
void KelmCommand::setPictureAlignment(int v) { m_pictureAlign = v; relayout(); changed(QStringLiteral("PictureAlignment")); }
void KelmCommand::setPictureXOffset(int v) { m_pictureXOff = v; relayout(); changed(QStringLiteral("PictureXOffset")); }
void KelmCommand::setPictureYOffset(int v) { m_pictureYOff = v; relayout(); changed(QStringLiteral("PictureYOffset")); }

// DrawFace fills the whole image and thereby wipes the frame, so the frame is drawn again in the
// state it had. With m_alwaysBorder set, DrawFace has already drawn state 1 and stored it in
// m_borderState.
void KelmCommand::setForeColor(uint32_t c)
{
    m_foreColor = c;
    DrawFace(0, false);
    DrawBorder(m_borderState);
    changed(QStringLiteral("ForeColor"));
}

void KelmCommand::setBackColor(uint32_t c)
{
    m_backColor = c;
    DrawFace(0, false);
    DrawBorder(m_borderState);
    changed(QStringLiteral("BackColor"));
}

// Unlike the other tip properties, the text is also passed to a tip that is currently shown.
void KelmCommand::setToolTip(const QString& s)
{
    if (m_tip)
        m_tip->setText(s);
    m_tipText = s;
    changed(QStringLiteral("ToolTip"));
}

// Works as a trigger and keeps no state: true raises Click without any pressed redraw, and false
// does nothing.
void KelmCommand::setValue(bool v)
{
    if (v)
        emit Click();
}

void KelmCommand::setMousePointer(int kind)
{
    m_mousePointer = int(int16_t(kind));
    MousePointer::apply(this, m_mousePointer);
    changed(QStringLiteral("MousePointer"));
}

void KelmCommand::setPicture(const std::optional<QPixmap>& pic)
{
    m_picture = pic;
    relayout();
    changed(QStringLiteral("Picture"));
}

// QWidget::setEnabled is not virtual, so a call through a QWidget pointer changes the state
// without reporting "Enabled".
void KelmCommand::setEnabled(bool on)
{
    QWidget::setEnabled(on);
    changed(QStringLiteral("Enabled"));
}

// Also runs when the font changes by inheritance from the parent. The caption's width and height
// depend on the font, so its position has to be computed again.
void KelmCommand::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange && !m_quiet) {
        relayout();
        changed(QStringLiteral("Font"));
    }
    QWidget::changeEvent(e);
}

// ---- layout and drawing -----------------------------------------------------------------

int KelmCommand::edgeWidth(int style)
{
    switch (style) {
    case 0: return 0;
    case 1: return 2;   // sunken client edge
    case 2: return 3;   // raised dialog frame
    case 3: return 1;   // thin sunken edge
    case 4: return 5;   // client edge inside a dialog frame
    default: return -1; // unchanged
    }
}

// An unknown style gives -1 and keeps the present margins. Comparing first avoids setting equal
// margins and asking for a repaint at every layout.
void KelmCommand::ApplyBorder3DStyle()
{
    const int e = edgeWidth(m_border3D);
    if (e >= 0 && contentsMargins().left() != e) {
        setContentsMargins(e, e, e, e);
        update();
    }
}

// The alignment counts down the columns, so 7 means right column, middle row. On an 80 x 30 client
// area a 20 x 10 caption then gets x = 80 - 20 - 2 = 58 and y = (30 - 10) / 2 = 10, while a
// picture gets x = 59. An element larger than the area gets a negative position when centred:
// width 100 gives x = -10.
QPointF KelmCommand::alignedBase(int alignment, float W, float H, float w, float h, bool caption)
{
    if (alignment < 0 || alignment > 8)
        alignment = 4;
    const int col = alignment / 3;   // 0 left, 1 centre, 2 right
    const int row = alignment % 3;   // 0 top, 1 middle, 2 bottom
    float x = 1;
    if (col == 1) x = (W - w) / 2.0f;
    if (col == 2) x = caption ? W - w - 2 : W - w - 1;
    float y = 1;
    if (row == 1) y = (H - h) / 2.0f;
    if (row == 2) y = H - h - 1;
    return {x, y};
}

// The result is slightly larger than the pixel size and serves only for placement; paintEvent
// draws the pixmap unscaled. For 16 pixels: 16 * 2540 / 96 rounds to 423, and 423 / 15 / 1.75 is
// about 16.11.
QSizeF KelmCommand::pictureLayoutSize(const QSize& pixels)
{
    // A picture's size is kept in HiMetric (0.01 mm at 96 pixels to the inch).
    const double hmW = std::round(pixels.width() * 2540.0 / 96.0);
    const double hmH = std::round(pixels.height() * 2540.0 / 96.0);
    return {float(hmW / 15.0 / 1.75), float(hmH / 15.0 / 1.75)};
}

void KelmCommand::LayoutButton()
{
    // Must run before W() and H() are read, because new margins change the client area. Style 2 on
    // an 80 x 30 widget leaves 74 x 24.
    ApplyBorder3DStyle();
    const float w = W();
    const float h = H();
    // Measures with the font the caption will be drawn in, including the temporary weight of a
    // hover or press redraw, so a bold caption is still centred.
    const QFontMetrics fm(surfaceFont());
    const float tw = float(fm.horizontalAdvance(m_caption));
    const float th = float(fm.height());
    const QPointF cb = alignedBase(m_captionAlign, w, h, tw, th, true);
    // Rounding down gives whole pixels, also for negative positions: a 31 pixel caption on 82
    // pixels starts at 25.5, which becomes 25, and -0.5 becomes -1.
    m_captionX = std::floor(float(cb.x()) + float(m_captionXOff));
    m_captionY = std::floor(float(cb.y()) + float(m_captionYOff));

    QSizeF ps(0, 0);
    if (m_picture && !m_picture->isNull())
        ps = pictureLayoutSize(m_picture->size());
    const QPointF pb = alignedBase(m_pictureAlign, w, h, float(ps.width()), float(ps.height()), false);
    m_pictureX = std::floor(float(pb.x()) + float(m_pictureXOff));
    m_pictureY = std::floor(float(pb.y()) + float(m_pictureYOff));
}

void KelmCommand::ensureFace()
{
    // Margins wider than the widget would give a negative size, so it is held at zero. An empty
    // size yields a null image, which is why the callers test isNull() before drawing.
    const QSize s = contentsRect().size().expandedTo(QSize(0, 0));
    if (m_face.size() != s)
        m_face = QImage(s, QImage::Format_RGB32);
}

// Paints strips over the flat back colour that DrawFace has just filled in. Orientation 1 runs
// from left to right and 0 from top to bottom; other values leave the flat colour.
void KelmCommand::FillGradient(bool inverse)
{
    if (!m_useGradient || m_face.isNull())
        return;
    uint32_t f = OleColor::toPlain(m_gradFrom);
    uint32_t t = OleColor::toPlain(m_gradTo);
    if (inverse)
        std::swap(f, t);
    const float w = W(), h = H();
    QPainter p(&m_face);
    if (m_gradOrientation == 1 || m_gradOrientation == 0) {
        const float span = m_gradOrientation == 1 ? w : h;
        OleColor::GradientWalk walk(f, t, span);
        // The loop includes the end value, so a span of 34 paints strips 0 to 34. The last one
        // lies outside the image and is clipped.
        const int last = int(roundHalfEven(span));
        for (int i = 0; i <= last; ++i, walk.step()) {
            if (m_gradOrientation == 1)
                p.fillRect(QRect(i, 0, 1, int(h) + 1), walk.colour());
            else
                p.fillRect(QRect(0, i, int(w) + 1, 1), walk.colour());
        }
    }
}

// Rebuilds the image from the bottom up: back colour, gradient, caption, then the permanent frame
// if there is one. The offset moves caption and picture together, 1 pixel right and down when
// pressed. Except with m_alwaysBorder, the caller must draw the frame afterwards.
void KelmCommand::DrawFace(int offset, bool inverse)
{
    ensureFace();
    if (m_face.isNull())
        return;
    m_face.fill(OleColor::color(m_backColor));
    FillGradient(inverse);
    // The picture is not painted into m_face. Its position and a copy are kept for paintEvent, and
    // the cache key shows whether the pixmap has changed since the last copy.
    if (m_picture) {
        const QPoint want(int(m_pictureX) + offset, int(m_pictureY) + offset);
        if (m_imgPos != want)
            m_imgPos = want;
        if (m_imgKey != m_picture->cacheKey()) {
            m_imgPicture = *m_picture;
            m_imgKey = m_picture->cacheKey();
        }
    }
    {
        QPainter p(&m_face);
        const QFont f = surfaceFont();
        p.setFont(f);
        p.setPen(OleColor::color(m_foreColor));
        const QFontMetrics fm(f);
        // drawText expects the baseline, while the layout stores the top of the text, so the
        // ascent is added. With top 10, offset 1 and ascent 12 the baseline is at 23.
        p.drawText(QPointF(m_captionX + offset, m_captionY + offset + fm.ascent()), m_caption);
    }
    // Kept so that hoverRedraw can repaint the face at the offset it already has.
    m_faceOffset = offset;
    if (m_alwaysBorder)
        DrawBorder(1);
    update();
}

// State 0 is resting, 1 raised and 2 sunken. A resting frame is painted in the back colour unless
// m_alwaysBorder is set, in which case it looks like state 1 although m_borderState still records
// 0.
void KelmCommand::DrawBorder(int state)
{
    uint32_t a = 0, b = 0;
    if (state == 0) {
        a = m_alwaysBorder ? 0x00FFFFFFu : m_backColor;
        b = m_alwaysBorder ? uint32_t(OleColor::ButtonShadow) : m_backColor;
    } else if (state == 1) {
        a = 0x00FFFFFF;
        b = OleColor::ButtonShadow;
    } else if (state == 2) {
        a = OleColor::ButtonShadow;
        b = 0x00FFFFFF;
    }
    ensureFace();
    if (!m_face.isNull()) {
        const QColor ca = OleColor::color(a), cb = OleColor::color(b);
        const int R = int(W()) - 1, D = int(H()) - 1;
        const QRect bounds = m_face.rect();
        // Two of the lines below start or end at coordinate -1, and a very small face can put
        // others outside too, so each pixel is tested against the image.
        auto px = [&](int x, int y, const QColor& c) {
            if (bounds.contains(x, y))
                m_face.setPixelColor(x, y, c);
        };
        // Each line leaves out its end point, as the platform's line drawing does.
        for (int y = D; y > 0; --y) px(0, y, ca);          // (0, D) to (0, 0)
        for (int x = 0; x < R; ++x) px(x, 0, ca);          // on to (R, 0)
        // The second colour is drawn last and takes three corners. On an 82 x 34 area, (81, 0) and
        // (81, 33) are drawn only here and below, and (0, 33) is painted over; only (0, 0) keeps
        // the first colour.
        for (int y = -1; y < D; ++y) px(R, y, cb);         // (R, -1) to (R, D)
        for (int x = R; x > -1; --x) px(x, D, cb);         // on to (-1, D)
    }
    m_borderState = state;
    update();
}

void KelmCommand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect client = contentsRect();
    const int e = contentsMargins().left();
    if (e > 0) {
        // The 3D edge around the client area.
        const QColor light = OleColor::color(OleColor::Highlight3D);
        const QColor shadow = OleColor::color(OleColor::ButtonShadow);
        const QColor dark = OleColor::color(0x80000015);
        const QColor face = OleColor::color(OleColor::ButtonFace);
        p.fillRect(rect(), face);
        auto frame = [&](QRect r, const QColor& tl, const QColor& br) {
            p.setPen(tl);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(br);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        };
        QRect r = rect().adjusted(0, 0, -1, -1);
        const bool raised = m_border3D == 2 || m_border3D == 4;
        // Style 4 draws both edges: on the left side the raised rings take columns 0 and 1, column
        // 2 stays in the face colour, and the sunken rings start at column 3.
        if (raised) {
            frame(r, face, dark);
            frame(r.adjusted(1, 1, -1, -1), light, shadow);
            r.adjust(3, 3, -3, -3);
        }
        if (m_border3D == 1 || m_border3D == 4) {
            frame(r, shadow, light);
            frame(r.adjusted(1, 1, -1, -1), dark, face);
        } else if (m_border3D == 3) {
            frame(r, shadow, light);
        }
    }
    // Keeps a large or offset picture from spilling onto the 3D edge. The picture is drawn after
    // the face, so it covers caption and frame where they overlap.
    p.setClipRect(client);
    if (!m_face.isNull())
        p.drawImage(client.topLeft(), m_face);
    if (!m_imgPicture.isNull())
        p.drawPixmap(client.topLeft() + m_imgPos, m_imgPicture);
}

void KelmCommand::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    relayout();
}

// The first show builds the face from whatever values were loaded or set before, since
// readProperties does not draw.
void KelmCommand::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    relayout();
}

// ---- tool tip ---------------------------------------------------------------------------

void KelmCommand::CreateToolTip()
{
    if (m_tip)
        DestroyToolTip();
    m_tip = new TipPopup(this);
    m_tip->setBalloon(m_tipStyle == 1);
    m_tip->setCentered(m_tipCentered);
    m_tip->setText(m_tipText);
    if (!m_tipTitle.isEmpty() || m_tipIcon != 0)
        m_tip->setTitle(m_tipIcon, m_tipTitle);
    m_tip->setColors(QColor(OleColor::color(OleColor::toPlain(m_tipFore))),
                     QColor(OleColor::color(OleColor::toPlain(m_tipBack))));
}

// The pointer is reset because TipWindow() hands it out and the destructor calls this again;
// without a tip the call does nothing.
void KelmCommand::DestroyToolTip()
{
    if (m_tip) {
        m_tip->hide();
        delete m_tip;
    }
    m_tip = nullptr;
}

// ---- input ------------------------------------------------------------------------------

void KelmCommand::hoverRedraw()
{
    const uint32_t fore = m_foreColor;
    m_foreColor = m_colorOnHover;
    m_boldOverride = m_boldOnHover;
    LayoutButton();
    DrawFace(m_faceOffset, false);
    m_boldOverride.reset();
    m_foreColor = fore;
}

// The pressed and released redraws: the face in the hover colour and weight, then the frame.
void KelmCommand::pressRedraw(bool pressed)
{
    const uint32_t fore = m_foreColor;
    m_foreColor = m_colorOnHover;
    m_boldOverride = m_boldOnHover;
    LayoutButton();
    // The gradient is reversed only while pressed, and only if both the gradient and the inverse
    // option are on. Unlike hovering, a press uses the hover colour and weight without asking
    // m_useHover.
    if (pressed)
        DrawFace(1, m_useGradient && m_inverseOnPress);
    else
        DrawFace(0, false);
    m_boldOverride.reset();
    m_foreColor = fore;
    // Puts the stored positions back to those of the normal font. The image is not redrawn, so the
    // screen keeps the hover look.
    LayoutButton();
    DrawBorder(pressed ? 2 : 1);
}

// Ends a hover: MouseExit comes first and the MouseMove for the same event last, when the button
// is back in its resting look. Disarming the click means that a press dragged off the button gives
// no Click on release, even if the pointer comes back in between.
void KelmCommand::leaving(int button, int shift, float x, float y)
{
    emit MouseExit();
    DestroyToolTip();
    m_clickArmed = false;
    LayoutButton();
    DrawFace(0, false);
    m_hovering = false;
    DrawBorder(0);
    emit MouseMove(button, shift, x, y);
}

void KelmCommand::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF c = clientPos(e->position());
    const float x = float(c.x()), y = float(c.y());
    const int button = VbMouse::buttons(e->buttons());
    const int shift = VbMouse::shift(e->modifiers());
    const QPoint global = mapToGlobal(e->position().toPoint());
    QWidget* under = windowAt(global);
    // The position alone is not enough: during a press Qt keeps sending moves to this widget, and
    // another window may lie over it. Both the window under the pointer and the client rectangle
    // have to agree.
    const bool inside = (under == this) && x >= 0 && x <= W() && y >= 0 && y <= H();
    if (inside && !m_hovering) {
        if (!m_tipText.isEmpty())
            CreateToolTip();
        emit MouseEnter();
        // hoverRedraw repaints the face and wipes the frame, so the raised frame follows it. With
        // m_useHover off only the frame changes.
        if (m_useHover)
            hoverRedraw();
        DrawBorder(1);
        m_hovering = true;
        emit MouseMove(button, shift, x, y);
    } else if (inside) {
        emit MouseMove(button, shift, x, y);
    } else if (m_dontRelease) {
        emit MouseMove(button, shift, x, y);
    } else if (m_hovering) {
        leaving(button, shift, x, y);
    }
    // Outside and not hovering: the pointer left already; such moves come only from the
    // toolkit's press grab and change nothing.
}

// Covers the pointer leaving with no further move event. If mouseMoveEvent has already ended the
// hover, m_hovering is false and MouseExit is not raised twice. The event carries no position, so
// the cursor is asked for it.
void KelmCommand::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (m_hovering && !m_dontRelease) {
        const QPointF c = clientPos(QPointF(mapFromGlobal(QCursor::pos())));
        leaving(VbMouse::buttons(QApplication::mouseButtons()), VbMouse::shift(QApplication::keyboardModifiers()),
                float(c.x()), float(c.y()));
    }
}

void KelmCommand::mousePressEvent(QMouseEvent* e)
{
    const QPointF c = clientPos(e->position());
    m_mouseHeld = true;
    m_clickArmed = true;
    const int button = VbMouse::buttons(e->button());
    emit MouseDown(button, VbMouse::shift(e->modifiers()), float(c.x()), float(c.y()));
    if (button == 1)
        pressRedraw(true);
    // A press counts as hovering even if no move came before it, so that the next move outside or
    // leave event resets the look.
    m_hovering = true;
}

void KelmCommand::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF c = clientPos(e->position());
    const int button = VbMouse::buttons(e->button());
    m_mouseHeld = false;
    // Any button arms the click on press, but only the release of button 1 raises it. Click comes
    // before MouseUp, and members are used after both signals, so a directly connected slot must
    // not delete the button.
    if (button == 1 && m_clickArmed)
        emit Click();
    m_clickArmed = false;
    emit MouseUp(button, VbMouse::shift(e->modifiers()), float(c.x()), float(c.y()));
    if (button == 1)
        pressRedraw(false);
    m_hovering = true;
}

// The base class would call mousePressEvent from here. As that is left out, the click is not
// armed, and a full double click gives MouseDown, Click, MouseUp, DblClick, MouseUp with a single
// Click.
void KelmCommand::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click raises DblClick in place of MouseDown.
    emit DblClick();
}

void KelmCommand::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // Focus arriving while the press flag is set leaves the frame as it is. The flag is used up by
    // this, so a second focus event during the same press does draw the resting frame.
    if (m_mouseHeld) {
        m_mouseHeld = false;
        return;
    }
    DrawBorder(0);
}

// Returns the button to the unpressed face in its normal colour, but leaves m_hovering alone, so a
// pointer still over it does not raise MouseEnter again.
void KelmCommand::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    DrawFace(0, false);
    DrawBorder(0);
}

// Ignoring the event lets Qt pass it on to the parent widget, which can then handle the key
// itself.
void KelmCommand::keyPressEvent(QKeyEvent* e)
{
    // No key clicks the button.
    e->ignore();
}
