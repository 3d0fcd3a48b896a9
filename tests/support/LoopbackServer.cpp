#include "tests/support/LoopbackServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include "tests/support/HangGuard.h"
#include "tests/support/OutsidePrograms.h"

// Held by the server object, its worker and each connection, so it lives until the last of them
// lets go. The mutex guards all the fields.
struct LoopbackServer::State {
    mutable QMutex mutex;
    QHash<QString, Response> routes;
    int connections = 0;
    QStringList requests;
    // Body bytes handed to the socket, summed over all requests for a path; the client may have
    // received fewer.
    QHash<QString, qint64> bodyBytesSent;
    QByteArray lastUserAgent;
    // Kept when a later request brings no credentials, whereas lastUserAgent is overwritten by
    // each request.
    QByteArray lastAuthorization;
    // One entry for each request, in step with `requests`: "user:password" from Basic,
    // "digest:user" from Digest, else empty.
    QList<QByteArray> logins;
    int handshakesRefused = 0;
    // A path stays here once released, so later requests for it pass at their first look.
    QStringList released;
};

namespace {

constexpr qint64 kChunk = 1 << 20;
// The same in each challenge, so an answer can be checked on whichever connection it arrives, with
// no list of challenges given out.
constexpr char kNonce[] = "4f0c2b9e7d";
// Looked at before each piece of at most kChunk is written, so just under 5 MiB can wait in a
// socket, however large the body is.
constexpr qint64 kHighWater = 4 << 20;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Lower-case hex: Digest nests its hashes in this form, and the client's response is compared with
// it byte by byte.
QByteArray md5(const QByteArray& text) { return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex(); }

// The parameters of Digest credentials, by name.
QHash<QByteArray, QByteArray> digestParams(const QByteArray& credentials)
{
    QHash<QByteArray, QByteArray> params;
    // Group 2 is a quoted value, which may hold commas and escaped characters, group 3 a bare one:
    // username="a\"b", nc=00000001 gives username a"b and nc 00000001.
    static const QRegularExpression param(QStringLiteral(R"re((\w+)\s*=\s*(?:"((?:[^"\\]|\\.)*)"|([^,\s]*)))re"));
    for (auto it = param.globalMatch(QString::fromLatin1(credentials)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
        value.replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
        params.insert(m.captured(1).toLatin1().toLower(), value.toLatin1());
    }
    return params;
}

// Whether Digest `credentials` answer the server's challenge for `realm` with `login`
// ("user:password") for the request `method` `path`.
bool digestAdmits(const QByteArray& credentials, const QByteArray& method, const QByteArray& path,
                  const QByteArray& realm, const QByteArray& login)
{
    const QHash<QByteArray, QByteArray> p = digestParams(credentials);
    // Split at the first colon, so a password may hold colons itself: "ann:x:y" is user ann with
    // password x:y.
    const qsizetype colon = login.indexOf(':');
    const QByteArray user = login.left(colon), password = login.mid(colon + 1);
    if (p.value("username") != user || p.value("realm") != realm || p.value("nonce") != kNonce || p.value("uri") != path)
        return false;
    const QByteArray ha1 = md5(user + ':' + realm + ':' + password), ha2 = md5(method + ':' + path);
    // With qop the client's nc, cnonce and qop enter the hash just as it sent them; without it the
    // shorter form of Digest applies, from the two hashes and the nonce alone.
    const QByteArray expected = p.contains("qop")
        ? md5(ha1 + ':' + kNonce + ':' + p.value("nc") + ':' + p.value("cnonce") + ':' + p.value("qop") + ':' + ha2)
        : md5(ha1 + ':' + kNonce + ':' + ha2);
    return p.value("response") == expected;
}

// One client connection: parses requests one after another and plays their responses.
class Connection : public QObject {
public:
    // A child of its socket: when the client goes, the socket's deletion takes this object, its
    // timers and its open file along, so no timer can fire on a dead socket.
    Connection(QTcpSocket* socket, std::shared_ptr<LoopbackServer::State> state)
        : QObject(socket), m_socket(socket), m_state(std::move(state))
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::onRead);
        connect(socket, &QTcpSocket::bytesWritten, this, &Connection::pump);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    using Response = LoopbackServer::Response;
    using Mode = Response::Mode;

    // Answers one request at a time. What arrives while a response is under way stays in m_buffer
    // until pump() calls this again. All that follows a blank line is read as the next head, so
    // requests are expected to have no body.
    void onRead()
    {
        m_buffer += m_socket->readAll();
        while (!m_busy) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            // A head may come in several pieces; what is there waits for the rest.
            if (end < 0)
                return;
            const QByteArray head = m_buffer.left(end);
            m_buffer.remove(0, end + 4);
            answer(head);
        }
    }

    void answer(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        // "GET /a HTTP/1.1" gives the method at 0 and the path at 1. value() gives an empty array
        // where a part is absent, which then finds no route unless one was served for the empty
        // path.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // Any query is part of the path, so "/a?x=1" needs a route of its own beside "/a".
        const QString path = QString::fromLatin1(requestLine.value(1));
        m_close = false;
        QByteArray agent;
        QByteArray authorization;
        for (const QByteArray& line : lines.mid(1)) {
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "user-agent")
                agent = value;
            else if (name == "authorization")
                authorization = value;
            else if (name == "connection" && value.toLower() == "close")
                m_close = true;
        }
        Response r;
        {
            // The route is copied out and the lock dropped before anything is sent: pump() takes
            // the same mutex, which is not recursive, so sending inside this block would deadlock.
            QMutexLocker lock(&m_state->mutex);
            m_state->requests << path;
            QByteArray login;
            if (authorization.startsWith("Basic "))
                login = QByteArray::fromBase64(authorization.mid(6));
            else if (authorization.startsWith("Digest "))
                login = "digest:" + digestParams(authorization.mid(7)).value("username");
            m_state->logins << login;
            m_state->lastUserAgent = agent;
            if (!authorization.isEmpty())
                m_state->lastAuthorization = authorization;
            r = m_state->routes.value(path, LoopbackServer::status(404, "<html>not found</html>"));
        }
        // Where the route names no login, any credentials will do. Otherwise the header must match
        // exactly: login "ann:pw" wants "Basic YW5uOnB3".
        const bool basic = !authorization.isEmpty() && (r.login.isEmpty() || authorization == "Basic " + r.login.toBase64());
        bool admitted = basic;
        // With a Digest realm, Basic credentials count only where the route offers a challenge of
        // its own beside the Digest one.
        if (!r.digestRealm.isEmpty())
            admitted = (!r.authenticate.isEmpty() && basic)
                       || (authorization.startsWith("Digest ")
                           && digestAdmits(authorization.mid(7), requestLine.value(0), requestLine.value(1), r.digestRealm, r.login));
        // A route with neither challenge is open: credentials sent to it are recorded but decide
        // nothing.
        if ((!r.authenticate.isEmpty() || !r.digestRealm.isEmpty()) && !admitted) {
            QByteArray challenge = r.authenticate;
            // Challenges are joined by line feeds; send() splits them again into one
            // WWW-Authenticate header each.
            if (!r.digestRealm.isEmpty())
                challenge += QByteArray(challenge.isEmpty() ? "" : "\n") + "Digest realm=\"" + r.digestRealm
                             + "\", nonce=\"" + kNonce + "\", qop=\"auth\", algorithm=MD5";
            // Replaces the whole route, its mode and body too, so a refusal is not stalled or
            // slowed as the route itself would be.
            r = LoopbackServer::status(401, "<html>who are you?</html>");
            r.authenticate = challenge;
        }
        m_response = r;
        m_path = path;
        // pump() prefers an open file to the body, so one left from the previous request would be
        // sent in place of this body.
        m_file.reset();
        m_size = r.body.size();
        if (!r.bodyFile.isEmpty()) {
            m_file = std::make_unique<QFile>(r.bodyFile);
            // A file that cannot be opened is answered with the route's status and an empty body.
            m_size = m_file->open(QIODevice::ReadOnly) ? m_file->size() : 0;
        }
        m_sent = 0;
        // Set before send(), as pump() does nothing on a connection that is not busy.
        m_busy = true;
        if (r.mode == Mode::Silent)
            return; // busy for good: the client gives up
        // Still busy after this, so further requests in the buffer get no answer while the socket
        // closes.
        if (r.mode == Mode::Drop) {
            m_socket->disconnectFromHost();
            return;
        }
        if (r.mode == Mode::Waits) {
            whenReleased([this] {
                // send() gives a Waits response no body, so it is sent as Whole once released.
                m_response.mode = Mode::Whole;
                send();
            });
            return;
        }
        send();
    }

    // Sends the head of m_response and as much of its body as its mode lets go now.
    // Calls `then` once the test has released this connection's path, looking every 5 ms.
    void whenReleased(std::function<void()> then)
    {
        // release() only notes the path in the shared state, from the test's thread, so this
        // thread has to look for it.
        auto* waiter = new QTimer(this);
        connect(waiter, &QTimer::timeout, this, [this, waiter, then = std::move(then)] {
            {
                QMutexLocker lock(&m_state->mutex);
                // m_path still names the awaited request, as a busy connection parses no other.
                if (!m_state->released.contains(m_path))
                    return;
            }
            // Deferred, since the timer is still emitting the signal that runs this. The lock is
            // already dropped here, because `then` leads to pump(), which takes it.
            waiter->deleteLater();
            then();
        });
        waiter->start(5);
    }

    void send()
    {
        const Response& r = m_response;
        QByteArray header = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
        header += "Content-Type: " + r.contentType + "\r\n";
        if (!r.location.isEmpty())
            header += "Location: " + r.location + "\r\n";
        if (!r.authenticate.isEmpty())
            for (const QByteArray& challenge : r.authenticate.split('\n'))
                header += "WWW-Authenticate: " + challenge + "\r\n";
        // Without a length the client knows the end of the body only by the close, which pump()
        // makes. The other modes announce the full size, Stall and Cut too, so their clients can
        // tell that bytes are missing.
        if (r.mode == Mode::Unsized)
            header += "Connection: close\r\n";
        else
            header += "Content-Length: " + QByteArray::number(m_size) + "\r\n";
        header += "\r\n";
        m_socket->write(header);

        switch (r.mode) {
        case Mode::Whole:
        case Mode::Unsized:
            m_limit = m_size;
            pump();
            break;
        case Mode::Stall:
        case Mode::Cut:
            // A sentFirst beyond the body is held to its size: 5000 for a body of 3000 bytes lets
            // 3000 go.
            m_limit = std::min(r.sentFirst, m_size);
            pump();
            break;
        case Mode::Slow: {
            m_limit = 0;
            auto* ticker = new QTimer(this);
            connect(ticker, &QTimer::timeout, this, [this, ticker] {
                // Nothing of the body goes before the first tick. A body of 2500 bytes with
                // chunkBytes 1000 is let go up to 1000, 2000 and 2500, and the third tick ends the
                // timer.
                m_limit = std::min(m_size, m_limit + m_response.chunkBytes);
                pump();
                if (m_limit >= m_size)
                    ticker->deleteLater();
            });
            ticker->start(r.tickMs);
            break;
        }
        case Mode::Held: {
            m_limit = std::min(r.sentFirst, m_size);
            pump();
            // Only the limit is raised: the head has gone out already, and pump() goes on from
            // m_sent.
            whenReleased([this] {
                m_limit = m_size;
                pump();
            });
            break;
        }
        // Silent and Drop end in answer(), and Waits arrives here as Whole.
        case Mode::Silent:
        case Mode::Drop:
        case Mode::Waits:
            break;
        }
    }

    // Writes the body up to m_limit, keeping the socket's buffer bounded.
    void pump()
    {
        // bytesWritten also comes for heads and for the tail of a finished response, when there is
        // nothing left to do.
        if (!m_busy)
            return;
        // Stops when the buffer is full; bytesWritten calls this again as the client reads, so a
        // slow client slows the reading of the file.
        while (m_sent < m_limit && m_socket->bytesToWrite() < kHighWater) {
            const qint64 n = std::min(kChunk, m_limit - m_sent);
            const QByteArray part = m_file ? m_file->read(n) : m_response.body.mid(m_sent, n);
            // m_sent would not move on an empty read, and the loop would not end.
            if (part.isEmpty())
                break;
            m_socket->write(part);
            m_sent += part.size();
            QMutexLocker lock(&m_state->mutex);
            m_state->bodyBytesSent[m_path] += part.size();
        }
        if (m_sent < m_limit)
            return;
        switch (m_response.mode) {
        case Mode::Whole:
        case Mode::Slow:
        case Mode::Held:
            // Slow and Held reach their limit before the end of the body. Ending the response here
            // would let the next one start in the middle of it.
            if (m_sent < m_size)
                return;
            m_busy = false;
            if (m_close) {
                m_socket->disconnectFromHost();
                return;
            }
            // By way of the event loop, because onRead() may be what led here through answer() and
            // send(), and Slow's timer still compares this response's m_limit and m_size after
            // pump() returns.
            QTimer::singleShot(0, this, &Connection::onRead); // a request that waited meanwhile
            break;
        case Mode::Cut:
        case Mode::Unsized:
            // Cleared first, so that bytes written during the close do not bring pump() back here.
            // disconnectFromHost() lets what is buffered go out before it closes, so the client
            // can still read all up to the limit.
            m_busy = false;
            m_socket->disconnectFromHost();
            break;
        case Mode::Stall:
        case Mode::Silent:
        case Mode::Drop:
        case Mode::Waits:
            break; // the connection stays open and busy until the client gives up
        }
    }

    QTcpSocket* m_socket;
    std::shared_ptr<LoopbackServer::State> m_state;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_close = false;
    Response m_response;
    QString m_path;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    qint64 m_sent = 0;
    // How much of the body the mode lets go so far. While a body is being sent, m_sent <= m_limit
    // <= m_size.
    qint64 m_limit = 0;
};

// A key and a certificate for 127.0.0.1 that no one trusts, made by openssl; none when it fails.
std::optional<QSslConfiguration> selfSigned()
{
    const OutsidePrograms::Found openssl = OutsidePrograms::find(QStringLiteral("openssl"));
    // Deleted with its files on return, so the certificate and the key have to be read into the
    // configuration before that.
    QTemporaryDir keys;
    if (openssl.path.isEmpty() || !keys.isValid()) {
        qWarning("no self-signed certificate: %s", qPrintable(openssl.problem));
        return std::nullopt;
    }
    const QString cert = keys.filePath(QStringLiteral("cert.pem")), key = keys.filePath(QStringLiteral("key.pem"));
    QProcess p;
    // -nodes leaves the key without a passphrase, so it can be read unattended. The address stands
    // in subjectAltName because clients match an IP address against that. The key type has to
    // agree with QSsl::Ec below.
    p.start(openssl.path, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                           QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                           QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                           QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                           QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    {
        // The wait has no limit of its own, so the guard stands over it.
        const HangGuard guard("openssl to make a certificate");
        p.waitForFinished(-1);
    }
    QFile certFile(cert), keyFile(key);
    // A program that did not start can still show a normal exit with code 0, so both files must
    // open as well.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !certFile.open(QIODevice::ReadOnly)
        || !keyFile.open(QIODevice::ReadOnly)) {
        qWarning("no self-signed certificate: %s", p.readAllStandardError().constData());
        return std::nullopt;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certFile));
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
    return tls;
}

} // namespace

