#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <memory>

// An HTTP/1.1 server for tests and benchmarks: listens on 127.0.0.1 only, on a port of its
// own, in a thread of its own (so it answers while the test's thread blocks), with scripted
// responses by path. Keeps connections alive between requests, as a web server does, and
// counts them, so tests can see connection reuse. An unknown path is a plain 404. Made with
// Tls::SelfSigned it speaks HTTPS only, under a certificate for 127.0.0.1 made for it (openssl)
// that nobody trusts.
class LoopbackServer {
public:
    struct Response {
        enum class Mode {
            Whole,    // status, headers, the whole body
            Stall,    // the full Content-Length, `sentFirst` body bytes, then nothing more
            Cut,      // the full Content-Length, `sentFirst` body bytes, then the connection closes
            Slow,     // `chunkBytes` of the body every `tickMs`
            Silent,   // reads the request and never answers
            Unsized,  // no Content-Length: the body ends when the connection closes
            Held,     // the full Content-Length, `sentFirst` body bytes, the rest once released
            Drop,     // reads the request and closes the connection without a word
            Waits,    // reads the request and answers it whole once released
        };
        int status = 200;
        QByteArray body;
        QString bodyFile;   // served from this file instead of `body` (large files)
        QByteArray contentType = "application/octet-stream";
        QByteArray location;
        // A "WWW-Authenticate" challenge: a request without an "Authorization" header is answered
        // 401 with it, and only a request that carries one gets this response. Lines of it
        // (separated by "\n") go in "WWW-Authenticate" fields of their own.
        QByteArray authenticate;
        // With `authenticate` or `digestRealm`: the "user:password" a request must carry (as Basic
        // credentials, or Digest ones with `digestRealm`) to get this response; a request with
        // other ones is answered 401 with the challenge too.
        QByteArray login;
        // The request must carry Digest credentials (MD5, "auth") of `login` for this realm, or,
        // with `authenticate` too, Basic ones; the 401 names it in a Digest challenge with a nonce
        // of the server's, after `authenticate`.
        QByteArray digestRealm;
        Mode mode = Mode::Whole;
        qint64 sentFirst = 0;
        int chunkBytes = 0;
        int tickMs = 0;
    };
    static Response bytes(const QByteArray& body, const QByteArray& type = "image/jpeg");
    static Response file(const QString& path, const QByteArray& type = "application/octet-stream");
    static Response status(int code, const QByteArray& body = {}, const QByteArray& type = "text/html");
    static Response redirect(const QByteArray& location, int code = 302);
    static Response stall(const QByteArray& body, qint64 sentFirst);
    static Response cut(const QByteArray& body, qint64 sentFirst);
    static Response slow(const QByteArray& body, int chunkBytes, int tickMs);
    static Response silent();
    static Response unsized(const QByteArray& body);
    static Response held(const QByteArray& body, qint64 sentFirst);
    static Response drop();
    static Response waits(const QByteArray& body, const QByteArray& type = "text/html");

    enum class Tls { None, SelfSigned };
    explicit LoopbackServer(Tls tls = Tls::None);
    ~LoopbackServer();
    Q_DISABLE_COPY_MOVE(LoopbackServer)

    // Answers requests for `path` (with its leading "/") with `response` from now on.
    void serve(const QString& path, const Response& response);
    // Lets the held responses to `path` send the rest of their bodies, and the waiting ones their
    // answers, now and from now on.
    void release(const QString& path);
    QUrl url(const QString& path) const;
    quint16 port() const;

    int connections() const;           // accepted so far
    QStringList requests() const;      // request paths in arrival order
    // Body bytes of the responses to `path` handed to their connections so far, over all its
    // requests: how much of a slow or stalled body went out before the client let go (a whole
    // body is handed over at most 4 MiB ahead of what the client has read).
    qint64 bodyBytesSent(const QString& path) const;
    QByteArray lastUserAgent() const;
    QByteArray lastAuthorization() const; // of the last request that carried one
    // Of every request, in arrival order: the "user:password" its Basic credentials carried,
    // "digest:user" for Digest ones, "" when it carried none.
    QList<QByteArray> logins() const;
    // TLS: the handshakes the client broke off (as one that refuses the certificate does).
    int handshakesRefused() const;
    // Whether the server listens (a TLS server needs its certificate made first).
    bool listening() const { return m_port != 0; }

    struct State;

private:
    class Worker;
    std::shared_ptr<State> m_state;
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
    Tls m_tls = Tls::None;
};
