#include "platform/CaptionFit.h"
#include "platform/ImageButton.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QRegion>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QAbstractScrollArea>
#include <QProgressBar>
#include <QLabel>
#include <QLayout>
#include <QMargins>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariant>
#include <QToolButton>
#include <cmath>
#include <optional>

namespace {

// The spacing the style keeps between a button's icon and its text.
constexpr int kIconSpacing = 4;

// A caption as the control shows it: "&&" is one ampersand, a single one marks the mnemonic.
QString shown(const QString& caption)
{
    QString s;
    s.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        s += caption[i];
    }
    return s;
}

bool isRich(const QLabel* l)
{
    return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// Whether `layout`, or one nested in it, places `w`.
bool places(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && places(item->layout(), w)))
            return true;
    }
    return false;
}

// Whether its container's layout places `w` (a box's text, a dialog's buttons, a tool bar's).
bool laidOut(const QWidget* w)
{
    const QWidget* container = w->parentWidget();
    return container && container->layout() && places(container->layout(), w);
}

// The widest of the lines, or with wrapping the widest word (a word is never broken).
int widest(const QFontMetrics& fm, const QString& text, bool wrap)
{
    int w = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!wrap) {
            w = qMax(w, fm.horizontalAdvance(line));
            continue;
        }
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            w = qMax(w, fm.horizontalAdvance(word));
    }
    return w;
}

// A caption as its control draws it: the text, the rectangle the control gives it (widget
// coordinates), how it lies in there, and the size it needs in a font.
struct Placed {
    QString text;
    QRect area;
    Qt::Alignment align;
    QSize need;
    QMargins blank{}; // the line boxes' parts that no letter reaches (above the tallest, below the lowest)
    QVector<QRect> letters{}; // a plain label's letters, line by line (widget coordinates)
};

// A plain text's lines as a label lays it out at `width` (each line's text, blanks kept).
QStringList laidLines(const QFont& font, const QString& text, int width, Qt::Alignment align, bool wrap)
{
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option(align);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? qMax(width, 1) : 1 << 20);
        lines << laid.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// Where a plain label's letters lie, line by line or letter by letter, as its text is laid out
// in `area`: a line's blanks hold no letter (the markers beside a panel's lines stand there).
QVector<QRect> lettersOf(const QFont& font, const QString& text, const QRect& area, Qt::Alignment align, bool wrap,
                         bool byLetter = false)
{
    const QFontMetrics fm(font);
    const QStringList lines = laidLines(font, text, area.width(), align, wrap);
    const int height = int(lines.size()) * fm.height();
    int top = area.top();
    if (align & Qt::AlignVCenter) top += (area.height() - height) / 2;
    else if (align & Qt::AlignBottom) top = area.bottom() + 1 - height;
    QVector<QRect> out;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& part = lines.at(i);
        const QString letters = part.trimmed();
        if (letters.isEmpty())
            continue;
        const int natural = fm.horizontalAdvance(part.left(part.indexOf(letters) + letters.size()));
        int left = area.left();
        if (align & Qt::AlignHCenter) left += (area.width() - natural) / 2;
        else if (align & Qt::AlignRight) left = area.right() + 1 - natural;
        const int baseline = top + i * fm.height() + fm.ascent();
        if (!byLetter) {
            const int lead = fm.horizontalAdvance(part.left(part.indexOf(letters)));
            const QRect ink = fm.tightBoundingRect(letters);
            out << QRect(left + lead, baseline + ink.top(), fm.horizontalAdvance(letters), ink.height());
            continue;
        }
        // Letter by letter: what lies beside a line's end or over its blanks touches no letter.
        for (qsizetype k = 0; k < part.size(); ++k) {
            if (part.at(k).isSpace())
                continue;
            const QRect ink = fm.tightBoundingRect(QString(part.at(k)));
            if (!ink.isEmpty())
                out << ink.translated(left + fm.horizontalAdvance(part.left(k)), baseline);
        }
    }
    return out;
}