// Lives on the server's thread and owns the listening server, which in turn owns the sockets, so
// all their events are handled there.
class LoopbackServer::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // Returns the port the system chose, or 0 when listening fails. Has to run on the worker's own
    // thread, as the server is made here as its child.
    quint16 listen(const std::optional<QSslConfiguration>& tls)
    {
        if (tls) {
            auto* server = new QSslServer(this);
            server->setSslConfiguration(*tls);
            // The client refusing the certificate ends the handshake; the socket goes with it.
            connect(server, &QSslServer::errorOccurred, this, [this](QSslSocket* socket, QAbstractSocket::SocketError) {
                {
                    QMutexLocker lock(&m_state->mutex);
                    ++m_state->handshakesRefused;
                }
                socket->deleteLater();
            });
            m_server = server;
            // Comes once the handshake is done and the socket can be taken, where newConnection
            // would be too early. So a refused handshake is not counted among the connections.
            connect(server, &QTcpServer::pendingConnectionAvailable, this, &Worker::take);
        } else {
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this, &Worker::take);
        }
        return m_server->listen(QHostAddress::LocalHost, 0) ? m_server->serverPort() : 0;
    }

    // Called on the server's thread, as sockets and their timers may not be deleted from another
    // thread while theirs handles events.
    void shutdown()
    {
        delete m_server; // closes and deletes its sockets
        m_server = nullptr;
    }

