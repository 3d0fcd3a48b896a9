// Searches through the real browser engine, against pages served on the loopback: the scan
// reads the live document (scripts' additions, a page still loading, error pages, the
// engine's own addresses), and hostile or vanishing pages end the search cleanly. A search is
// taken once: the page on show, reloading or leaving by itself, starts no other; a result on show
// stays whole wherever its page goes; a search of the page on show with a fragment ends as any
// other.
#include "tests/main/scan/ScanFixture.h"

#include "engines/scan/PageSnapshot.h"
#include "main/scan/SiteLog.h"
#include "platform/AddressDisplay.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TypedHosts.h"
#include "tests/support/TypedLogins.h"

#include <QDir>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>
#include <utility>

namespace {

const QByteArray kGallery =
    "<html><head><title>Loopback Gallery</title></head><body>\n"
    "<table id='g'><tr>\n"
    "<td><a href='big/one.jpg'><img src='thumbs/one.jpg' alt='One'></a></td>\n"
    "<td><a href='big/two.jpg'><img src='thumbs/two.jpg' alt='Two'></a></td>\n"
    "</tr></table>\n"
    "<a href='about.html'>About</a>\n"
    "<iframe src='frame.html'></iframe>\n"
    "<script>\n"
    "var td = document.createElement('td');\n"
    "td.innerHTML = \"<a href='big/three.jpg'><img src='thumbs/three.jpg'></a>\";\n"
    "document.querySelector('#g tr').appendChild(td);\n"
    "</script>\n"
    "</body></html>\n";

// A frame's links belong to the frame's document, not to the page.
const QByteArray kFrame = "<html><body><a href='framed.jpg'><img src='framed_t.jpg'></a></body></html>";

// Serves the gallery page and its frame; every other path is a small 404.
class GalleryServer : public QTcpServer {
public:
    GalleryServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    const bool gallery = request.startsWith("GET /gallery.html ");
                    const bool frame = request.startsWith("GET /frame.html ");
                    const QByteArray body = gallery ? kGallery : frame ? kFrame : QByteArray("not here");
                    s->write(QByteArray(gallery || frame ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                             + "Content-Type: text/html\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
};

// Serves pages by path with a status of their own; a path marked hanging is never answered
// (its connection stays open until the server goes). Records the paths asked for.
class PageServer : public QTcpServer {
public:
    struct Page {
        int status = 200;
        QByteArray body;
        bool hang = false;
    };
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QMap<QByteArray, Page> pages;
    QList<QByteArray> asked;
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QLatin1String(path));
    }
private:
    void answer(QTcpSocket* s)
    {
        const QByteArray path = s->readAll().split(' ').value(1);
        asked << path;
        const auto it = pages.constFind(path);
        const Page page = it != pages.constEnd() ? *it : Page{404, "not here", false};
        if (page.hang)
            return;
        const QByteArray reason = page.status == 200 ? "OK" : page.status == 404 ? "Not Found" : "Error";
        s->write("HTTP/1.1 " + QByteArray::number(page.status) + " " + reason
                 + "\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(page.body.size()) + "\r\n\r\n" + page.body);
        s->disconnectFromHost();
    }
};

class ScanIntegration : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        set(QStringLiteral("Tips"), QStringLiteral("1"));
    }

    frmSkin2& loadReal()
    {
        loadAndGrow();
        EXPECT_NE(dynamic_cast<WebBrowserView*>(f().web), nullptr);
        f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("save")));
        return f();
    }

    void search(const QString& url)
    {
        f().txtUrl->setText(url);
        f().Image1_Click();
    }

    bool waitResult(int ms = 90000)
    {
        return QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, ms);
    }

    // Whether the page on show, read as a search reads it, holds `links` links and `images` pictures.
    bool pageHolds(int links, int images)
    {
        const auto read = std::make_shared<std::optional<std::pair<int, int>>>();
        f().web->snapshot([read](const PageSnapshot& page) { *read = {int(page.links.size()), int(page.images.size())}; });
        return QTest::qWaitFor([&] { return read->has_value(); }, 60000) && **read == std::pair(links, images);
    }

    QStringList found()
    {
        QStringList list;
        for (int i = 0; i < f().lstFoundFiles->count(); ++i)
            list << f().lstFoundFiles->item(i)->text();
        return list;
    }
};

} // namespace

