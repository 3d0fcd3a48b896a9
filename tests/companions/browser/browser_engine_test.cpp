// The small browser on the real engine, against pages served on the loopback interface.
#include "companions/browser/Form1.h"
#include "companions/browser/WebEngineBrowser.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "tests/support/AskingParts.h"
#include "tests/support/ConsoleLines.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StuckPage.h"
#include "tests/support/TypedHosts.h"
#include "tests/support/TypedLogins.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

const QString P = QStringLiteral("Web Tarvek Browser - ");

// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;

// Serves /a and /b, each a small page with its own title.
class TwoPages : public QTcpServer {
public:
    TwoPages()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    const QByteArray name = path == "/b" ? "B" : "A";
                    const QByteArray body = "<!DOCTYPE html><html><head><title>Loopback Page " + name
                                            + "</title></head><body><p>Page " + name + "</p></body></html>";
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString address(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
    }
};

bool waitFor(const std::function<bool()>& done, int ms = kHangMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Calls a page's navigation hook as the engine would.
struct NavigationHook : QWebEnginePage {
    using QWebEnginePage::acceptNavigationRequest;
};
bool askNavigation(QWebEnginePage* page, const QUrl& to, QWebEnginePage::NavigationType type, bool mainFrame)
{
    return (page->*(&NavigationHook::acceptNavigationRequest))(to, type, mainFrame);
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(SmallBrowserEngine, LoopbackPagesHistoryAndLocalFileLimits)
{
    ScriptedDialogs dialogs;
    TwoPages server;
    ASSERT_TRUE(server.isListening());
    const QString a = server.address("/a");
    const QString b = server.address("/b");
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("prefs.txt")), {a}));

    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    QWebEngineSettings* settings = engine->view()->page()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));

    form.Form_Load();
    EXPECT_EQ(form.url->text(), a);
    ASSERT_TRUE(waitFor([&] {
        return form.statusText() == QLatin1String("Complete")
               && form.windowTitle() == P + QLatin1String("Loopback Page A");
    })) << form.windowTitle().toStdString() << " / " << form.statusText().toStdString();
    EXPECT_EQ(form.url->text(), a);
    EXPECT_EQ(form.bar->value(), 0);
    EXPECT_EQ(engine->readyState(), 4);

    // Back with no earlier page beeps, as before any page.
    form.imgPrev_Click();
    EXPECT_EQ(form.statusText(), QStringLiteral("Cant Go Back"));
    EXPECT_EQ(dialogs.beeps(), 1);

    form.url->setText(b);
    form.url_KeyDown(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return form.windowTitle() == P + QLatin1String("Loopback Page B")
                                     && form.statusText() == QLatin1String("Complete"); }));
    EXPECT_EQ(form.url->text(), b);

    form.imgPrev_Click();
    EXPECT_EQ(dialogs.beeps(), 1);
    ASSERT_TRUE(waitFor([&] { return form.windowTitle() == P + QLatin1String("Loopback Page A")
                                     && form.statusText() == QLatin1String("Complete"); }));
    EXPECT_EQ(form.url->text(), a);

    // A remote page cannot lead the browser to a local file: the page's own navigation hook
    // refuses it (the engine may refuse too, so the hook is asked directly), while the user
    // may still open one and the page may go on to other web pages.
    QWebEnginePage* page0 = engine->view()->page();
    const QUrl local(QStringLiteral("file:///etc/hostname"));
    EXPECT_FALSE(askNavigation(page0, local, QWebEnginePage::NavigationTypeLinkClicked, true));
    EXPECT_FALSE(askNavigation(page0, local, QWebEnginePage::NavigationTypeRedirect, true));
    EXPECT_FALSE(askNavigation(page0, local, QWebEnginePage::NavigationTypeLinkClicked, false));
    EXPECT_TRUE(askNavigation(page0, local, QWebEnginePage::NavigationTypeTyped, true));
    EXPECT_TRUE(askNavigation(page0, QUrl(b), QWebEnginePage::NavigationTypeLinkClicked, true));
    engine->view()->page()->runJavaScript(QStringLiteral("location.href = 'file:///etc/hostname';"));
    settle(1500);
    EXPECT_EQ(engine->locationUrl(), a);

    // A local page cannot read other local files.
    const QString dir = Paths::dataDir();
    QFile secret(dir + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    QFile page(dir + QStringLiteral("/local.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><html><head><title>probe</title></head><body><script>"
               "try { var r = new XMLHttpRequest();"
               "  r.onload = function () { document.title = 'read ' + r.responseText; };"
               "  r.onerror = function () { document.title = 'blocked'; };"
               "  r.open('GET', 'secret.txt'); r.send();"
               "} catch (e) { document.title = 'blocked'; }"
               "</script></body></html>");
    page.close();
    ASSERT_TRUE(form.navigateTo(page.fileName()));
    ASSERT_TRUE(waitFor([&] { return engine->locationName() == QLatin1String("blocked")
                                     || engine->locationName().startsWith(QLatin1String("read")); }))
        << engine->locationName().toStdString();
    EXPECT_EQ(engine->locationName(), QStringLiteral("blocked"));
}

// A user name and password typed in the address box open their page as the browser engine reads
// them, whatever they hold (an "@", a "%", a blank, a ":", an escaped "/" or backslash, a scheme
// word as the user name): the user part ends at the last "@" before the first "/", "?", "#" or
// "\", the user name at its first ":", and a "%" before two hex digits is an escaped character,
// as anywhere in an address. The server's challenge is answered with exactly that login; the window
// shows the address without it.
TEST(SmallBrowserEngine, AUserNameAndPasswordAsTypedOpenThePage)
{
    for (const TypedLogin& c : kTypedLogins) {
        SCOPED_TRACE(c.userPart);
        ScriptedDialogs dialogs;
        // A server of its own for each login: the engine keeps what an origin was answered with.
        LoopbackServer server;
        LoopbackServer::Response page = LoopbackServer::bytes(
            "<!DOCTYPE html><html><head><title>Behind The Login</title></head><body>in</body></html>", "text/html");
        page.authenticate = "Basic realm=\"pages\"";
        page.login = c.login;
        server.serve(QStringLiteral("/auth/i.html"), page);
        auto* engine = new WebEngineBrowser;
        Form1 form(engine);
        form.show();
        const QString plain = QStringLiteral("http://127.0.0.1:%1/auth/i.html").arg(server.port());
        form.url->setFocus();
        QTest::keyClicks(form.url, QStringLiteral("http://") + QString::fromLatin1(c.userPart) + QLatin1Char('@')
                                       + plain.mid(7));
        QTest::keyClick(form.url, Qt::Key_Return);
        EXPECT_TRUE(dialogs.calls.isEmpty());
        ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete")
                                         && engine->locationUrl().endsWith(QLatin1String("/auth/i.html")); }))
            << "the page's load: " << form.statusText().toStdString();
        EXPECT_EQ(QByteArray::fromBase64(server.lastAuthorization().mid(6)).toStdString(), c.login);
        EXPECT_EQ(form.windowTitle(), P + QLatin1String("Behind The Login"));
        EXPECT_EQ(form.url->text(), plain);
        EXPECT_EQ(form.url->toolTip(), plain);
    }
}


