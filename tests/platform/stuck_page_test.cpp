// Searches of pages whose scripts run long, through the real browser engine against loopback pages:
// a page whose script runs for many seconds and then finishes is searched like any other; a page
// whose script never stops (from the start, after its load, after its search, as it unloads) is
// told with a box, its process ends once nothing of it is awaited, and the next search of its site
// finds its own page at once.
#include "tests/main/MainFixture.h"

#include "platform/Controls.h"
#include "platform/PageWatch.h"
#include "platform/WatchedProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StuckPage.h"

#include <QLineEdit>
#include <QListWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QScopeGuard>
#include <QWebEngineLoadingInfo>

namespace {

const QByteArray kPictures = "<a href='big/one.jpg'><img src='t1.jpg'></a><a href='big/two.jpg'><img src='t2.jpg'></a>";

QByteArray page(const QByteArray& head, const QByteArray& body = kPictures)
{
    return "<html><head><title>Page</title>" + head + "</head><body>" + body + "</body></html>";
}

// A script that keeps its thread for `seconds` and then goes on.
QByteArray runs(int seconds)
{
    return "var t = performance.now(); while (performance.now() - t < " + QByteArray::number(seconds * 1000) + ") {}";
}

class StuckPages : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        set(QStringLiteral("Tips"), QStringLiteral("1"));
        Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2"));
        loadAndGrow();
        ASSERT_NE(view(), nullptr);
        f().txtToFolder->setText(TestEnv::makeDir(QStringLiteral("save")));
        dialogs.clear();
    }

    WebBrowserView* view() { return dynamic_cast<WebBrowserView*>(f().web); }
    // The process of the page on show.
    std::optional<WatchedProcess> process() { return WatchedProcess::hold(pid_t(view()->engine()->page()->renderProcessPid())); }
    // The process of the page on show, once its script loops: its main thread had a second of
    // processor time more than when it was first seen. (The page's process replaces the one of the
    // page before it.)
    std::optional<WatchedProcess> looping()
    {
        std::optional<WatchedProcess> p;
        std::chrono::milliseconds first{0};
        const bool loops = QTest::qWaitFor([&] {
            const pid_t now = view()->engine() ? pid_t(view()->engine()->page()->renderProcessPid()) : 0;
            if (!p || p->pid() != now || p->ended()) {
                p = WatchedProcess::hold(now);
                const auto time = p ? p->mainThreadTime() : std::nullopt;
                if (!time)
                    p.reset();
                else
                    first = *time;
                return false;
            }
            const auto time = p->mainThreadTime();
            return time && *time - first >= std::chrono::seconds(1);
        }, StuckPage::kHangMs);
        return loops ? std::move(p) : std::nullopt;
    }

    void search(const QString& address)
    {
        f().txtUrl->clear();
        QTest::keyClicks(f().txtUrl, address);
        QTest::mouseClick(f().Image1, Qt::LeftButton);
    }
    // How a search ended: with its result on show (its caption names what it found; a Stop shows the
    // reset before), or idle again (after a box); Running while it has not ended within the hang bound.
    enum class End { Result, Idle, Running };
    End searchEnd()
    {
        const auto result = [this] {
            return Controls::isShown(f().imgNew) && f().windowTitle() != QLatin1String("Web Picture Tarvek Revize");
        };
        const auto idle = [this] {
            return Controls::isShown(f().Image1) && !Controls::isShown(f().imgNew) && !Controls::isShown(f().imgStop);
        };
        QTest::qWaitFor([&] { return result() || idle(); }, StuckPage::kHangMs);
        return result() ? End::Result : idle() ? End::Idle : End::Running;
    }
    // What a search's end shows: its caption, and the box that ended it.
    std::string told()
    {
        return (f().windowTitle() + QStringLiteral(" / ") + titles().join(QLatin1Char('|')) + QStringLiteral(": ")
                + dialogs.messageTexts().join(QLatin1Char('|')))
            .toStdString();
    }
    // Searches `address` and waits for its end: "" once it ended with its result, or what came
    // instead, as soon as the engine has loaded the page and the page's read has answered without
    // the search taking it, or `meanwhile` (asked once the search started) told what went wrong.
    std::string searchFinds(const QString& address, const std::function<std::string()>& meanwhile = {})
    {
        // The engine is made at the first search; no load ends within the call that starts one.
        search(address);
        if (meanwhile) {
            if (const std::string wrong = meanwhile(); !wrong.empty())
                return wrong;
        }
        bool loaded = false;
        const QMetaObject::Connection seen = QObject::connect(
            view()->engine()->page(), &QWebEnginePage::loadingChanged, [&loaded, address](const QWebEngineLoadingInfo& info) {
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && info.url() == QUrl(address))
                    loaded = true;
            });
        const auto disconnect = qScopeGuard([&seen] { QObject::disconnect(seen); });
        const auto over = [this] {
            return (Controls::isShown(f().imgNew) && f().windowTitle() != QLatin1String("Web Picture Tarvek Revize"))
                || !Controls::isShown(f().imgStop);
        };
        if (!QTest::qWaitFor([&] { return over() || loaded; }, StuckPage::kHangMs))
            return "the search never ended, and the engine never loaded its page";
        if (!over() && !snapshotAnswered(f().web, StuckPage::kHangMs))
            return "the engine loaded the page, and its read never answered";
        if (!over())
            return "the engine loaded the page and its read answered, but the search goes on: " + told();
        return Controls::isShown(f().imgNew) ? std::string() : "the search ended without its result: " + told();
    }
    QStringList found()
    {
        QStringList list;
        for (int i = 0; i < f().lstFoundFiles->count(); ++i)
            list << f().lstFoundFiles->item(i)->text();
        return list;
    }
    static QStringList pictures(const LoopbackServer& server)
    {
        return {server.url(QStringLiteral("/big/one.jpg")).toString(), server.url(QStringLiteral("/big/two.jpg")).toString()};
    }
    static QString notRead(const QString& address)
    {
        return QStringLiteral("The web page ") + address
            + QStringLiteral(" could not be read: the browser's page process stopped answering.");
    }
    // The next search of the site: another port of the same host, whose page the search finds at
    // once, with no box, from a process other than `left`'s.
    void nextSearchFinds(const WatchedProcess& left)
    {
        LoopbackServer other;
        other.serve(QStringLiteral("/p.html"), LoopbackServer::bytes(page(""), "text/html"));
        dialogs.clear();
        if (Controls::isShown(f().imgNew))
            f().imgNew_Click();
        const std::string why = searchFinds(other.url(QStringLiteral("/p.html")).toString(), [&left] {
            return StuckPage::endsAsLeft(left, StuckPage::kHangMs);
        });
        ASSERT_EQ(why, "") << "the next search";
        EXPECT_EQ(titles(), QStringList());
        EXPECT_EQ(found(), pictures(other));
        EXPECT_NE(view()->engine()->page()->renderProcessPid(), left.pid());
        // Ended before the next page was handed over, or by the watch before.
        EXPECT_TRUE(left.ended()) << "the page left goes on running";
    }
};

