// The browser pane's address box and buttons driving the real engine on loopback pages.
#include "tests/main/MainFixture.h"

#include "platform/AddressReading.h"
#include "platform/Controls.h"
#include "platform/TextFiles.h"
#include "platform/WebOpener.h"
#include "tests/support/ErrorOutput.h"
#include "tests/support/LoopbackPages.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProcessTree.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TypedHosts.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <optional>

namespace {

constexpr int kHangMs = 120000;

// Every path is a small page titled with that path.
QByteArray titledPage(const QByteArray& path)
{
    return "<html><head><title>" + path + "</title></head><body>" + path + "</body></html>";
}

class BrowserEngineTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        f().show();
        f().web->resize(400, 300);
    }
    // Waits on the real clock for the engine (the form's own waits use the virtual one),
    // looking again at each page's completion.
    bool waitFor(const std::function<bool()>& done)
    {
        QSignalSpy complete(f().web, &BrowserView::documentComplete);
        const QDeadlineTimer hang(kHangMs);
        while (!done() && !hang.hasExpired())
            complete.wait(500);
        return done();
    }
    LoopbackPages pages{titledPage};
};

// Does the browser engine take `url` for an address with a host? Asked of a page of its own,
// which reads it as a navigation does, and goes nowhere.
bool engineReads(QWebEnginePage& page, const QUrl& url)
{
    const QByteArray text = QJsonDocument(QJsonArray{url.toString(QUrl::FullyEncoded)}).toJson(QJsonDocument::Compact);
    std::optional<bool> read;
    page.runJavaScript(QStringLiteral("(function (a) { try { return new URL(a).host !== ''; } catch (e) { return false; } })(%1[0])")
                           .arg(QString::fromUtf8(text)),
                       [&read](const QVariant& v) { read = v.toBool(); });
    EXPECT_TRUE(QTest::qWaitFor([&read] { return read.has_value(); }, kHangMs)) << "the engine's answer";
    return read.value_or(false);
}

} // namespace

// The programs open an address exactly when the browser engine reads its host: a host whose last
// label is a number is an IPv4 address in a form the engine reads, or none.
TEST_F(BrowserEngineTest, AnAddressOpensExactlyWhenTheEngineReadsItsHost)
{
    QWebEnginePage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<html><body>reader</body></html>"));
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(kHangMs)) << "the reading page";
    for (const TypedHost& h : kTypedHosts) {
        SCOPED_TRACE(h.host);
        const QString address = QStringLiteral("http://") + typedHost(h) + QStringLiteral("/p.html");
        const QUrl url = BrowserView::urlFor(address);
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(engineReads(page, url), h.opens) << url.toString(QUrl::FullyEncoded).toStdString();
        EXPECT_EQ(AddressReading::isWebAddress(address), h.opens);
    }
}

// The browser pane's Go, Enter and outside-browser button refuse a host the engine cannot read at
// once, naming it as typed: the engine would drop it without a word. Every form of this machine's
// address that it reads opens the page, in the pane and outside.
TEST_F(BrowserEngineTest, TheBrowserPaneRefusesAHostTheEngineCannotReadAtOnce)
{
    ASSERT_TRUE(pages.isListening());
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    QSignalSpy navigations(f().web, &BrowserView::beforeNavigate);
    const QString port = QString::number(pages.serverPort());
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"Go", [this] { f().imgGo_Click(); }},
        {"Enter", [this] { f().txtAddress_KeyPress(13); }},
        {"outside browser", [this] { f().imgIE_Click(); }},
    };
    for (const TypedHost& h : kTypedHosts) {
        if (h.opens)
            continue;
        for (const auto& [name, open] : openers) {
            SCOPED_TRACE(std::string(h.host) + " " + name);
            const QString typed = typedHost(h) + QLatin1Char(':') + port + QStringLiteral("/p.html");
            dialogs.clear();
            f().txtAddress->setText(typed);
            open();
            ASSERT_EQ(titles(), QStringList{QStringLiteral("Web Address Error")});
            EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("The web address http://") + typed
                                                      + QStringLiteral(" is not valid! Please enter a web page "
                                                                       "address that links to pictures or movies!"));
        }
    }
    EXPECT_EQ(navigations.count(), 0);
    EXPECT_TRUE(launcher.calls.isEmpty());

    int row = 0;
    for (const TypedHost& h : kTypedHosts) {
        if (!namesThisMachine(h))
            continue;
        SCOPED_TRACE(h.host);
        const QString path = QStringLiteral("/row%1.html").arg(++row);
        const QString typed = typedHost(h) + QLatin1Char(':') + port + path;
        dialogs.clear();
        f().txtAddress->setText(typed);
        f().imgGo_Click();
        // The title shows before the load ends. The pane takes in the end of a load by copying the
        // page's location into the address box, also within the next button's pressed look, which
        // yields to the event loop before the button reads the box: the end is awaited here.
        ASSERT_TRUE(waitFor([&] { return f().web->title() == path && !f().web->busy(); })) << "the page's load";
        EXPECT_EQ(titles(), QStringList());
        launcher.calls.clear();
        f().txtAddress->setText(typed);
        f().imgIE_Click();
        ASSERT_EQ(launcher.calls.size(), 1);
        EXPECT_EQ(launcher.calls[0].args, QStringList{WebOpener::normalise(QStringLiteral("http://") + typed)});
    }
}