// An address that names another scheme behind "http://" is refused, named without its login, and
// the engine goes nowhere: the plain address typed next is the first the loopback server it
// names hears of.
TEST(SmallBrowserEngine, AnotherSchemeBehindTheWebPrefixOpensNothing)
{
    ScriptedDialogs dialogs;
    LoopbackServer server;
    server.serve(QStringLiteral("/p.html"),
                 LoopbackServer::bytes("<!DOCTYPE html><html><head><title>Plain</title></head><body>p</body></html>",
                                       "text/html"));
    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    form.show();
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(server.port());
    const auto typeAndEnter = [&](const QString& text) {
        form.url->clear();
        form.url->setFocus();
        QTest::keyClicks(form.url, text);
        QTest::keyClick(form.url, Qt::Key_Return);
    };
    for (const QString& typed : {QStringLiteral("http://ftp://bob:SECRET@") + hostPort + QStringLiteral("/x"),
                                 QStringLiteral("ftp://bob:SECRET@") + hostPort + QStringLiteral("/x"),
                                 QStringLiteral("http://file:///etc/passwd")}) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.clear();
        typeAndEnter(typed);
        ASSERT_EQ(dialogs.messageTitles(), QStringList{QStringLiteral("Web Address Error")});
        EXPECT_FALSE(dialogs.messages()[0].text.contains(QStringLiteral("SECRET")));
        EXPECT_EQ(engine->locationUrl(), QString());
    }

    typeAndEnter(QStringLiteral("http://") + hostPort + QStringLiteral("/p.html"));
    ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete")
                                     && form.windowTitle() == P + QLatin1String("Plain"); }))
        << "the plain page's load: " << form.statusText().toStdString();
    EXPECT_EQ(server.requests().value(0), QStringLiteral("/p.html"));
    EXPECT_FALSE(server.requests().contains(QStringLiteral("/x")));
}

}

