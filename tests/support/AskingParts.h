#pragma once
#include "tests/support/LoopbackServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

// A page titled "Parts", open or behind a login ("u:right", realm "private"), whose parts ask for
// logins: a picture of its own site in its realm (/pics/same.png), one of its own site in a realm
// of its own (/realm3/t.png), and a picture, a frame and a script of another site (`other`,
// /realm2/...); it links /big.jpg and logs "the page says hello" on its console. Servers of their
// own for each page: the engine keeps what an origin was answered with.
struct AskingParts {
    LoopbackServer server, other;
    QString path;

    explicit AskingParts(bool behindLogin)
        : path(behindLogin ? QStringLiteral("/auth/p.html") : QStringLiteral("/open.html"))
    {
        const QByteArray b = other.url(QStringLiteral("/realm2/")).toEncoded();
        const LoopbackServer::Response page = LoopbackServer::bytes(
            "<html><head><title>Parts</title></head><body><a href='/big.jpg'><img src='/pics/same.png'></a>"
            "<img src='/realm3/t.png'><img src='" + b + "pic2.jpg'><iframe src='" + b + "frame.html'></iframe>"
            "<script src='" + b + "s.js'></script><script>console.warn('the page says hello')</script>"
            "</body></html>",
            "text/html");
        server.serve(path, behindLogin ? asking(page, "private") : page);
        server.serve(QStringLiteral("/pics/same.png"), asking(LoopbackServer::bytes("x", "image/png"), "private"));
        server.serve(QStringLiteral("/realm3/t.png"), asking(LoopbackServer::bytes("x", "image/png"), "realm3"));
        for (const char* part : {"/realm2/pic2.jpg", "/realm2/frame.html", "/realm2/s.js"})
            other.serve(QString::fromLatin1(part), asking(LoopbackServer::bytes("x", "text/plain"), "realm2"));
    }
    QString page() const { return server.url(path).toString(); }
    // Every part was asked for; none of the other site, nor of the realm nobody answered, got a
    // login; the page's own picture in the realm of the page's login got that login.
    void expectLoginsOnlyWhereGiven(bool behindLogin) const
    {
        for (const char* part : {"/realm2/pic2.jpg", "/realm2/frame.html", "/realm2/s.js"})
            EXPECT_TRUE(other.requests().contains(QString::fromLatin1(part))) << part;
        for (const QByteArray& login : other.logins())
            EXPECT_EQ(login, QByteArray());
        EXPECT_EQ(loginsOf(QStringLiteral("/realm3/t.png")), QList<QByteArray>{""});
        const QList<QByteArray> same = loginsOf(QStringLiteral("/pics/same.png"));
        ASSERT_FALSE(same.isEmpty());
        EXPECT_EQ(same.last(), behindLogin ? QByteArray("u:right") : QByteArray());
    }

private:
    static LoopbackServer::Response asking(LoopbackServer::Response r, const QByteArray& realm)
    {
        r.authenticate = "Basic realm=\"" + realm + "\"";
        r.login = "u:right";
        return r;
    }
    QList<QByteArray> loginsOf(const QString& part) const
    {
        QList<QByteArray> logins;
        for (qsizetype i = 0; i < server.requests().size(); ++i)
            if (server.requests()[i] == part)
                logins << server.logins()[i];
        return logins;
    }
};
