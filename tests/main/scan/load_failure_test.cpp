// Searches whose page the real browser engine cannot show, against loopback servers that refuse,
// do not exist, cut the connection, hold a certificate nobody trusts, ask for a login, answer
// with a file to download, or lose the page's process: each search ends soon after the engine's
// verdict, with one box that says what happened and names the address without its login, and
// leaves the window idle, with nothing run and nothing logged. A login asked for goes to the user
// in the login box and is sent once.
#include "tests/main/scan/ScanFixture.h"

#include "main/scan/SiteLog.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/LoopbackServer.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <functional>
#include <memory>

namespace {

const QByteArray kGallery = "<html><body><a href='big/one.jpg'><img src='t1.jpg'></a>"
                            "<a href='big/two.jpg'><img src='t2.jpg'></a></body></html>";
const QByteArray kChallenge = "Basic realm=\"private\"";

// The engine's verdicts come within seconds; this is only the bound of a hang, far below the
// four minutes of the time-out question.
constexpr int kBoundMs = 120000;

LoopbackServer::Response withLogin(LoopbackServer::Response r, const QByteArray& login)
{
    r.authenticate = kChallenge;
    r.login = login;
    return r;
}

class LoadFailures : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        set(QStringLiteral("Tips"), QStringLiteral("1"));
        Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2"));
        loadAndGrow();
        ASSERT_NE(dynamic_cast<WebBrowserView*>(f().web), nullptr);
        f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("save")));
        dialogs.clear();
    }

    // Starts a search as the user does.
    void search(const QString& typed)
    {
        f().txtUrl->clear();
        QTest::keyClicks(f().txtUrl, typed);
        QTest::mouseClick(f().Image1, Qt::LeftButton);
    }
    // True once the search has ended and the window is idle again.
    bool waitIdle()
    {
        return QTest::qWaitFor([this] { return Controls::isShown(f().Image1) && !Controls::isShown(f().imgStop); },
                               kBoundMs);
    }

    bool idle() { return Controls::isShown(f().Image1) && !Controls::isShown(f().imgNew) && !Controls::isShown(f().imgStop); }

    QStringList found()
    {
        QStringList list;
        for (int i = 0; i < f().lstFoundFiles->count(); ++i)
            list << f().lstFoundFiles->item(i)->text();
        return list;
    }

    static QString failed(const QString& address, const char* words)
    {
        return QStringLiteral("The web page ") + address + QStringLiteral(" could not be opened: ")
            + QLatin1String(words) + QLatin1Char('.');
    }
};

} // namespace