// A host the engine cannot read (a last label that is a number, and no IPv4 address) is refused
// at once, named as the browser would have opened it; the engine, which would drop it without a
// word, goes nowhere. Every form of this machine's address that it reads opens the page.
TEST(SmallBrowserEngine, AHostTheEngineCannotReadIsRefusedAtOnce)
{
    ScriptedDialogs dialogs;
    LoopbackServer server;
    for (int row = 1; row <= int(std::size(kTypedHosts)); ++row)
        server.serve(QStringLiteral("/row%1.html").arg(row),
                     LoopbackServer::bytes("<!DOCTYPE html><html><head><title>Row " + QByteArray::number(row)
                                               + "</title></head><body>r</body></html>",
                                           "text/html"));
    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    form.show();
    // Typed in one go: a full-width digit is no key of a keyboard's.
    const auto typeAndEnter = [&](const QString& text) {
        form.url->setFocus();
        form.url->setText(text);
        QTest::keyClick(form.url, Qt::Key_Return);
    };
    int row = 0;
    for (const TypedHost& h : kTypedHosts) {
        ++row;
        SCOPED_TRACE(h.host);
        const QString typed = typedHost(h) + QStringLiteral(":%1/row%2.html").arg(server.port()).arg(row);
        dialogs.clear();
        if (!h.opens) {
            const QString shown = engine->locationUrl();
            typeAndEnter(typed);
            ASSERT_EQ(dialogs.messageTitles(), QStringList{QStringLiteral("Web Address Error")});
            EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The web address http://") + typed
                                                      + QStringLiteral(" is not valid! Please enter a web page "
                                                                       "address that links to pictures or movies!"));
            EXPECT_EQ(engine->locationUrl(), shown);
        } else if (namesThisMachine(h)) {
            typeAndEnter(typed);
            ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete")
                                             && form.windowTitle() == P + QStringLiteral("Row %1").arg(row); }))
                << "the page's load: " << form.statusText().toStdString();
            EXPECT_TRUE(dialogs.calls.isEmpty());
        }
    }
    QStringList asked;
    row = 0;
    for (const TypedHost& h : kTypedHosts) {
        ++row;
        if (namesThisMachine(h))
            asked << QStringLiteral("/row%1.html").arg(row);
    }
    EXPECT_EQ(server.requests().filter(QStringLiteral("/row")), asked);
}