// A page whose script keeps its thread for many seconds (far above what any bound on a script's
// processor time would allow a page that loops) and then shows its pictures is searched as any
// other: in its head, and in a load handler that then builds the gallery.
TEST_F(StuckPages, APageWhoseScriptRunsLongAndThenFinishesIsFound)
{
    LoopbackServer server;
    const struct {
        const char* name;
        QByteArray html;
    } rows[] = {
        {"a head script of 20 s", page("<script>" + runs(20) + "</script>")},
        {"a load handler of 10 s that builds the gallery",
         page("<script>window.addEventListener('load', function () {" + runs(10)
                  + "document.getElementById('g').innerHTML = \"" + kPictures + "\"; });</script>",
              "<div id='g'></div>")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.serve(QStringLiteral("/heavy.html"), LoopbackServer::bytes(row.html, "text/html"));
        dialogs.clear();
        search(server.url(QStringLiteral("/heavy.html")).toString());
        ASSERT_EQ(searchEnd(), End::Result) << told();
        EXPECT_EQ(titles(), QStringList());
        EXPECT_EQ(found(), pictures(server));
        EXPECT_EQ(f().windowTitle(), QStringLiteral("Web Picture Tarvek Revize - 2 Pictures Found"));
        f().imgNew_Click();
    }
}

// A page that loops from the start is never shown: the user's Stop leaves it, its process is ended,
// and the search ends with the box that says why, not as a page without files.
TEST_F(StuckPages, APageThatLoopsFromTheStartIsToldAtTheStop)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/busynow.html"),
                 LoopbackServer::bytes(page("<script>while (true) {}</script>"), "text/html"));
    const QString address = server.url(QStringLiteral("/busynow.html")).toString();
    search(address);
    const auto looping = this->looping();
    ASSERT_TRUE(looping) << "the page's loop";
    f().imgStop_Click();
    ASSERT_EQ(searchEnd(), End::Idle) << told();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Web Search Error")});
    EXPECT_EQ(dialogs.messageTexts().value(0), notRead(address));
    EXPECT_TRUE(found().isEmpty());
    nextSearchFinds(*looping);
}

