// Searches whose page the real browser engine cannot show, against loopback servers that refuse,
// do not exist, cut the connection, hold a certificate nobody trusts, ask for a login, answer
// with a file to download: each search ends soon after the engine's
// verdict, with one box that says what happened and names the address without its login, and
// leaves the window idle, with nothing run and nothing logged. A login asked for by the page itself
// goes to the user in the login box and is sent once, and its files are saved with it, each
// protected area of a site with its own; a login refused is dropped; a part of the page that asks
// gets no box and no login.
#include "tests/main/scan/ScanFixture.h"

#include "main/scan/SiteLog.h"
#include "platform/GivenLogins.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/AskingParts.h"
#include "tests/support/ConsoleLines.h"
#include "tests/support/LoopbackServer.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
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

LoopbackServer::Response withLogin(LoopbackServer::Response r, const QByteArray& login,
                                   const QByteArray& challenge = kChallenge)
{
    r.authenticate = challenge;
    r.login = login;
    return r;
}

// The real browser view; an address a test names goes to the engine as another, past every
// reading of a typed address.
class HandedStraight : public WebBrowserView {
public:
    using WebBrowserView::WebBrowserView;
    static inline QMap<QString, QString> instead;
    void navigate(const QString& url) override { WebBrowserView::navigate(instead.value(url, url)); }
};

// The login box itself, every other box scripted by `rest`; `shown` runs from the event loop once
// the login box is up, with the box.
class RealLoginBox : public Dialogs {
public:
    explicit RealLoginBox(ScriptedDialogs& rest) : m_rest(rest) { Dialogs::setInstance(this); }
    ~RealLoginBox() override { Dialogs::setInstance(&m_rest); }
    std::function<void(QDialog*)> shown;
    int shownBoxes = 0;

    std::optional<Login> login(const QString& prompt, const QString& title, QWidget* parent,
                               QObject* closer) override
    {
        ++shownBoxes;
        QTimer::singleShot(0, [this] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()); box && shown)
                shown(box);
        });
        return QtDialogs().login(prompt, title, parent, closer);
    }
    MessageAnswer message(const MessageRequest& r) override { return m_rest.message(r); }
    void notify(const MessageRequest& r, std::function<void()> closed) override { m_rest.notify(r, std::move(closed)); }
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& def,
                                 QWidget* parent) override
    {
        return m_rest.input(prompt, title, def, parent);
    }
    QString pickFolder(const QString& title, const QString& start, QWidget* parent) override
    {
        return m_rest.pickFolder(title, start, parent);
    }
    QString pickFile(const QString& title, const QString& start, const QString& filter, QWidget* parent,
                     bool anyName = false) override
    {
        return m_rest.pickFile(title, start, filter, parent, anyName);
    }
    void beep() override { m_rest.beep(); }

private:
    ScriptedDialogs& m_rest;
};

class LoadFailures : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        HandedStraight::instead.clear();
        GivenLogins::instance().clear();
        BrowserView::setFactory([](QWidget* parent) { return new HandedStraight(parent); });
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

    // The requests `server` got from its `from`th on, and the login each carried; the icon of a
    // page shown, which the engine may ask for meanwhile, left out.
    struct Asked {
        QStringList paths;
        QList<QByteArray> logins;
    };
    static Asked askedSince(const LoopbackServer& server, qsizetype from)
    {
        Asked asked;
        for (qsizetype i = from; i < server.requests().size(); ++i)
            if (server.requests()[i] != QLatin1String("/favicon.ico")) {
                asked.paths << server.requests()[i];
                asked.logins << server.logins()[i];
            }
        return asked;
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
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
    // An address whose host the engine cannot read reaches it all the same: the engine drops it
    // without a word.
    const QString dropped = QStringLiteral("http://1.2.3.4.5/p.html");
    HandedStraight::instead.insert(QStringLiteral("http://") + hostPort + QStringLiteral("/dropped.html"), dropped);
    Controls::setValue(f().chkAutoTarvek, 1);
    const ConsoleLines console;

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
        {"an address the engine drops", QStringLiteral("http://") + hostPort + QStringLiteral("/dropped.html"), dropped,
         "the browser did not start to load it", Then::Nothing, {}, {}},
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
        // What the search asked for, with the login of each request.
        const Asked asked = askedSince(server, before);
        EXPECT_EQ(asked.paths, row.requests);
        EXPECT_EQ(asked.logins, row.logins);
        EXPECT_EQ(https.requests(), QStringList());
        EXPECT_TRUE(found().isEmpty());
        EXPECT_FALSE(frmDownload::exists() && !frmDownload::instance().isHidden()) << "a run started";
        EXPECT_FALSE(QFile::exists(SiteLog::path())) << "a site-log entry";
        EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize"));
    }
    // The engine's own error pages log nothing of theirs.
    for (const QString& line : ConsoleLines::lines())
        EXPECT_FALSE(line.contains(QLatin1String("chrome"))) << line.toStdString();
}

