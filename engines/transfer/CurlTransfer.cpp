#include "engines/transfer/CurlTransfer.h"
#include "engines/files/SystemFacts.h"
#include "engines/files/PartFile.h"
#include "engines/show/LocalNames.h"
#include "engines/transfer/AuthChallenges.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

struct CurlTransfer::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
};

namespace {

// Everything one fetch touches. One thread at a time drives it: the caller, then perhaps the
// worker; the caller reads it again only after the worker has ended.
struct Job {
    QByteArray url;        // of this request: the address, or where a redirect led
    QByteArray user;       // empty with `password`: no login
    QByteArray password;
    unsigned long auth = CURLAUTH_BASIC;   // the scheme `user` is sent by
    QByteArray noProxy;
    QByteArray trusted;    // certificates trusted in place of the system's; empty: the system's
    int fd = -1;
    qint64 sizeCap = 0;
    int connectTimeoutSeconds = 0;
    int stallSeconds = 0;
    CURL* easy = nullptr;
    std::atomic<qint64>* received = nullptr;
    std::atomic<qint64>* total = nullptr;
    // filled by the callbacks
    qint64 bodyBytes = 0;
    qint64 discardedBytes = 0;
    bool tooLarge = false;
    int writeErrno = 0;
    // the end of the transfer
    CURLcode code = CURLE_OK;
    bool cancelled = false;
    char error[CURL_ERROR_SIZE] = {};

    // Made ready for the next request of the same fetch.
    void again()
    {
        bodyBytes = discardedBytes = 0;
        tooLarge = false;
        code = CURLE_OK;
        error[0] = '\0';
    }
};

// A transfer first runs on the calling thread for up to this long: most files end well
// within it, and handing a file to another thread and back costs two thread wake-ups, which
// on a busy machine cost more than the file. Within one frame the windows need no repaint.
constexpr qint64 kInlineMs = 15;

// Whether the response being received sends the request on: a 3xx with a "Location". (The
// library tells where to, redirectOf(), only once the response is over.)
bool redirecting(CURL* easy, long status)
{
    curl_header* location = nullptr;
    return status >= 300 && status < 400
        && curl_easy_header(easy, "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK;
}

// Where the last response sends the request on to (its "Location", made whole), or none.
const char* redirectOf(CURL* easy)
{
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    const char* next = nullptr;
    if (status >= 300 && status < 400)
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
    return next;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto& job = *static_cast<Job*>(user);
    const qint64 len = qint64(size * count);
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400 || redirecting(job.easy, status)) {
        // An error page or a redirect's is read and dropped, so the connection stays usable.
        job.discardedBytes += len;
        return job.discardedBytes > job.sizeCap ? 0 : size_t(len);
    }
    if (job.bodyBytes + len > job.sizeCap) {
        job.tooLarge = true;
        return 0;
    }
    qint64 done = 0;
    while (done < len) {
        const ssize_t n = ::write(job.fd, data + done, size_t(len - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            job.writeErrno = errno;
            return 0;
        }
        done += n;
    }
    job.bodyBytes += len;
    job.received->store(job.bodyBytes, std::memory_order_relaxed);
    return size_t(len);
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t)
{
    auto& job = *static_cast<Job*>(user);
    // The size of the file's own body, not of a page that sends the request on or refuses it.
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 300)
        job.total->store(dltotal, std::memory_order_relaxed);
    return 0;
}

// Loopback is never sent through a proxy; the user's own exceptions still hold.
QByteArray noProxyList()
{
    QByteArray list = "localhost,127.0.0.1,::1";
    for (const char* var : {"no_proxy", "NO_PROXY"}) {
        const QByteArray v = qgetenv(var).trimmed();
        if (!v.isEmpty()) {
            list += ',' + v;
            break;
        }
    }
    return list;
}

// The system's own words for a local failure ("No space left on device").
// Connections are opened close-on-exec, so a program started meanwhile (the user's browser, a
// companion) never holds a connection to a server open.
curl_socket_t openSocket(void*, curlsocktype, curl_sockaddr* address)
{
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// The descriptors open now (not the listing's own).
std::set<int> openDescriptors()
{
    std::set<int> fds;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                fds.insert(std::atoi(entry->d_name));
        fds.erase(::dirfd(dir));
        ::closedir(dir);
    }
    return fds;
}

// Marks close-on-exec what was opened since `before` without it: the library opens its own
// wake-up pair of sockets without the flag, and it would reach every program started later. A
// descriptor another thread opened in between gets the flag too; none of ours is meant to be
// inherited.
void closeOnExecSince(const std::set<int>& before)
{
    for (const int fd : openDescriptors()) {
        if (before.count(fd))
            continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

QString curlReason(CURLcode code, const char* buffer)
{
    const QString text = QString::fromUtf8(buffer[0] ? buffer : curl_easy_strerror(code));
    return text.trimmed();
}

bool begin(Job& job, CURLM* multi)
{
    CURL* easy = job.easy;
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, job.url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by fetch(), one request each, so that each address gets the login
    // meant for it and no other.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    if (!job.user.isEmpty() || !job.password.isEmpty()) {
        // Basic alone goes with the first request; Digest answers the server's challenge.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, job.auth);
        curl_easy_setopt(easy, CURLOPT_USERNAME, job.user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, job.password.constData());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(job.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(job.stallSeconds));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.sizeCap));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.trusted.isEmpty()) {
        curl_blob trusted{const_cast<char*>(job.trusted.constData()), size_t(job.trusted.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &trusted);
    }
    curl_easy_setopt(easy, CURLOPT_USERAGENT, CurlTransfer::userAgent().constData());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, job.noProxy.constData());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.error);
    // The library's largest receive buffer (its default is 16 KiB, the curl tool's 100 KiB): a
    // large body takes far fewer reads and writes, each written straight from that buffer.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, long(CURL_MAX_READ_SIZE));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &job);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    return curl_multi_add_handle(multi, easy) == CURLM_OK;
}