private:
    void take()
    {
        // One signal may stand for several waiting sockets, so all are taken.
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            {
                QMutexLocker lock(&m_state->mutex);
                ++m_state->connections;
            }
            new Connection(socket, m_state);
        }
    }

    std::shared_ptr<State> m_state;
    QTcpServer* m_server = nullptr;
};

LoopbackServer::LoopbackServer(Tls tls) : m_state(std::make_shared<State>()), m_tls(tls)
{
    std::optional<QSslConfiguration> config;
    // Without a certificate neither worker nor thread is started, and the destructor tells this by
    // the null m_worker.
    if (tls == Tls::SelfSigned && !(config = selfSigned()))
        return;
    m_worker = new Worker(m_state);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // Waits for the result: `config` is a local taken by reference, and url() needs the port as
    // soon as the constructor returns.
    QMetaObject::invokeMethod(m_worker, [this, &config] { m_port = m_worker->listen(config); },
                              Qt::BlockingQueuedConnection);
}

// The order matters: the sockets go on their own thread while it still runs events, then the
// thread ends, and only then may the worker be deleted from here. Must not run on the server's
// thread, which would wait for itself.
LoopbackServer::~LoopbackServer()
{
    if (!m_worker)
        return;
    const HangGuard guard("the loopback server's thread to end");
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

// Replaces an earlier response for the path; one already being played goes on from its own copy.
void LoopbackServer::serve(const QString& path, const Response& response)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->routes.insert(path, response);
}