// A page that starts looping once it has loaded cannot be read: the search waits for it as for any
// page. The user's Stop ends it with the box that says why; the time-out question, answered No, ends
// it as told there. Its pictures are never taken for none, and its process ends. (A busy machine may
// let the read come before the loop: the page is read whole then, and searched again.)
TEST_F(StuckPages, APageThatStopsAnsweringDuringTheReadIsToldAsAnError)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/later.html"),
                 LoopbackServer::bytes(page("", kPictures + "<script>window.onload = function () {"
                                                            "setTimeout(function () { while (true) {} }, 0) }</script>"),
                                       "text/html"));
    const QString address = server.url(QStringLiteral("/later.html")).toString();
    for (const bool byTimeOut : {false, true}) {
        SCOPED_TRACE(byTimeOut ? "the time-out question answered No" : "the user's Stop");
        std::optional<WatchedProcess> looping;
        for (int tries = 0; tries < 10 && !looping; ++tries) {
            if (Controls::isShown(f().imgNew))
                f().imgNew_Click();
            dialogs.clear();
            search(address);
            looping = this->looping();
            ASSERT_TRUE(looping) << "the page's loop";
            if (Controls::isShown(f().imgStop))
                break;
            // Read before it looped: found whole, and the page left loops no more.
            ASSERT_EQ(searchEnd(), End::Result) << told();
            EXPECT_EQ(titles(), QStringList());
            EXPECT_EQ(found(), pictures(server));
            EXPECT_EQ(StuckPage::endsAsLeft(*looping, StuckPage::kHangMs), "");
            looping.reset();
        }
        ASSERT_TRUE(looping) << "each search read the page before its loop";
        if (byTimeOut) {
            dialogs.queueAnswer(Mb::No);
            clock->advance(4 * 60000);
        } else {
            f().imgStop_Click();
        }
        // Nothing of the page is awaited now: its process, looping, is ended by itself.
        ASSERT_EQ(StuckPage::endsAsLeft(*looping, StuckPage::kHangMs), "");
        ASSERT_EQ(searchEnd(), End::Idle) << told();
        if (byTimeOut) {
            EXPECT_EQ(titles(), QStringList{QStringLiteral("Web Search Time Out Error")});
        } else {
            EXPECT_EQ(titles(), QStringList{QStringLiteral("Web Search Error")});
            EXPECT_EQ(dialogs.messageTexts().value(0), notRead(address));
        }
        EXPECT_TRUE(found().isEmpty());
        nextSearchFinds(*looping);
    }
}

// A page whose script starts looping after its search ended is awaited by nobody: its process is
// ended by itself, the result stays, and nothing is told.
TEST_F(StuckPages, APageThatLoopsAfterItsSearchIsEnded)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/busy.html"),
                 LoopbackServer::bytes(page("<script>function spin() { while (true) {} }</script>"), "text/html"));
    search(server.url(QStringLiteral("/busy.html")).toString());
    ASSERT_EQ(searchEnd(), End::Result) << told();
    EXPECT_EQ(found(), pictures(server));
    const auto looping = process();
    ASSERT_TRUE(looping);
    view()->engine()->page()->runJavaScript(QStringLiteral("setTimeout(spin, 0)"), QWebEngineScript::MainWorld);
    ASSERT_TRUE(StuckPage::loops(*looping, StuckPage::kHangMs)) << "the page's loop";
    EXPECT_EQ(StuckPage::endsAsLeft(*looping, StuckPage::kHangMs), "");
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(found(), pictures(server));
    nextSearchFinds(*looping);
}