TEST_F(ScanIntegration, SearchOfALoopbackGalleryEndsWithTreeListAndLinkFile)
{
    GalleryServer server;
    ASSERT_TRUE(server.isListening());
    loadAndGrow();
    ASSERT_NE(dynamic_cast<WebBrowserView*>(f().web), nullptr);
    f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("save")));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    f().txtUrl->setText(base + QStringLiteral("gallery.html"));
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000));

    QStringList list;
    for (int i = 0; i < f().lstFoundFiles->count(); ++i)
        list << f().lstFoundFiles->item(i)->text();
    EXPECT_EQ(list, QStringList({base + "big/one.jpg", base + "big/two.jpg", base + "big/three.jpg"}));
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize - 3 Pictures Found"));
    EXPECT_EQ(f().txtJunkFound->text(), QStringLiteral("3"));
    ASSERT_EQ(f().trv->topLevelItemCount(), 4);
    EXPECT_EQ(f().trv->topLevelItem(1)->childCount(), 3);
    EXPECT_EQ(f().trv->topLevelItem(2)->child(0)->text(0), QStringLiteral("Table : 0,SourceIndex : 4"));
    const QStringList links = TextFiles::readLines(frmSkin2::linkFilePath()).value_or(QStringList());
    EXPECT_EQ(links, QStringList({base + "big/one.jpg " + base + "thumbs/one.jpg",
                                  base + "big/two.jpg " + base + "thumbs/two.jpg",
                                  base + "big/three.jpg " + base + "thumbs/three.jpg"}));
    EXPECT_TRUE(f().cmdLoad->isEnabled());
}

TEST_F(ScanIntegration, StopWhileThePageStillLoadsListsWhatTheDocumentHolds)
{
    PageServer server;
    ASSERT_TRUE(server.isListening());
    server.pages["/slow.html"] = {200,
                                  "<html><body><a href='big1.jpg'><img src='t1.jpg'></a><a href='big2.jpg'>two</a>"
                                  "<img src='/hang.jpg'></body></html>",
                                  false};
    server.pages["/hang.jpg"] = {200, "", true};
    loadReal();
    search(server.url("/slow.html"));
    // The whole document is there, its load never ends. The engine may ask for a picture ahead of
    // the parser, and before the program has the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.asked.contains("/hang.jpg"); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageHolds(2, 2); }, 60000)) << "the page never held its document";
    EXPECT_TRUE(Controls::isShown(f().imgStop));
    f().imgStop_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f().lstFoundFiles->count() > 0; }, 60000));
    EXPECT_EQ(found(), QStringList({server.url("/big1.jpg"), server.url("/big2.jpg")}));
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize - 2 Pictures Found"));
    EXPECT_TRUE(f().cmdLoad->isEnabled());
}

// A page the server answered with an error status but a body is shown, so it is scanned (a
// navigation that shows nothing ends the search: load_failure_test).
TEST_F(ScanIntegration, ErrorStatusPagesWithABodyAreScanned)
{
    PageServer server;
    ASSERT_TRUE(server.isListening());
    const QByteArray gallery = "<html><body><a href='big.jpg'><img src='t.jpg'></a></body></html>";
    server.pages["/missing.html"] = {404, gallery, false};
    server.pages["/broken.html"] = {500, gallery, false};
    loadReal();

    for (const char* path : {"/missing.html", "/broken.html"}) {
        SCOPED_TRACE(path);
        search(server.url(path));
        ASSERT_TRUE(waitResult());
        EXPECT_EQ(found(), QStringList{server.url("/big.jpg")});
        f().imgNew_Click();
    }
}

