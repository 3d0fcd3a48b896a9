/*
 * Turns a button key into a delay step, lets DelayMachine work out the result, and writes it to
 * the slide timer and the caller's saved delay.
 */
#include "viewer/slideshow/DelayClick.h"

#include "platform/FormTimer.h"

std::optional<DelayMachine::Outcome> applyDelayClick(const QString& key, FormTimer* timer, int& saved)
{
    DelayMachine::Key k;
    if (key == QLatin1String("slower")) k = DelayMachine::Key::Slower;
    else if (key == QLatin1String("faster")) k = DelayMachine::Key::Faster;
    else if (key == QLatin1String("power")) k = DelayMachine::Key::Power;
    else return std::nullopt;
    const bool wasRunning = timer->enabled();
    const DelayMachine::Outcome o = DelayMachine::apply(k, timer->interval(), saved);
    // An unchanged delay leaves the running count alone.
    if (o.changed) {
        timer->setEnabled(false);
        timer->setInterval(o.delay);
        timer->setEnabled(wasRunning);
    }
    // Stored even when the delay did not change.
    saved = o.saved;
    return o;
}
