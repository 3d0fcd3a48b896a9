#pragma once
// A page whose script never stops, and the waits of a test around its process.
#include "platform/PageWatch.h"
#include "platform/WatchedProcess.h"
#include "tests/support/HangGuard.h"
#include "tests/support/ProcessTree.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <map>
#include <optional>
#include <string>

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

// Waits until `process`, a page's left where it stands, has ended: "" then; else what it did
// instead, as soon as its threads have run three times what the watch lets a left page run without
// answering or without rest (or within `hangMs`, should it not run at all).
inline std::string endsAsLeft(const WatchedProcess& process, int hangMs)
{
    const auto then = process.processTime();
    std::chrono::milliseconds ran{0};
    const bool told = QTest::qWaitFor([&] {
        if (process.ended())
            return true;
        const auto now = process.processTime();
        if (then && now)
            ran = *now - *then;
        return ran >= 3 * PageWatch::kLeftBusy;
    }, hangMs);
    if (process.ended())
        return {};
    return "the left page's process runs on: " + std::to_string(ran.count()) + " ms of processor time"
           + (told ? "" : " and no end within the hang bound");
}

// Waits until `view` says over its page that the page's process was ended as one that stopped
// answering: the text it shows then ("" when it never does within `hangMs`).
inline QString endNote(const QWidget* view, int hangMs)
{
    const QLabel* note = nullptr;
    QTest::qWaitFor([&] {
        note = view->findChild<QLabel*>(QStringLiteral("pageEndNote"));
        return note && !note->isHidden();
    }, hangMs);
    return note && !note->isHidden() ? note->text() : QString();
}
inline const QString kStoppedAnswering =
    QStringLiteral("The web page stopped answering: a script of it never stopped, and it was ended.");

// Waits until one of the browser engine's processes below this one runs a script that loops (its
// main thread had a second of processor time more than when first seen), and holds it.
inline std::optional<WatchedProcess> loopingProcess(int hangMs)
{
    std::map<pid_t, std::pair<WatchedProcess, std::chrono::milliseconds>> seen;
    std::optional<WatchedProcess> found;
    QTest::qWaitFor([&] {
        for (const ProcessTree::Process& p : ProcessTree::below(pid_t(QCoreApplication::applicationPid()))) {
            auto it = seen.find(p.pid);
            if (it == seen.end()) {
                auto held = WatchedProcess::hold(p.pid);
                const auto time = held ? held->mainThreadTime() : std::nullopt;
                if (time)
                    seen.emplace(p.pid, std::make_pair(std::move(*held), *time));
                continue;
            }
            const auto now = it->second.first.mainThreadTime();
            if (now && *now - it->second.second >= std::chrono::seconds(1)) {
                found = std::move(it->second.first);
                return true;
            }
        }
        return false;
    }, hangMs);
    return found;
}

} // namespace StuckPage
