#include "platform/PageLoads.h"
#include "platform/AddressDisplay.h"
#include "platform/Dialogs.h"
#include "platform/GivenLogins.h"
#include "platform/PageWatch.h"

#include <QAuthenticator>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>
#include <utility>

namespace {

// The engine's network error numbers that say how a connection failed.
LoadEnd fromNetError(int code)
{
    switch (code) {
    case -3:      // aborted: stopped, or left for another navigation
        return LoadEnd::Stopped;
    case -102:    // connection refused
        return LoadEnd::Refused;
    case -105:    // name not resolved
    case -137:    // name resolution failed
        return LoadEnd::NoSuchHost;
    case -100:    // connection closed
    case -101:    // connection reset
    case -103:    // connection aborted
    case -324:    // empty response
    case -354:    // content length mismatch
    case -355:    // incomplete chunked encoding
        return LoadEnd::Cut;
    case -7:      // timed out
    case -118:    // connection timed out
        return LoadEnd::TimedOut;
    default:
        break;
    }
    return code <= -200 && code > -300 ? LoadEnd::Untrusted : LoadEnd::Failed;
}

// The address as the login rules compare it: without user part and fragment.
QUrl plain(const QUrl& url) { return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment); }

// Whether the engine's spelling `engine` of an address is `given`: the same but for the letter
// case of the scheme and host, a host's final dot and a scheme's own port.
bool readsAs(const QUrl& given, const QUrl& engine)
{
    const auto host = [](const QUrl& u) {
        QString h = u.host().toLower();
        if (h.endsWith(QLatin1Char('.')))
            h.chop(1);
        return h;
    };
    const int port = given.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return engine.isValid() && !host(given).isEmpty() && host(given) == host(engine)
        && given.scheme().compare(engine.scheme(), Qt::CaseInsensitive) == 0
        && given.port(port) == engine.port(port)
        && given.adjusted(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment)
               == engine.adjusted(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
}

} // namespace

PageLoads::PageLoads(QWebEnginePage* page, QWidget* boxParent)
    : QObject(page), m_page(page), m_boxParent(boxParent)
{
    m_startGuard.setSingleShot(true);
    connect(&m_startGuard, &QTimer::timeout, this, &PageLoads::startGuardDue);
    m_watch = new PageWatch(page, this);
    // The watch stops itself once it has ended the process; the engine tells of the end later.
    connect(m_watch, &PageWatch::stoppedAnswering, this, [this] {
        m_unanswered = true;
        m_left = false;
    });
    // A load starts, or the page moves within itself (the engine, not the call that set it).
    connect(page, &QWebEnginePage::loadStarted, this, &PageLoads::started);
    connect(page, &QWebEnginePage::urlChanged, this, [this] {
        if (!m_handing)
            started();
    });
    // The page's process as the engine names it is held as soon as it is named.
    connect(page, &QWebEnginePage::renderProcessPidChanged, m_watch, [this] { m_watch->processRuns(); });
    connect(page, &QWebEnginePage::loadProgress, m_watch, [this] { m_watch->processRuns(); });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        m_watch->processRuns();
        const bool start = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
        // A login box for a load that ended goes with it.
        if (!start && m_box && plain(info.url()) == m_boxFor)
            closeBox();
        // The reports of a page being left, and the end of a load whose process ended (told as that
        // end), are no sign of the page asked for next.
        if (m_phase == Phase::Leaving || (!start && m_phase == Phase::Ended))
            return;
        if (!start) {
            // The end of a load left for the one asked for is no sign of that one.
            if (plain(info.url()) == plain(m_starting))
                started();
            if (m_phase == Phase::Loading) {
                m_phase = Phase::Shown;
                m_aim.reset();
            }
            emit loadEnded(info);
            return;
        }
        // Each load starts with no login asked and nothing downloaded.
        started();
        m_loginAsked = m_loginGiven = m_download = false;
        m_unanswered = false;
        m_loginRefused.clear();
        // A load the page began itself (not one handed over, which is the page's already).
        if (m_phase != Phase::Loading) {
            m_aim.reset();
            begin();
        }
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) { processGone(int(status)); });
    // The engine tells of the end of the page's process through this program's event loop, late on a
    // busy machine; one it tells nothing of (a process it no longer held for the page) is left once
    // the program has had kLeftUntoldMs of its own time since the process ended.
    m_leftGuard.setInterval(kLeftGuardMs);
    connect(&m_leftGuard, &QTimer::timeout, this, [this] {
        if (m_phase != Phase::Leaving)
            return;
        // A process the engine names for the page while it is left (a load being left goes on in a
        // fresh one) is ended as the one before it was.
        if (!m_watch->processEnded()) {
            m_watch->endProcess();
            m_leftEndSeen = false;
            return;
        }
        if (!m_leftEndSeen) {
            m_leftEndSeen = true;
            m_leftOwnTime.start();
        } else if (m_leftOwnTime.elapsed().count() >= kLeftUntoldMs) {
            leftNow();
        }
    });
    connect(page, &QWebEnginePage::authenticationRequired, this, &PageLoads::answerLogin);
    connect(page, &QWebEnginePage::certificateError, this,
            [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* download) {
        if (download->page() != m_page)
            return;
        m_download = true;
        download->cancel();
        if (m_phase == Phase::Loading) {
            m_phase = Phase::Shown;
            m_aim.reset();
        }
        emit downloadRefused(download->url());
    });
}