// The login box's login opens the page: one request without a login, one with it, the page's
// files listed; Tarvek! saves them, byte for byte, sending that login to a file of the page's
// origin that asks for it (over http never unasked) and to no other server, also where a file of
// the origin is redirected to another port or to another host name. The login is kept in no file of the program's and shown in no box.
TEST_F(LoadFailures, ALoginTypedIntoTheBoxOpensThePageWithOneRequestAndSavesItsFiles)
{
    const QByteArray password = "Pw-31415";
    LoopbackServer server, other;
    const QByteArray one = png(Qt::red), two = png(Qt::green), three = png(Qt::blue), four = png(Qt::yellow);
    const QString elsewhere = other.url(QStringLiteral("/")).toString();
    server.serve(QStringLiteral("/auth/p.html"),
                 withLogin(LoopbackServer::bytes("<html><body><a href='big/one.jpg'><img src='t1.png'></a>"
                                                 "<a href='big/two.jpg'><img src='t2.png'></a>"
                                                 "<a href='big/three.jpg'><img src='t3.png'></a>"
                                                 "<a href='" + elsewhere.toUtf8() + "four.jpg'><img src='t4.png'></a>"
                                                 "</body></html>",
                                                 "text/html"),
                           "u:" + password));
    server.serve(QStringLiteral("/auth/big/one.jpg"), withLogin(LoopbackServer::bytes(one, "image/png"), "u:" + password));
    server.serve(QStringLiteral("/auth/big/two.jpg"), LoopbackServer::redirect(elsewhere.toUtf8() + "two.jpg"));
    server.serve(QStringLiteral("/auth/big/three.jpg"),
                 LoopbackServer::redirect(QStringLiteral("http://localhost:%1/open/three.jpg").arg(server.port()).toUtf8()));
    server.serve(QStringLiteral("/open/three.jpg"), LoopbackServer::bytes(three, "image/png"));
    other.serve(QStringLiteral("/two.jpg"), LoopbackServer::bytes(two, "image/png"));
    other.serve(QStringLiteral("/four.jpg"), LoopbackServer::bytes(four, "image/png"));
    Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2")); // no first-use start picture
    Settings::set(QStringLiteral("Loop"), QStringLiteral("0"));
    const QString folder = f().txtToFolder->text();

    dialogs.queueLogin(Login{QStringLiteral("u"), QString::fromLatin1(password)});
    const QString page = server.url(QStringLiteral("/auth/p.html")).toString();
    f().txtUrl->setText(page);
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, kBoundMs));
    EXPECT_EQ(found(), QStringList({server.url(QStringLiteral("/auth/big/one.jpg")).toString(),
                                    server.url(QStringLiteral("/auth/big/two.jpg")).toString(),
                                    server.url(QStringLiteral("/auth/big/three.jpg")).toString(),
                                    other.url(QStringLiteral("/four.jpg")).toString()}));
    EXPECT_EQ(dialogs.loginPrompts(),
              QStringList{QStringLiteral("The web page ") + page + QStringLiteral(" needs a user name and password.")});
    EXPECT_EQ(server.requests().count(QStringLiteral("/auth/p.html")), 2);
    EXPECT_EQ(server.logins().mid(0, 2), QList<QByteArray>({"", "u:" + password}));

    const qsizetype asked = server.requests().size();
    f().imgLoad_Click();
    ASSERT_TRUE(QTest::qWaitFor([] {
        return frmDownload::exists()
            && frmDownload::instance().windowTitle() == frmDownload::caption(QStringLiteral("Finished Saving!"));
    }, kBoundMs)) << "the run never finished";
    QList<QByteArray> saved;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        saved << fileBytes(folder + QLatin1Char('/') + name);
    std::sort(saved.begin(), saved.end());
    QList<QByteArray> expected = {one, two, three, four};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(titles(), QStringList()) << "a file failed";
    // The run's requests to the page's server, and the logins they carried.
    const Asked run = askedSince(server, asked);
    EXPECT_EQ(run.paths, QStringList({QStringLiteral("/auth/big/one.jpg"), QStringLiteral("/auth/big/one.jpg"),
                                      QStringLiteral("/auth/big/two.jpg"), QStringLiteral("/auth/big/three.jpg"),
                                      QStringLiteral("/open/three.jpg")}));
    EXPECT_EQ(run.logins, QList<QByteArray>({"", "u:" + password, "", "", ""}));
    EXPECT_EQ(other.requests(), QStringList({QStringLiteral("/two.jpg"), QStringLiteral("/four.jpg")}));
    EXPECT_EQ(other.logins(), QList<QByteArray>({"", ""}));

    for (const QString& text : dialogs.messageTexts())
        EXPECT_FALSE(text.contains(QLatin1String(password))) << text.toStdString();
    for (const char* place : {"TARVEK_CONFIG_DIR", "TARVEK_DATA_DIR"}) {
        QDirIterator files(qEnvironmentVariable(place), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            EXPECT_FALSE(file.readAll().contains(password)) << file.fileName().toStdString();
        }
    }
    frmDownload::instance().cmdExit_Click();
}

