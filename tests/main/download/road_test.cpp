// The whole road with the real pieces: a gallery page on the loopback is searched in the
// real browser engine, scanned, handed off, and the run saves the full-size pictures (one
// through its thumbnail) and the movie under numbered names with the real transfer.
#include "tests/main/MainFixture.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/LoopbackServer.h"

#include "main/download/frmDownload.h"
#include "platform/GivenLogins.h"
#include "platform/TextFiles.h"

#include "platform/Controls.h"
#include "platform/FormTimer.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

class DownloadRoad : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        set(QStringLiteral("Tips"), QStringLiteral("1"));
        set(QStringLiteral("FirstSize"), QStringLiteral("2"));
        set(QStringLiteral("Loop"), QStringLiteral("0"));
    }
};

} // namespace

TEST_F(DownloadRoad, AGalleryIsSearchedScannedHandedOffAndSavedUnderNumberedNames)
{
    LoopbackServer server;
    const QByteArray page =
        "<html><body><table><tr>"
        "<td><a href='big/one.jpg'><img src='thumbs/one.jpg'></a></td>"
        "<td><a href='big/two.jpg'><img src='thumbs/two.jpg'></a></td>"
        "</tr></table><a href='clip.avi'>Clip</a></body></html>";
    server.serve("/gallery.html", LoopbackServer::bytes(page, "text/html"));
    server.serve("/big/one.jpg", LoopbackServer::bytes(png(Qt::red), "image/png"));
    server.serve("/thumbs/one.jpg", LoopbackServer::bytes(png(Qt::green), "image/png"));
    server.serve("/thumbs/two.jpg", LoopbackServer::bytes(png(Qt::blue), "image/png")); // big/two is a 404
    server.serve("/clip.avi", LoopbackServer::bytes(QByteArray(300, 'm'), "video/x-msvideo"));
    loadAndGrow();
    const QString folder = TestEnv::makeDir(QStringLiteral("road"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    f().txtToFolder->setText(folder);
    set(QStringLiteral("Destination"), folder);
    f().txtUrl->setText(server.url("/gallery.html").toString());
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000));
    ASSERT_EQ(f().lstFoundFiles->count(), 3);
    f().varKeepProcessing = false;
    dialogs.clear();

    f().cmdLoad_Click(); // the run happens inside

    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"1_clip.avi", "1_one.jpg", "1_two.jpg"}));
    QFile two(folder + "/1_two.jpg");
    ASSERT_TRUE(two.open(QIODevice::ReadOnly));
    EXPECT_EQ(two.readAll(), png(Qt::blue)); // the thumbnail behind the failed picture
    const auto movies = TextFiles::readLines(Paths::dataFile(QStringLiteral("mplayer.txt")));
    ASSERT_TRUE(movies);
    EXPECT_EQ(*movies, QStringList{folder + "/1_clip.avi"});
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_TRUE(frmDownload::exists());
    frmDownload::instance().cmdExit_Click();
}

TEST_F(DownloadRoad, ASecondSiteOfAQueueRunTakesTheNextNumber)
{
    LoopbackServer server;
    server.serve("/a.html", LoopbackServer::bytes(
        "<html><body><table><tr><td><a href='big/a.jpg'><img src='thumbs/a.jpg'></a></td>"
        "</tr></table></body></html>", "text/html"));
    server.serve("/b.html", LoopbackServer::bytes(
        "<html><body><table><tr><td><a href='big/b.jpg'><img src='thumbs/b.jpg'></a></td>"
        "</tr></table></body></html>", "text/html"));
    for (const char* p : {"/big/a.jpg", "/thumbs/a.jpg", "/big/b.jpg", "/thumbs/b.jpg"})
        server.serve(p, LoopbackServer::bytes(png(Qt::red), "image/png"));
    loadAndGrow();
    const QString folder = TestEnv::makeDir(QStringLiteral("road-queue"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    f().txtToFolder->setText(folder);
    set(QStringLiteral("Destination"), folder);
    f().indSaveLog = 0;
    for (const char* page : {"/a.html", "/b.html"}) {
        f().txtUrl->setText(server.url(page).toString());
        f().Image1_Click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000)) << page;
        ASSERT_EQ(f().lstFoundFiles->count(), 1) << page;
        f().cmdQ_Click();
    }
    ASSERT_EQ(f().lstQ->count(), 2);
    f().varKeepProcessing = false;
    dialogs.clear();

    f().imgLoadQ_Click(); // the run happens inside

    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"1_a.jpg", "2_b.jpg"}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_TRUE(frmDownload::exists());
    frmDownload::instance().cmdExit_Click();
}

