#pragma once
#include "platform/Clock.h"
#include "platform/TimerHold.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs `file` (a click that files a copy long enough to run off the window's thread) while more
// than the three-second status time passes inside the copy, then checks that `status()` (""
// while hidden) shows `expected` for its full three seconds after the copy.
inline void expectStatusOutlastsALongCopy(VirtualClock& clock, const std::function<void()>& file,
                                          const std::function<QString()>& status, const QString& expected)
{
    bool insideCopy = false;
    QTimer::singleShot(0, [&] {
        insideCopy = TimerHold::active();
        clock.advance(3500);
    });
    file();
    EXPECT_TRUE(insideCopy);
    QCoreApplication::processEvents();   // ticks held during the copy arrive
    EXPECT_EQ(status(), expected);
    clock.advance(2999);
    EXPECT_EQ(status(), expected);
    clock.advance(1);
    EXPECT_EQ(status(), QString());
}