// What is listed is what the browser itself would fetch.
TEST_F(ScanIntegration, AddressesAreTheEnginesOwn)
{
    PageServer server;
    ASSERT_TRUE(server.isListening());
    server.pages["/dir/addr.html"] = {200,
                                      "<html><body>"
                                      "<a href='images\\big\\photo1.jpg'>1</a>"
                                      "<a href='pho\tto2.jpg'>2</a>"
                                      "<a href='pho\nto3.jpg'>3</a>"
                                      "<a href='http:photo4.jpg'>4</a>"
                                      "<a href='ftp://127.0.0.1/photo5.jpg'>5</a>"
                                      "<a href='file:///tmp/photo6.jpg'>6</a>"
                                      "</body></html>",
                                      false};
    server.pages["/dir/jsbase.html"] = {200,
                                        "<html><head><base href='javascript:alert(1)'></head><body>"
                                        "<a href='b1.jpg'>1</a></body></html>",
                                        false};
    server.pages["/dir/database.html"] = {200,
                                          "<html><head><base href='data:text/html,x'></head><body>"
                                          "<a href='b2.jpg'>2</a></body></html>",
                                          false};
    loadReal();
    struct Case {
        const char* page;
        QStringList files;
    };
    const Case cases[] = {
        {"/dir/addr.html",
         {server.url("/dir/images/big/photo1.jpg"), server.url("/dir/photo2.jpg"), server.url("/dir/photo3.jpg"),
          server.url("/dir/photo4.jpg")}},
        {"/dir/jsbase.html", {server.url("/dir/b1.jpg")}},
        {"/dir/database.html", {server.url("/dir/b2.jpg")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        search(server.url(c.page));
        ASSERT_TRUE(waitResult());
        EXPECT_EQ(found(), c.files);
        f().imgNew_Click();
    }
}

// A user name and password typed in the address box open their page as the browser engine reads
// them, whatever they hold (an "@", a "%", a blank, a ":", an escaped "/" or backslash, a scheme
// word as the user name): the user part ends at the last "@" before the first "/", "?", "#" or
// "\", the user name at its first ":", and a "%" before two hex digits is an escaped character,
// as anywhere in an address. The server's challenge is answered with exactly that login, the
// search lists the page's pictures, their downloads carry the same login, and the browser pane's
// address box and its label show the address without it.
TEST_F(ScanIntegration, AUserNameAndPasswordAsTypedOpenThePageAndItsDownloads)
{
    const QStringList pictures = {"/big/one.jpg", "/big/two.jpg", "/big/three.jpg"};
    for (const TypedLogin& c : kTypedLogins) {
        SCOPED_TRACE(c.userPart);
        TearDown();
        SetUp();
        dialogs.clear();
        // A server of its own for each login: the engine keeps what an origin was answered with.
        LoopbackServer server;
        LoopbackServer::Response page = LoopbackServer::bytes(kGallery, "text/html");
        page.authenticate = "Basic realm=\"gallery\"";
        page.login = c.login;
        server.serve(QStringLiteral("/gallery.html"), page);
        for (const QString& path : pictures) {
            LoopbackServer::Response picture = LoopbackServer::bytes(png(Qt::green), "image/png");
            picture.authenticate = page.authenticate;
            picture.login = c.login;
            server.serve(path, picture);
        }
        loadReal();
        const QString plain = QStringLiteral("http://127.0.0.1:%1/gallery.html").arg(server.port());
        QTest::keyClicks(f().txtUrl, QStringLiteral("http://") + QString::fromLatin1(c.userPart)
                                         + QLatin1Char('@') + plain.mid(7));
        QTest::mouseClick(f().Image1, Qt::LeftButton);
        ASSERT_TRUE(waitResult()) << "the search's end";
        const auto sent = [&] { return QByteArray::fromBase64(server.lastAuthorization().mid(6)).toStdString(); };
        EXPECT_EQ(sent(), c.login);
        ASSERT_EQ(found().size(), 3) << found().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(titles(), QStringList());
        EXPECT_EQ(f().txtUrl->toolTip(), plain);
        EXPECT_EQ(f().txtAddress->text(), plain);
        EXPECT_EQ(f().txtAddress->toolTip(), plain);
        EXPECT_EQ(f().lblURL->text(), plain);
        // The box gives the whole address on, with the same login.
        const QUrl whole = BrowserView::urlFor(AddressDisplay::address(f().txtAddress));
        EXPECT_EQ((whole.userName() + QLatin1Char(':') + whole.password()).toStdString(), c.login);

        Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2")); // no first-use start picture
        Settings::set(QStringLiteral("Loop"), QStringLiteral("0"));
        f().cmdLoad_Click();
        frmDownload& d = frmDownload::instance();
        EXPECT_EQ(QDir(f().txtToFolder->text()).entryList(QDir::Files).size(), 3)
            << d.lblError->text().toStdString() << " / " << titles().join(QLatin1String(", ")).toStdString();
        EXPECT_EQ(sent(), c.login);
        for (const QString& path : pictures)
            EXPECT_TRUE(server.requests().contains(path)) << path.toStdString();
        d.cmdExit_Click();
    }
}

// An address that names another scheme behind the "http://" the search puts in front (or typed
// with it) is refused, named without its login, and nothing is sent: the browser goes nowhere,
// and the plain search that follows is the first the loopback server it names hears of.
TEST_F(ScanIntegration, AnotherSchemeBehindTheWebPrefixIsRefusedAndNothingIsSent)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/gallery.html"), LoopbackServer::bytes(kGallery, "text/html"));
    loadReal();
    QSignalSpy navigations(f().web, &BrowserView::beforeNavigate);
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(server.port());
    for (const QString& typed : {QStringLiteral("ftp://bob:SECRET@") + hostPort + QStringLiteral("/x"),
                                 QStringLiteral("http://ftp://bob:SECRET@") + hostPort + QStringLiteral("/x")}) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.clear();
        f().txtUrl->clear();
        QTest::keyClicks(f().txtUrl, typed);
        QTest::mouseClick(f().Image1, Qt::LeftButton);
        ASSERT_EQ(titles(), QStringList{QStringLiteral("Web Address Error")});
        // "ftp" may be a user name: what may be its login is not shown either.
        EXPECT_EQ(dialogs.messages()[0].text, twoWayRefusal(QStringLiteral("http://") + hostPort + QStringLiteral("/x")));
        EXPECT_FALSE(Controls::isShown(f().imgStop));
    }
    EXPECT_EQ(navigations.count(), 0);
    EXPECT_EQ(f().web->address(), QString());

    search(QStringLiteral("http://") + hostPort + QStringLiteral("/gallery.html"));
    ASSERT_TRUE(waitResult()) << "the plain search's end";
    EXPECT_EQ(server.requests().value(0), QStringLiteral("/gallery.html"));
    EXPECT_FALSE(server.requests().contains(QStringLiteral("/x")));
}