// Moves the transfer on until it ends or `deadline` (monotonic ms, < 0: none) passes;
// returns whether it ended.
bool drive(Job& job, CURLM* multi, const std::atomic<bool>& cancel, qint64 deadline)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            job.code = CURLE_FAILED_INIT;
            return true;
        }
        if (cancel.load()) {
            job.cancelled = true;
            return true;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == job.easy)
                    job.code = msg->data.result;
            return true;
        }
        int wait = 1000;
        if (deadline >= 0) {
            if (clock.elapsed() >= deadline)
                return false;
            wait = int(std::min<qint64>(wait, deadline - clock.elapsed()));
        }
        // Wakes on traffic, on libcurl's own timers and on cancel().
        curl_multi_poll(multi, nullptr, 0, wait, nullptr);
    }
}

TransferResult finish(Job& job, CURLM* multi)
{
    CURL* easy = job.easy;
    curl_multi_remove_handle(multi, easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    auto end = [&](TransferOutcome outcome, const QString& reason, int localError = 0) {
        return TransferResult{outcome, reason, job.bodyBytes, int(status), localError};
    };
    const CURLcode code = job.code;
    if (job.cancelled)
        return end(TransferOutcome::Cancelled, QStringLiteral("cancelled"));
    if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return end(TransferOutcome::TooLarge, QStringLiteral("larger than %1 bytes").arg(job.sizeCap));
    if (code == CURLE_UNSUPPORTED_PROTOCOL)
        return end(TransferOutcome::Refused, QStringLiteral("redirected away from http and https"));
    if (status >= 400)
        return end(TransferOutcome::Failed, QStringLiteral("HTTP status %1").arg(status));
    if (job.writeErrno)
        return end(TransferOutcome::Failed, systemReason(job.writeErrno), job.writeErrno);
    if (code != CURLE_OK)
        return end(TransferOutcome::Failed, curlReason(code, job.error));
    if (job.bodyBytes == 0)
        return end(TransferOutcome::Failed, QStringLiteral("empty body"));
    return end(TransferOutcome::Done, QString());
}

// "scheme://host:port", the port written out where the address leaves it to its scheme.
QString originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

// The folder the address's path lies in, ending in "/", its dot segments resolved.
QString folderOf(const QUrl& url)
{
    const QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral("/") : path.left(slash + 1);
}

// The challenges of every "WWW-Authenticate" field of the last response.
QList<AuthChallenges::Challenge> lastChallenges(CURL* easy)
{
    QList<AuthChallenges::Challenge> challenges;
    curl_header* field = nullptr;
    for (size_t index = 0, amount = 1; index < amount; ++index) {
        if (curl_easy_header(easy, "WWW-Authenticate", index, CURLH_HEADER, -1, &field) != CURLHE_OK)
            break;
        amount = field->amount;
        challenges += AuthChallenges::parse(QByteArray(field->value));
    }
    return challenges;
}

struct SentLogin {
    QByteArray user;
    QByteArray password;
    unsigned long auth = CURLAUTH_BASIC;
    bool operator==(const SentLogin&) const = default;
};

// After a 401 of `at`: the login of an area of its site whose realm its challenges name that was
// not sent to it yet by that scheme, Digest before Basic.
std::optional<SentLogin> loginForChallenge(CURL* easy, const TransferRequest& request, const QUrl& at,
                                           const QList<SentLogin>& sent)
{
    const QString site = originOf(at);
    const QList<AuthChallenges::Challenge> challenges = lastChallenges(easy);
    for (const auto& [scheme, auth] : {std::pair{QByteArray("digest"), CURLAUTH_DIGEST},
                                       std::pair{QByteArray("basic"), CURLAUTH_BASIC}}) {
        for (const AuthChallenges::Challenge& challenge : challenges) {
            if (challenge.scheme != scheme)
                continue;
            for (const TransferRequest::RealmLogin& login : request.realmLogins) {
                const SentLogin next{login.user.toUtf8(), login.password.toUtf8(), auth};
                if (login.realm == challenge.realm && originOf(login.site.isEmpty() ? request.address : login.site) == site
                    && !sent.contains(next))
                    return next;
            }
        }
    }
    return std::nullopt;
}

} // namespace