// A page whose worker loops after its search ended keeps a processor busy for nothing that anyone
// awaits: its process is ended by itself, the result stays, and nothing is told; the pane says why
// the page is gone.
TEST_F(StuckPages, APageWhoseWorkerLoopsAfterItsSearchIsEnded)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/worker.html"),
                 LoopbackServer::bytes(page("<script>function spin() { new Worker(URL.createObjectURL("
                                            "new Blob(['while (true) {}']))); }</script>"),
                                       "text/html"));
    search(server.url(QStringLiteral("/worker.html")).toString());
    ASSERT_EQ(searchEnd(), End::Result) << told();
    EXPECT_EQ(found(), pictures(server));
    const auto busy = process();
    ASSERT_TRUE(busy);
    view()->engine()->page()->runJavaScript(QStringLiteral("spin()"), QWebEngineScript::MainWorld);
    EXPECT_EQ(StuckPage::endsAsLeft(*busy, StuckPage::kHangMs), "");
    EXPECT_EQ(StuckPage::endNote(view(), StuckPage::kHangMs), StuckPage::kStoppedAnswering);
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(found(), pictures(server));
    nextSearchFinds(*busy);
}

// A page that loops as it unloads (a beforeunload listener) is found; the next search of its site,
// which leaves it, finds its own page at once, and the page left runs nothing.
TEST_F(StuckPages, APageThatLoopsAsItUnloadsIsLeftAtOnce)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/bu.html"),
                 LoopbackServer::bytes(page("<script>window.addEventListener('beforeunload', function () {"
                                            "while (true) {} });</script>"),
                                       "text/html"));
    search(server.url(QStringLiteral("/bu.html")).toString());
    ASSERT_EQ(searchEnd(), End::Result) << told();
    EXPECT_EQ(found(), pictures(server));
    const auto left = process();
    ASSERT_TRUE(left);
    nextSearchFinds(*left);
}

// A page that waits, after its search ended, without running (its script waits for a server that
// never answers) answers nothing meanwhile but takes no processor: it is not taken for a page that
// loops, however long it waits; only the next search ends it.
TEST_F(StuckPages, APageThatWaitsWithoutRunningIsNotEnded)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/waits.html"), LoopbackServer::bytes(page(""), "text/html"));
    server.serve(QStringLiteral("/never"), LoopbackServer::silent());
    search(server.url(QStringLiteral("/waits.html")).toString());
    ASSERT_EQ(searchEnd(), End::Result) << told();
    const auto waiting = process();
    ASSERT_TRUE(waiting);
    const auto before = waiting->mainThreadTime();
    ASSERT_TRUE(before);
    view()->engine()->page()->runJavaScript(
        QStringLiteral("setTimeout(function () { var r = new XMLHttpRequest(); r.open('GET', '/never', false); r.send(); }, 0)"),
        QWebEngineScript::MainWorld);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains(QStringLiteral("/never")); }, StuckPage::kHangMs))
        << "the page never asked";
    // Three times what a page that loops runs before it is ended, on the wall clock.
    QTest::qWait(int(3 * std::chrono::milliseconds(PageWatch::kLeftBusy).count()));
    EXPECT_FALSE(waiting->ended()) << "a page that waits without running was ended";
    const auto after = waiting->mainThreadTime();
    ASSERT_TRUE(after);
    EXPECT_LT(*after - *before, PageWatch::kLeftBusy) << "the page ran meanwhile";
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(found(), pictures(server));
    nextSearchFinds(*waiting);
}

} // namespace