// A typed login that reads two ways (a "/", "?", "#" or "\" standing in it as it is) is refused,
// named without anything either reading takes for the login, and told how to type it; neither the
// host it names nor one named after a later "@" hears of anything. The same login typed escaped
// goes to the host it names, and only there.
TEST_F(ScanIntegration, ALoginThatReadsTwoWaysGoesNowhereAndTypedEscapedOnlyToItsHost)
{
    LoopbackServer named, other;
    LoopbackServer::Response page = LoopbackServer::bytes(kGallery, "text/html");
    page.authenticate = "Basic realm=\"gallery\"";
    named.serve(QStringLiteral("/auth/p.html"), page);
    other.serve(QStringLiteral("/auth/x"), page);
    loadReal();
    const QString a = QStringLiteral("127.0.0.1:%1").arg(named.port());
    const QString b = QStringLiteral("127.0.0.1:%1").arg(other.port());
    const QString mail = QStringLiteral("/auth/p.html?mail=bob@") + b + QStringLiteral("/auth/x");
    named.serve(mail, page);
    for (const auto& [typed, told] : twoWayTypings(a, b, mail)) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.clear();
        f().txtUrl->clear();
        QTest::keyClicks(f().txtUrl, typed);
        QTest::mouseClick(f().Image1, Qt::LeftButton);
        ASSERT_EQ(titles(), QStringList{QStringLiteral("Web Address Error")});
        EXPECT_EQ(dialogs.messages()[0].text, twoWayRefusal(told));
        EXPECT_FALSE(Controls::isShown(f().imgStop));
    }
    EXPECT_EQ(f().web->address(), QString());
    EXPECT_EQ(named.connections(), 0);
    EXPECT_EQ(other.connections(), 0);

    search(QStringLiteral("http://u:pa%2Fss@") + a + mail);
    ASSERT_TRUE(waitResult()) << "the escaped login's search";
    EXPECT_EQ(QByteArray::fromBase64(named.lastAuthorization().mid(6)), QByteArray("u:pa/ss"));
    EXPECT_EQ(found().size(), 3);
    EXPECT_EQ(other.connections(), 0);
    EXPECT_EQ(other.requests(), QStringList());
}

// A host the browser engine cannot read (a last label that is a number, and no IPv4 address) is
// refused at once, named as typed, and the browser goes nowhere: the engine would drop it without
// a word and leave the search waiting. Every form of this machine's address the engine reads
// opens the page, which is searched as any other.
TEST_F(ScanIntegration, AHostTheEngineCannotReadIsRefusedAtOnceAndEveryFormItReadsIsSearched)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/gallery.html"), LoopbackServer::bytes(kGallery, "text/html"));
    loadReal();
    QSignalSpy navigations(f().web, &BrowserView::beforeNavigate);
    for (const TypedHost& h : kTypedHosts) {
        if (h.opens)
            continue;
        SCOPED_TRACE(h.host);
        const QString typed = typedHost(h) + QStringLiteral(":%1/gallery.html").arg(server.port());
        dialogs.clear();
        search(typed);
        ASSERT_EQ(titles(), QStringList{QStringLiteral("Web Address Error")});
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The web address http://") + typed
                                                  + QStringLiteral(" is not valid! Please enter a web page address "
                                                                   "that links to pictures or movies!"));
        EXPECT_FALSE(Controls::isShown(f().imgStop));
        EXPECT_FALSE(Controls::isShown(f().lblSearching));
    }
    EXPECT_EQ(navigations.count(), 0);
    EXPECT_EQ(server.connections(), 0);

    for (const TypedHost& h : kTypedHosts) {
        if (!namesThisMachine(h))
            continue;
        SCOPED_TRACE(h.host);
        dialogs.clear();
        const qsizetype before = server.requests().size();
        search(typedHost(h) + QStringLiteral(":%1/gallery.html").arg(server.port()));
        ASSERT_TRUE(waitResult()) << "the search's end";
        EXPECT_EQ(titles(), QStringList());
        // The icon of the page shown before may still be asked for meanwhile.
        QStringList asked = server.requests().mid(before);
        asked.removeAll(QStringLiteral("/favicon.ico"));
        EXPECT_EQ(asked.value(0), QStringLiteral("/gallery.html"));
        EXPECT_EQ(found().size(), 3);
        f().imgNew_Click();
    }
}

TEST_F(ScanIntegration, NothingIsListedFromNoscript)
{
    PageServer server;
    ASSERT_TRUE(server.isListening());
    QByteArray page = "<html><body><noscript>";
    for (int i = 0; i < 200; ++i)
        page += "<a href='n" + QByteArray::number(i) + ".jpg'><img src='t" + QByteArray::number(i) + ".jpg'></a>";
    page += "<table><tr><td><a href='nt.jpg'><img src='ntt.jpg'></a></td></tr></table>";
    page += "</noscript><a href='real.jpg'>real</a></body></html>";
    server.pages["/noscript.html"] = {200, page, false};
    loadReal();
    f().mnuSaveJunkGraphics->setChecked(true);
    search(server.url("/noscript.html"));
    ASSERT_TRUE(waitResult());
    EXPECT_EQ(found(), QStringList{server.url("/real.jpg")});
    EXPECT_EQ(f().txtJunkFound->text(), QStringLiteral("0"));
    EXPECT_TRUE(TextFiles::readLines(frmSkin2::linkFilePath()).value_or(QStringList{"<none>"}).isEmpty());
}