// Three protected areas of one site, /r1/ (realm "r1", user u1), /r2/ (realm "r2", user u2) and
// /u8/ (realm "Zoë" in UTF-8, as a server set up in UTF-8 writes it), each given its login once
// through the login box: every file of each area is saved byte for byte in whatever order the
// areas are searched, by Auto Tarvek, by Tarvek! in the download window and by a queue run of all
// pages. A picture of an area outside its page's folder is asked for without a login and gets the
// area's when its server names the realm. r2's page also links two files that a redirect sends on
// to r1's area, one from an address of r2's and one from an open address: each address gets its
// own area's login once it asks, and an open one none. No request of one area carries another's
// login, and the box comes once for each area.
TEST_F(LoadFailures, EachProtectedAreaOfASiteGetsItsOwnLoginInEveryRun)
{
    LoopbackServer server;
    struct Area {
        QString dir;
        QByteArray realm;                  // as its server writes it
        Login login;
        QMap<QString, QByteArray> files;   // by the path of the link to it
        QString page() const { return QLatin1Char('/') + dir + QStringLiteral("/g.html"); }
        bool holds(const QString& path) const
        {
            return path.startsWith(QLatin1Char('/') + dir + QLatin1Char('/'))
                || path.startsWith(QStringLiteral("/pics-") + dir + QLatin1Char('/'));
        }
        QByteArray loginText() const { return (login.user + QLatin1Char(':') + login.password).toUtf8(); }
        QByteArray challenge() const { return "Basic realm=\"" + realm + "\""; }
    };
    const QList<Area> areas = {
        {QStringLiteral("r1"), "r1", {QStringLiteral("u1"), QStringLiteral("Pw-one")}, {}},
        {QStringLiteral("r2"), "r2", {QStringLiteral("u2"), QStringLiteral("Pw-two")}, {}},
        {QStringLiteral("u8"), "Zo\xc3\xab", {QStringLiteral("u8"), QStringLiteral("Pw-8")}, {}},
    };
    // Links of r2's page that a redirect sends on to r1's area, and whether r2 guards the link.
    const struct {
        QString link;
        QString to;
        bool guarded;
    } redirects[] = {
        {QStringLiteral("/r2/big/to.jpg"), QStringLiteral("/pics-r1/z.jpg"), true},
        {QStringLiteral("/open/to.jpg"), QStringLiteral("/pics-r1/y.jpg"), false},
    };
    QList<Area> served;
    int shade = 0;
    for (Area area : areas) {
        const QByteArray login = area.loginText(), challenge = area.challenge();
        // The page links two pictures in its folder and one in a folder of the area's elsewhere.
        QStringList big = {QLatin1Char('/') + area.dir + QStringLiteral("/big/a.jpg"),
                           QLatin1Char('/') + area.dir + QStringLiteral("/big/b.jpg"),
                           QStringLiteral("/pics-") + area.dir + QStringLiteral("/c.jpg")};
        if (area.dir == QLatin1String("r2"))
            for (const auto& redirect : redirects)
                big << redirect.link;
        QByteArray page = "<html><body>";
        for (int i = 0; i < big.size(); ++i) {
            const QString thumb = QLatin1Char('/') + area.dir + QStringLiteral("/t/%1.png").arg(i);
            page += "<a href='" + big[i].toUtf8() + "'><img src='" + thumb.toUtf8() + "'></a>";
            server.serve(thumb, withLogin(LoopbackServer::bytes(png(Qt::gray), "image/png"), login, challenge));
            area.files.insert(big[i], png(QColor::fromHsv(shade++ * 30, 200, 200)));
            const LoopbackServer::Response file = LoopbackServer::bytes(area.files[big[i]], "image/png");
            const auto redirect = std::find_if(std::begin(redirects), std::end(redirects),
                                               [&](const auto& r) { return r.link == big[i]; });
            if (redirect == std::end(redirects)) {
                server.serve(big[i], withLogin(file, login, challenge));
                continue;
            }
            const LoopbackServer::Response moved = LoopbackServer::redirect(redirect->to.toUtf8());
            server.serve(big[i], redirect->guarded ? withLogin(moved, login, challenge) : moved);
            server.serve(redirect->to, withLogin(file, areas[0].loginText(), areas[0].challenge()));
        }
        server.serve(area.page(), withLogin(LoopbackServer::bytes(page + "</body></html>", "text/html"), login, challenge));
        served << area;
    }
    Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2")); // no first-use start picture
    Settings::set(QStringLiteral("Loop"), QStringLiteral("0"));
    RealLoginBox boxes(dialogs);
    QList<Login> toType;
    boxes.shown = [&](QDialog* box) {
        const Login login = toType.isEmpty() ? Login{} : toType.takeFirst();
        box->findChild<QLineEdit*>(QStringLiteral("user"))->setText(login.user);
        box->findChild<QLineEdit*>(QStringLiteral("password"))->setText(login.password);
        box->accept();
    };
    const auto savedIn = [](const QString& folder) {
        QList<QByteArray> bytes;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            bytes << fileBytes(folder + QLatin1Char('/') + name);
        std::sort(bytes.begin(), bytes.end());
        return bytes;
    };
    const auto filesOf = [](const QList<const Area*>& some) {
        QList<QByteArray> bytes;
        for (const Area* area : some)
            bytes += area->files.values();
        std::sort(bytes.begin(), bytes.end());
        return bytes;
    };
    const auto searched = [&](const Area& area) {
        search(server.url(area.page()).toString());
        return QTest::qWaitFor([this] {
            return Controls::isShown(f().imgNew) || frmDownload::exists() || !titles().isEmpty();
        }, kBoundMs) && titles().isEmpty();
    };
    // The run in the download window ends; its files are those of `some`, and Return.
    const auto runSaves = [&](const QString& folder, const QList<const Area*>& some) {
        ASSERT_TRUE(QTest::qWaitFor([] {
            return frmDownload::exists()
                && frmDownload::instance().windowTitle() == frmDownload::caption(QStringLiteral("Finished Saving!"));
        }, kBoundMs)) << "the run never finished: " << frmDownload::exists() << " "
                      << (frmDownload::exists() ? frmDownload::instance().windowTitle().toStdString() : std::string());
        EXPECT_EQ(savedIn(folder), filesOf(some));
        EXPECT_EQ(titles(), QStringList()) << "a file failed";
        frmDownload::instance().cmdExit_Click();
        clock->advance(2000);
        ASSERT_TRUE(waitIdle()) << "the main window never came back";
        dialogs.clear();
    };
    const Area& r1 = served[0];
    const Area& r2 = served[1];
    const Area& u8 = served[2];

    // Auto Tarvek: each area given its login, then each again in another order, with no box. r1's
    // comes first: r2's files that are sent on to r1's area need it.
    Controls::setValue(f().chkAutoTarvek, 1);
    int run = 0;
    for (const Area* area : {&r1, &r2, &u8, &u8, &r2, &r1}) {
        SCOPED_TRACE(("Auto Tarvek, " + area->dir + QStringLiteral(", run %1").arg(++run)).toStdString());
        if (run <= 3)
            toType << area->login;
        const QString folder = TestEnv::makeDir(QStringLiteral("auto%1").arg(run));
        f().txtToFolder->setText(folder);
        ASSERT_TRUE(searched(*area)) << "the search or its run failed: " << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        ASSERT_NO_FATAL_FAILURE(runSaves(folder, {area}));
    }
    EXPECT_EQ(boxes.shownBoxes, 3);

    // Tarvek! in the download window.
    Controls::setValue(f().chkAutoTarvek, 0);
    for (const Area* area : {&r1, &r2, &u8}) {
        SCOPED_TRACE(("Tarvek!, " + area->dir).toStdString());
        const QString folder = TestEnv::makeDir(QStringLiteral("tarvek-") + area->dir);
        f().txtToFolder->setText(folder);
        ASSERT_TRUE(searched(*area)) << "the search or its run failed: " << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(Controls::isShown(f().imgNew));
        f().imgLoad_Click();
        ASSERT_NO_FATAL_FAILURE(runSaves(folder, {area}));
    }

    // A queue of every page, in one run.
    {
        SCOPED_TRACE("a queue run");
        const QString folder = TestEnv::makeDir(QStringLiteral("queue"));
        f().txtToFolder->setText(folder);
        for (const Area* area : {&u8, &r2, &r1}) {
            ASSERT_TRUE(searched(*area)) << "the search or its run failed: " << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(Controls::isShown(f().cmdQ));
            f().cmdQ_Click();
        }
        ASSERT_EQ(f().lstQ->count(), 3);
        f().imgLoadQ_Click();
        ASSERT_NO_FATAL_FAILURE(runSaves(folder, {&r1, &r2, &u8}));
    }
    EXPECT_EQ(boxes.shownBoxes, 3);

    // What each request carried: its own area's login or none, an open address none; a download
    // over http carries one only once its server asked for it, the request before it going without.
    const QStringList paths = server.requests();
    const QList<QByteArray> logins = server.logins();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        for (const Area& area : served) {
            if (area.holds(paths[i])) {
                EXPECT_TRUE(logins[i].isEmpty() || logins[i] == area.loginText())
                    << paths[i].toStdString() << " was sent " << logins[i].toStdString();
            }
        }
        if (paths[i].startsWith(QLatin1String("/open/"))) {
            EXPECT_EQ(logins[i], QByteArray()) << paths[i].toStdString() << " asked for no login";
        }
        const bool download = paths[i].contains(QLatin1String("/big/")) || paths[i].startsWith(QLatin1String("/pics-"))
            || paths[i].startsWith(QLatin1String("/open/"));
        if (download && !logins[i].isEmpty()) {
            EXPECT_TRUE(i > 0 && paths[i - 1] == paths[i] && logins[i - 1].isEmpty())
                << paths[i].toStdString() << " was sent a login unasked over http";
        }
    }
}