// A queue run stopped a moment after a file was saved, its window closed, and the queue run
// again: every file is fetched once. Stopped during the saved file's own caption, during the
// caption before the next file, and during the next file's wait before its transfer.
TEST_F(DownloadRoad, AQueueRunStoppedJustAfterASaveNeverFetchesThatFileAgain)
{
    LoopbackServer server;
    const QList<QStringList> sites{{"q1_1.jpg"}, {"q2_1.jpg", "q2_2.jpg", "q2_3.jpg"}, {"q3_1.jpg"}};
    QStringList names;
    for (int s = 0; s < sites.size(); ++s) {
        QByteArray page = "<html><body><table><tr>";
        for (const QString& n : sites[s]) {
            page += "<td><a href='big/" + n.toLatin1() + "'><img src='thumbs/" + n.toLatin1() + "'></a></td>";
            server.serve("/big/" + n, LoopbackServer::bytes(png(Qt::red), "image/png"));
            server.serve("/thumbs/" + n, LoopbackServer::bytes(png(Qt::green), "image/png"));
            names << n;
        }
        server.serve(QStringLiteral("/q%1.html").arg(s + 1), LoopbackServer::bytes(page + "</tr></table></body></html>", "text/html"));
    }
    loadAndGrow();
    f().indSaveLog = 0;
    for (const int stopAfterMs : {200, 700, 1100}) {
        SCOPED_TRACE(stopAfterMs);
        const QString folder = TestEnv::makeDir(QStringLiteral("road-stop-%1").arg(stopAfterMs));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        f().txtToFolder->setText(folder);
        set(QStringLiteral("Destination"), folder);
        const int asked = int(server.requests().size());
        for (int s = 1; s <= sites.size(); ++s) {
            f().txtUrl->setText(server.url(QStringLiteral("/q%1.html").arg(s)).toString());
            f().Image1_Click();
            ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000)) << s;
            ASSERT_EQ(f().lstFoundFiles->count(), sites[s - 1].size()) << s;
            f().cmdQ_Click();
        }
        ASSERT_EQ(f().lstQ->count(), 3);
        f().varKeepProcessing = false;
        dialogs.clear();

        // The stop comes `stopAfterMs` after the second file of site 2 was saved.
        frmDownload& d = frmDownload::instance();
        bool stopped = false;
        const QString second = folder + "/2_q2_2.jpg";
        QObject::connect(&d, &QWidget::windowTitleChanged, &d, [&](const QString& t) {
            if (stopped || t != frmDownload::caption(QStringLiteral("File Saved!")) || !QFile::exists(second))
                return;
            stopped = true;
            FormTimer::singleShot(stopAfterMs, &d, [&d] { d.cmdCancel_Click(); });
        });
        f().imgLoadQ_Click(); // the run happens inside, until the stop
        ASSERT_TRUE(stopped);
        ASSERT_TRUE(frmDownload::exists());
        QObject::disconnect(&d, &QWidget::windowTitleChanged, &d, nullptr);
        d.cmdExit_Click();
        clock->advance(2000);
        ASSERT_GT(f().lstQ->count(), 0); // the stop left part of the queue

        f().imgLoadQ_Click(); // the rest
        ASSERT_TRUE(frmDownload::exists());
        frmDownload::instance().cmdExit_Click();
        clock->advance(2000);

        EXPECT_EQ(f().lstQ->count(), 0);
        EXPECT_TRUE(dialogs.messages().isEmpty());
        const QStringList saved = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        EXPECT_EQ(saved.size(), names.size()) << saved.join(' ').toStdString();
        EXPECT_TRUE(saved.contains("2_q2_2.jpg"));
        const QStringList requests = server.requests().mid(asked);
        for (const QString& n : names) {
            EXPECT_EQ(saved.filter(QRegularExpression("^\\d+[a-z]*_" + QRegularExpression::escape(n) + "$")).size(), 1)
                << n.toStdString();
            EXPECT_EQ(requests.count("/big/" + n), 1) << n.toStdString();
        }
    }
}

// The main window's page is left for a shorter one while its found files are handed off: the
// real engine loads that page and its snapshot is scanned into the found list, and the run
// saves the files as handed off.
TEST_F(DownloadRoad, APageReadAgainWhileItsFilesAreHandedOffLeavesTheHandedOffListWhole)
{
    LoopbackServer server;
    const QStringList six{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"};
    auto gallery = [&server](const QStringList& names) {
        QByteArray page = "<html><body><table><tr>";
        for (const QString& n : names) {
            page += "<td><a href='big/" + n.toLatin1() + "'><img src='thumbs/" + n.toLatin1() + "'></a></td>";
            server.serve("/big/" + n, LoopbackServer::bytes(png(Qt::red), "image/png"));
            server.serve("/thumbs/" + n, LoopbackServer::bytes(png(Qt::green), "image/png"));
        }
        return LoopbackServer::bytes(page + "</tr></table></body></html>", "text/html");
    };
    server.serve("/six.html", gallery(six));
    server.serve("/two.html", gallery({"x.jpg", "y.jpg"}));
    loadAndGrow();
    const QString folder = TestEnv::makeDir(QStringLiteral("road-read-again"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    f().txtToFolder->setText(folder);
    set(QStringLiteral("Destination"), folder);
    f().txtUrl->setText(server.url("/six.html").toString());
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000));
    ASSERT_EQ(f().lstFoundFiles->count(), 6);
    f().varKeepProcessing = false;
    dialogs.clear();

    // At the copy's third entry the page goes; the copy waits until the new page is read.
    bool read = false;
    QObject::connect(f().lstFoundFiles, &QListWidget::currentRowChanged, f().lstFoundFiles, [&](int row) {
        if (row != 2 || read)
            return;
        read = true;
        QTimer::singleShot(0, f().lstFoundFiles, [this, &server] {
            f().web->navigate(server.url("/two.html").toString());
            EXPECT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew) && f().lstFoundFiles->count() == 2; },
                                        90000))
                << "the second page read into the found list";
        });
    });
    f().cmdLoad_Click(); // the copy and the run happen inside

    EXPECT_TRUE(read);
    EXPECT_EQ(f().lstFoundFiles->count(), 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"1_a.jpg", "1_b.jpg", "1_c.jpg", "1_d.jpg", "1_e.jpg", "1_f.jpg"}));
    ASSERT_TRUE(frmDownload::exists());
    EXPECT_EQ(frmDownload::instance().lstFoundFiles->count(), 6);
    frmDownload::instance().cmdExit_Click();
}