void PageLoads::processGone(int status)
{
    // Only the end of the process the page holds, told once, is news; a late report of one ended
    // before (to leave its page, or before the load on show began) or a second report is not.
    if (!m_watch->takeEnd())
        return;
    if (m_phase == Phase::Leaving) {
        // What follows starts from the event loop, after every handler of the engine's signal.
        QTimer::singleShot(0, this, &PageLoads::leftNow);
        return;
    }
    if (status == QWebEnginePage::NormalTerminationStatus || m_phase == Phase::Ended)
        return;
    const bool loading = m_phase == Phase::Loading;
    m_phase = Phase::Ended;
    m_aim.reset();
    setLeft(false);
    m_startGuard.stop();
    showEndNote();
    emit processEnded(processEnd(), loading);
}

void PageLoads::showEndNote()
{
    if (!m_boxParent)
        return;
    if (!m_endNote) {
        m_endNote = new QLabel(m_boxParent);
        m_endNote->setObjectName(QStringLiteral("pageEndNote"));
        m_endNote->setAlignment(Qt::AlignCenter);
        m_endNote->setWordWrap(true);
        m_endNote->setAutoFillBackground(true);
        QPalette p = m_endNote->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        m_endNote->setPalette(p);
        m_boxParent->installEventFilter(this);
    }
    m_endNote->setText(processEnd() == LoadEnd::NotAnswering
                           ? QStringLiteral("The web page stopped answering: a script of it never stopped, and it was ended.")
                           : QStringLiteral("The browser's page process ended: the web page is gone."));
    m_endNote->setGeometry(m_boxParent->rect());
    m_endNote->show();
    m_endNote->raise();
}

bool PageLoads::eventFilter(QObject* watched, QEvent* e)
{
    if (m_endNote && watched == m_boxParent && e->type() == QEvent::Resize)
        m_endNote->setGeometry(m_boxParent->rect());
    return QObject::eventFilter(watched, e);
}

void PageLoads::setLeft(bool left)
{
    m_left = left;
    m_watch->setLeft(left);
}

void PageLoads::begin()
{
    ++m_loadCount;
    m_phase = Phase::Loading;
    // The end of a process the page left behind is no end of this load.
    m_watch->forgetEnd();
    setLeft(false);
    if (m_endNote)
        m_endNote->hide();
    emit loadBegan();
}

void PageLoads::mainFrameNavigation(const QUrl& url)
{
    started();
    const QUrl to = plain(url);
    // A box still open for another address is for a navigation this one replaces.
    if (m_box && to != m_boxFor)
        closeBox();
    m_mainFrame = to;
}