// What the line boxes of `text` leave blank above and below its letters.
QMargins blankOf(const QFontMetrics& fm, const QString& text)
{
    const QRect ink = fm.tightBoundingRect(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (ink.isEmpty())
        return {};
    return QMargins(0, qMax(0, fm.ascent() + ink.top()), 0, qMax(0, fm.descent() - ink.bottom() - 1));
}

// Where the letters of a placed caption lie (widget coordinates).
QRect inkOf(const QWidget* w, const Placed& p)
{
    if (!p.letters.isEmpty()) {
        QRect all;
        for (const QRect& r : p.letters)
            all |= r;
        return all;
    }
    return QStyle::alignedRect(w->layoutDirection(), p.align, p.need, p.area).marginsRemoved(p.blank);
}

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

std::optional<Placed> placedLabel(const QLabel* l, const QFont& font)
{
    if (!l->pixmap().isNull() || l->movie() || l->text().isEmpty())
        return std::nullopt;
    // As the label lays its text out: contents less margin, then the indent on the aligned sides.
    QRect cr = l->contentsRect();
    const int m = l->margin();
    cr.adjust(m, m, -m, -m);
    const QFontMetrics fm(font, const_cast<QLabel*>(l));
    int indent = l->indent();
    if (indent < 0 && l->frameWidth())
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - m;
    const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    if (indent > 0) {
        if (a & Qt::AlignLeft) cr.setLeft(cr.left() + indent);
        if (a & Qt::AlignRight) cr.setRight(cr.right() - indent);
        if (a & Qt::AlignTop) cr.setTop(cr.top() + indent);
        if (a & Qt::AlignBottom) cr.setBottom(cr.bottom() - indent);
    }
    Placed p{l->text(), cr, a, {}};
    if (isRich(l)) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap()) {
            const int ideal = static_cast<int>(std::ceil(doc.idealWidth()));
            doc.setTextWidth(qMax(cr.width(), 1));
            p.need = QSize(ideal, static_cast<int>(std::ceil(doc.size().height())));
        } else {
            p.need = doc.size().toSize();
        }
        return p;
    }
    const QString text = l->buddy() ? shown(l->text()) : l->text();
    p.blank = blankOf(fm, text);
    p.letters = lettersOf(font, text, cr, a, l->wordWrap());
    if (l->wordWrap()) {
        const QRect lines = fm.boundingRect(QRect(0, 0, qMax(cr.width(), 1), 1 << 20), int(a) | Qt::TextWordWrap, text);
        p.need = QSize(widest(fm, text, true), lines.height());
    } else {
        p.need = QSize(widest(fm, text, false), fm.size(0, text).height());
    }
    return p;
}

QStyleOptionButton buttonOption(const QAbstractButton* b)
{
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    if (const auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->isFlat())
            o.features |= QStyleOptionButton::Flat;
        if (p->isDefault())
            o.features |= QStyleOptionButton::DefaultButton;
    }
    return o;
}

QSize iconSize(const QAbstractButton* b)
{
    return b->icon().isNull() ? QSize() : b->icon().actualSize(b->iconSize());
}

