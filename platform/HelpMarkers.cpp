#include "platform/HelpMarkers.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

namespace HelpMarkers {

namespace {
// Places the markers of one label at the events that move its lines.
class Follower final : public QObject {
public:
    Follower(QLabel* help, const QList<QWidget*>& markers) : QObject(help), m_help(help)
    {
        for (QWidget* m : markers)
            m_markers << m;
        help->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
        case QEvent::Polish:
            if (o == m_help && m_help->isVisible())
                place(m_help, markers());
            break;
        default:
            break;
        }
        return false;
    }

private:
    QList<QWidget*> markers() const
    {
        QList<QWidget*> out;
        for (const QPointer<QWidget>& m : m_markers)
            if (m)
                out << m.data();
        return out;
    }

    QLabel* m_help;
    QList<QPointer<QWidget>> m_markers;
};
} // namespace

QString sentencesOnLines(const QString& text)
{
    return text.trimmed().split(QRegularExpression(QStringLiteral(" {2,}"))).join(QLatin1Char('\n'));
}

void place(const QLabel* help, const QList<QWidget*>& markers)
{
    // A sentence's first line starts where the lines of the sentences before it end, as the
    // label lays them out: its lines fall on whole pixels, so their pitch can exceed the font's
    // rounded line spacing, and counting lines at that spacing drifts by a line's part each line.
    const QFontMetrics fm(help->font(), help);
    // The text's own room in the label: its margin, and its indent at the aligned edges (a
    // framed label without an indent of its own indents by half an "x").
    const Qt::Alignment align = help->alignment();
    const int indent = help->indent() >= 0 ? help->indent()
                                           : (help->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    QRect area = help->contentsRect().adjusted(help->margin(), help->margin(), -help->margin(), -help->margin());
    if (align & Qt::AlignLeft)
        area.setLeft(area.left() + indent);
    if (align & Qt::AlignRight)
        area.setRight(area.right() - indent);
    if (align & Qt::AlignTop)
        area.setTop(area.top() + indent);
    const QRect room(0, 0, qMax(area.width(), 1), 1 << 20);
    const int flags = int(align) | (help->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QStringList sentences = help->text().split(QLatin1Char('\n'));
    for (int i = 0; i < markers.size() && i < sentences.size(); ++i) {
        QWidget* marker = markers[i];
        const QString before = sentences.mid(0, i).join(QLatin1Char('\n'));
        const int above = i == 0 ? 0 : fm.boundingRect(room, flags, before).height() + fm.leading();
        // The marker's middle at the middle of the line's capitals, the sentence's first letter.
        const int middle = area.top() + above + fm.ascent() - fm.capHeight() / 2;
        // The label's place within the marker's parent, through their window.
        const QPoint origin = marker->parentWidget()->mapFrom(help->window(), help->mapTo(help->window(), QPoint(0, 0)));
        marker->move(marker->x(), origin.y() + middle - marker->height() / 2);
    }
}

void follow(QLabel* help, const QList<QWidget*>& markers)
{
    help->setText(sentencesOnLines(help->text()));
    new Follower(help, markers);
    if (help->isVisible())
        place(help, markers);
}

} // namespace HelpMarkers
