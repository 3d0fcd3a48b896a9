#include "companions/splash/MousePointer.h"
#include <QCursor>
#include <QWidget>

namespace MousePointer {

void apply(QWidget* w, int kind, const QPixmap& custom)
{
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,        // 0 default (unset below)
        Qt::ArrowCursor,        // 1 arrow
        Qt::CrossCursor,        // 2 cross
        Qt::IBeamCursor,        // 3 I-beam
        Qt::ArrowCursor,        // 4 icon
        Qt::SizeAllCursor,      // 5 size
        Qt::SizeBDiagCursor,    // 6 size NE SW
        Qt::SizeVerCursor,      // 7 size N S
        Qt::SizeFDiagCursor,    // 8 size NW SE
        Qt::SizeHorCursor,      // 9 size W E
        Qt::UpArrowCursor,      // 10 up arrow
        Qt::WaitCursor,         // 11 hourglass
        Qt::ForbiddenCursor,    // 12 no drop
        Qt::BusyCursor,         // 13 arrow and hourglass
        Qt::WhatsThisCursor,    // 14 arrow and question mark
        Qt::SizeAllCursor,      // 15 size all
    };
    if (!w)
        return;
    if (kind == 99) {
        if (!custom.isNull())
            w->setCursor(QCursor(custom));
        else
            w->setCursor(Qt::PointingHandCursor);
    } else if (kind > 0 && kind < int(std::size(shapes))) {
        w->setCursor(shapes[kind]);
    } else {
        w->unsetCursor();
    }
}

}