// A typed login that reads two ways (a "/", "?", "#" or "\" standing in it as it is) is refused,
// named as the browser would have opened it without anything either reading takes for the login,
// and told how to type it; neither the host it names nor one named after a later "@" hears of
// anything. The same login typed escaped goes to the host it names, and only there; a user name
// that spells a scheme word is a user name, also typed without "http://".
TEST(SmallBrowserEngine, ALoginThatReadsTwoWaysGoesNowhereAndTypedEscapedOnlyToItsHost)
{
    ScriptedDialogs dialogs;
    LoopbackServer named, other, third;
    LoopbackServer::Response page = LoopbackServer::bytes(
        "<!DOCTYPE html><html><head><title>Behind The Login</title></head><body>in</body></html>", "text/html");
    page.authenticate = "Basic realm=\"pages\"";
    named.serve(QStringLiteral("/auth/p.html"), page);
    other.serve(QStringLiteral("/auth/x"), page);
    third.serve(QStringLiteral("/auth/n.html"), page);
    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    form.show();
    const auto typeAndEnter = [&](const QString& text) {
        form.url->clear();
        form.url->setFocus();
        QTest::keyClicks(form.url, text);
        QTest::keyClick(form.url, Qt::Key_Return);
    };
    const QString a = QStringLiteral("127.0.0.1:%1").arg(named.port());
    const QString b = QStringLiteral("127.0.0.1:%1").arg(other.port());
    const QString mail = QStringLiteral("/auth/p.html?mail=bob@") + b + QStringLiteral("/auth/x");
    named.serve(mail, page);
    for (const auto& [typed, told] : twoWayTypings(a, b, mail)) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.clear();
        typeAndEnter(typed);
        ASSERT_EQ(dialogs.messageTitles(), QStringList{QStringLiteral("Web Address Error")});
        EXPECT_EQ(dialogs.messages()[0].text, twoWayRefusal(told));
        EXPECT_EQ(engine->locationUrl(), QString());
    }
    EXPECT_EQ(named.connections(), 0);
    EXPECT_EQ(other.connections(), 0);

    dialogs.clear();
    typeAndEnter(QStringLiteral("http://u:pa%2Fss@") + a + mail);
    ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete")
                                     && engine->locationUrl().contains(QLatin1String("/auth/p.html")); }))
        << "the escaped login's load: " << form.statusText().toStdString();
    EXPECT_EQ(QByteArray::fromBase64(named.lastAuthorization().mid(6)), QByteArray("u:pa/ss"));

    const QString c = QStringLiteral("127.0.0.1:%1").arg(third.port());
    typeAndEnter(QStringLiteral("news:pw@") + c + QStringLiteral("/auth/n.html"));
    ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete")
                                     && engine->locationUrl().endsWith(QLatin1String("/auth/n.html")); }))
        << "the load as news: " << form.statusText().toStdString();
    EXPECT_EQ(QByteArray::fromBase64(third.lastAuthorization().mid(6)), QByteArray("news:pw"));
    EXPECT_EQ(form.url->text(), QStringLiteral("http://") + c + QStringLiteral("/auth/n.html"));
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(other.connections(), 0);
    EXPECT_EQ(other.requests(), QStringList());
}