// A login the site refuses is dropped before any download: the area it was typed for keeps none,
// so no file is sent it, while the login of another area of the same site stays and goes with that
// area's files.
TEST_F(LoadFailures, ARefusedLoginIsDroppedForItsAreaAloneBeforeTheDownloads)
{
    LoopbackServer server;
    const QByteArray mine = png(Qt::red), open = png(Qt::blue);
    server.serve(QStringLiteral("/r1/g.html"),
                 withLogin(LoopbackServer::bytes(kGallery, "text/html"), "u1:right", "Basic realm=\"r1\""));
    server.serve(QStringLiteral("/r1/big/a.jpg"), withLogin(LoopbackServer::bytes(mine, "image/png"), "u1:right", "Basic realm=\"r1\""));
    server.serve(QStringLiteral("/r2/g.html"),
                 withLogin(LoopbackServer::bytes(kGallery, "text/html"), "u2:right", "Basic realm=\"r2\""));
    server.serve(QStringLiteral("/r2/big/open.jpg"), LoopbackServer::bytes(open, "image/png"));
    server.serve(QStringLiteral("/open.html"),
                 LoopbackServer::bytes("<html><body><a href='/r1/big/a.jpg'><img src='/t1.png'></a>"
                                       "<a href='/r2/big/open.jpg'><img src='/t2.png'></a></body></html>",
                                       "text/html"));
    Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2")); // no first-use start picture
    Settings::set(QStringLiteral("Loop"), QStringLiteral("0"));

    dialogs.queueLogin(Login{QStringLiteral("u1"), QStringLiteral("right")});
    search(server.url(QStringLiteral("/r1/g.html")).toString());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, kBoundMs));
    f().imgNew_Click();
    dialogs.queueLogin(Login{QStringLiteral("u2"), QStringLiteral("wrong")});
    search(server.url(QStringLiteral("/r2/g.html")).toString());
    ASSERT_TRUE(waitIdle()) << "the search never ended";
    ASSERT_EQ(titles(), QStringList{QStringLiteral("Web Search Error")});
    EXPECT_FALSE(GivenLogins::instance().forAddress(server.url(QStringLiteral("/r2/big/open.jpg"))))
        << "the login the site refused is still kept: a refused login is dropped at once";
    dialogs.clear();

    const qsizetype before = server.requests().size();
    search(server.url(QStringLiteral("/open.html")).toString());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, kBoundMs));
    f().imgLoad_Click();
    ASSERT_TRUE(QTest::qWaitFor([] {
        return frmDownload::exists()
            && frmDownload::instance().windowTitle() == frmDownload::caption(QStringLiteral("Finished Saving!"));
    }, kBoundMs)) << "the run never finished";
    EXPECT_EQ(titles(), QStringList()) << "a file failed: the refusal of one area's login took another's";
    const QString folder = f().txtToFolder->text();
    QList<QByteArray> saved;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        saved << fileBytes(folder + QLatin1Char('/') + name);
    std::sort(saved.begin(), saved.end());
    QList<QByteArray> expected = {mine, open};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(saved, expected);
    const Asked run = askedSince(server, before);
    for (qsizetype i = 0; i < run.paths.size(); ++i)
        EXPECT_NE(run.logins[i], QByteArray("u2:wrong"))
            << run.paths[i].toStdString() << " was sent the login the site refused: a refused login is dropped before the downloads";
    frmDownload::instance().cmdExit_Click();
}