// Logins given in the login box for an area of each of two ports of one host, both named alike: a
// picture of an open page, whose protected address on one port answers 302 to a file of the
// other port's area, is saved. Each address gets its own area's login once its server asks, never
// the other port's.
TEST_F(DownloadRoad, AFileRedirectedToAnotherPortsAreaIsSavedWithThatAreasLogin)
{
    GivenLogins::instance().clear();
    LoopbackServer p1, p2;
    const auto guarded = [](LoopbackServer::Response r, const QByteArray& login) {
        r.authenticate = "Basic realm=\"a\"";
        r.login = login;
        return r;
    };
    const struct {
        LoopbackServer* server;
        Login login;
    } areas[] = {{&p1, {QStringLiteral("u1"), QStringLiteral("Pw-one")}}, {&p2, {QStringLiteral("u2"), QStringLiteral("Pw-two")}}};
    const QByteArray gallery = "<html><body><a href='big/g.jpg'><img src='t.png'></a></body></html>";
    for (const auto& area : areas) {
        const QByteArray login = (area.login.user + QLatin1Char(':') + area.login.password).toUtf8();
        area.server->serve("/a/g.html", guarded(LoopbackServer::bytes(gallery, "text/html"), login));
        area.server->serve("/a/t.png", guarded(LoopbackServer::bytes(png(Qt::gray), "image/png"), login));
    }
    const QByteArray picture = png(Qt::red);
    p1.serve("/a/rp.jpg", guarded(LoopbackServer::redirect(p2.url("/a/big/1.jpg").toEncoded()), "u1:Pw-one"));
    p2.serve("/a/big/1.jpg", guarded(LoopbackServer::bytes(picture, "image/png"), "u2:Pw-two"));
    p1.serve("/open.html", LoopbackServer::bytes("<html><body><a href='" + p1.url("/a/rp.jpg").toEncoded()
                                                     + "'><img src='/t.png'></a></body></html>",
                                                 "text/html"));
    p1.serve("/t.png", LoopbackServer::bytes(png(Qt::green), "image/png"));
    loadAndGrow();
    const QString folder = TestEnv::makeDir(QStringLiteral("road-ports"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    f().txtToFolder->setText(folder);
    set(QStringLiteral("Destination"), folder);

    // Each area's page, its login typed into the box.
    int boxes = 0;
    for (const auto& area : areas) {
        dialogs.queueLogin(area.login);
        f().txtUrl->setText(area.server->url("/a/g.html").toString());
        f().Image1_Click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000)) << titles().join(' ').toStdString();
        ASSERT_EQ(dialogs.loginPrompts().size(), ++boxes);
        f().imgNew_Click();
    }
    f().txtUrl->setText(p1.url("/open.html").toString());
    f().Image1_Click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 90000));
    ASSERT_EQ(f().lstFoundFiles->count(), 1);
    ASSERT_EQ(f().lstFoundFiles->item(0)->text(), p1.url("/a/rp.jpg").toString());
    f().varKeepProcessing = false;
    dialogs.clear();

    f().cmdLoad_Click(); // the run happens inside

    EXPECT_EQ(titles(), QStringList());
    const QStringList saved = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(saved.size(), 1) << saved.join(' ').toStdString();
    QFile file(folder + QLatin1Char('/') + saved.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), picture);
    // Over http each asks first; then its own area's login.
    const auto loginsFor = [](const LoopbackServer& server, const QString& path) {
        QList<QByteArray> logins;
        const QStringList paths = server.requests();
        for (qsizetype i = 0; i < paths.size(); ++i)
            if (paths[i] == path)
                logins << server.logins().at(i);
        return logins;
    };
    EXPECT_EQ(loginsFor(p1, "/a/rp.jpg"), (QList<QByteArray>{"", "u1:Pw-one"}));
    EXPECT_EQ(loginsFor(p2, "/a/big/1.jpg"), (QList<QByteArray>{"", "u2:Pw-two"}));
    ASSERT_TRUE(frmDownload::exists());
    frmDownload::instance().cmdExit_Click();
}
