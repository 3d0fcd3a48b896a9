#include "tests/support/LoopbackServer.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "tests/support/HangGuard.h"

struct LoopbackServer::State {
    mutable QMutex mutex;
    QHash<QString, Response> routes;
    int connections = 0;
    QStringList requests;
    QHash<QString, qint64> bodyBytesSent;
    QByteArray lastUserAgent;
    QByteArray lastAuthorization;
    QStringList released;
};

namespace {

constexpr qint64 kChunk = 1 << 20;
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

// One client connection: parses requests one after another and plays their responses.
class Connection : public QObject {
public:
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

    void onRead()
    {
        m_buffer += m_socket->readAll();
        while (!m_busy) {
            const int end = m_buffer.indexOf("\r\n\r\n");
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
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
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
            QMutexLocker lock(&m_state->mutex);
            m_state->requests << path;
            m_state->lastUserAgent = agent;
            if (!authorization.isEmpty())
                m_state->lastAuthorization = authorization;
            r = m_state->routes.value(path, LoopbackServer::status(404, "<html>not found</html>"));
        }
        const bool admitted = !authorization.isEmpty()
                              && (r.login.isEmpty() || authorization == "Basic " + r.login.toBase64());
        if (!r.authenticate.isEmpty() && !admitted) {
            const QByteArray challenge = r.authenticate;
            r = LoopbackServer::status(401, "<html>who are you?</html>");
            r.authenticate = challenge;
        }
        m_response = r;
        m_path = path;
        m_file.reset();
        m_size = r.body.size();
        if (!r.bodyFile.isEmpty()) {
            m_file = std::make_unique<QFile>(r.bodyFile);
            m_size = m_file->open(QIODevice::ReadOnly) ? m_file->size() : 0;
        }
        m_sent = 0;
        m_busy = true;
        if (r.mode == Mode::Silent)
            return; // busy for good: the client gives up

        QByteArray header = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
        header += "Content-Type: " + r.contentType + "\r\n";
        if (!r.location.isEmpty())
            header += "Location: " + r.location + "\r\n";
        if (!r.authenticate.isEmpty())
            header += "WWW-Authenticate: " + r.authenticate + "\r\n";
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
            m_limit = std::min(r.sentFirst, m_size);
            pump();
            break;
        case Mode::Slow: {
            m_limit = 0;
            auto* ticker = new QTimer(this);
            connect(ticker, &QTimer::timeout, this, [this, ticker] {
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
            auto* waiter = new QTimer(this);
            connect(waiter, &QTimer::timeout, this, [this, waiter] {
                {
                    QMutexLocker lock(&m_state->mutex);
                    if (!m_state->released.contains(m_path))
                        return;
                }
                waiter->deleteLater();
                m_limit = m_size;
                pump();
            });
            waiter->start(5);
            break;
        }
        case Mode::Silent:
            break;
        }
    }

    // Writes the body up to m_limit, keeping the socket's buffer bounded.
    void pump()
    {
        if (!m_busy)
            return;
        while (m_sent < m_limit && m_socket->bytesToWrite() < kHighWater) {
            const qint64 n = std::min(kChunk, m_limit - m_sent);
            const QByteArray part = m_file ? m_file->read(n) : m_response.body.mid(m_sent, n);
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
            if (m_sent < m_size)
                return;
            m_busy = false;
            if (m_close) {
                m_socket->disconnectFromHost();
                return;
            }
            QTimer::singleShot(0, this, &Connection::onRead); // a request that waited meanwhile
            break;
        case Mode::Cut:
        case Mode::Unsized:
            m_busy = false;
            m_socket->disconnectFromHost();
            break;
        case Mode::Stall:
        case Mode::Silent:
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
    qint64 m_limit = 0;
};

} // namespace

class LoopbackServer::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                {
                    QMutexLocker lock(&m_state->mutex);
                    ++m_state->connections;
                }
                new Connection(socket, m_state);
            }
        });
        return m_server->listen(QHostAddress::LocalHost, 0) ? m_server->serverPort() : 0;
    }

    void shutdown()
    {
        delete m_server; // closes and deletes its sockets
        m_server = nullptr;
    }

private:
    std::shared_ptr<State> m_state;
    QTcpServer* m_server = nullptr;
};

LoopbackServer::LoopbackServer() : m_state(std::make_shared<State>())
{
    m_worker = new Worker(m_state);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

LoopbackServer::~LoopbackServer()
{
    const HangGuard guard("the loopback server's thread to end");
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void LoopbackServer::serve(const QString& path, const Response& response)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->routes.insert(path, response);
}

void LoopbackServer::release(const QString& path)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->released << path;
}

QUrl LoopbackServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

quint16 LoopbackServer::port() const { return m_port; }

int LoopbackServer::connections() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->connections;
}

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

// --- response makers ----------------------------------------------------------------------

LoopbackServer::Response LoopbackServer::bytes(const QByteArray& body, const QByteArray& type)
{
    Response r;
    r.body = body;
    r.contentType = type;
    return r;
}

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

LoopbackServer::Response LoopbackServer::stall(const QByteArray& body, qint64 sentFirst)
{
    Response r = bytes(body);
    r.mode = Response::Mode::Stall;
    r.sentFirst = sentFirst;
    return r;
}

LoopbackServer::Response LoopbackServer::cut(const QByteArray& body, qint64 sentFirst)
{
    Response r = stall(body, sentFirst);
    r.mode = Response::Mode::Cut;
    return r;
}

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

LoopbackServer::Response LoopbackServer::held(const QByteArray& body, qint64 sentFirst)
{
    Response r = stall(body, sentFirst);
    r.mode = Response::Mode::Held;
    return r;
}
