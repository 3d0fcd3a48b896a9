#pragma once
#include "platform/WatchedProcess.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

class QWebEnginePage;

// Watches the process of one engine page that was left: nothing of the page is awaited or wanted
// any more (its load was stopped, its search ended). The page is put a trivial question (a script in
// a world of its own, which the page's scripts cannot reach) every tick. A page process whose main
// thread has had kLeftBusy of processor time since the first question it left unanswered, answering
// none since, runs a script of the page that nobody waits for: it is ended at once
// (stoppedAnswering()), and the engine tells of its end as of any other. (A question the engine
// drops with the document it was put to is outlived by the next.) So too a page whose other thread
// (a worker's) keeps a processor without rest: one that has run kLeftBusy, never asleep meanwhile
// (it never gave its processor up to wait for something), runs a script nobody waits for. Only
// the process's own processor time counts, never the wall clock: a busy machine that keeps it from
// running ends nothing, and a thread that rests between its turns (an animation's) is never ended.
//
// A page whose load or read is awaited is never ended here: a script that finishes cannot be told
// from one that never does by the time it ran. Its bound is the awaited moment's own (the caller's
// time-out, the user's leaving); endProcess() ends the process of a page that is left for another.
class PageWatch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageWatch)
public:
    // Above what a page's main thread does in one go for the program (the snapshot's walk, which
    // may still be asked of a page left, is bounded at 3 s).
    static constexpr std::chrono::milliseconds kLeftBusy{4000};

    PageWatch(QWebEnginePage* page, QObject* parent);
    // Whether the page on show is left.
    void setLeft(bool left);
    // Ends the process of the document on show, if there is one and it runs: whether it was ended
    // now (the engine tells of its end later).
    bool endProcess();
    // Whether the process last held for the page has ended.
    bool processEnded() const { return m_process && m_process->ended(); }
    // Whether it has ended and the engine has not told of that end yet (nor was it made no news).
    bool endUntold() const { return processEnded() && !m_endTold; }
    // Whether the page's process, as the engine names it now, runs.
    bool processRuns();
    // The engine told of the end of a page process: whether it is the end of the process last held
    // for the page, not told before (then it is told now). A page that was never seen in a process
    // takes it as its own.
    bool takeEnd();
    // The end of the process last held, should it have ended, is no news any more: the page has
    // moved on from it.
    void forgetEnd();
signals:
    // The left page's process ran without answering, or a thread of it without rest: ended.
    void stoppedAnswering();
private:
    // The first question since the page last answered.
    struct Unanswered {
        uint64_t id = 0;
        std::chrono::milliseconds timeThen{0};   // the process's main thread's processor time then
    };
    void tick();
    // Whether a thread of the page's process other than the main one has run kLeftBusy without
    // rest since the page was left.
    bool threadBusyWithoutRest();
    // Of each other thread: its times at the last look, and how long it ran without rest since.
    struct ThreadSeen {
        std::chrono::nanoseconds running{0};
        unsigned long long sleeps = 0;
        std::chrono::nanoseconds busy{0};
    };
    // Holds the page's process as the engine names it now.
    void followPage();
    // Puts the page a question; `processTime`: its process's main thread's processor time now.
    void ask(std::chrono::milliseconds processTime);
    QWebEnginePage* m_page;
    QTimer m_tick;
    bool m_left = false;
    std::optional<WatchedProcess> m_process;
    bool m_endTold = false;   // the end of m_process was told by the engine, or is no news
    std::optional<Unanswered> m_unanswered;
    uint64_t m_lastQuestion = 0;
    std::map<pid_t, ThreadSeen> m_threads;
};
