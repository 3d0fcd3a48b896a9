#pragma once
#include <QPixmap>

class QWidget;

// The forms toolkit's pointer kinds (0 default ... 15 size all, 99 custom) on a widget.
// Kind 99 uses the custom picture; without one it shows the pointing hand.
namespace MousePointer {
void apply(QWidget* w, int kind, const QPixmap& custom = QPixmap());
}
