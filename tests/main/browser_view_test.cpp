// The browser control over the real engine, against a page served on the loopback.
#include "platform/BrowserView.h"
#include "platform/AddressPrivacy.h"
#include "platform/OwnTime.h"
#include "platform/PageLoads.h"
#include "tests/support/LoopbackPages.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StuckPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cctype>
#include <iostream>
#include <optional>
#include <thread>
#include <gtest/gtest.h>

namespace {
// One small page for every request.
QByteArray loopbackPage(const QByteArray&)
{
    return "<html><head><title>Loopback Page</title></head><body><img src=\"a.jpg\"></body></html>";
}
} // namespace

TEST(BrowserViewIntegration, NavigatesReportsCompletionTitleAndErrors)
{
    LoopbackPages server(loopbackPage);
    ASSERT_TRUE(server.isListening());
    BrowserView* view = BrowserView::create(nullptr);
    ASSERT_NE(dynamic_cast<WebBrowserView*>(view), nullptr);
    view->resize(400, 300);
    view->show();
    QSignalSpy before(view, &BrowserView::beforeNavigate);
    QSignalSpy complete(view, &BrowserView::documentComplete);
    QSignalSpy failed(view, &BrowserView::navigateError);

    const QString url = QStringLiteral("http://127.0.0.1:%1/index.html").arg(server.serverPort());
    view->navigate(url);
    ASSERT_TRUE(complete.wait(60000));
    EXPECT_GE(before.count(), 1);
    EXPECT_EQ(before.first().at(0).toString(), url);
    EXPECT_TRUE(before.first().at(1).toBool());
    EXPECT_EQ(complete.last().at(0).toString(), url);
    EXPECT_EQ(view->address(), url);
    EXPECT_EQ(view->title(), QStringLiteral("Loopback Page"));
    EXPECT_FALSE(view->busy());

    // A port nobody listens on.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    view->navigate(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_TRUE(failed.last().at(0).toString().contains(QString::number(port)));
    EXPECT_EQ(failed.last().at(2).value<LoadEnd>(), LoadEnd::Refused);
    delete view;
}

// The engine's own error page is on show for an address; the same address with a fragment is
// loaded again, not taken for a move within that page: it fails again, and nothing completes.
TEST(BrowserViewIntegration, AnErrorPagesAddressWithAFragmentIsLoadedAgain)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/page.html").arg(closed.serverPort());
    closed.close();
    BrowserView* view = BrowserView::create(nullptr);
    view->resize(400, 300);
    view->show();
    QSignalSpy complete(view, &BrowserView::documentComplete);
    QSignalSpy failed(view, &BrowserView::navigateError);
    view->navigate(url);
    ASSERT_TRUE(failed.wait(60000));
    view->navigate(url + QStringLiteral("#part"));
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_EQ(failed.last().at(0).toString(), url + QStringLiteral("#part"));
    EXPECT_EQ(complete.count(), 0);
    delete view;
}