CurlTransfer::CurlTransfer(QObject* parent) : m_handles(std::make_unique<Handles>())
{
    setParent(parent);
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::set<int> before = openDescriptors();
    m_handles->multi = curl_multi_init();
    m_handles->easy = curl_easy_init();
    closeOnExecSince(before);
}

CurlTransfer::~CurlTransfer()
{
    if (m_handles->easy)
        curl_easy_cleanup(m_handles->easy);
    if (m_handles->multi)
        curl_multi_cleanup(m_handles->multi);
}

QByteArray CurlTransfer::userAgent()
{
    return QByteArrayLiteral("Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0");
}

void CurlTransfer::cancel()
{
    m_cancel.store(true);
    if (m_handles->multi)
        curl_multi_wakeup(m_handles->multi);
}

TransferResult CurlTransfer::fetch(const TransferRequest& request)
{
    TransferResult result;
    if (m_running)
        return {TransferOutcome::Failed, QStringLiteral("another transfer is running"), 0, 0};
    const QString scheme = request.address.scheme().toLower();
    if (!request.address.isValid() || request.address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {TransferOutcome::Refused, QStringLiteral("only http and https addresses are fetched"), 0, 0};
    if (!m_handles->multi || !m_handles->easy)
        return {TransferOutcome::Failed, QStringLiteral("the transfer library did not start"), 0, 0};

    const QFileInfo target(request.target);
    if (request.target.isEmpty() || target.fileName().isEmpty())
        return {TransferOutcome::Failed, QStringLiteral("no target file"), 0, 0};
    const QByteArray folder = LocalNames::encode(target.absolutePath());
    if (!m_sweptFolders.contains(folder)) {
        m_sweptFolders.insert(folder);
        PartFile::sweepStale(folder);
    }
    // Hidden, so a listing of the save folder passes over it while it is being written.
    PartFile part(folder, PartFile::ordinaryMode());
    if (!part.ok())
        return {TransferOutcome::Failed, systemReason(part.error()), 0, 0, part.error()};

    Job job;
    job.noProxy = noProxyList();
    job.trusted = m_trusted;
    job.fd = part.fd();
    job.sizeCap = request.sizeCap;
    job.connectTimeoutSeconds = request.connectTimeoutSeconds;
    job.stallSeconds = request.stallSeconds;
    job.easy = m_handles->easy;
    job.received = &m_received;
    job.total = &m_total;

    m_running = true;
    m_cancel.store(false);
    m_received.store(0);
    m_total.store(0);
    qint64 shownReceived = -1;
    qint64 shownTotal = -1;
    auto showProgress = [&] {
        const qint64 r = m_received.load(), t = std::max<qint64>(0, m_total.load());
        if (r == shownReceived && t == shownTotal)
            return;
        shownReceived = r;
        shownTotal = t;
        emit progress(r, t);
    };

    // The address's own login, or else the request's, goes with the first request to the address
    // and to the addresses of its origin in its protection space, as a browser sends a login it
    // knows; the logins of the realms only to an address of their site whose server asks for one,
    // each address on its own.
    const QString home = originOf(request.address);
    const bool ownLogin = !request.address.userInfo().isEmpty();
    const SentLogin upFront = ownLogin
        ? SentLogin{request.address.userName(QUrl::FullyDecoded).toUtf8(), request.address.password(QUrl::FullyDecoded).toUtf8()}
        : SentLogin{request.user.toUtf8(), request.password.toUtf8()};
    QStringList space = request.loginFolders;
    space << folderOf(request.address);
    const auto inSpace = [&](const QUrl& at) {
        const QString folder = folderOf(at);
        return originOf(at) == home
            && std::any_of(space.cbegin(), space.cend(), [&](const QString& f) { return folder.startsWith(f); });
    };
    QList<SentLogin> sent;   // to this address
    bool typedLoginSent = false;   // the address's own login went to this address: it stands alone
    auto ask = [&](const QUrl& at) {
        job.url = at.adjusted(QUrl::RemoveUserInfo).toEncoded();
        sent.clear();
        job.user.clear();
        job.password.clear();
        job.auth = CURLAUTH_BASIC;
        typedLoginSent = false;
        if ((!upFront.user.isEmpty() || !upFront.password.isEmpty()) && inSpace(at)) {
            job.user = upFront.user;
            job.password = upFront.password;
            sent << upFront;
            typedLoginSent = ownLogin;
        }
    };
    QUrl address = request.address;
    ask(address);
    int redirects = 0;
    for (;;) {
        if (!begin(job, m_handles->multi)) {
            result = {TransferOutcome::Failed, QStringLiteral("the transfer could not start"), 0, 0};
            break;
        }
        if (!drive(job, m_handles->multi, m_cancel, kInlineMs)) {
            if (QCoreApplication::instance()) {
                // The caller's windows keep painting while the worker transfers; input waits.
                QEventLoop loop;
                QTimer ticker;
                ticker.setInterval(100);
                connect(&ticker, &QTimer::timeout, &loop, showProgress);
                ticker.start();
                std::atomic<bool> done{false};
                std::thread worker([&] {
                    drive(job, m_handles->multi, m_cancel, -1);
                    done.store(true);
                    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
                });
                loop.exec(request.deliverInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
                // A wait that ended before the worker did was ended by the program's quit,
                // which leaves every event loop: the transfer goes with it.
                if (!done.load()) {
                    m_cancel.store(true);
                    curl_multi_wakeup(m_handles->multi);
                }
                worker.join();
            } else {
                drive(job, m_handles->multi, m_cancel, -1);
            }
        }
        result = finish(job, m_handles->multi);
        if (job.cancelled)
            break;
        if (const char* next = job.code == CURLE_OK ? redirectOf(job.easy) : nullptr) {
            // The next address is asked afresh: no realm's login goes to it before it asks.
            const QUrl to = QUrl::fromEncoded(next);
            const QString toScheme = to.scheme().toLower();
            if (toScheme != QLatin1String("http") && toScheme != QLatin1String("https")) {
                result = {TransferOutcome::Refused, QStringLiteral("redirected away from http and https"), 0, result.httpStatus};
                break;
            }
            if (!to.isValid() || to.host().isEmpty()) {
                result = {TransferOutcome::Failed, QStringLiteral("redirected to no valid address"), 0, result.httpStatus};
                break;
            }
            if (++redirects > request.maxRedirects) {
                result = {TransferOutcome::Failed, QStringLiteral("more than %1 redirects").arg(request.maxRedirects), 0,
                          result.httpStatus};
                break;
            }
            address = to;
            ask(address);
            job.again();
            continue;
        }
        // A 401 that names a realm of an area of the address's site has this address asked once more
        // with that area's login; a login typed into the address stands alone.
        if (result.outcome != TransferOutcome::Failed || result.httpStatus != 401 || job.bodyBytes > 0 || typedLoginSent)
            break;
        const std::optional<SentLogin> login = loginForChallenge(job.easy, request, address, sent);
        if (!login)
            break;
        sent << *login;
        job.user = login->user;
        job.password = login->password;
        job.auth = login->auth;
        job.again();
    }

    // A failed or cancelled body goes with `part`.
    if (result.ok()) {
        if (const int error = part.putInPlace(LocalNames::encode(target.absoluteFilePath()), PartFile::Put::Replace))
            result = {TransferOutcome::Failed, systemReason(error), result.bytes, result.httpStatus, error};
    }
    showProgress();
    m_running = false;
    return result;
}

