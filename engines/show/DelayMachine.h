#pragma once
#include <QLocale>
#include <QString>

// The slide delay of the viewer's shows: slower, faster and the power show (500 ms).
// Delays run from 1000 to 65000 ms in steps of 1000, or 500 for the power show.
namespace DelayMachine {

enum class Key { Slower, Faster, Power };

inline constexpr int kPowerDelay = 500;
inline constexpr int kMaxDelay = 65000;
inline constexpr int kStartDelay = 5000;
inline constexpr int kStatusPauseMs = 1500;

struct Outcome {
    int delay = kStartDelay;     // the delay after the click
    int saved = 0;               // the delay kept while the power show runs
    bool changed = false;        // the delay changed: the slide timer starts its count anew
    QString status;              // first status text
    QString after;               // non-empty: shown after a pause of kStatusPauseMs
    bool operator==(const Outcome&) const = default;
};

// One click at `delay`, with `saved` the delay the last power show kept.
Outcome apply(Key key, int delay, int saved, const QLocale& locale = QLocale());

// "Delay Time: 5 sec.": the seconds as a decimal number of the locale, no trailing zeros.
QString delayText(int delayMs, const QLocale& locale = QLocale());
}