std::optional<Placed> placedButton(const QAbstractButton* b, const QFont& font)
{
    if (b->text().isEmpty())
        return std::nullopt;
    const QFontMetrics fm(font, const_cast<QAbstractButton*>(b));
    const QString text = shown(b->text());
    const QSize icon = iconSize(b);
    const int beside = icon.isValid() ? icon.width() + kIconSpacing : 0;
    const QSize line(fm.horizontalAdvance(text), fm.height());
    const QStyleOptionButton o = buttonOption(b);
    QStyle* s = b->style();
    const QMargins blank = blankOf(fm, text);
    const auto besideIcon = [&](QRect area, Qt::Alignment a) {
        return Placed{text, area, a, QSize(line.width() + beside, qMax(line.height(), icon.height())),
                      icon.height() > line.height() ? QMargins() : blank};
    };
    if (qobject_cast<const QCheckBox*>(b))
        return besideIcon(s->subElementRect(QStyle::SE_CheckBoxContents, &o, b), Qt::AlignLeft | Qt::AlignVCenter);
    if (qobject_cast<const QRadioButton*>(b))
        return besideIcon(s->subElementRect(QStyle::SE_RadioButtonContents, &o, b), Qt::AlignLeft | Qt::AlignVCenter);
    if (qobject_cast<const QPushButton*>(b))
        return besideIcon(s->subElementRect(QStyle::SE_PushButtonContents, &o, b), Qt::AlignCenter);
    if (const auto* t = qobject_cast<const QToolButton*>(b)) {
        // As the style draws a tool button's label: inside its frame, the text under or beside
        // the icon with the style's fixed gaps.
        const int fw = s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        const QRect inner = b->rect().adjusted(fw, fw, -fw, -fw);
        switch (t->toolButtonStyle()) {
        case Qt::ToolButtonTextOnly: return Placed{text, inner, Qt::AlignCenter, line, blank};
        case Qt::ToolButtonTextUnderIcon:
            return Placed{text, inner.adjusted(0, (icon.isValid() ? icon.height() : 0) + 3, 0, -1), Qt::AlignCenter, line,
                          blank};
        case Qt::ToolButtonTextBesideIcon:
            return Placed{text, inner.adjusted(icon.isValid() ? icon.width() + 4 : 0, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, line, blank};
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<Placed> placedGroup(const QGroupBox* g, const QFont& font)
{
    if (g->title().isEmpty())
        return std::nullopt;
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable())
        o.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect frame = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxFrame, g);
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    // The title sits on the frame's top edge, indented as the style places it; the style makes
    // its label as tall as the title.
    const QFontMetrics fm(font, const_cast<QGroupBox*>(g));
    const QString text = shown(g->title());
    return Placed{text, QRect(label.left(), label.top(), frame.right() - label.left() + 1, label.height()),
                  Qt::AlignLeft | Qt::AlignTop, QSize(fm.horizontalAdvance(text), label.height())};
}

// The text area of a line edit as it paints: its contents less its text margins and its fixed
// side margins; a line of the font's height, centred unless aligned to an edge.
constexpr int kLineEditSideMargin = 2;

std::optional<Placed> placedLineEdit(const QLineEdit* e, const QFont& font)
{
    const QString text = e->echoMode() == QLineEdit::Normal ? e->text() : QString();
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
    r.adjust(kLineEditSideMargin, 0, -kLineEditSideMargin, 0);
    const QFontMetrics fm(font, const_cast<QLineEdit*>(e));
    // A value longer than its box scrolls in it by design: only what the box shows is measured.
    const int width = qMin(fm.horizontalAdvance(text), qMax(r.width(), 0));
    const Qt::Alignment h = QStyle::visualAlignment(e->layoutDirection(), e->alignment()) & Qt::AlignHorizontal_Mask;
    const Qt::Alignment v = e->alignment() & (Qt::AlignTop | Qt::AlignBottom) ? e->alignment() & Qt::AlignVertical_Mask
                                                                             : Qt::AlignVCenter;
    return Placed{text, r, h | v, QSize(width, fm.height()), blankOf(fm, text)};
}

// The shown item of a list that drops down, where the style draws it: its edit field, less
// the one pixel each side the style keeps, the icon first.
std::optional<Placed> placedCombo(const QComboBox* c, const QFont& font)
{
    if (c->isEditable() || c->currentText().isEmpty())
        return std::nullopt;
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.editable = false;
    o.frame = c->hasFrame();
    o.currentText = c->currentText();
    o.currentIcon = c->itemIcon(c->currentIndex());
    o.iconSize = c->iconSize();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c)
                            .adjusted(1, 0, -1, 0);
    const QFontMetrics fm(font, const_cast<QComboBox*>(c));
    const QString text = c->currentText();
    const int icon = o.currentIcon.isNull() ? 0 : o.iconSize.width() + kIconSpacing;
    return Placed{text, field, Qt::AlignLeft | Qt::AlignVCenter, QSize(fm.horizontalAdvance(text) + icon, fm.height()),
                  blankOf(fm, text)};
}

std::optional<Placed> placed(const QWidget* w, const QFont& font)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return placedLineEdit(e, font);
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return placedCombo(c, font);
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return placedLabel(l, font);
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return placedButton(b, font);
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return placedGroup(g, font);
    return std::nullopt;
}

// What of the widget its containers let show (widget coordinates), and the container that
// clips it most closely where one does. What lies past the edge of a scroll area's viewport,
// in a direction its scroll bars scroll (shown as needed), is reached by scrolling: neither the
// viewport nor the containers around the area cut it there.
QRect unclipped(const QWidget* w, const QWidget** clipper = nullptr)
{
    constexpr int kFar = 1 << 20;
    QRect r = w->rect();
    QPoint offset(0, 0);
    bool across = false;
    bool down = false;
    for (const QWidget* p = w; !p->isWindow() && p->parentWidget(); p = p->parentWidget()) {
        offset += p->pos();
        const QWidget* container = p->parentWidget();
        if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(container->parentWidget());
            scroll && scroll->viewport() == container) {
            across = across || scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            down = down || scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        }
        QRect parentArea(-offset, container->size());
        if (across) parentArea.adjust(-kFar, 0, kFar, 0);
        if (down) parentArea.adjust(0, -kFar, 0, kFar);
        if (clipper && !*clipper && !parentArea.contains(r))
            *clipper = container;
        r &= parentArea;
    }
    return r;
}

