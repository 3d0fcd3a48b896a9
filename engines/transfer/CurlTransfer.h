#pragma once
#include "engines/transfer/Transfer.h"

#include <QByteArray>
#include <QSet>
#include <atomic>
#include <memory>

// The real transfer over libcurl. One easy handle inside one multi handle lives as long as
// the object, so connections are kept and reused from one fetch to the next.
//
// fetch() refuses anything but http and https, and so does every redirect (a redirect to
// file:// or another scheme ends as Refused); at most `maxRedirects` redirects are followed,
// one request each, every address on its own. TLS peers and host names are verified. A
// request's login (or the address's own) is sent as Basic credentials with the first request to
// the address, and to each address a redirect leads to of its scheme, host and port that lies in
// the address's folder or one of the request's `loginFolders`, or below; any other address
// carries none before its server asks. A 401 of any address (the first or one a redirect led to) whose challenges
// ("WWW-Authenticate", Basic or Digest) name the realm of one of the request's `realmLogins` of
// that address's own site has that address asked once more with that realm's login, by the scheme
// the server offers (Digest before Basic), unless that login went to it by that scheme already;
// the next address a redirect leads to gets no login it has not asked for but the request's own
// where it lies in that login's folders. A 401 that names no such realm, or of an address that was
// sent the address's own login, is the end. The body is written to a hidden temporary file (mode
// 0666 less the umask) in the target's folder and renamed over the target only when the
// transfer is Done; otherwise the temporary file is removed and an existing file under the
// target name is left as it was. HTTP status >= 400 and an empty body are Failed; a body beyond
// `sizeCap` is TooLarge.
//
// A transfer that has not ended within a frame's time (15 ms) goes on on a worker thread while
// the calling thread waits in an event loop that excludes user input (unless the request's
// `deliverInput` lets it through), so windows repaint and non-input events (timers, queued
// calls, a window's close) are handled. cancel() may be called from a handler that runs
// meanwhile or from any other thread; the fetch then ends within a poll's wake-up, however
// slowly the server sends. The program's quit ends the wait and cancels the transfer too.
// A local failure (the temporary file cannot be made, written, closed or renamed) is Failed
// with the system's reason and its errno in `localError`.
// A fetch started while another runs on this object is Failed at once.
//
// The temporary file is a PartFile (engines/files), flock'ed while it is written. The first fetch
// into a folder removes the part files there that nobody holds: those a run left when it was
// ended outright (SIGKILL, a power cut). Nothing else in the folder is touched.
//
// Every descriptor the transfer holds (connections, the library's wake-up sockets, the part file)
// is close-on-exec: a program started meanwhile inherits none of them.
class CurlTransfer final : public Transfer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CurlTransfer)
public:
    explicit CurlTransfer(QObject* parent = nullptr);
    ~CurlTransfer() override;

    TransferResult fetch(const TransferRequest& request) override;
    void cancel() override;

    // The user agent every request carries.
    static QByteArray userAgent();
    // Servers are trusted by these certificates (PEM) in place of the system's, from the next
    // fetch on; empty: by the system's again. For a test's own server: peers and host names are
    // verified all the same.
    void setTrustedCertificates(const QByteArray& pem) { m_trusted = pem; }

private:
    struct Handles;

    std::unique_ptr<Handles> m_handles;
    std::atomic<bool> m_cancel{false};
    std::atomic<qint64> m_received{0};
    std::atomic<qint64> m_total{0};
    bool m_running = false;
    QByteArray m_trusted;
    QSet<QByteArray> m_sweptFolders;   // folders whose stale part files are gone
};