// A script builds a DOM far deeper than any parsed page. The walk stops at its depth cap
// with what it found before; an engine whose page process dies of such a page (this one's
// does, before or after the load ends) leaves nothing to read. Either way the search ends and
// says why (the status line, or the box of a page that could not be opened or read), and the
// window goes on answering.
TEST_F(ScanIntegration, AScriptBuiltDeepDocumentEndsTheSearch)
{
    PageServer server;
    ASSERT_TRUE(server.isListening());
    auto deep = [](int levels) {
        return "<html><body><a href='first.jpg'>first</a><div id='d'></div><script>"
               "let e = document.getElementById('d');"
               "for (let i = 0; i < " + QByteArray::number(levels) + "; ++i) {"
               " const c = document.createElement('div'); e.appendChild(c); e = c; }"
               "e.innerHTML = \"<a href='deep.jpg'>deep</a>\";"
               "</script></body></html>";
    };
    server.pages["/deep1500.html"] = {200, deep(1500), false};
    server.pages["/deep100000.html"] = {200, deep(100000), false};
    server.pages["/sound.html"] = {200, "<html><body><a href='s.jpg'>s</a></body></html>", false};
    loadReal();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    for (const char* page : {"/deep1500.html", "/deep100000.html"}) {
        SCOPED_TRACE(page);
        dialogs.clear();
        search(server.url(page));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew) || !titles().isEmpty(); }, 90000));
        const QString why = Controls::isShown(f().imgNew) ? f().lblSearching->text() : dialogs.messageTexts().value(0);
        if (why.startsWith(QLatin1String("Page Too Deep"))) {
            EXPECT_EQ(found(), QStringList{server.url("/first.jpg")});
        } else {
            // The process ended before the load did, or after it, before the page was read: a box
            // either way, never a page without files.
            const QString told = QStringLiteral("The web page ") + server.url(page) + QStringLiteral(" could not %1: the browser's page process ended.");
            EXPECT_TRUE(why == told.arg(QLatin1String("be opened")) || why == told.arg(QLatin1String("be read")))
                << why.toStdString();
            EXPECT_FALSE(Controls::isShown(f().imgNew));
        }
        // A page deeper than the cap but one the engine lays out is read up to the cap.
        if (QByteArray(page) == "/deep1500.html") {
            EXPECT_TRUE(why.startsWith(QLatin1String("Page Too Deep"))) << why.toStdString();
        }
        // Still answering: a reset, then a new search of a sound page.
        if (Controls::isShown(f().imgNew))
            f().imgNew_Click();
        EXPECT_TRUE(Controls::isShown(f().Image1));
        search(server.url("/sound.html"));
        ASSERT_TRUE(waitResult());
        EXPECT_EQ(found(), QStringList{server.url("/s.jpg")});
        EXPECT_FALSE(Controls::isShown(f().lblSearching));
        f().imgNew_Click();
    }
    EXPECT_GT(ticks, 0);
}

