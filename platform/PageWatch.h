#pragma once
#include "platform/WatchedProcess.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <optional>

class QWebEnginePage;

// Watches the process of one engine page while something of the page is awaited (a load, a
// snapshot). The page is put a trivial question (a script in a world of its own, which the page's
// scripts cannot reach) every tick. A page process whose main thread has had kStuck of processor
// time since the first question it left unanswered, answering none since, is stuck in a script of
// the page: it is ended at once (stoppedAnswering()), and the engine tells of its end as of any
// other. (A question the engine drops with the document it was put to is outlived by the next.)
// Only the process's own processor time counts, never the wall clock: a busy machine that keeps it
// from running raises no alarm, and a page answers as soon as it runs. (A process the page left for
// another site is ended by the engine itself.)
class PageWatch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageWatch)
public:
    // Above what a page's main thread does in one go for the program (the snapshot's walk is
    // bounded at 3 s) or for a large page of its own.
    static constexpr std::chrono::milliseconds kStuck{5000};

    PageWatch(QWebEnginePage* page, QObject* parent);
    // Whether something of the page is awaited now.
    void setAwaited(bool awaited);
signals:
    // The page's process stopped answering and was ended.
    void stoppedAnswering();
private:
    // The first question since the page last answered.
    struct Unanswered {
        uint64_t id = 0;
        std::chrono::milliseconds timeThen{0};   // the process's main thread's processor time then
    };
    void tick();
    // Holds the page's process as the engine names it now.
    void followPage();
    // Puts the page a question; `processTime`: its process's main thread's processor time now.
    void ask(std::chrono::milliseconds processTime);
    QWebEnginePage* m_page;
    QTimer m_tick;
    bool m_awaited = false;
    std::optional<WatchedProcess> m_process;
    std::optional<Unanswered> m_unanswered;
    uint64_t m_lastQuestion = 0;
};