// An address whose host the engine cannot read reaches the view all the same, past every reading
// of a typed address: the engine drops it without a word, and the view tells it failed (NotStarted),
// named as it was given, and is idle, once the program has had PageLoads::kStartMs of its own time.
// A load the engine started is never ended so, however long its server keeps it waiting, also one
// started while another still loads, one the engine names in a spelling of its own, and one whose
// program was held up right after it handed the address over; a page after them loads.
TEST(BrowserViewIntegration, AnAddressTheEngineDropsFailsAndAStartedLoadNeverDoesSo)
{
    constexpr int kHangMs = StuckPage::kHangMs;
    // Past the start guard's bound and its second look, in the program's own time: a busy machine
    // that keeps the program from running makes it no shorter.
    const auto guardHadItsTime = [](const OwnTime& since) {
        return since.elapsed() >= std::chrono::milliseconds(2 * PageLoads::kStartMs);
    };
    BrowserView* view = BrowserView::create(nullptr);
    view->resize(400, 300);
    view->show();
    QSignalSpy failed(view, &BrowserView::navigateError);
    QSignalSpy complete(view, &BrowserView::documentComplete);
    for (const char* address : {"http://192.168.1.300/p.html", "http://1.2.3.4.5/", "http://256.0.0.1/",
                                "http://foo.1/", "http://example.0/"}) {
        SCOPED_TRACE(address);
        failed.clear();
        view->navigate(QString::fromLatin1(address));
        // From the hand-over, which the guard's own time starts at too: the first navigation makes
        // the engine before it, which a busy machine may make last long.
        OwnTime handed;
        handed.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty() || guardHadItsTime(handed); }, kHangMs));
        ASSERT_FALSE(failed.isEmpty()) << "the start guard: an address the engine shows no sign of taking fails "
                                          "as NotStarted once the program has had kStartMs of its own time";
        EXPECT_EQ(failed.last().at(0).toString(), QString::fromLatin1(address));
        EXPECT_EQ(failed.last().at(2).value<LoadEnd>(), LoadEnd::NotStarted);
        EXPECT_FALSE(view->busy());
    }

    LoopbackServer server;
    for (const char* mute : {"/mute1.html", "/mute2.html", "/held.html"})
        server.serve(QString::fromLatin1(mute), LoopbackServer::silent());
    server.serve(QStringLiteral("/p.html"), LoopbackServer::bytes("<html><body>p</body></html>", "text/html"));
    failed.clear();
    // The host with a final dot: the engine names the address without it.
    const QString spelled = QStringLiteral("http://127.0.0.1.:%1").arg(server.port());
    OwnTime handed;
    handed.start();
    for (const QString& mute : {server.url(QStringLiteral("/mute1.html")).toString(), spelled + QStringLiteral("/mute2.html")}) {
        view->navigate(mute);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains(QUrl(mute).path()); }, kHangMs));
    }
    // Held up right after the hand-over, past the guard's bound: the engine's signs of the start
    // wait in the event loop meanwhile.
    view->navigate(spelled + QStringLiteral("/held.html"));
    std::this_thread::sleep_for(std::chrono::milliseconds(PageLoads::kStartMs + 1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains(QStringLiteral("/held.html")); }, kHangMs));
    handed.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guardHadItsTime(handed); }, kHangMs));
    for (const QList<QVariant>& error : failed)
        EXPECT_NE(error.at(2).value<LoadEnd>(), LoadEnd::NotStarted)
            << "the start guard told a started load it did not start: " << error.at(0).toString().toStdString();
    EXPECT_TRUE(view->busy());
    view->navigate(server.url(QStringLiteral("/p.html")).toString());
    ASSERT_TRUE(complete.wait(kHangMs));
    EXPECT_EQ(complete.last().at(0).toString(), server.url(QStringLiteral("/p.html")).toString());
    delete view;

    // The engine tells within the call that hands an address over that it took it: however late
    // the signs of the start come (here never: the engine is stopped before it shows any, as one
    // whose processes a busy machine starves shows none for as long), the load is not told it did
    // not start.
    BrowserView* fresh = BrowserView::create(nullptr);
    fresh->resize(400, 300);
    fresh->show();
    QSignalSpy freshFailed(fresh, &BrowserView::navigateError);
    fresh->navigate(spelled + QStringLiteral("/mute3.html"));
    dynamic_cast<WebBrowserView*>(fresh)->engine()->page()->triggerAction(QWebEnginePage::Stop);
    handed.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !freshFailed.isEmpty() || guardHadItsTime(handed); }, kHangMs));
    for (const QList<QVariant>& error : freshFailed)
        EXPECT_NE(error.at(2).value<LoadEnd>(), LoadEnd::NotStarted)
            << "the start guard told a load the engine took that it did not start";
    delete fresh;
}