// May come before the request, and holds for the path from then on, even when serve() gives it a
// new response.
void LoopbackServer::release(const QString& path)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->released << path;
}

QUrl LoopbackServer::url(const QString& path) const
{
    const QString scheme = m_tls == Tls::SelfSigned ? QStringLiteral("https") : QStringLiteral("http");
    // `path` follows the port directly, so it starts with a slash. It is put in last, so a "%20"
    // in it is not taken for a placeholder.
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path));
}

quint16 LoopbackServer::port() const { return m_port; }

int LoopbackServer::connections() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->connections;
}

// In the order in which they were parsed, over all connections, those answered with 401 or 404
// included.
QStringList LoopbackServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

qint64 LoopbackServer::bodyBytesSent(const QString& path) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->bodyBytesSent.value(path);
}

QByteArray LoopbackServer::lastUserAgent() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lastUserAgent;
}

QByteArray LoopbackServer::lastAuthorization() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lastAuthorization;
}

int LoopbackServer::handshakesRefused() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->handshakesRefused;
}

QList<QByteArray> LoopbackServer::logins() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->logins;
}

// --- response makers ----------------------------------------------------------------------

LoopbackServer::Response LoopbackServer::bytes(const QByteArray& body, const QByteArray& type)
{
    Response r;
    r.body = body;
    r.contentType = type;
    return r;
}

