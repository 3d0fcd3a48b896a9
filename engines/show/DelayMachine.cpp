/*
 * Computes the result of one click as plain values: apply() starts from the unchanged state, lets
 * the branch of the key alter it, and words the texts with delayText(). Nothing is kept between
 * calls, so the caller has to hand back the delay and saved value of the last Outcome.
 */
#include "engines/show/DelayMachine.h"

namespace DelayMachine {

QString delayText(int delayMs, const QLocale& locale)
{
    return QStringLiteral("Delay Time: ") + locale.toString(delayMs / 1000.0, 'g', 6) +
           QStringLiteral(" sec.");
}

Outcome apply(Key key, int delay, int saved, const QLocale& locale)
{
    Outcome o{delay, saved, false, {}, {}};
    auto changeTo = [&](int d) {
        o.delay = d;
        o.changed = true;
    };
    const QString powerOn = QStringLiteral("Power Show On");
    const QString powerOff = QStringLiteral("Power Show Off");
    const QString half = QStringLiteral("Delay Time: 1/2 sec.");
    switch (key) {
    case Key::Slower:
        if (delay == kPowerDelay) {
            changeTo(1000);
            o.status = powerOff;
            o.after = delayText(o.delay, locale);
        } else if (delay < kMaxDelay) {
            changeTo(delay + 1000);
            o.status = delayText(o.delay, locale);
        } else {
            o.status = QStringLiteral("Max Delay Time Reached");
        }
        break;
    case Key::Faster:
        if (delay == kPowerDelay) {
            o.status = powerOn;
            o.after = QStringLiteral("Min Delay Time Reached");
        } else if (delay > 1000) {
            changeTo(delay - 1000);
            o.status = delayText(o.delay, locale);
        } else if (delay == 1000) {
            // 1000 is left for 500, not for 0 as another step of 1000 would give.
            changeTo(kPowerDelay);
            o.status = powerOn;
            o.after = half;
        }
        break;
    case Key::Power:
        if (delay != kPowerDelay) {
            // Taken before the delay is overwritten, so that the next Power click can return to
            // it.
            o.saved = delay;
            changeTo(kPowerDelay);
            o.status = powerOn;
            o.after = half;
        } else {
            // A saved value of 0, as before the first power show, gives 3000; a saved 7000 gives
            // 7000.
            changeTo(saved >= 1000 ? saved : 3000);
            o.status = powerOff;
            o.after = delayText(o.delay, locale);
        }
        break;
    }
    return o;
}
}