// Handed to the real small browser (no outside browser installed, or a desktop whose opener
// finds no browser), a page behind a login opens with it, and the address file keeps the page
// without the login once the small browser has ended: nothing of it stays on disk, and nothing of
// it reaches the error output.
TEST_F(BrowserEngineTest, AHandOverToTheSmallBrowserLeavesNoLoginOnDisk)
{
    ASSERT_TRUE(ProcessTree::adoptOrphans());
    LoopbackServer server;
    LoopbackServer::Response page = LoopbackServer::bytes(
        "<!DOCTYPE html><html><head><title>Behind The Login</title></head><body>in</body></html>", "text/html");
    page.authenticate = "Basic realm=\"pages\"";
    page.login = "me:SECRET";
    server.serve(QStringLiteral("/auth/p.html"), page);
    const QString plain = QStringLiteral("http://127.0.0.1:%1/auth/p.html").arg(server.port());
    const QString prefs = Paths::dataFile(QStringLiteral("prefs.txt"));
    QTemporaryDir noBrowser;
    Launcher::setInstance(nullptr);
    const auto fake = qScopeGuard([this] { Launcher::setInstance(&launcher); });
    const QString exe = QFileInfo(Paths::program(QStringLiteral("navello"))).canonicalFilePath();
    const auto smallBrowsers = [&] {
        std::vector<pid_t> found;
        for (const ProcessTree::Process& p : ProcessTree::running(::getpid()))
            if (p.exe == exe)
                found.push_back(p.pid);
        return found;
    };

    for (const bool desktopOpener : {false, true}) {
        SCOPED_TRACE(desktopOpener ? "the desktop's opener finds no browser" : "no outside browser");
        std::optional<TestEnv::EnvOverride> path;
        std::optional<DesktopWithoutBrowser> desktop;
        if (desktopOpener)
            desktop.emplace();
        else
            path.emplace("PATH", QFile::encodeName(noBrowser.path()));
        QFile::remove(prefs);
        dialogs.clear();
        const qsizetype loginsBefore = server.logins().count("me:SECRET");
        const QByteArray said = errorOutputOf([&] {
            f().txtAddress->setText(QStringLiteral("http://me:SECRET@") + plain.mid(7));
            f().imgIE_Click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.logins().count("me:SECRET") > loginsBefore; }, kHangMs))
                << "the small browser's load with the login";
            ASSERT_EQ(smallBrowsers().size(), 1u) << ProcessTree::describe(ProcessTree::below(::getpid()));
            ::kill(smallBrowsers()[0], SIGTERM);
            ASSERT_TRUE(QTest::qWaitFor([&] { return smallBrowsers().empty(); }, kHangMs)) << "the small browser's end";
        });
        EXPECT_EQ(titles(), QStringList());
        QFile file(prefs);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), plain.toUtf8() + "\r\n");
        EXPECT_FALSE(said.contains("SECRET")) << said.toStdString();
    }
}

