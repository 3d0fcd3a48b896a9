#pragma once
// A page whose script never stops, and the waits of a test around its process.
#include "platform/WatchedProcess.h"
#include "tests/support/HangGuard.h"

#include <QByteArray>
#include <QTest>
#include <chrono>

namespace StuckPage {

// The bound of a wait for the looping process's end: it is ended after seconds of its own processor
// time, which a busy machine gives it slowly.
inline constexpr int kHangMs = int(std::chrono::milliseconds(kLongestHang).count());

// Shown and searched as any page; a moment later its script loops for ever, and its process
// answers nothing more.
inline QByteArray html()
{
    return "<html><head><title>Busy</title></head><body><script>"
           "setTimeout(function () { while (true) {} }, 1500)</script></body></html>";
}

// Waits until the main thread of `process` runs the loop: a second of processor time more than it
// had when asked.
inline bool loops(const WatchedProcess& process, int hangMs)
{
    const auto then = process.mainThreadTime();
    return then && QTest::qWaitFor([&] {
        const auto now = process.mainThreadTime();
        return now && *now - *then >= std::chrono::seconds(1);
    }, hangMs);
}

// Waits until `process` has ended.
inline bool ends(const WatchedProcess& process, int hangMs)
{
    return QTest::qWaitFor([&] { return process.ended(); }, hangMs);
}

} // namespace StuckPage