// A page the engine cannot show: the engine shows its own page, the status line says what
// happened, naming the address without its login. A page asking for a login gets the login box
// once a load; a Cancel or a second refusal ends the load, each login tried costs one request.
// A certificate nobody trusts is refused: the server is asked nothing.
TEST(SmallBrowserEngine, APageTheEngineCannotShowIsToldOnTheStatusLine)
{
    ScriptedDialogs dialogs;
    LoopbackServer server;
    LoopbackServer::Response page = LoopbackServer::bytes("<html><title>In</title><body>in</body></html>", "text/html");
    page.authenticate = "Basic realm=\"private\"";
    page.login = "u:right";
    server.serve(QStringLiteral("/auth/n.html"), page);
    // The engine keeps the logins an origin was sent, refused ones too: the right one goes to a
    // server of its own.
    LoopbackServer other;
    other.serve(QStringLiteral("/auth/n.html"), page);
    server.serve(QStringLiteral("/file.bin"), LoopbackServer::bytes(QByteArray(4096, 'x'), "application/octet-stream"));
    LoopbackServer https(LoopbackServer::Tls::SelfSigned);
    ASSERT_TRUE(https.listening());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/n.html").arg(closed.serverPort());
    closed.close();
    const QString auth = server.url(QStringLiteral("/auth/n.html")).toString();

    QFile::remove(Paths::dataFile(QStringLiteral("prefs.txt"))); // the start page
    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    form.Form_Load();
    ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete"); }));

    enum class Box { None, Cancel, Wrong, Right };
    // An address whose host the engine cannot read, handed to the engine past the address box's
    // reading: the engine drops it without a word.
    const QString dropped = QStringLiteral("http://1.2.3.4.5/n.html");
    const ConsoleLines console;
    const struct {
        const char* name;
        QString typed;
        QString status;
        Box box;
        QList<QByteArray> logins; // of the requests for the login page
        bool straight = false;    // handed to the engine as it is
    } rows[] = {
        {"connection refused", refused,
         QStringLiteral("The web page %1 could not be opened: the server refused the connection.").arg(refused), Box::None, {}},
        {"untrusted certificate", https.url(QStringLiteral("/n.html")).toString(),
         QStringLiteral("The web page %1 could not be opened: the web site's security certificate is not trusted.")
             .arg(https.url(QStringLiteral("/n.html")).toString()),
         Box::None, {}},
        {"a file to download", server.url(QStringLiteral("/file.bin")).toString(),
         QStringLiteral("The web page %1 could not be opened: the address is a file to download, not a web page.")
             .arg(server.url(QStringLiteral("/file.bin")).toString()),
         Box::None, {}},
        {"login asked, Cancel", auth,
         QStringLiteral("The web page %1 could not be opened: the web page needs a user name and password.").arg(auth),
         Box::Cancel, {""}},
        {"a wrong login in the address, a wrong one in the box",
         QStringLiteral("http://bob:SECRET@") + auth.mid(7),
         QStringLiteral("The web page %1 could not be opened: the web page needs a user name and password.").arg(auth),
         Box::Wrong, {"", "bob:SECRET", "u:wrong"}},
        {"the right login in the box", other.url(QStringLiteral("/auth/n.html")).toString(), QStringLiteral("Complete"),
         Box::Right, {"", "u:right"}},
        {"an address the engine drops", dropped,
         QStringLiteral("The web page %1 could not be opened: the browser did not start to load it.").arg(dropped),
         Box::None, {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.calls.clear();
        if (row.box == Box::Cancel)
            dialogs.queueLogin(std::nullopt);
        if (row.box == Box::Wrong)
            dialogs.queueLogin(Login{QStringLiteral("u"), QStringLiteral("wrong")});
        if (row.box == Box::Right)
            dialogs.queueLogin(Login{QStringLiteral("u"), QStringLiteral("right")});
        LoopbackServer& asked = row.box == Box::Right ? other : server;
        const qsizetype before = asked.requests().size();
        form.statusPanel->clear();
        if (row.straight) {
            engine->navigate(QUrl(row.typed));
        } else {
            form.url->setText(row.typed);
            form.url_KeyDown(Qt::Key_Return);
        }
        ASSERT_TRUE(waitFor([&] { return form.statusText() == row.status; })) << form.statusText().toStdString();
        EXPECT_EQ(dialogs.loginPrompts().size(), row.box == Box::None ? 0 : 1);
        EXPECT_EQ(dialogs.messageTitles(), QStringList());
        QList<QByteArray> logins;
        for (qsizetype i = before; i < asked.requests().size(); ++i)
            if (asked.requests()[i] == QLatin1String("/auth/n.html"))
                logins << asked.logins()[i];
        EXPECT_EQ(logins, row.logins);
        EXPECT_EQ(https.requests(), QStringList());
    }
    // The engine's own error pages log nothing of theirs.
    for (const QString& line : ConsoleLines::lines())
        EXPECT_FALSE(line.contains(QLatin1String("chrome"))) << line.toStdString();
}

// Only the page itself asks for a login. A picture, a frame or a script that asks, of another site
// or of the page's own in a realm of its own, gets no box and no login, and the page is shown as it
// is, with and without a login of its own; a picture of the page's own site in the realm the box
// answered is sent the login given, unasked. The page's own console lines are logged.
TEST(SmallBrowserEngine, OnlyThePageItselfAsksForALogin)
{
    for (const bool behindLogin : {false, true}) {
        SCOPED_TRACE(behindLogin ? "a page behind the login box" : "an open page");
        ScriptedDialogs dialogs;
        const ConsoleLines console;
        const AskingParts parts(behindLogin);
        // A box for a part of the page would collect this login for it.
        dialogs.queueLogin(Login{QStringLiteral("u"), QStringLiteral("right")});
        auto* engine = new WebEngineBrowser;
        Form1 form(engine);
        form.url->setText(parts.page());
        form.url_KeyDown(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete")
                                         && form.windowTitle() == P + QLatin1String("Parts")
                                         && parts.other.requests().contains(QStringLiteral("/realm2/s.js")); }))
            << form.statusText().toStdString();
        EXPECT_EQ(dialogs.loginPrompts().size(), behindLogin ? 1 : 0);
        parts.expectLoginsOnlyWhereGiven(behindLogin);
        EXPECT_TRUE(ConsoleLines::lines().join(QLatin1Char('\n')).contains(QLatin1String("the page says hello")))
            << ConsoleLines::lines().join(QLatin1Char('\n')).toStdString();
    }
}