// The pane's outside-browser button and the download window's site link on a desktop whose
// opener finds no browser: the opener starts and fails a moment later, and the small browser
// opens the address then; where it cannot start, the link's box comes then, nothing waiting for
// it. Nothing of a login typed into the address reaches the error output.
TEST_F(BrowserEngineTest, ALinkNoBrowserTakesGoesToTheSmallBrowserOrItsBox)
{
    const DesktopWithoutBrowser desktop;
    const QString typed = QStringLiteral("http://me:SECRET@127.0.0.1:9/p.html");
    const QString prefs = Paths::dataFile(QStringLiteral("prefs.txt"));
    const struct {
        const char* name;
        std::function<void()> click;
        QString address;
        QString title;
    } links[] = {
        {"the pane's outside-browser button",
         [&] {
             f().txtAddress->setText(typed);
             f().imgIE_Click();
         },
         typed, QStringLiteral("Browser Search Error 121")},
        {"the download window's site link", [] { frmDownload::instance().lblTarvek1_Click(); },
         frmDownload::productAddress(), QStringLiteral("Browser Search Error 2")},
    };
    for (const auto& link : links) {
        for (const bool smallBrowserStarts : {true, false}) {
            SCOPED_TRACE(std::string(link.name) + (smallBrowserStarts ? ", the small browser starts" : ", it cannot start"));
            RecordedSuiteStarts starts;
            starts.starts = smallBrowserStarts;
            QFile::remove(prefs);
            dialogs.closeNotices();
            dialogs.clear();
            const QByteArray said = errorOutputOf([&] {
                link.click();
                EXPECT_EQ(titles(), QStringList()) << "told before the opener ended";
                // Each opener's end is acted on as it is heard: once both have ended, the small
                // browser was tried or nothing was.
                EXPECT_TRUE(QTest::qWaitFor([&] { return starts.openersDone(); }, kHangMs))
                    << "the openers' ends were never heard";
            });
            EXPECT_EQ(starts.started, QStringList{QStringLiteral("navello")}) << "the small browser was never tried";
            if (smallBrowserStarts) {
                EXPECT_EQ(titles(), QStringList());
                EXPECT_EQ(TextFiles::readLines(prefs).value_or(QStringList()), QStringList{link.address});
            } else {
                ASSERT_EQ(titles(), QStringList{link.title});
                EXPECT_FALSE(dialogs.calls.first().waited);
            }
            EXPECT_TRUE(said.contains("no method available")) << said.toStdString();
            EXPECT_FALSE(said.contains("SECRET")) << said.toStdString();
        }
    }
}

TEST_F(BrowserEngineTest, AddressBoxAndButtonsOnLoopbackPages)
{
    ASSERT_TRUE(pages.isListening());
    const QString one = pages.url("/one.html");
    const QString two = pages.url("/two.html");

    f().lstFoundFiles->addItem("http://x.test/1.jpg");
    f().txtAddress->setText(one.mid(7)); // typed without the scheme
    f().imgGo_Click();
    EXPECT_EQ(f().txtAddress->text(), one);
    ASSERT_TRUE(waitFor([&] { return f().web->title() == QStringLiteral("/one.html"); }));
    EXPECT_EQ(f().lstFoundFiles->count(), 0); // emptied before the page came

    f().txtAddress->setText(two);
    f().txtAddress_KeyPress(13);
    ASSERT_TRUE(waitFor([&] { return f().web->title() == QStringLiteral("/two.html"); }));
    EXPECT_EQ(f().txtUrl->text(), two);

    f().Image11_Click();
    ASSERT_TRUE(waitFor([&] { return f().web->address() == one; }));
    f().Image16_Click();
    ASSERT_TRUE(waitFor([&] { return f().web->address() == two; }));
    f().imgRefresh_Click();
    EXPECT_TRUE(waitFor([&] { return !f().web->busy() && f().web->address() == two; }));

    // The main frame never goes to a local file.
    QSignalSpy before(f().web, &BrowserView::beforeNavigate);
    f().web->navigate(QStringLiteral("file:///etc/hostname"));
    QSignalSpy(f().web, &BrowserView::documentComplete).wait(2000);
    EXPECT_EQ(before.count(), 0);
    EXPECT_EQ(f().web->address(), two);
}