// A link the page follows within five seconds of the user's click in it is the user's; one it
// follows later is the page's own.
TEST(BrowserViewIntegration, AClickInThePageMakesItsNextMoveTheUsersForFiveSeconds)
{
    LoopbackPages server([](const QByteArray&) {
        return QByteArray("<html><body style='height:2000px'><a id='next' href='next.html'>next</a></body></html>");
    });
    ASSERT_TRUE(server.isListening());
    auto* view = dynamic_cast<WebBrowserView*>(BrowserView::create(nullptr));
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    view->show();
    QSignalSpy complete(view, &BrowserView::documentComplete);
    QSignalSpy before(view, &BrowserView::beforeNavigate);
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "after five seconds" : "at once");
        view->navigate(server.url("/start.html"));
        ASSERT_TRUE(complete.wait(60000));
        QWidget* input = view->engine()->focusProxy();
        ASSERT_NE(input, nullptr);
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(200, 250));
        if (late)
            QTest::qWait(5000 + 1000);
        before.clear();
        view->engine()->page()->runJavaScript(QStringLiteral("document.getElementById('next').click();"));
        ASSERT_TRUE(complete.wait(60000));
        ASSERT_FALSE(before.isEmpty());
        EXPECT_TRUE(before.first().at(0).toString().endsWith(QLatin1String("/next.html")));
        EXPECT_EQ(before.first().at(2).toBool(), late);
    }
    delete view;
}

namespace {

// Each of `addresses` as the engine's own parser reads it: [valid, host, port, user, password],
// the user name and password as the engine carries them (percent-encoded).
QJsonArray engineReadings(QWebEnginePage& page, const QStringList& addresses)
{
    QJsonArray out;
    constexpr qsizetype kBatch = 2000;
    for (qsizetype from = 0; from < addresses.size(); from += kBatch) {
        const QByteArray batch =
            QJsonDocument(QJsonArray::fromStringList(addresses.mid(from, kBatch))).toJson(QJsonDocument::Compact);
        const QString script =
            QStringLiteral("JSON.stringify(%1.map(function (a) { try { var u = new URL(a);"
                           " return [true, u.hostname, u.port, u.username, u.password]; }"
                           " catch (e) { return [false]; } }))")
                .arg(QString::fromUtf8(batch));
        std::optional<QString> result;
        page.runJavaScript(script, [&result](const QVariant& v) { result = v.toString(); });
        QElapsedTimer t;
        t.start();
        while (!result && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!result)
            return {};
        for (const QJsonValue row : QJsonDocument::fromJson(result->toUtf8()).array())
            out.append(row);
    }
    return out;
}

// A login as a server receives it: "%" and two hex digits an escaped byte, any other "%" itself.
QString decoded(const QString& carried)
{
    const QByteArray in = carried.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const bool escape = in.at(i) == '%' && i + 2 < in.size() && std::isxdigit(uchar(in.at(i + 1)))
                            && std::isxdigit(uchar(in.at(i + 2)));
        if (escape) {
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += in.at(i);
        }
    }
    return QString::fromUtf8(out);
}

struct Reading {
    bool valid = false;
    QString host;
    int port = -1;
    QString user, password;
    bool operator==(const Reading&) const = default;
};

Reading ofEngine(const QJsonValue& row)
{
    const QJsonArray r = row.toArray();
    if (!r.at(0).toBool())
        return {};
    const QString port = r.at(2).toString();
    return {true, r.at(1).toString(), port.isEmpty() ? 80 : port.toInt(), decoded(r.at(3).toString()),
            decoded(r.at(4).toString())};
}

Reading ofOurs(const QUrl& url)
{
    if (!url.isValid())
        return {};
    return {true, url.host(), url.port(80), url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded)};
}

} // namespace