// Only the page itself asks for a login. A picture, a frame or a script that asks, of another site
// or of the page's own in a realm of its own, gets no box and no login: it fails as a part that
// cannot be fetched, and the page is searched as it is, with and without a login of its own. A
// picture of the page's own site in the realm the box answered is sent the login given, unasked.
// The page's own console lines are logged.
TEST_F(LoadFailures, OnlyThePageItselfAsksForALogin)
{
    for (const bool behindLogin : {false, true}) {
        SCOPED_TRACE(behindLogin ? "a page behind the login box" : "an open page");
        dialogs.clear();
        const ConsoleLines console;
        const AskingParts parts(behindLogin);
        // A box for a part of the page would collect this login for it.
        dialogs.queueLogin(Login{QStringLiteral("u"), QStringLiteral("right")});
        f().txtUrl->setText(parts.page());
        f().Image1_Click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, kBoundMs));
        EXPECT_EQ(found(), QStringList{parts.server.url(QStringLiteral("/big.jpg")).toString()});
        EXPECT_EQ(dialogs.loginPrompts().size(), behindLogin ? 1 : 0);
        EXPECT_FALSE(titles().contains(QStringLiteral("Web Search Error"))) << dialogs.messageTexts().join(QLatin1Char('\n')).toStdString();
        parts.expectLoginsOnlyWhereGiven(behindLogin);
        EXPECT_TRUE(ConsoleLines::lines().join(QLatin1Char('\n')).contains(QLatin1String("the page says hello")))
            << ConsoleLines::lines().join(QLatin1Char('\n')).toStdString();
        dialogs.logins.clear();
        f().imgNew_Click();
    }
}