// A page whose script never stops keeps its process from answering. A page of its site asked for
// next opens at once, from a fresh process: the page left is ended with its process. A page whose
// script runs long and then finishes opens as any other. A looping page stopped has its process
// ended by itself.
TEST(SmallBrowserEngine, APageThatLoopsIsLeftAtOnceAndOneThatRunsLongOpens)
{
    ScriptedDialogs dialogs;
    LoopbackServer server, other;
    server.serve(QStringLiteral("/busy.html"), LoopbackServer::bytes(StuckPage::html(), "text/html"));
    server.serve(QStringLiteral("/heavy.html"),
                 LoopbackServer::bytes("<html><head><title>Heavy</title><script>var t = performance.now();"
                                       "while (performance.now() - t < 20000) {}</script></head><body>h</body></html>",
                                       "text/html"));
    other.serve(QStringLiteral("/p.html"),
                LoopbackServer::bytes("<html><head><title>Next</title></head><body>p</body></html>", "text/html"));
    QFile::remove(Paths::dataFile(QStringLiteral("prefs.txt"))); // the start page
    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    form.Form_Load();
    ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete"); }));
    const auto open = [&](const QString& address, const QString& title) {
        form.url->setText(address);
        form.url_KeyDown(Qt::Key_Return);
        return waitFor([&] { return form.statusText() == QLatin1String("Complete") && form.windowTitle() == P + title; },
                       StuckPage::kHangMs);
    };

    ASSERT_TRUE(open(server.url(QStringLiteral("/heavy.html")).toString(), QStringLiteral("Heavy")))
        << form.statusText().toStdString();
    ASSERT_TRUE(open(server.url(QStringLiteral("/busy.html")).toString(), QStringLiteral("Busy")))
        << form.statusText().toStdString();
    auto looping = WatchedProcess::hold(pid_t(engine->view()->page()->renderProcessPid()));
    ASSERT_TRUE(looping);
    ASSERT_TRUE(StuckPage::loops(*looping, kHangMs)) << "the page's loop";

    // Another port of the same host: the same site.
    ASSERT_TRUE(open(other.url(QStringLiteral("/p.html")).toString(), QStringLiteral("Next")))
        << form.statusText().toStdString();
    EXPECT_NE(engine->view()->page()->renderProcessPid(), looping->pid());
    // Ended before the next page was handed over.
    EXPECT_TRUE(looping->ended()) << "the looping process goes on";
    EXPECT_EQ(dialogs.messageTitles(), QStringList());

    ASSERT_TRUE(open(server.url(QStringLiteral("/busy.html")).toString(), QStringLiteral("Busy")))
        << form.statusText().toStdString();
    looping = WatchedProcess::hold(pid_t(engine->view()->page()->renderProcessPid()));
    ASSERT_TRUE(looping);
    ASSERT_TRUE(StuckPage::loops(*looping, kHangMs)) << "the page's loop";
    form.imgStop_Click();
    EXPECT_EQ(StuckPage::endsAsLeft(*looping, kHangMs), "");
    // Not a grey page without a word: the view says what happened.
    EXPECT_EQ(StuckPage::endNote(engine->view(), kHangMs), StuckPage::kStoppedAnswering);
}

// A page whose frame of another site loops from the start (the frame runs in a process of its own):
// stopped, the page stands; the page asked for next opens at once under its own title, complete,
// and the frame's process has ended with the page it was in.
TEST(SmallBrowserEngine, ThePageAfterOneStoppedWhileItsFrameLoopsOpensAtOnce)
{
    ScriptedDialogs dialogs;
    LoopbackServer server, frames;
    frames.serve(QStringLiteral("/busynow.html"), LoopbackServer::bytes(StuckPage::loopingFrame(), "text/html"));
    const QByteArray frame = QStringLiteral("http://localhost:%1/busynow.html").arg(frames.port()).toLatin1();
    server.serve(QStringLiteral("/iframe.html"),
                 LoopbackServer::bytes("<html><head><title>Iframe</title></head><body><a href='one.jpg'><img src='t1.jpg'></a>"
                                       "<iframe src='" + frame + "'></iframe></body></html>",
                                       "text/html"));
    server.serve(QStringLiteral("/p.html"),
                 LoopbackServer::bytes("<html><head><title>Next</title></head><body>p</body></html>", "text/html"));
    QFile::remove(Paths::dataFile(QStringLiteral("prefs.txt"))); // the start page
    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    form.Form_Load();
    ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete"); }));
    form.url->setText(server.url(QStringLiteral("/iframe.html")).toString());
    form.url_KeyDown(Qt::Key_Return);
    const auto [why, looping] = StuckPage::loopingProcess(frames, StuckPage::kHangMs);
    ASSERT_TRUE(looping) << why;
    ASSERT_NE(looping->pid(), engine->view()->page()->renderProcessPid())
        << "the frame of another site runs in the page's own process";
    form.imgStop_Click();
    // Once the engine has loaded the page and answered a question put to it after, every report of
    // the load has reached the window.
    bool loaded = false;
    QObject::connect(engine->view()->page(), &QWebEnginePage::loadingChanged, &form,
                     [&](const QWebEngineLoadingInfo& info) {
                         loaded = loaded || (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
                                             && info.url().path() == QLatin1String("/p.html"));
                     });
    form.url->setText(server.url(QStringLiteral("/p.html")).toString());
    form.url_KeyDown(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return loaded; }, StuckPage::kHangMs)) << "the engine never loaded the page";
    bool answered = false;
    engine->view()->page()->runJavaScript(QStringLiteral("0"), [&answered](const QVariant&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }, StuckPage::kHangMs)) << "the page never answered";
    EXPECT_EQ(form.windowTitle(), P + "Next");
    EXPECT_EQ(form.statusText(), QStringLiteral("Complete"));
    EXPECT_EQ(form.url->text(), server.url(QStringLiteral("/p.html")).toString());
    EXPECT_EQ(dialogs.messageTitles(), QStringList());
    EXPECT_EQ(StuckPage::endsAsLeft(*looping, StuckPage::kHangMs), "") << "the frame's process";
}