// A window torn down while its snapshot is on the way: the reply finds nothing to call.
TEST_F(ScanIntegration, TeardownWithASnapshotPendingCallsNothing)
{
    PageServer server;
    ASSERT_TRUE(server.isListening());
    server.pages["/page.html"] = {200, "<html><body><a href='a.jpg'><img src='t.jpg'></a></body></html>", false};
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "loaded" : "loading");
        auto* window = new QWidget;
        auto* label = new QLabel(window);
        BrowserView* view = BrowserView::create(window);
        ASSERT_NE(dynamic_cast<WebBrowserView*>(view), nullptr);
        auto* after = new QLabel(window);
        window->resize(400, 300);
        window->show();
        QSignalSpy complete(view, &BrowserView::documentComplete);
        view->navigate(server.url("/page.html"));
        if (loaded) {
            ASSERT_TRUE(complete.wait(60000));
        }
        int calls = 0;
        view->snapshot([&calls, label, after](const PageSnapshot& page) {
            ++calls;
            label->setText(page.address.toString());
            after->setText(page.title);
        });
        view->snapshot([&calls](const PageSnapshot&) { ++calls; });
        delete window;
        QTest::qWait(500);
        EXPECT_EQ(calls, 0);
    }
    // A view that lives on hands its snapshot over.
    BrowserView* view = BrowserView::create(nullptr);
    QSignalSpy complete(view, &BrowserView::documentComplete);
    view->navigate(server.url("/page.html"));
    ASSERT_TRUE(complete.wait(60000));
    PageSnapshot got;
    bool done = false;
    view->snapshot([&](const PageSnapshot& page) {
        got = page;
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
    ASSERT_EQ(got.links.size(), 1);
    EXPECT_EQ(got.links[0].href, QUrl(server.url("/a.jpg")));
    EXPECT_TRUE(got.incomplete.isEmpty());
    delete view;
}

// The engine moves within the page on show to an address that differs from it only by its
// fragment, and tells of no load; such a search ends all the same, with the page's files
// listed, and with Auto Tarvek on it makes one run.
TEST_F(ScanIntegration, ASearchOfThePageOnShowWithAFragmentEndsWithItsFilesListed)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/gallery.html"), LoopbackServer::bytes(kGallery, "text/html"));
    QStringList pictures;
    for (const char* path : {"/big/one.jpg", "/big/two.jpg", "/big/three.jpg"}) {
        server.serve(QString::fromLatin1(path), LoopbackServer::bytes(png(Qt::green), "image/png"));
        pictures << server.url(QString::fromLatin1(path)).toString();
    }
    loadReal();
    const QString page = server.url(QStringLiteral("/gallery.html")).toString();
    search(page);
    ASSERT_TRUE(waitResult());
    EXPECT_EQ(found(), pictures);
    f().imgNew_Click();

    const struct {
        const char* name;
        const char* fragment;
    } rows[] = {{"a fragment added", "#x"}, {"the fragment changed", "#y"}, {"the same fragment", "#y"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        search(page + QLatin1String(row.fragment));
        ASSERT_TRUE(waitResult(60000)) << "the search never ended";
        EXPECT_EQ(found(), pictures);
        EXPECT_EQ(f().txtAddress->text(), page + QLatin1String(row.fragment));
        EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize - 3 Pictures Found"));
        f().imgNew_Click();
    }

    Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2")); // no first-use start picture
    Settings::set(QStringLiteral("Loop"), QStringLiteral("0"));
    Controls::setValue(f().chkAutoTarvek, 1);
    search(page + QStringLiteral("#z"));
    ASSERT_TRUE(QTest::qWaitFor([] { return frmDownload::exists() && !frmDownload::instance().isHidden(); }, 60000))
        << "no run started";
    ASSERT_TRUE(snapshotAnswered(f().web, 60000)) << "the page's snapshot";
    EXPECT_EQ(QDir(f().txtToFolder->text()).entryList(QDir::Files).size(), 3);
    for (const char* path : {"/big/one.jpg", "/big/two.jpg", "/big/three.jpg"})
        EXPECT_EQ(server.requests().count(QString::fromLatin1(path)), 1) << path;
    EXPECT_EQ(TextFiles::readLines(SiteLog::path()).value_or(QStringList()).size(), 2) << "one site-log entry";
    frmDownload::instance().cmdExit_Click();
}

// Once a search ended (here reset to idle), the page on show leading somewhere by itself, by a
// script's move to another page or its reload, starts no search; a page the user opens from it,
// following a link with the keyboard, is scanned and shown as the result.
TEST_F(ScanIntegration, OnceASearchEndedOnlyAPageTheUserOpensIsScanned)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/start.html"),
                 LoopbackServer::bytes("<html><body>"
                                       "<a href='next.html'>next</a>"
                                       "<a href='s.jpg'>s</a></body></html>",
                                       "text/html"));
    server.serve(QStringLiteral("/next.html"),
                 LoopbackServer::bytes("<html><body><a href='n1.jpg'>1</a><a href='n2.jpg'>2</a></body></html>",
                                       "text/html"));
    loadReal();
    // The browser pane on screen, as the user sees it.
    for (int i = 0; i < 3 && f().indPosition != 0; ++i)
        f().Image2_Click();
    ASSERT_EQ(f().indPosition, 0);
    auto* view = dynamic_cast<WebBrowserView*>(f().web);
    ASSERT_NE(view, nullptr);

    enum class How { ScriptMove, ScriptReload, UserKey };
    const struct {
        const char* name;
        How how;
        const char* target;
    } rows[] = {
        {"a script moves to another page", How::ScriptMove, "/next.html"},
        {"a script reloads the page", How::ScriptReload, "/start.html"},
        {"the user follows a link", How::UserKey, "/next.html"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        search(server.url(QStringLiteral("/start.html")).toString());
        ASSERT_TRUE(waitResult());
        ASSERT_EQ(found(), QStringList{server.url(QStringLiteral("/s.jpg")).toString()});
        f().imgNew_Click();

        const QString target = QString::fromLatin1(row.target);
        const qsizetype asked = server.requests().count(target);
        QSignalSpy complete(f().web, &BrowserView::documentComplete);
        switch (row.how) {
        case How::ScriptMove:
            view->engine()->page()->runJavaScript(QStringLiteral("location.href = 'next.html';"));
            break;
        case How::ScriptReload:
            view->engine()->page()->runJavaScript(QStringLiteral("location.reload();"));
            break;
        case How::UserKey: {
            QWidget* input = view->engine()->focusProxy();
            ASSERT_NE(input, nullptr);
            bool focused = false;
            view->engine()->page()->runJavaScript(QStringLiteral("document.querySelector('a').focus();"),
                                                  [&focused](const QVariant&) { focused = true; });
            ASSERT_TRUE(QTest::qWaitFor([&focused] { return focused; }, 60000));
            QTest::keyClick(input, Qt::Key_Return);
            break;
        }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return server.requests().count(target) > asked && !complete.isEmpty()
                && complete.last().value(0).toString().endsWith(target);
        }, 60000)) << "the page never loaded";
        ASSERT_TRUE(snapshotAnswered(f().web, 60000)) << "the page's snapshot";

        if (row.how == How::UserKey) {
            EXPECT_TRUE(Controls::isShown(f().imgNew));
            EXPECT_EQ(found(), QStringList({server.url(QStringLiteral("/n1.jpg")).toString(),
                                            server.url(QStringLiteral("/n2.jpg")).toString()}));
        } else {
            EXPECT_FALSE(Controls::isShown(f().imgNew)) << "a search started by itself";
            EXPECT_TRUE(Controls::isShown(f().Image1));
            EXPECT_TRUE(found().isEmpty());
            EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize"));
        }
        if (Controls::isShown(f().imgNew))
            f().imgNew_Click();
    }
}