// The login box of a search whose server keeps it waiting closes with the search: the time-out
// question's No stops the search and the box with it, and nothing it could have taken is sent.
TEST_F(LoadFailures, ALoginBoxClosesWithItsStoppedSearch)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/auth/p.html"), withLogin(LoopbackServer::bytes(kGallery, "text/html"), "u:right"));
    dialogs.queueAnswer(Mb::No);
    bool stillUp = false;
    {
        RealLoginBox boxes(dialogs);
        boxes.shown = [&](QDialog* box) {
            // Four minutes without the page: the time-out question, answered No.
            clock->advance(4 * 60000);
            stillUp = box->isVisible();
            if (stillUp) {
                box->findChild<QLineEdit*>(QStringLiteral("user"))->setText(QStringLiteral("u"));
                box->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("right"));
                box->accept();
            }
        };
        f().txtUrl->setText(server.url(QStringLiteral("/auth/p.html")).toString());
        f().Image1_Click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shownBoxes > 0 && Controls::isShown(f().Image1); }, kBoundMs));
        EXPECT_EQ(boxes.shownBoxes, 1);
    }
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Web Search Time Out Error")});
    EXPECT_FALSE(stillUp) << "the login box stayed up after the search stopped";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(found().isEmpty());
    EXPECT_FALSE(server.logins().contains("u:right"));
}