// The file is opened anew for each request, so it must still be there when the client asks.
LoopbackServer::Response LoopbackServer::file(const QString& path, const QByteArray& type)
{
    Response r;
    r.bodyFile = path;
    r.contentType = type;
    return r;
}

LoopbackServer::Response LoopbackServer::status(int code, const QByteArray& body, const QByteArray& type)
{
    Response r = bytes(body, type);
    r.status = code;
    return r;
}

LoopbackServer::Response LoopbackServer::redirect(const QByteArray& location, int code)
{
    Response r = status(code, "<html>moved</html>");
    r.location = location;
    return r;
}

// Announces the whole body, sends `sentFirst` bytes of it and then leaves the connection open, for
// a client's own time limit to end.
LoopbackServer::Response LoopbackServer::stall(const QByteArray& body, qint64 sentFirst)
{
    Response r = bytes(body);
    r.mode = Response::Mode::Stall;
    r.sentFirst = sentFirst;
    return r;
}

// Differs from stall() only in what follows the first bytes: the connection is closed, short of
// the announced length.
LoopbackServer::Response LoopbackServer::cut(const QByteArray& body, qint64 sentFirst)
{
    Response r = stall(body, sentFirst);
    r.mode = Response::Mode::Cut;
    return r;
}

// Takes one tick for each chunk begun: 2500 bytes at 1000 a tick of 100 ms take about 300 ms.
LoopbackServer::Response LoopbackServer::slow(const QByteArray& body, int chunkBytes, int tickMs)
{
    Response r = bytes(body);
    r.mode = Response::Mode::Slow;
    r.chunkBytes = chunkBytes;
    r.tickMs = tickMs;
    return r;
}

LoopbackServer::Response LoopbackServer::silent()
{
    Response r;
    r.mode = Response::Mode::Silent;
    return r;
}

LoopbackServer::Response LoopbackServer::unsized(const QByteArray& body)
{
    Response r = bytes(body);
    r.mode = Response::Mode::Unsized;
    return r;
}

// Sends the head and the first bytes at once, and the rest after release(), whereas waits() keeps
// the head back too.
LoopbackServer::Response LoopbackServer::held(const QByteArray& body, qint64 sentFirst)
{
    Response r = stall(body, sentFirst);
    r.mode = Response::Mode::Held;
    return r;
}

LoopbackServer::Response LoopbackServer::waits(const QByteArray& body, const QByteArray& type)
{
    Response r = bytes(body, type);
    r.mode = Response::Mode::Waits;
    return r;
}

LoopbackServer::Response LoopbackServer::drop()
{
    Response r;
    r.mode = Response::Mode::Drop;
    return r;
}