// The caption's text where the control draws it, and whether it fits there in `font`.
bool roomEnough(const Placed& p)
{
    return p.need.width() <= p.area.width() && p.need.height() - p.blank.top() - p.blank.bottom() <= p.area.height();
}

bool fitsIn(const QWidget* w, const Placed& p, const QWidget** clipper = nullptr)
{
    if (!roomEnough(p))
        return false;
    const QRect ink = inkOf(w, p);
    return p.area.contains(ink) && unclipped(w, clipper).contains(ink);
}

// Whether a control paints over all of its place.
bool paintsOpaque(const QWidget* s)
{
    if (s->testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    if (s->autoFillBackground() && s->palette().brush(s->backgroundRole()).isOpaque())
        return true;
    const QString sheet = s->styleSheet();
    if (sheet.contains(QLatin1String("background")) && !sheet.contains(QLatin1String("transparent")))
        return true;
    return qobject_cast<const QPushButton*>(s) || qobject_cast<const QLineEdit*>(s)
        || qobject_cast<const QAbstractScrollArea*>(s) || qobject_cast<const QProgressBar*>(s);
}

// The lines of a control's frame (its own coordinates), where it draws one.
QRegion frameEdge(const QWidget* s)
{
    if (const auto* f = qobject_cast<const QFrame*>(s); f && f->frameShape() != QFrame::NoFrame && f->frameWidth() > 0) {
        const int fw = f->frameWidth();
        return QRegion(f->frameRect()) - QRegion(f->frameRect().adjusted(fw, fw, -fw, -fw));
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(s); e && e->hasFrame()) {
        const int fw = qMax(1, e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e));
        return QRegion(e->rect()) - QRegion(e->rect().adjusted(fw, fw, -fw, -fw));
    }
    return {};
}

// What a control paints over what lies behind it (its own coordinates): all of its place, or
// the edge of a frame that leaves its inside to show through.
QRegion paintedOver(const QWidget* s)
{
    if (paintsOpaque(s))
        return QRegion(s->rect());
    // A picture, and a picture button's artwork, covers what it draws: its pixels that are not
    // transparent.
    const auto* img = qobject_cast<const ImageButton*>(s);
    const auto* l = qobject_cast<const QLabel*>(s);
    if ((img && !img->picture().isEmpty()) || (l && !l->pixmap().isNull())) {
        QImage drawn = const_cast<QWidget*>(s)->grab().toImage();
        if (!drawn.hasAlphaChannel())
            return QRegion(s->rect());
        if (drawn.size() != s->size())
            drawn = drawn.scaled(s->size());
        return QRegion(QBitmap::fromImage(drawn.createAlphaMask()));
    }
    return frameEdge(s);
}

// The controls drawn after `w` that overlap `letters` (w's coordinates), with what they paint
// there (window coordinates).
QVector<QPair<const QWidget*, QRegion>> drawnOver(const QWidget* w, const QRect& letters)
{
    QVector<QPair<const QWidget*, QRegion>> out;
    const QWidget* window = w->window();
    const QRect t(w->mapTo(window, letters.topLeft()), letters.size());
    for (const QWidget* p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
        const QObjectList& siblings = p->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(p)) + 1; i < siblings.size(); ++i) {
            const auto* s = qobject_cast<const QWidget*>(siblings.at(i));
            if (!s || s->isWindow() || s->isHidden() || !QRect(s->mapTo(window, QPoint(0, 0)), s->size()).intersects(t))
                continue;
            const QRegion painted = paintedOver(s).translated(s->mapTo(window, QPoint(0, 0)));
            if (painted.intersects(t))
                out << qMakePair(s, painted);
        }
    }
    return out;
}

// The controls drawn before `w` whose frame shows through it across `letters` (w's
// coordinates): through a control that paints no background of its own, and through its
// containers as long as they paint none either.
QVector<QPair<const QWidget*, QRegion>> framesBehind(const QWidget* w, const QRect& letters)
{
    QVector<QPair<const QWidget*, QRegion>> out;
    const QWidget* window = w->window();
    const QRect t(w->mapTo(window, letters.topLeft()), letters.size());
    for (const QWidget* p = w; p != window && p->parentWidget() && !paintsOpaque(p); p = p->parentWidget()) {
        const QObjectList& siblings = p->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(p)) - 1; i >= 0; --i) {
            const auto* s = qobject_cast<const QWidget*>(siblings.at(i));
            if (!s || s->isWindow() || s->isHidden())
                continue;
            const QRegion edge = frameEdge(s).translated(s->mapTo(window, QPoint(0, 0)));
            if (edge.intersects(t))
                out << qMakePair(s, edge);
        }
    }
    return out;
}