// A page that refreshes itself at once is searched all the same: the document read before the
// refresh (or the refreshed one, once it is complete) ends the search with its files. The page
// reloads itself again and again, so a read left unused for each next load never ends it.
TEST_F(ScanIntegration, ASearchOfAPageThatRefreshesItselfAtOnceEndsWithItsFiles)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/now.html"),
                 LoopbackServer::bytes("<html><head><meta http-equiv='refresh' content='0'></head><body>"
                                       "<a href='n1.jpg'>1</a><a href='n2.jpg'>2</a></body></html>",
                                       "text/html"));
    loadReal();
    const QString page = QStringLiteral("/now.html");
    search(server.url(page).toString());
    // Its end is the result, or the page loaded many times over with the search still on.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return Controls::isShown(f().imgNew) || server.requests().count(page) >= 12;
    }, 90000)) << "the page never loaded";
    ASSERT_TRUE(Controls::isShown(f().imgNew))
        << "the search did not end after " << server.requests().count(page) << " loads of the page";
    EXPECT_EQ(found(), QStringList({server.url(QStringLiteral("/n1.jpg")).toString(),
                                    server.url(QStringLiteral("/n2.jpg")).toString()}));
    EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize - 2 Pictures Found"));
    f().imgNew_Click();
}

// While a result is shown, its page refreshing itself or reloading by script leaves the result as
// it was: the files listed, Tarvek offered, no new search.
TEST_F(ScanIntegration, AResultOnShowOutlastsItsPageReloadingItself)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/refresh.html"),
                 LoopbackServer::bytes("<html><head><meta http-equiv='refresh' content='1'></head><body>"
                                       "<a href='r1.jpg'>1</a><a href='r2.jpg'>2</a></body></html>",
                                       "text/html"));
    server.serve(QStringLiteral("/reload.html"),
                 LoopbackServer::bytes("<html><body><a href='s1.jpg'>1</a><a href='s2.jpg'>2</a>"
                                       "<script>setTimeout(function () { location.reload(); }, 500);</script>"
                                       "</body></html>",
                                       "text/html"));
    loadReal();
    for (const char* path : {"/refresh.html", "/reload.html"}) {
        SCOPED_TRACE(path);
        const QString page = QString::fromLatin1(path);
        search(server.url(page).toString());
        ASSERT_TRUE(waitResult());
        const QStringList result = found();
        ASSERT_EQ(result.size(), 2);
        const qsizetype asked = server.requests().count(page);
        QSignalSpy complete(f().web, &BrowserView::documentComplete);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return server.requests().count(page) >= asked + 2 && complete.size() >= 2;
        }, 60000)) << "the page never reloaded itself";
        EXPECT_EQ(found(), result);
        EXPECT_TRUE(Controls::isShown(f().imgNew));
        EXPECT_TRUE(Controls::isShown(f().imgLoad));
        f().imgNew_Click();
    }
}

