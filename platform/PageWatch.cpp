#include "platform/PageWatch.h"
#include "engines/scan/PageSnapshot.h"

#include <QPointer>
#include <QVariant>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QtGlobal>

namespace {
// How often the watch looks; its verdict counts processor time, not these ticks.
constexpr int kTickMs = 250;
// A question put while the snapshot's walk runs waits for it.
static_assert(PageWatch::kLeftBusy.count() > PageSnapshot::kMaxWalkMillis);
} // namespace

PageWatch::PageWatch(QWebEnginePage* page, QObject* parent) : QObject(parent), m_page(page)
{
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &PageWatch::tick);
}

void PageWatch::setLeft(bool left)
{
    if (left == m_left)
        return;
    m_left = left;
    m_unanswered.reset();
    m_threads.clear();
    // The first question waits for the first tick: the page is asked nothing within the call that
    // leaves it.
    if (left)
        m_tick.start();
    else
        m_tick.stop();
}

bool PageWatch::endProcess()
{
    followPage();
    // A page that never showed a document has no process of its own to end.
    if (!m_process || m_process->ended() || m_page->history()->count() == 0)
        return false;
    m_unanswered.reset();
    return m_process->kill();
}

bool PageWatch::processRuns()
{
    followPage();
    return m_process && !m_process->ended();
}

bool PageWatch::takeEnd()
{
    followPage();
    if (!m_process)
        return true;
    if (!m_process->ended() || m_endTold)
        return false;
    m_endTold = true;
    return true;
}

void PageWatch::forgetEnd()
{
    followPage();
    if (m_process && m_process->ended())
        m_endTold = true;
}

void PageWatch::followPage()
{
    // A process that ended is kept until the engine names another (it names none once the page's
    // process ended), so that its id, which may be given to a newcomer, is never taken again.
    const pid_t pid = pid_t(m_page->renderProcessPid());
    if (pid <= 0 || (m_process && m_process->pid() == pid))
        return;
    m_process = WatchedProcess::hold(pid);
    m_endTold = false;
    m_threads.clear();
    // A question to the process the page left is no question to the page.
    m_unanswered.reset();
}

void PageWatch::ask(std::chrono::milliseconds processTime)
{
    // A page that never showed a document is asked nothing: the question would have the engine
    // make it an empty one, and tell of that as a move of the page.
    if (m_page->history()->count() == 0)
        return;
    const uint64_t id = ++m_lastQuestion;
    if (!m_unanswered)
        m_unanswered = Unanswered{id, processTime};
    QPointer<PageWatch> self(this);
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld, [self, id](const QVariant&) {
        if (self && self->m_unanswered && id >= self->m_unanswered->id)
            self->m_unanswered.reset();
    });
}

bool PageWatch::threadBusyWithoutRest()
{
    const bool first = m_threads.empty();
    std::map<pid_t, ThreadSeen> seen;
    bool busy = false;
    for (const WatchedProcess::ThreadTimes& t : m_process->otherThreads()) {
        ThreadSeen& s = seen[t.tid];
        s.running = t.running;
        s.sleeps = t.sleeps;
        const auto before = m_threads.find(t.tid);
        if (first || before == m_threads.end())
            continue;
        // Asleep at some moment since the last look: its run starts again. A busy machine that
        // takes its processor from it meanwhile puts it to no sleep.
        s.busy = t.sleeps == before->second.sleeps ? before->second.busy + (t.running - before->second.running)
                                                   : std::chrono::nanoseconds(0);
        busy = busy || s.busy >= kLeftBusy;
    }
    m_threads.swap(seen);
    return busy;
}

void PageWatch::tick()
{
    followPage();
    const auto time = m_process ? m_process->mainThreadTime() : std::nullopt;
    if (!time)
        return;
    if ((m_unanswered && *time - m_unanswered->timeThen >= kLeftBusy) || threadBusyWithoutRest()) {
        m_unanswered.reset();
        setLeft(false);
        if (!m_process->kill()) {
            qWarning("PageWatch: the left page's process runs without answering and could not be ended");
            return;
        }
        qWarning("PageWatch: the left page's process ran a script without end (without answering, or a thread without rest): ended");
        emit stoppedAnswering();
        return;
    }
    ask(*time);
}