// The first control drawn after `w` that covers part of its letters. A caption wholly behind
// another control is not shown at all (a twin kept behind until its place is uncovered) and is
// not cut; one partly behind shows cut.
const QWidget* coveringControl(const QWidget* w, const Placed& p, const QRect& ink)
{
    const QWidget* window = w->window();
    const QRect all(w->mapTo(window, ink.topLeft()), ink.size());
    const auto over = drawnOver(w, ink);
    for (const auto& [s, painted] : over)
        if ((QRegion(all) - painted).isEmpty())
            return nullptr;
    // Only a letter's own ink counts: a control beside a line's end or over its blanks cuts nothing.
    QVector<QRect> lines{ink};
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !p.letters.isEmpty())
        lines = lettersOf(w->font(), l->buddy() ? shown(p.text) : p.text, p.area, p.align, l->wordWrap(), true);
    for (const QRect& line : lines) {
        const QRect t(w->mapTo(window, line.topLeft()), line.size());
        for (const auto& [s, painted] : over)
            if (painted.intersects(t))
                return s;
    }
    // A frame behind that shows through crosses the letters as one drawn over them would.
    const auto behind = framesBehind(w, ink);
    for (const QRect& line : lines) {
        const QRect t(w->mapTo(window, line.topLeft()), line.size());
        for (const auto& [s, edge] : behind)
            if (edge.intersects(t))
                return s;
    }
    return nullptr;
}

} // namespace

