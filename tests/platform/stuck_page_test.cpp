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
    // The search ended with its result on show (not with a box, which leaves the window idle).
    bool ended()
    {
        return QTest::qWaitFor([this] { return Controls::isShown(f().imgNew) || !Controls::isShown(f().imgStop); },
                               StuckPage::kHangMs)
            && Controls::isShown(f().imgNew);
    }
    // The search ended, and the window is idle again.
    bool idle()
    {
        return QTest::qWaitFor([this] {
            return Controls::isShown(f().Image1) && !Controls::isShown(f().imgNew) && !Controls::isShown(f().imgStop);
        }, StuckPage::kHangMs);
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
        search(other.url(QStringLiteral("/p.html")).toString());
        ASSERT_TRUE(ended()) << "the next search never ended";
        EXPECT_EQ(titles(), QStringList());
        EXPECT_EQ(found(), pictures(other));
        EXPECT_NE(view()->engine()->page()->renderProcessPid(), left.pid());
        EXPECT_TRUE(StuckPage::ends(left, StuckPage::kHangMs)) << "the page left goes on running";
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
        ASSERT_TRUE(ended()) << "the search never ended";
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
    ASSERT_TRUE(idle()) << "the stopped search never ended";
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
            ASSERT_TRUE(ended()) << "the search ended with a box";
            EXPECT_EQ(titles(), QStringList());
            EXPECT_EQ(found(), pictures(server));
            EXPECT_TRUE(StuckPage::ends(*looping, StuckPage::kHangMs)) << "the page left goes on running";
            looping.reset();
        }
        ASSERT_TRUE(looping) << "each search read the page before its loop";
        if (byTimeOut) {
            dialogs.queueAnswer(Mb::No);
            clock->advance(4 * 60000);
        } else {
            f().imgStop_Click();
        }
        ASSERT_TRUE(idle()) << "the search never ended";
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
    ASSERT_TRUE(ended()) << "the search never ended";
    EXPECT_EQ(found(), pictures(server));
    const auto looping = process();
    ASSERT_TRUE(looping);
    view()->engine()->page()->runJavaScript(QStringLiteral("setTimeout(spin, 0)"), QWebEngineScript::MainWorld);
    ASSERT_TRUE(StuckPage::loops(*looping, StuckPage::kHangMs)) << "the page's loop";
    EXPECT_TRUE(StuckPage::ends(*looping, StuckPage::kHangMs)) << "the page goes on running";
    EXPECT_EQ(titles(), QStringList());
    EXPECT_EQ(found(), pictures(server));
    nextSearchFinds(*looping);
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
    ASSERT_TRUE(ended()) << "the search never ended";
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
    ASSERT_TRUE(ended()) << "the search never ended";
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