// Back and Forward in the pane onto a page whose load never ends (a frame of another site waits in
// its script for a server that never answers), once or three times 0.2 s apart: the address box,
// its caption and the outside browser's button name the page the engine has reached as soon as it
// has, while its load runs on; so too after steps onto pages whose loads end, over a page whose
// server no longer answers, and after a Back asked while a typed address waits for a server that
// never answers (to the page it was typed on). Once the page reached has loaded, its own moves leave
// the box to the user.
TEST_F(BrowserEngineTest, BackAndForwardNameThePageReachedWhileItsLoadRunsOn)
{
    LoopbackServer site, frameSite, other;
    frameSite.serve(QStringLiteral("/f.html"),
                    LoopbackServer::bytes("<html><body><script>var x = new XMLHttpRequest(); x.open('GET', '/never', false);"
                                          " x.send();</script></body></html>",
                                          "text/html"));
    frameSite.serve(QStringLiteral("/never"), LoopbackServer::silent());
    site.serve(QStringLiteral("/p.html"), LoopbackServer::bytes(titledPage("P"), "text/html"));
    site.serve(QStringLiteral("/frames.html"),
               LoopbackServer::bytes("<html><head><title>Frames</title></head><body><a href='big.jpg'><img src='t.jpg'></a>"
                                     "<iframe src='http://localhost:" + QByteArray::number(frameSite.port())
                                         + "/f.html'></iframe></body></html>",
                                     "text/html"));
    const QString p = site.url(QStringLiteral("/p.html")).toString();
    const QString frames = site.url(QStringLiteral("/frames.html")).toString();
    QStringList after;
    for (const char* path : {"/o1.html", "/o2.html", "/o3.html"}) {
        other.serve(QString::fromLatin1(path), LoopbackServer::bytes(titledPage(path), "text/html"));
        after << other.url(QString::fromLatin1(path)).toString();
    }
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    const auto framesWait = [&frameSite] { return frameSite.requests().count(QStringLiteral("/never")); };
    // Reached: the engine shows `address`, and its load ended or, for the frames page, its frame
    // asked the server that never answers once more.
    const auto reaches = [&](const QString& address, int waitsBefore) {
        return QTest::qWaitFor([&] {
            return f().web->address() == address && (address == frames ? framesWait() > waitsBefore : !f().web->busy());
        }, kHangMs);
    };
    for (const QString& address : QStringList{p, frames} + after) {
        const int waits = framesWait();
        f().txtAddress->setText(address);
        f().imgGo_Click();
        ASSERT_TRUE(reaches(address, waits)) << address.toStdString() << " never showed";
        ASSERT_EQ(f().web->busy(), address == frames) << address.toStdString();
    }
    other.serve(QStringLiteral("/o2.html"), LoopbackServer::silent());
    const struct {
        const char* name;
        void (frmSkin2::*click)();
        int clicks;
        QString lands;
    } rows[] = {
        {"two Backs 0.2 s apart over the page whose server no longer answers", &frmSkin2::Image11_Click, 2, after[0]},
        {"Back onto the frames page", &frmSkin2::Image11_Click, 1, frames},
        {"Back from it", &frmSkin2::Image11_Click, 1, p},
        {"Forward onto it", &frmSkin2::Image16_Click, 1, frames},
        {"three Forwards 0.2 s apart", &frmSkin2::Image16_Click, 3, after[2]},
        {"three Backs 0.2 s apart onto the frames page", &frmSkin2::Image11_Click, 3, frames},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int waits = framesWait();
        for (int n = 0; n < row.clicks; ++n) {
            if (n > 0)
                QTest::qWait(200);
            (f().*row.click)();
        }
        ASSERT_TRUE(reaches(row.lands, waits)) << "the engine shows " << f().web->address().toStdString();
        EXPECT_EQ(f().txtAddress->text(), row.lands);
        EXPECT_EQ(f().txtAddress->toolTip(), row.lands);
        EXPECT_EQ(f().lblURL->text(), row.lands);
        EXPECT_EQ(f().lblURL->toolTip(), row.lands);
        launcher.calls.clear();
        f().imgIE_Click();
        ASSERT_EQ(launcher.calls.size(), 1);
        EXPECT_EQ(launcher.calls[0].args, QStringList{row.lands});
    }
    const int waits = framesWait();
    f().txtAddress->setText(frameSite.url(QStringLiteral("/never")).toString());
    f().imgGo_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesWait() > waits; }, kHangMs)) << "the typed address was never asked for";
    // Back from the typed address goes to the page it was typed on, and Back again one before it.
    for (const QString& lands : {frames, p}) {
        SCOPED_TRACE("Back after the typed address to " + lands.toStdString());
        const int before = framesWait();
        f().Image11_Click();
        ASSERT_TRUE(reaches(lands, before)) << "the engine shows " << f().web->address().toStdString();
        EXPECT_EQ(f().txtAddress->text(), lands);
        EXPECT_EQ(f().lblURL->toolTip(), lands);
    }
    const QString typed = QStringLiteral("http://typed.test/");
    f().txtAddress->setText(typed);
    dynamic_cast<WebBrowserView*>(f().web)->engine()->page()->runJavaScript(QStringLiteral("location.href = 'frames.html'"));
    ASSERT_TRUE(reaches(frames, framesWait())) << "the page's own move never came";
    EXPECT_EQ(f().txtAddress->text(), typed);
    EXPECT_EQ(f().lblURL->toolTip(), p);
}
