#pragma once
// A page whose script never stops, and the waits of a test around its process.
#include "platform/PageWatch.h"
#include "platform/SystemFiles.h"
#include "platform/WatchedProcess.h"
#include "tests/support/HangGuard.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProcessTree.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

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
    const bool shown = QTest::qWaitFor([&] {
        note = view->findChild<QLabel*>(QStringLiteral("pageEndNote"));
        return note && !note->isHidden();
    }, hangMs);
    return shown ? note->text() : QString();
}
inline const QString kStoppedAnswering =
    QStringLiteral("The web page stopped answering: a script of it never stopped, and it was ended.");

// A page, for a frame, whose script loops for ever from the start: just before, it asks its server
// for kLoopsPath (and waits for the answer).
inline QByteArray loopingFrame()
{
    return "<html><body><script>var asked = new XMLHttpRequest(); asked.open('GET', '/loops', false);"
           "try { asked.send(); } catch (e) {} while (true) {}</script></body></html>";
}
inline const QString kLoopsPath = QStringLiteral("/loops");

// Waits until one of the browser engine's processes below this one runs a script that loops, and
// holds it: once `frames`, which serves loopingFrame(), was asked for kLoopsPath, the process whose
// main thread runs 500 ms of processor time never asleep (it never waits for anything). Only the
// process's own processor time counts: the engine runs a frame's process at a low priority, which
// a busy machine gives a processor seldom. "" and the process, or what it waited for in vain.
inline std::pair<std::string, std::optional<WatchedProcess>> loopingProcess(const LoopbackServer& frames, int hangMs)
{
    if (!QTest::qWaitFor([&] { return frames.requests().contains(kLoopsPath); }, hangMs))
        return {"the frame's script never ran", std::nullopt};
    // Of each process: its main thread's processor time and its sleeps when last seen asleep.
    struct Run {
        WatchedProcess process;
        unsigned long long sleeps = 0;
        long long since = 0;
    };
    const auto mainThread = [](const WatchedProcess& p) -> std::optional<std::pair<long long, unsigned long long>> {
        const std::string task = "/proc/" + std::to_string(p.pid()) + "/task/" + std::to_string(p.pid());
        const std::string status = readSystemFile(task + "/status");
        const size_t at = status.find("\nvoluntary_ctxt_switches:");
        long long ran = 0;
        unsigned long long sleeps = 0;
        if (std::sscanf(readSystemFile(task + "/schedstat").c_str(), "%lld", &ran) != 1 || at == std::string::npos
            || std::sscanf(status.c_str() + at, " voluntary_ctxt_switches: %llu", &sleeps) != 1 || p.ended())
            return std::nullopt;
        return std::make_pair(ran, sleeps);
    };
    std::map<pid_t, Run> seen;
    std::optional<WatchedProcess> found;
    const bool runs = QTest::qWaitFor([&] {
        for (const ProcessTree::Process& p : ProcessTree::below(pid_t(QCoreApplication::applicationPid()))) {
            auto it = seen.find(p.pid);
            if (it == seen.end()) {
                if (auto held = WatchedProcess::hold(p.pid))
                    if (const auto now = mainThread(*held))
                        seen.emplace(p.pid, Run{std::move(*held), now->second, now->first});
                continue;
            }
            const auto now = mainThread(it->second.process);
            if (!now)
                continue;
            if (now->second != it->second.sleeps) {
                it->second.sleeps = now->second;
                it->second.since = now->first;
            } else if (now->first - it->second.since >= 500'000'000) {
                found = std::move(it->second.process);
                return true;
            }
        }
        return false;
    }, hangMs);
    if (!runs)
        return {"the frame's script ran, and no process ran its loop", std::nullopt};
    return {"", std::move(found)};
}

} // namespace StuckPage