// Back and Forward clicked in a row, however quickly, each go one page from where the steps before
// lead, in the order clicked: two Backs 0.4 s apart, then three at once, then three Forwards at
// once. The address box and the caption name the page reached once it shows.
TEST(SmallBrowserEngine, BackAndForwardClickedInARowEachGoOnePage)
{
    ScriptedDialogs dialogs;
    LoopbackServer server;
    QStringList pages;
    for (int n = 1; n <= 6; ++n) {
        const QString path = QStringLiteral("/p%1.html").arg(n);
        server.serve(path, LoopbackServer::bytes("<html><head><title>Page " + QByteArray::number(n)
                                                     + "</title></head><body>p</body></html>",
                                                 "text/html"));
        pages << server.url(path).toString();
    }
    QFile::remove(Paths::dataFile(QStringLiteral("prefs.txt")));
    auto* engine = new WebEngineBrowser;
    Form1 form(engine);
    form.Form_Load();
    ASSERT_TRUE(waitFor([&] { return form.statusText() == QLatin1String("Complete"); }));
    const auto shows = [&](int n) {
        return waitFor([&] {
            return form.statusText() == QLatin1String("Complete") && form.windowTitle() == P + QStringLiteral("Page %1").arg(n)
                && !engine->view()->page()->isLoading();
        });
    };
    for (int n = 1; n <= 6; ++n) {
        form.url->setText(pages[n - 1]);
        form.url_KeyDown(Qt::Key_Return);
        ASSERT_TRUE(shows(n)) << form.windowTitle().toStdString() << " / " << form.statusText().toStdString();
    }
    const struct {
        const char* name;
        void (Form1::*click)();
        int clicks;
        int apartMs;
        int lands;
    } rows[] = {
        {"two Backs 0.4 s apart", &Form1::imgPrev_Click, 2, 400, 4},
        {"three Backs at once", &Form1::imgPrev_Click, 3, 0, 1},
        {"three Forwards at once", &Form1::imgNext_Click, 3, 0, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString from = engine->locationUrl();
        {
            // The pressed look takes no time: the clicks come as close together as the row says.
            const ScopedVirtualClock pressedLook;
            for (int n = 0; n < row.clicks; ++n) {
                if (n > 0 && row.apartMs > 0)
                    settle(row.apartMs);
                (form.*row.click)();
            }
        }
        // The control is busy until the page the steps lead to is complete.
        ASSERT_TRUE(waitFor([&] { return engine->readyState() == 4 && !engine->view()->page()->isLoading()
                                         && engine->locationUrl() != from; }));
        EXPECT_EQ(engine->locationUrl(), pages[row.lands - 1]);
        EXPECT_EQ(form.windowTitle(), P + QStringLiteral("Page %1").arg(row.lands));
        EXPECT_EQ(form.statusText(), QStringLiteral("Complete"));
        EXPECT_EQ(form.url->text(), pages[row.lands - 1]);
    }
    EXPECT_EQ(dialogs.beeps(), 0);
}