// A page the user moves to from the result on show, which the browser cannot show, ends no search:
// no box, and the result stays whole (its files, caption and Tarvek!).
TEST_F(LoadFailures, APageThatFailsInThePaneLeavesTheResultOnShowWhole)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/gone.html").arg(closed.serverPort());
    closed.close();
    LoopbackServer server;
    server.serve(QStringLiteral("/p.html"),
                 LoopbackServer::bytes("<html><body><a id='gone' href='" + refused.toUtf8()
                                           + "'>gone</a><a href='big.jpg'><img src='t.jpg'></a></body></html>",
                                       "text/html"));
    // The browser pane on screen, as the user sees it.
    for (int i = 0; i < 3 && f().indPosition != 0; ++i)
        f().Image2_Click();
    ASSERT_EQ(f().indPosition, 0);
    search(server.url(QStringLiteral("/p.html")).toString());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, kBoundMs));
    const QStringList result = found();
    ASSERT_EQ(result, QStringList{server.url(QStringLiteral("/big.jpg")).toString()});
    const QString caption = f().windowTitle();
    dialogs.clear();

    auto* view = dynamic_cast<WebBrowserView*>(f().web);
    QSignalSpy failed(f().web, &BrowserView::navigateError);
    QWidget* input = view->engine()->focusProxy();
    ASSERT_NE(input, nullptr);
    bool focused = false;
    view->engine()->page()->runJavaScript(QStringLiteral("document.getElementById('gone').focus();"),
                                          [&focused](const QVariant&) { focused = true; });
    ASSERT_TRUE(QTest::qWaitFor([&focused] { return focused; }, kBoundMs));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, kBoundMs)) << "the move never ended";
    EXPECT_EQ(failed.last().at(0).toString(), refused);
    EXPECT_EQ(failed.last().at(2).value<LoadEnd>(), LoadEnd::Refused);
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(found(), result);
    EXPECT_EQ(f().windowTitle(), caption);
    EXPECT_TRUE(Controls::isShown(f().imgNew));
    EXPECT_TRUE(f().cmdLoad->isEnabled());
}

// The login that goes unasked with a download over https: that of the area whose answered page lies
// in the file's folder or above it, the deepest where several do, of the file's own origin alone; a
// refused area's goes, its neighbour's stays.
TEST(GivenLoginsRules, TheLoginSentUnaskedIsThatOfTheDeepestAnsweredFolderOfTheOrigin)
{
    GivenLogins logins;
    const Login one{QStringLiteral("u1"), QStringLiteral("p1")}, two{QStringLiteral("u2"), QStringLiteral("p2")},
        three{QStringLiteral("u3"), QStringLiteral("p3")};
    logins.keep(QUrl(QStringLiteral("https://h.test/a/p.html")), QStringLiteral("r1"), one);
    logins.keep(QUrl(QStringLiteral("https://h.test/a/b/q.html")), QStringLiteral("r2"), two);
    logins.keep(QUrl(QStringLiteral("http://h.test/x.html")), QStringLiteral("r3"), three);
    const struct {
        const char* address;
        std::optional<Login> sent;
    } rows[] = {
        {"https://h.test/a/z.jpg", one},
        {"https://H.TEST:443/a/z.jpg", one},
        {"https://h.test/a/b/c/z.jpg", two},
        {"https://h.test/a/bz/z.jpg", one},
        {"https://h.test/z.jpg", std::nullopt},
        {"https://h.test:8443/a/z.jpg", std::nullopt},
        {"https://other.test/a/z.jpg", std::nullopt},
        {"http://h.test/a/z.jpg", three},
        {"ftp://h.test/a/z.jpg", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(logins.forAddress(QUrl(QString::fromLatin1(row.address))), row.sent) << row.address;
    logins.drop(QUrl(QStringLiteral("https://h.test/a/other.html")), QStringLiteral("r1"));
    EXPECT_EQ(logins.forAddress(QUrl(QStringLiteral("https://h.test/a/z.jpg"))), std::nullopt);
    EXPECT_EQ(logins.forAddress(QUrl(QStringLiteral("https://h.test/a/b/z.jpg"))), two);
}