// One row per way the engine ends a navigation without the page. Auto Tarvek is on: a search
// that found its page would start a run.
TEST_F(LoadFailures, EachWayAPageFailsEndsTheSearchWithOneBoxAndLeavesItIdle)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/cut.html"), LoopbackServer::drop());
    server.serve(QStringLiteral("/file.bin"), LoopbackServer::bytes(QByteArray(4096, 'x'), "application/octet-stream"));
    server.serve(QStringLiteral("/empty404.html"), LoopbackServer::status(404));
    server.serve(QStringLiteral("/auth/p.html"), withLogin(LoopbackServer::bytes(kGallery, "text/html"), "u:right"));
    server.serve(QStringLiteral("/hangs.html"),
                 LoopbackServer::bytes("<html><body><a href='a.jpg'>a</a><img src='/hang.jpg'></body></html>", "text/html"));
    server.serve(QStringLiteral("/hang.jpg"), LoopbackServer::silent());
    LoopbackServer https(LoopbackServer::Tls::SelfSigned);
    ASSERT_TRUE(https.listening());
    https.serve(QStringLiteral("/plain.html"), LoopbackServer::bytes(kGallery, "text/html"));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/plain.html").arg(closed.serverPort());
    closed.close();
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(server.port());
    Controls::setValue(f().chkAutoTarvek, 1);

    enum class Then { Nothing, CancelLogin, WrongLogin, KillPage };
    const struct {
        const char* name;
        QString typed;
        QString named;        // the address the box names
        const char* words;
        Then then;
        QStringList requests; // what the server was asked
        QList<QByteArray> logins;
    } rows[] = {
        {"connection refused", refused, refused, "the server refused the connection", Then::Nothing, {}, {}},
        {"no such host", QStringLiteral("http://nohost.invalid/plain.html"), QStringLiteral("http://nohost.invalid/plain.html"),
         "no server by that name was found", Then::Nothing, {}, {}},
        {"connection cut", QStringLiteral("http://") + hostPort + QStringLiteral("/cut.html"),
         QStringLiteral("http://") + hostPort + QStringLiteral("/cut.html"), "the server cut the connection off",
         Then::Nothing, {QStringLiteral("/cut.html")}, {""}},
        {"untrusted certificate", https.url(QStringLiteral("/plain.html")).toString(),
         https.url(QStringLiteral("/plain.html")).toString(), "the web site's security certificate is not trusted",
         Then::Nothing, {}, {}},
        {"a file to download", QStringLiteral("http://") + hostPort + QStringLiteral("/file.bin"),
         QStringLiteral("http://") + hostPort + QStringLiteral("/file.bin"),
         "the address is a file to download, not a web page", Then::Nothing, {QStringLiteral("/file.bin")}, {""}},
        {"an error status with no body", QStringLiteral("http://") + hostPort + QStringLiteral("/empty404.html"),
         QStringLiteral("http://") + hostPort + QStringLiteral("/empty404.html"), "the server answered with error 404",
         Then::Nothing, {QStringLiteral("/empty404.html")}, {""}},
        {"login asked, Cancel", QStringLiteral("http://") + hostPort + QStringLiteral("/auth/p.html"),
         QStringLiteral("http://") + hostPort + QStringLiteral("/auth/p.html"),
         "the web page needs a user name and password", Then::CancelLogin, {QStringLiteral("/auth/p.html")}, {""}},
        {"login asked, a wrong one typed in the box", QStringLiteral("http://") + hostPort + QStringLiteral("/auth/p.html"),
         QStringLiteral("http://") + hostPort + QStringLiteral("/auth/p.html"),
         "the web page needs a user name and password", Then::WrongLogin,
         {QStringLiteral("/auth/p.html"), QStringLiteral("/auth/p.html")}, {"", "u:wrong"}},
        {"a wrong login in the address, Cancel",
         QStringLiteral("http://bob:SECRET@") + hostPort + QStringLiteral("/auth/p.html"),
         QStringLiteral("http://") + hostPort + QStringLiteral("/auth/p.html"),
         "the web page needs a user name and password", Then::CancelLogin,
         {QStringLiteral("/auth/p.html"), QStringLiteral("/auth/p.html")}, {"", "bob:SECRET"}},
        {"the page's process ends", QStringLiteral("http://") + hostPort + QStringLiteral("/hangs.html"),
         QStringLiteral("http://") + hostPort + QStringLiteral("/hangs.html"), "the browser's page process ended",
         Then::KillPage, {QStringLiteral("/hangs.html"), QStringLiteral("/hang.jpg")}, {"", ""}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.clear();
        const qsizetype before = server.requests().size();
        if (row.then == Then::CancelLogin)
            dialogs.queueLogin(std::nullopt);
        if (row.then == Then::WrongLogin)
            dialogs.queueLogin(Login{QStringLiteral("u"), QStringLiteral("wrong")});
        QElapsedTimer searching;
        searching.start();
        search(row.typed);
        if (row.then == Then::KillPage) {
            // The page is in and its picture asked for, its load still running: its process dies.
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains(QStringLiteral("/hang.jpg")); }, kBoundMs));
            ASSERT_TRUE(Controls::isShown(f().imgStop));
            ::kill(dynamic_cast<WebBrowserView*>(f().web)->engine()->page()->renderProcessPid(), SIGKILL);
        }
        ASSERT_TRUE(waitIdle()) << "the search never ended";
        EXPECT_LT(searching.elapsed(), kBoundMs);
        EXPECT_TRUE(idle());
        EXPECT_EQ(titles(), QStringList{QStringLiteral("Web Search Error")});
        EXPECT_EQ(dialogs.messageTexts().value(0), failed(row.named, row.words));
        EXPECT_EQ(dialogs.loginPrompts().size(), row.then == Then::CancelLogin || row.then == Then::WrongLogin ? 1 : 0);
        // What the search asked for, with the login of each request (a page shown before may
        // have had its icon asked for meanwhile).
        QStringList requests;
        QList<QByteArray> logins;
        for (qsizetype i = before; i < server.requests().size(); ++i)
            if (server.requests()[i] != QLatin1String("/favicon.ico")) {
                requests << server.requests()[i];
                logins << server.logins()[i];
            }
        EXPECT_EQ(requests, row.requests);
        EXPECT_EQ(logins, row.logins);
        EXPECT_EQ(https.requests(), QStringList());
        EXPECT_TRUE(found().isEmpty());
        EXPECT_FALSE(frmDownload::exists() && !frmDownload::instance().isHidden()) << "a run started";
        EXPECT_FALSE(QFile::exists(SiteLog::path())) << "a site-log entry";
        EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize"));
    }
}

