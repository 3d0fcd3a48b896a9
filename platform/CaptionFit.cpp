#include "platform/CaptionFit.h"
#include "platform/ImageButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QVariant>
#include <QToolButton>
#include <cmath>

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

int labelRoom(const QLabel* l)
{
    QRect cr = l->contentsRect();
    const int m = l->margin();
    cr.adjust(m, m, -m, -m);
    int indent = l->indent();
    if (indent < 0 && l->frameWidth())
        indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - m;
    const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    if (indent > 0 && (a & (Qt::AlignLeft | Qt::AlignRight)))
        cr.setWidth(cr.width() - indent);
    return cr.width();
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

int iconWidth(const QAbstractButton* b)
{
    if (b->icon().isNull())
        return 0;
    return b->icon().actualSize(b->iconSize()).width() + kIconSpacing;
}

int buttonRoom(const QAbstractButton* b)
{
    const QStyleOptionButton o = buttonOption(b);
    QStyle* s = b->style();
    if (qobject_cast<const QCheckBox*>(b))
        return s->subElementRect(QStyle::SE_CheckBoxContents, &o, b).width() - iconWidth(b);
    if (qobject_cast<const QRadioButton*>(b))
        return s->subElementRect(QStyle::SE_RadioButtonContents, &o, b).width() - iconWidth(b);
    if (qobject_cast<const QPushButton*>(b))
        return s->subElementRect(QStyle::SE_PushButtonContents, &o, b).width() - iconWidth(b);
    if (const auto* t = qobject_cast<const QToolButton*>(b)) {
        const int inner = b->contentsRect().width() - 2 * s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        switch (t->toolButtonStyle()) {
        case Qt::ToolButtonTextOnly:
        case Qt::ToolButtonTextUnderIcon: return inner;
        case Qt::ToolButtonTextBesideIcon: return inner - iconWidth(b);
        default: return -1;
        }
    }
    return -1;
}

int groupRoom(const QGroupBox* g)
{
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable())
        o.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect frame = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxFrame, g);
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    // The title sits on the frame's top edge, indented as the style places it.
    return frame.right() - label.left() + 1;
}

} // namespace

namespace CaptionFit {

int room(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (!l->pixmap().isNull() || l->movie() || l->text().isEmpty())
            return -1;
        return labelRoom(l);
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().isEmpty() ? -1 : buttonRoom(b);
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title().isEmpty() ? -1 : groupRoom(g);
    return -1;
}

// The width the widget's text needs in `font`.
int needIn(const QWidget* w, const QFont& font)
{
    const QFontMetrics fm(font, const_cast<QWidget*>(w));
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (isRich(l)) {
            QTextDocument doc;
            doc.setDefaultFont(font);
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            return static_cast<int>(std::ceil(l->wordWrap() ? doc.idealWidth() : doc.size().width()));
        }
        return widest(fm, l->buddy() ? shown(l->text()) : l->text(), l->wordWrap());
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return widest(fm, shown(b->text()), false);
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return widest(fm, shown(g->title()), false);
    return 0;
}

int need(const QWidget* w) { return needIn(w, w->font()); }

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
                        static_cast<int>(std::ceil(t.width())), static_cast<int>(std::floor(box.right() - left))};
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
        if (w != root && w->visibleRegion().isEmpty())
            continue;
        if (const auto* img = qobject_cast<const ImageButton*>(w)) {
            out << artworkOverflows(img->picture(), img->objectName());
            continue;
        }
        const int r = room(w);
        if (r < 0)
            continue;
        const int n = need(w);
        if (n <= r)
            continue;
        QString text;
        if (const auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            text = shown(b->text());
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            text = shown(g->title());
        out << Overflow{w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
                        text, n, r};
    }
    return out;
}

void fit(QWidget* w)
{
    static const char* const kDesign = "captionDesignFont";
    static const char* const kFitted = "captionFittedFont";
    if (const auto* l = qobject_cast<const QLabel*>(w); l && isRich(l))
        return;
    // A frame's font is its children's too: its title is only checked.
    if (qobject_cast<const QGroupBox*>(w) || room(w) < 0)
        return;
    // Code that set a font since the last fitting set a new design font.
    const QVariant fitted = w->property(kFitted);
    const QFont design = fitted.isValid() && fitted.value<QFont>() == w->font()
        ? w->property(kDesign).value<QFont>() : w->font();
    // Measured, not tried on the widget: a font set during its paint asks for another paint.
    const int space = room(w);
    QFont best = design;
    if (needIn(w, design) > space) {
        const bool pixels = design.pointSizeF() <= 0;
        const qreal size = pixels ? design.pixelSize() : design.pointSizeF();
        const qreal step = pixels ? 1 : 0.5;
        for (qreal s = size - step; s >= size * kSmallestStep; s -= step) {
            QFont f = design;
            pixels ? f.setPixelSize(qRound(s)) : f.setPointSizeF(s);
            if (needIn(w, f) <= space) {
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
        if (e->type() == QEvent::Paint && o->isWidgetType()
            && (qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o)))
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
    return QStringLiteral("%1 \"%2\": needs %3, has %4").arg(o.control, o.text).arg(o.need).arg(o.room);
}

} // namespace CaptionFit