void PageLoads::navigate(const QUrl& url, std::function<void()> load)
{
    // Its entry comes after the one the steps before lead to, in place of any address asked before
    // it whose load has not ended.
    const int after = m_aim && m_aim->address ? m_aim->entry : historyIndex();
    m_aim = Aim{after, true, url, load};
    queue([this, url, load = std::move(load)] { hand(url, load); });
}

int PageLoads::historyIndex() const
{
    if (m_aim)
        return m_aim->entry + (m_aim->address ? 1 : 0);
    const QWebEngineHistory* history = m_page->history();
    return history->count() == 0 ? -1 : history->currentItemIndex();
}

int PageLoads::historyCount() const
{
    return m_aim && m_aim->address ? m_aim->entry + 2 : m_page->history()->count();
}

void PageLoads::step(Step step)
{
    if (step == Step::Reload) {
        if (m_aim && m_aim->address) {
            const Aim aim = *m_aim;
            queue([this, aim] { hand(aim.url, aim.load); });
            return;
        }
        const int entry = m_aim ? m_aim->entry : -1;
        queue([this, entry] {
            // A page that never showed a document has nothing to reload.
            if (m_page->history()->count() > 0)
                goTo(entry < 0 ? shownEntry() : entry);
        });
        return;
    }
    // Back from an address asked goes to the entry it was asked at; nothing comes after it.
    const bool fromAddress = m_aim && m_aim->address;
    const int to = fromAddress ? (step == Step::Back ? m_aim->entry : -1) : historyIndex() + (step == Step::Back ? -1 : 1);
    if (to < 0 || to >= m_page->history()->count())
        return;
    m_aim = Aim{to, false, {}, {}};
    queue([this, to] { goTo(to); });
}

void PageLoads::goTo(int entry)
{
    QWebEngineHistory* history = m_page->history();
    if (entry < 0 || entry >= history->count())
        return;
    begin();
    // The engine takes a move to the entry it shows for nothing, and stops what it loads: the page is
    // loaded again instead (one left has no process any more), in place of any move asked before.
    if (entry == shownEntry())
        m_page->triggerAction(QWebEnginePage::Reload);
    else
        history->goToItem(history->itemAt(entry));
}

int PageLoads::shownEntry() const
{
    // The entry committed last was visited last: a move to another is not, until it comes.
    const QWebEngineHistory* history = m_page->history();
    int shown = -1;
    QDateTime last;
    for (int i = 0; i < history->count(); ++i) {
        const QDateTime visited = history->itemAt(i).lastVisited();
        if (shown < 0 || visited > last) {
            shown = i;
            last = visited;
        }
    }
    return shown;
}

void PageLoads::queue(std::function<void()> run)
{
    // The page a step asked now leads to is wanted, whatever was left before it.
    m_leaveReached = false;
    closeBox();
    m_startGuard.stop();
    m_step = std::move(run);
    if (m_phase == Phase::Leaving)
        return;
    setLeft(false);
    // The page on show is left first: its process is ended, or one ended and not yet told of is
    // waited for, so that its end, told later, is no end of the page asked for next.
    const bool endUntold = m_watch->endUntold() && m_phase != Phase::Ended && m_phase != Phase::None;
    if (m_watch->endProcess() || endUntold) {
        m_phase = Phase::Leaving;
        m_leftEndSeen = false;
        m_leftGuard.start();
        return;
    }
    leftNow();
}

void PageLoads::leftNow()
{
    // The page left has no process any more: nothing of it is shown.
    if (m_phase == Phase::Leaving) {
        m_phase = Phase::Ended;
        m_leftGuard.stop();
        emit pageLeft();
    }
    // The step may ask for more (a handler of a report it causes): those wait their turn.
    if (const std::function<void()> run = std::exchange(m_step, nullptr))
        run();
    if (std::exchange(m_leaveReached, false) && m_phase != Phase::Ended)
        setLeft(true);
}

