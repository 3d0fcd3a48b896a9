#include "main/mainwindow/FormParts.h"

#include <QAction>
#include <QPainter>

namespace FormParts {

QString artwork(const QString& name)
{
    return QStringLiteral(":/main/") + name + QStringLiteral(".svg");
}

void onCommand(QAction* item, QObject* ctx, std::function<void()> handler)
{
    if (!item)
        return;
    QObject::connect(item, &QAction::triggered, ctx, [item, handler = std::move(handler)](bool) {
        if (item->isCheckable()) {
            // Undo Qt's own toggle: the handler decides the mark.
            const QSignalBlocker block(item);
            item->setChecked(!item->isChecked());
        }
        try {
            handler();
        } catch (...) {
        }
    });
}

PaneFrame::PaneFrame(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
}

void PaneFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int top = fontMetrics().height() / 2;
    const QRect r = rect().adjusted(0, top, -2, -2);
    p.setPen(Qt::white);
    p.drawRect(r.translated(1, 1));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(r);
}

} // namespace FormParts