// Typed logins of every make, read by the program and by the engine's own parser: the program
// opens only what the engine reads as it does, and what it cannot read one way only it refuses.
// A login without a "/", "?", "#" or "\" is never refused and goes to the host named after it.
// What the display shows of any of them holds no login by either reading. A sample goes through
// the view to two loopback servers asking for a login: the named one gets the login, the other,
// named after a later "@", nothing.
TEST(BrowserViewIntegration, ATypedLoginGoesOnlyToTheHostItNames)
{
    const QString named = QStringLiteral("127.0.0.1:18851"), other = QStringLiteral("127.0.0.1:18852");
    const QStringList pieces = {"p", "/", "?", "#", "@", "\\", ":", "%", "%2F", "%40", "//", " ", other};
    const QStringList users = {"u", "news", "mailto"};
    const QStringList tails = {"", "?mail=bob@" + other + "/auth/x", "#bob@" + other};
    QStringList passwords;
    for (const QString& a : pieces) {
        passwords << a;
        for (const QString& b : pieces) {
            passwords << a + b;
            for (const QString& c : pieces)
                passwords << a + b + c;
        }
    }
    QStringList typed, opened, shown;
    for (const QString& user : users)
        for (const QString& password : passwords)
            for (const QString& tail : tails)
                typed << "http://" + user + ":" + password + "@" + named + "/auth/p.html" + tail;
    for (const QString& t : typed) {
        const QUrl url = BrowserView::urlFor(t);
        opened << (url.isValid() ? url.toString(QUrl::FullyEncoded) : QString());
        shown << AddressPrivacy::inAddress(t);
    }

    QWebEnginePage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<html><body>readings</body></html>"));
    ASSERT_TRUE(loaded.wait(60000));
    const QJsonArray ofTyped = engineReadings(page, typed);
    const QJsonArray ofOpened = engineReadings(page, opened);
    const QJsonArray ofShown = engineReadings(page, shown);
    ASSERT_EQ(ofTyped.size(), typed.size());
    ASSERT_EQ(ofOpened.size(), typed.size());
    ASSERT_EQ(ofShown.size(), typed.size());

    int wrong = 0, refused = 0;
    QStringList accepted;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QString& t = typed[i];
        const Reading ours = ofOurs(BrowserView::urlFor(t));
        const Reading engine = ofEngine(ofTyped[i]);
        const Reading sent = ofEngine(ofOpened[i]);
        const Reading display = ofEngine(ofShown[i]);
        const QString userPart = t.mid(7, t.indexOf(named) - 8);
        const bool plain = !userPart.contains(QRegularExpression(QStringLiteral("[/?#\\\\]")));
        const bool toTheNamedHost = ours.host == QLatin1String("127.0.0.1") && ours.port == 18851;
        const bool fine = (ours.valid ? ours == engine && ours == sent && (toTheNamedHost || !plain) : !plain)
                          && display.user.isEmpty() && display.password.isEmpty()
                          && BrowserView::urlFor(shown[i]).userInfo().isEmpty();
        if (!fine && ++wrong <= 20)
            ADD_FAILURE() << t.toStdString() << " opened as " << opened[i].toStdString() << ", shown as "
                          << shown[i].toStdString();
        if (!ours.valid)
            ++refused;
        else if (toTheNamedHost)
            accepted << t;
    }
    EXPECT_EQ(wrong, 0) << "of " << typed.size();
    std::cout << typed.size() << " typed logins, " << refused << " refused\n";

    // The sample through the view, a named server of its own for each (the engine keeps what an
    // origin was answered with); the other server hears of none.
    LoopbackServer elsewhere;
    LoopbackServer::Response asks = LoopbackServer::bytes("<html><title>x</title></html>", "text/html");
    asks.authenticate = "Basic realm=\"pages\"";
    elsewhere.serve(QStringLiteral("/auth/x"), asks);
    ASSERT_GE(accepted.size(), 12);
    for (qsizetype n = 0; n < 12; ++n) {
        const QString& t = accepted[n * (accepted.size() - 1) / 11];
        SCOPED_TRACE(t.toStdString());
        LoopbackServer server;
        QString address = t;
        address.replace(named, QStringLiteral("127.0.0.1:%1").arg(server.port()))
            .replace(other, QStringLiteral("127.0.0.1:%1").arg(elsewhere.port()));
        const QUrl url = BrowserView::urlFor(address);
        server.serve(url.path(QUrl::FullyEncoded) + (url.hasQuery() ? '?' + url.query(QUrl::FullyEncoded) : QString()),
                     asks);
        BrowserView* view = BrowserView::create(nullptr);
        QSignalSpy complete(view, &BrowserView::documentComplete);
        view->navigate(address);
        ASSERT_TRUE(complete.wait(60000));
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(server.lastAuthorization().mid(6))),
                  url.userName(QUrl::FullyDecoded) + ':' + url.password(QUrl::FullyDecoded));
        delete view;
    }
    EXPECT_EQ(elsewhere.connections(), 0);
}