void PageLoads::hand(const QUrl& url, const std::function<void()>& load)
{
    closeBox();
    m_starting = url;
    m_startSeen = false;
    m_unanswered = false;
    begin();
    // The engine takes an address within the call, as its requested one at once (in its own
    // spelling), or drops it, leaving the requested address as it was.
    const QUrl before = m_page->requestedUrl();
    m_handing = true;
    load();
    m_handing = false;
    if (m_startSeen)
        return;
    const QUrl after = m_page->requestedUrl();
    if (after == url || after != before || readsAs(url, after)) {
        started();
        return;
    }
    m_startOwnTime.start();
    m_overdueAt = -1;
    m_startGuard.start(kStartMs);
}

void PageLoads::startGuardDue()
{
    // The signs of a start come through this program's event loop: while the machine kept the
    // program from running, the engine could not show them either; and what it queued while the
    // program was held up comes in once the loop runs, before the second look.
    const int own = int(m_startOwnTime.elapsed().count());
    if (own < kStartMs) {
        m_startGuard.start(kStartMs - own);
        return;
    }
    if (m_overdueAt < 0 || own - m_overdueAt < kSecondLookMs) {
        if (m_overdueAt < 0)
            m_overdueAt = own;
        m_startGuard.start(kSecondLookMs - (own - m_overdueAt));
        return;
    }
    if (m_phase == Phase::Loading) {
        m_phase = Phase::Shown;
        m_aim.reset();
    }
    emit notStarted(m_starting);
}

void PageLoads::started()
{
    m_startSeen = true;
    m_startGuard.stop();
}

void PageLoads::stop()
{
    started(); // nothing more is awaited
    m_step = nullptr;
    m_aim.reset();
    m_leaveReached = false;
    closeBox();
    leave();
}

void PageLoads::leave()
{
    // A page being left for another is ended already: the page its steps lead to is left instead.
    if (m_phase == Phase::Leaving || m_step)
        m_leaveReached = true;
    else if (m_phase != Phase::Ended && m_phase != Phase::None)
        setLeft(true);
}

void PageLoads::closeBox() { delete m_box.data(); }

void PageLoads::answerLogin(const QUrl& url, QAuthenticator* login)
{
    const QUrl asked = plain(url);
    if (asked != m_mainFrame) {
        // A part of the page: no box, and no login it could collect for any site.
        *login = QAuthenticator();
        return;
    }
    if (m_loginAsked) {
        // The login given was refused: the engine is told to stop asking, and the area it was given
        // for keeps none.
        if (m_loginGiven)
            GivenLogins::instance().drop(m_loginPage, m_loginRealm);
        m_loginGiven = false;
        m_loginRefused = asked;
        *login = QAuthenticator();
        return;
    }
    m_loginAsked = true;
    QPointer<QWebEnginePage> page(m_page);
    auto* box = new QObject(this);
    m_box = box;
    m_boxFor = asked;
    const std::optional<Login> typed = Dialogs::instance().login(
        QStringLiteral("The web page %1 needs a user name and password.").arg(AddressDisplay::shown(url.toString())),
        QStringLiteral("Web Page Login"), m_boxParent, box);
    const bool closed = !m_box;
    if (!page)
        return;
    delete m_box.data();
    if (closed) {
        // The load it was for has ended or was left: nothing is sent.
        *login = QAuthenticator();
        return;
    }
    if (!typed) {
        m_loginRefused = asked;
        *login = QAuthenticator();
        return;
    }
    m_loginPage = url;
    m_loginRealm = login->realm();
    GivenLogins::instance().keep(m_loginPage, m_loginRealm, *typed);
    m_loginGiven = true;
    login->setUser(typed->user);
    login->setPassword(typed->password);
}

LoadEnd PageLoads::verdict(const QWebEngineLoadingInfo& info) const
{
    if (m_unanswered)
        return LoadEnd::NotAnswering;
    if (!m_loginRefused.isEmpty() && m_loginRefused == plain(info.url()))
        return LoadEnd::LoginNeeded;
    if (m_download)
        return LoadEnd::Download;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        return LoadEnd::Shown;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return LoadEnd::Stopped;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        // A server's error status with a body of its own is a page like any other.
        return info.isErrorPage() ? LoadEnd::Failed : LoadEnd::Shown;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return LoadEnd::Untrusted;
    default:
        return fromNetError(info.errorCode());
    }
}