// The login box's login opens the page: one request without a login, one with it, the page's
// files listed; the login is kept in no file of the program's and shown in no box.
TEST_F(LoadFailures, ALoginTypedIntoTheBoxOpensThePageWithOneRequest)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/auth/p.html"), withLogin(LoopbackServer::bytes(kGallery, "text/html"), "u:Pw-31415"));
    dialogs.queueLogin(Login{QStringLiteral("u"), QStringLiteral("Pw-31415")});
    const QString page = server.url(QStringLiteral("/auth/p.html")).toString();
    f().txtUrl->setText(page);
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, kBoundMs));
    EXPECT_EQ(found(), QStringList({server.url(QStringLiteral("/auth/big/one.jpg")).toString(),
                                    server.url(QStringLiteral("/auth/big/two.jpg")).toString()}));
    EXPECT_EQ(dialogs.loginPrompts(),
              QStringList{QStringLiteral("The web page ") + page + QStringLiteral(" needs a user name and password.")});
    EXPECT_EQ(server.requests().count(QStringLiteral("/auth/p.html")), 2);
    EXPECT_EQ(server.logins().mid(0, 2), QList<QByteArray>({"", "u:Pw-31415"}));
    for (const QString& text : dialogs.messageTexts())
        EXPECT_FALSE(text.contains(QLatin1String("Pw-31415"))) << text.toStdString();
    for (const char* folder : {"TARVEK_CONFIG_DIR", "TARVEK_DATA_DIR"}) {
        QDirIterator files(qEnvironmentVariable(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            EXPECT_FALSE(file.readAll().contains("Pw-31415")) << file.fileName().toStdString();
        }
    }
}

// A picture of the page that asks for a login gets the box too; its Cancel leaves the page, which
// loaded, to end its search as any page does.
TEST_F(LoadFailures, APictureAskingForALoginLeavesThePageItsSearch)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/open.html"),
                 LoopbackServer::bytes("<html><body><a href='big.jpg'><img src='/auth/t.png'></a></body></html>", "text/html"));
    server.serve(QStringLiteral("/auth/t.png"), withLogin(LoopbackServer::bytes(png(Qt::green), "image/png"), "u:right"));
    dialogs.queueLogin(std::nullopt);
    f().txtUrl->setText(server.url(QStringLiteral("/open.html")).toString());
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, kBoundMs));
    EXPECT_EQ(found(), QStringList{server.url(QStringLiteral("/big.jpg")).toString()});
    EXPECT_EQ(dialogs.loginPrompts().size(), 1);
    EXPECT_EQ(server.requests().count(QStringLiteral("/auth/t.png")), 1);
    EXPECT_FALSE(titles().contains(QStringLiteral("Web Search Error")));
}