// A page whose script never stops keeps its process from answering. A page asked for next, of its
// site or another, is shown at once from a fresh process: the view ends the process of the page it
// leaves. So for a page that loops while it loads, and one that loops as it unloads. A looping page
// stopped where it stands has its process ended by itself, as nothing of it is awaited.
TEST(BrowserViewIntegration, APageLeftOrStoppedWhileItLoopsRunsNothingMore)
{
    constexpr int kHangMs = 120000;
    LoopbackServer server;
    server.serve(QStringLiteral("/busy.html"), LoopbackServer::bytes(StuckPage::html(), "text/html"));
    server.serve(QStringLiteral("/loads.html"),
                 LoopbackServer::bytes("<html><body><script>while (true) {}</script></body></html>", "text/html"));
    server.serve(QStringLiteral("/bu.html"),
                 LoopbackServer::bytes("<html><body><script>window.addEventListener('beforeunload', function () {"
                                       "while (true) {} });</script></body></html>", "text/html"));
    server.serve(QStringLiteral("/p.html"),
                 LoopbackServer::bytes("<html><head><title>Next</title></head><body>p</body></html>", "text/html"));
    auto* view = dynamic_cast<WebBrowserView*>(BrowserView::create(nullptr));
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    view->show();
    QSignalSpy complete(view, &BrowserView::documentComplete);
    QSignalSpy failed(view, &BrowserView::navigateError);
    const QString home = server.url(QStringLiteral("/p.html")).toString();
    const QString elsewhere = QStringLiteral("http://localhost:%1/p.html").arg(server.port());
    const struct {
        const char* name;
        const char* looping;  // the page that loops
        bool loads;           // it loops while it loads
        QString next;         // then asked for; none: the page is stopped
    } rows[] = {
        {"a page of its site next", "/busy.html", false, home},
        {"a page of another site next", "/busy.html", false, elsewhere},
        {"a page that loops while it loads, its site next", "/loads.html", true, home},
        {"a page that loops as it unloads, its site next", "/bu.html", false, home},
        {"a page that loops, stopped", "/busy.html", false, QString()},
        {"a page that loops while it loads, stopped", "/loads.html", true, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        complete.clear();
        failed.clear();
        const QString looping = server.url(QString::fromLatin1(row.looping)).toString();
        const qint64 before = view->engine() ? view->engine()->page()->renderProcessPid() : 0;
        view->navigate(looping);
        if (!row.loads)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !complete.isEmpty(); }, kHangMs)) << "the page";
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const qint64 now = view->engine()->page()->renderProcessPid();
            return now != 0 && now != before;
        }, kHangMs)) << "the page's process";
        const auto process = WatchedProcess::hold(pid_t(view->engine()->page()->renderProcessPid()));
        ASSERT_TRUE(process);
        if (QLatin1String(row.looping) != QLatin1String("/bu.html"))
            ASSERT_TRUE(StuckPage::loops(*process, kHangMs)) << "the page's loop";
        complete.clear();
        failed.clear();
        if (row.next.isEmpty()) {
            view->stop();
            EXPECT_EQ(StuckPage::endsAsLeft(*process, kHangMs), "");
            // Not a grey page without a word: the view says what happened.
            EXPECT_EQ(StuckPage::endNote(view, kHangMs), StuckPage::kStoppedAnswering);
            continue;
        }
        view->navigate(row.next);
        ASSERT_EQ(StuckPage::endsAsLeft(*process, kHangMs), "") << "the page left for the next";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !complete.isEmpty() || !failed.isEmpty(); }, kHangMs));
        EXPECT_EQ(failed.count(), 0);
        EXPECT_EQ(view->title(), QStringLiteral("Next"));
        EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("pageEndNote")) == nullptr
                    || view->findChild<QLabel*>(QStringLiteral("pageEndNote"))->isHidden());
        EXPECT_NE(view->engine()->page()->renderProcessPid(), process->pid());
        // Ended before the next page was handed over.
        EXPECT_TRUE(process->ended()) << "the page left goes on running";
    }
    delete view;
}