namespace CaptionFit {

QSize room(const QWidget* w)
{
    const std::optional<Placed> p = placed(w, w->font());
    return p ? (p->area & unclipped(w)).size() : QSize();
}

QSize need(const QWidget* w)
{
    const std::optional<Placed> p = placed(w, w->font());
    return p ? p->need : QSize();
}

QVector<Overflow> artworkOverflows(const QString& path, const QString& control)
{
    QVector<Overflow> out;
    if (!path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // Each text element gets a name, so the renderer gives its bounds as it draws it.
    QByteArray svg = file.readAll();
    QStringList texts;
    for (qsizetype at = svg.indexOf("<text"); at >= 0; at = svg.indexOf("<text", at + 1)) {
        const QByteArray id = " id=\"caption-" + QByteArray::number(texts.size()) + '"';
        svg.insert(at + 5, id);
        const qsizetype open = svg.indexOf('>', at);
        const qsizetype close = svg.indexOf("</text>", open);
        texts << (open < 0 || close < 0 ? QString() : QString::fromUtf8(svg.mid(open + 1, close - open - 1)));
    }
    QSvgRenderer r(svg);
    if (!r.isValid())
        return out;
    const QRectF box = r.viewBoxF();
    const QRectF icon = r.elementExists(QStringLiteral("icon")) ? r.boundsOnElement(QStringLiteral("icon")) : QRectF();
    for (int i = 0; i < texts.size(); ++i) {
        const QRectF t = r.boundsOnElement(QStringLiteral("caption-%1").arg(i));
        if (t.isEmpty())
            continue;
        // Beside the icon when it lies level with it, otherwise the whole drawing's width.
        qreal left = box.left();
        if (!icon.isNull() && icon.top() < t.bottom() && t.top() < icon.bottom() && icon.center().x() < t.center().x())
            left = icon.right();
        if (t.left() >= left && t.right() <= box.right())
            continue;
        out << Overflow{control, QStringLiteral("%1 (in %2)").arg(texts[i], QFileInfo(path).fileName()),
                        QSize(static_cast<int>(std::ceil(t.width())), static_cast<int>(std::ceil(t.height()))),
                        QSize(static_cast<int>(std::floor(box.right() - left)), static_cast<int>(std::floor(box.height())))};
    }
    return out;
}

QVector<Overflow> overflows(const QWidget* root)
{
    QVector<Overflow> out;
    QList<const QWidget*> all{root};
    for (const QWidget* c : root->findChildren<QWidget*>())
        all << c;
    for (const QWidget* w : all) {
        if (w != root && (w->isWindow() || !w->isVisibleTo(root)))
            continue;
        // A control placed outside its window, or clipped away by its container, is never seen.
        if (w != root && unclipped(w).isEmpty())
            continue;
        if (const auto* img = qobject_cast<const ImageButton*>(w)) {
            out << artworkOverflows(img->picture(), img->objectName());
            continue;
        }
        const std::optional<Placed> p = placed(w, w->font());
        if (!p || w->property(kRunningText).toBool())
            continue;
        const QWidget* clipper = nullptr;
        const QWidget* by = nullptr;
        if (fitsIn(w, *p, &clipper)) {
            by = coveringControl(w, *p, inkOf(w, *p));
            if (!by)
                continue;
        } else if (roomEnough(*p)) {
            by = clipper;
        }
        out << Overflow{nameOf(w), p->text, p->need, (p->area & unclipped(w)).size(), by ? nameOf(by) : QString()};
    }
    return out;
}

void fit(QWidget* w)
{
    static const char* const kDesign = "captionDesignFont";
    static const char* const kFitted = "captionFittedFont";
    if (const auto* l = qobject_cast<const QLabel*>(w); l && isRich(l))
        return;
    // A frame's font is its children's too: its title is only checked; so are a value box's text
    // and a list's shown item, which keep the font they were given.
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || w->property(kRunningText).toBool() || !placed(w, w->font()))
        return;
    // Code that set a font since the last fitting set a new design font.
    const QVariant fitted = w->property(kFitted);
    const QFont design = fitted.isValid() && fitted.value<QFont>() == w->font()
        ? w->property(kDesign).value<QFont>() : w->font();
    // Measured, not tried on the widget: a font set during its paint asks for another paint.
    // A word-wrapped label whose text parts its sentences by runs of blanks (each pushed onto
    // a line of its own, beside its marker) keeps every sentence on one line: a smaller font
    // that breaks one across two lines does not fit it.
    static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
    const auto* label = qobject_cast<const QLabel*>(w);
    const QStringList sentences = label && label->wordWrap()
        ? label->text().trimmed().split(runs, Qt::SkipEmptyParts) : QStringList();
    const auto wholeSentences = [&](const QFont& f, const Placed& p) {
        if (sentences.size() < 2)
            return true;
        QStringList pieces;
        for (const QString& line : laidLines(f, label->text(), p.area.width(), label->alignment(), true))
            pieces << line.trimmed().split(runs, Qt::SkipEmptyParts);
        return pieces == sentences;
    };
    const auto fits = [&](const QFont& f) {
        const std::optional<Placed> p = placed(w, f);
        return p && fitsIn(w, *p) && wholeSentences(f, *p);
    };
    QFont best = design;
    if (!fits(design)) {
        const bool pixels = design.pointSizeF() <= 0;
        const qreal size = pixels ? design.pixelSize() : design.pointSizeF();
        const qreal step = pixels ? 1 : 0.5;
        for (qreal s = size - step; s >= size * kSmallestStep; s -= step) {
            QFont f = design;
            pixels ? f.setPixelSize(qRound(s)) : f.setPointSizeF(s);
            if (fits(f)) {
                best = f;
                break;
            }
        }
    }
    if (w->font() != best)
        w->setFont(best);
    if (w->property(kDesign).value<QFont>() != design || !fitted.isValid())
        w->setProperty(kDesign, design);
    if (fitted.value<QFont>() != best || !fitted.isValid())
        w->setProperty(kFitted, best);
}

namespace {
class FitOnPaint final : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Shown too: a control that its scroll area shows only once scrolled to is whole then.
        // Not one a layout places: it is shown still in the size of its last text, and its
        // layout gives it the room the new one needs only then; a font fitted to the old room
        // would size the layout, and a box with it, to the smaller font for good.
        if ((e->type() == QEvent::Paint || e->type() == QEvent::Show) && o->isWidgetType()
            && (qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o))
            && !(e->type() == QEvent::Show && laidOut(static_cast<QWidget*>(o))))
            fit(static_cast<QWidget*>(o));
        return false;
    }
};
} // namespace

void installOnPaint(QObject* app)
{
    app->installEventFilter(new FitOnPaint(app));
}

QString describe(const Overflow& o)
{
    const auto size = [](QSize z) { return QStringLiteral("%1x%2").arg(z.width()).arg(z.height()); };
    QString line = QStringLiteral("%1 \"%2\": needs %3, has %4").arg(o.control, o.text, size(o.need), size(o.room));
    if (!o.coveredBy.isEmpty())
        line += QStringLiteral(", cut by %1").arg(o.coveredBy);
    return line;
}

} // namespace CaptionFit