// A result on show stays whole whoever leads its page elsewhere: after a click on a blank part
// of the page the page moving itself on counts as the user's act, as following a link does; in
// both the list, the tree, the counts, the caption, Tarvek and Add To Que List stay as they were,
// the page reached is not scanned, and Tarvek then saves the result's two files, each asked for
// once, under one site-log entry.
TEST_F(ScanIntegration, AResultOnShowStaysWholeWhereverThePageInThePaneGoes)
{
    LoopbackServer server;
    // A click anywhere but on a link moves the page on shortly after, as a page's own timer does.
    server.serve(QStringLiteral("/two.html"),
                 LoopbackServer::bytes("<html><body style='margin:0;height:2000px'>"
                                       "<a href='big/one.jpg'>1</a> <a href='big/two.jpg'>2</a> "
                                       "<a href='next.html'>next</a>"
                                       "<script>document.addEventListener('click', function (e) {"
                                       " if (!e.target.closest('a'))"
                                       "  setTimeout(function () { location.href = 'next.html'; }, 200); });"
                                       "</script></body></html>",
                                       "text/html"));
    server.serve(QStringLiteral("/next.html"),
                 LoopbackServer::bytes("<html><body><a href='n1.jpg'>n1</a></body></html>", "text/html"));
    const QByteArray one = png(Qt::red);
    const QByteArray two = png(Qt::blue);
    server.serve(QStringLiteral("/big/one.jpg"), LoopbackServer::bytes(one, "image/png"));
    server.serve(QStringLiteral("/big/two.jpg"), LoopbackServer::bytes(two, "image/png"));
    Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2")); // no first-use start picture
    Settings::set(QStringLiteral("Loop"), QStringLiteral("0"));
    loadReal();
    auto* view = dynamic_cast<WebBrowserView*>(f().web);
    ASSERT_NE(view, nullptr);
    const QString caption = QStringLiteral("Web Picture Tarvek Revize - 2 Pictures Found");

    enum class How { BlankClickThenPageMoves, UserFollowsLink };
    const struct {
        const char* name;
        How how;
    } rows[] = {{"a click on a blank part, then the page moves on", How::BlankClickThenPageMoves},
                {"the user follows a link", How::UserFollowsLink}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = TestEnv::makeDir(QStringLiteral("save-") + QString::number(int(row.how)));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        f().txtToFolder->setText(folder);
        QFile::remove(SiteLog::path());
        // The browser pane on screen, as the user sees it.
        for (int i = 0; i < 3 && f().indPosition != 0; ++i)
            f().Image2_Click();
        ASSERT_EQ(f().indPosition, 0);
        search(server.url(QStringLiteral("/two.html")).toString());
        ASSERT_TRUE(waitResult());
        const QStringList result = found();
        ASSERT_EQ(result, QStringList({server.url(QStringLiteral("/big/one.jpg")).toString(),
                                       server.url(QStringLiteral("/big/two.jpg")).toString()}));
        ASSERT_EQ(f().windowTitle(), caption);
        const int nodes = f().trv->topLevelItemCount();

        const qsizetype asked = server.requests().count(QStringLiteral("/next.html"));
        QSignalSpy complete(f().web, &BrowserView::documentComplete);
        QWidget* input = view->engine()->focusProxy();
        ASSERT_NE(input, nullptr);
        if (row.how == How::BlankClickThenPageMoves) {
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(input->width() / 2, input->height() - 10));
        } else {
            bool focused = false;
            view->engine()->page()->runJavaScript(QStringLiteral("document.querySelector('a[href=\"next.html\"]').focus();"),
                                                  [&focused](const QVariant&) { focused = true; });
            ASSERT_TRUE(QTest::qWaitFor([&focused] { return focused; }, 60000));
            QTest::keyClick(input, Qt::Key_Return);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return server.requests().count(QStringLiteral("/next.html")) > asked && !complete.isEmpty()
                && complete.last().value(0).toString().endsWith(QLatin1String("/next.html"));
        }, 60000)) << "the page never moved on";
        ASSERT_TRUE(snapshotAnswered(f().web, 60000)) << "the page's snapshot";

        EXPECT_EQ(found(), result);
        EXPECT_EQ(f().trv->topLevelItemCount(), nodes);
        EXPECT_EQ(f().windowTitle(), caption);
        EXPECT_EQ(f().txtImagesFound->text(), QStringLiteral("2"));
        EXPECT_TRUE(Controls::isShown(f().imgNew));
        EXPECT_TRUE(Controls::isShown(f().imgLoad));
        EXPECT_TRUE(f().cmdLoad->isEnabled());
        EXPECT_TRUE(f().mnuAddQueList->isEnabled());

        f().imgLoad_Click();
        ASSERT_TRUE(QTest::qWaitFor([] {
            return frmDownload::exists()
                && frmDownload::instance().windowTitle() == frmDownload::caption(QStringLiteral("Finished Saving!"));
        }, 60000)) << "the run never finished";
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
        for (const char* path : {"/big/one.jpg", "/big/two.jpg"})
            EXPECT_EQ(server.requests().count(QString::fromLatin1(path)), int(row.how) + 1) << path;
        EXPECT_FALSE(server.requests().contains(QStringLiteral("/n1.jpg")));
        const QStringList log = TextFiles::readLines(SiteLog::path()).value_or(QStringList());
        ASSERT_EQ(log.size(), 2) << "one site-log entry";
        EXPECT_EQ(log.value(1), server.url(QStringLiteral("/two.html")).toString());
        frmDownload::instance().cmdExit_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock->advance(2000); // the main window back and grown in
        ASSERT_TRUE(Controls::isShown(f().Image1));
    }
}
