#include "viewer/slideshow/StatusLine.h"

#include "engines/show/DelayMachine.h"
#include "platform/Clock.h"
#include "platform/FormTimer.h"

#include <QLabel>
#include <QPointer>

void showStatusLine(QWidget* owner, QLabel* label, FormTimer* timer, const QString& text,
                    const QString& after)
{
    label->setText(text);
    label->show();
    if (!after.isEmpty()) {
        QPointer<QWidget> alive(owner);
        Pause(DelayMachine::kStatusPauseMs);
        if (!alive)
            return;
        label->setText(after);
    }
    // The last text stays its full time, whatever an earlier text left of the count.
    timer->setEnabled(false);
    timer->setEnabled(true);
}