namespace {

// A page whose frame of another site loops from the start: the frame runs in a process of its own,
// and the page's answers. The user's Stop reads the page as it stands, its pictures listed; the next
// search finds its own page at once, and the frame's process ends with the page it was in.
TEST_F(StuckPages, APageWhoseFrameOfAnotherSiteLoopsIsReadAtTheStopAndTheNextSearchFindsItsPage)
{
    LoopbackServer server, frames;
    frames.serve(QStringLiteral("/busynow.html"), LoopbackServer::bytes(StuckPage::loopingFrame(), "text/html"));
    const QByteArray frame = QStringLiteral("http://localhost:%1/busynow.html").arg(frames.port()).toLatin1();
    server.serve(QStringLiteral("/iframe.html"),
                 LoopbackServer::bytes("<html><head><title>Iframe</title></head><body>" + kPictures + "<iframe src='"
                                           + frame + "'></iframe></body></html>",
                                       "text/html"));
    const QString address = server.url(QStringLiteral("/iframe.html")).toString();
    search(address);
    const auto [why, looping] = StuckPage::loopingProcess(frames, StuckPage::kHangMs);
    ASSERT_TRUE(looping) << why;
    ASSERT_NE(looping->pid(), view()->engine()->page()->renderProcessPid())
        << "the frame of another site runs in the page's own process";
    f().imgStop_Click();
    ASSERT_EQ(searchEnd(), End::Result) << told();
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(found(), pictures(server));
    nextSearchFinds(*looping);
}

// Back and Forward in the browser pane while a result is on show: each click is one step, in the
// order clicked, however quickly they follow each other; the address box, its caption and the
// outside browser's button name the page reached once it shows. That page is awaited by nobody: it
// is watched as any page left, and ended should it loop.
TEST_F(StuckPages, QuickBacksAndForwardsInThePaneLandWhereAskedAndThePageReachedIsWatched)
{
    LoopbackServer server;
    QStringList addresses;
    for (const char* path : {"/a.html", "/b.html", "/c.html", "/d.html"}) {
        server.serve(QString::fromLatin1(path),
                     LoopbackServer::bytes(page("<script>function spin() { while (true) {} }</script>"), "text/html"));
        addresses << server.url(QString::fromLatin1(path)).toString();
    }
    for (const QString& address : addresses) {
        if (Controls::isShown(f().imgNew))
            f().imgNew_Click();
        ASSERT_EQ(searchFinds(address), "") << address.toStdString();
    }
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    const struct {
        const char* name;
        void (frmSkin2::*click)();
        int apartMs;
        QString lands;
    } rows[] = {
        {"three Backs at once", &frmSkin2::Image11_Click, 0, addresses[0]},
        {"three Forwards 0.4 s apart", &frmSkin2::Image16_Click, 400, addresses[3]},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString from = f().web->address();
        for (int n = 0; n < 3; ++n) {
            if (n > 0 && row.apartMs > 0)
                QTest::qWait(row.apartMs);
            (f().*row.click)();
        }
        // The view is busy until the page the steps lead to has come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f().web->busy() && f().web->address() != from; }, StuckPage::kHangMs))
            << "the steps went nowhere";
        ASSERT_EQ(f().web->address(), row.lands);
        ASSERT_TRUE(snapshotAnswered(f().web, StuckPage::kHangMs)) << "the page's read";
        EXPECT_EQ(f().txtAddress->text(), row.lands);
        EXPECT_EQ(f().lblURL->toolTip(), row.lands);
        launcher.calls.clear();
        f().imgIE_Click();
        ASSERT_EQ(launcher.calls.size(), 1);
        EXPECT_EQ(launcher.calls[0].args, QStringList{row.lands});
        // The result stays whole meanwhile.
        EXPECT_EQ(found(), QStringList({row.lands.section(QLatin1Char('/'), 0, 2) + QStringLiteral("/big/one.jpg"),
                                        row.lands.section(QLatin1Char('/'), 0, 2) + QStringLiteral("/big/two.jpg")}));
        const auto reached = process();
        ASSERT_TRUE(reached);
        view()->engine()->page()->runJavaScript(QStringLiteral("setTimeout(spin, 0)"), QWebEngineScript::MainWorld);
        EXPECT_EQ(StuckPage::endsAsLeft(*reached, StuckPage::kHangMs), "");
    }
    EXPECT_EQ(titles(), QStringList());
}

} // namespace

namespace {

// With a result on show, Back to a page that loops in its head once reached so: the page reached is
// awaited by nobody, ended as one that stopped answering, and says so over itself; the address box,
// its caption and the outside browser's button name it, not the page before, and the result stays.
TEST_F(StuckPages, BackWithAResultOnShowToAPageThatLoopsInItsHeadNamesThatPage)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/loops.html"),
                 LoopbackServer::bytes(page("<script>if (performance.getEntriesByType('navigation')[0].type == 'back_forward')"
                                            " while (true) {}</script>"),
                                       "text/html"));
    server.serve(QStringLiteral("/next.html"), LoopbackServer::bytes(page(""), "text/html"));
    const QString loops = server.url(QStringLiteral("/loops.html")).toString();
    ASSERT_EQ(searchFinds(loops), "");
    f().imgNew_Click();
    ASSERT_EQ(searchFinds(server.url(QStringLiteral("/next.html")).toString()), "");
    f().Image11_Click();
    EXPECT_EQ(StuckPage::endNote(view(), StuckPage::kHangMs), StuckPage::kStoppedAnswering);
    EXPECT_EQ(f().web->address(), loops);
    EXPECT_EQ(f().txtAddress->text(), loops);
    EXPECT_EQ(f().lblURL->toolTip(), loops);
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    f().imgIE_Click();
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args, QStringList{loops});
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(found(), pictures(server));
}

} // namespace
