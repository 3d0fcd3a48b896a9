// A page's loads as the browser view keeps them, through the real engine against loopback pages: the
// steps asked while a page is being left (its process ended first), and the engine's word of that
// process's end however late it comes.
#include "platform/BrowserView.h"
#include "platform/OwnTime.h"
#include "platform/PageLoads.h"
#include "platform/WatchedProcess.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/StuckPage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <dirent.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>
#include <gtest/gtest.h>

// How a phase reads in a failure.
void PrintTo(PageLoads::Phase phase, std::ostream* out)
{
    static const char* const names[] = {"None", "Loading", "Shown", "Leaving", "Ended"};
    *out << names[int(phase)];
}

namespace {

constexpr int kHangMs = StuckPage::kHangMs;

QByteArray titled(const QByteArray& title)
{
    return "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
}

// Whether the program has had `ms` of its own time since `since` started.
bool had(const OwnTime& since, int ms) { return since.elapsed() >= std::chrono::milliseconds(ms); }

// A view over the real engine, and what it reports.
struct View {
    View()
        : view(dynamic_cast<WebBrowserView*>(BrowserView::create(nullptr))), complete(view, &BrowserView::documentComplete),
          failed(view, &BrowserView::navigateError)
    {
        view->resize(400, 300);
        view->show();
        since.start();
    }
    ~View() { delete view; }
    QWebEnginePage* page() const { return view->engine()->page(); }
    PageLoads* loads() const { return page()->findChild<PageLoads*>(); }
    // The line over the page that says its process ended, when shown.
    QString endNote() const
    {
        const auto* note = view->findChild<QLabel*>(QStringLiteral("pageEndNote"));
        return note && !note->isHidden() ? note->text() : QString();
    }
    // What the view told since it was last cleared.
    std::string told() const
    {
        std::string text;
        for (const QList<QVariant>& c : complete)
            text += "complete " + c.at(0).toString().toStdString() + "; ";
        for (const QList<QVariant>& f : failed)
            text += "failed " + f.at(0).toString().toStdString() + " as " + LoadEnds::words(f.at(2).value<LoadEnd>()).toStdString()
                    + "; ";
        return text;
    }
    void clear()
    {
        complete.clear();
        failed.clear();
        since.start();
        watch();
        startsBefore = starts;
    }
    // Counts the loads the engine starts, once it is made (at the first navigation).
    void watch()
    {
        if (view->engine() && !watching)
            watching = QObject::connect(page(), &QWebEnginePage::loadingChanged, view, [this](const QWebEngineLoadingInfo& info) {
                starts += info.status() == QWebEngineLoadingInfo::LoadStartedStatus ? 1 : 0;
            });
    }
    // Whether the engine started a load since the view was last cleared.
    bool started() const { return starts > startsBefore; }
    // Lets the event loop take in what was queued until now.
    static void turn()
    {
        bool turned = false;
        QTimer::singleShot(0, [&turned] { turned = true; });
        while (!turned)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Waits until the view is idle, the engine loading nothing: "" when it then shows `address` whole
    // (its load told complete, and nothing else), else what it shows. A view that waits for a load
    // the engine started none of, after twice the bound of the program's own time in which the view
    // itself tells the engine dropped what it was given, never comes to rest.
    std::string lands(const QString& address)
    {
        const auto stuck = [&] { return !started() && had(since, 2 * PageLoads::kStartMs); };
        if (!QTest::qWaitFor([&] { return (!view->busy() && !page()->isLoading()) || stuck(); }, kHangMs) || stuck())
            return "the view never came to rest (" + std::string(started() ? "" : "the engine started no load, ") + "phase "
                   + ::testing::PrintToString(loads()->phase()) + "): " + told();
        if (view->address() == address && failed.isEmpty() && complete.last().at(0).toString() == address
            && endNote().isEmpty())
            return {};
        return "it shows " + view->address().toStdString() + " (" + view->title().toStdString() + "): " + told()
               + endNote().toStdString();
    }
    // Navigates to `address` and waits until it is shown.
    std::string opens(const QString& address)
    {
        clear();
        view->navigate(address);
        watch();
        return lands(address);
    }
    WebBrowserView* view;
    QSignalSpy complete;
    QSignalSpy failed;
    OwnTime since;          // the program's own time since the view was last cleared
    int starts = 0;         // the loads the engine started
    int startsBefore = 0;   // when the view was last cleared
    QMetaObject::Connection watching;
};

// Holds the sockets of a process open past its end: the program at their other ends (the engine's
// side of its channel to the process) hears of that end only once they are let go, as it would on a
// machine busy enough to hold the word up.
class HeldSockets {
public:
    explicit HeldSockets(pid_t pid)
    {
        const int process = int(::syscall(SYS_pidfd_open, pid, 0));
        if (process < 0)
            return;
        const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                char target[64] = {};
                const std::string link = folder + "/" + entry->d_name;
                if (::readlink(link.c_str(), target, sizeof target - 1) <= 0 || std::string(target).rfind("socket:", 0) != 0)
                    continue;
                const int fd = int(::syscall(SYS_pidfd_getfd, process, std::atoi(entry->d_name), 0));
                if (fd >= 0)
                    m_fds.push_back(fd);
            }
            ::closedir(dir);
        }
        ::close(process);
    }
    ~HeldSockets() { release(); }
    HeldSockets(const HeldSockets&) = delete;
    HeldSockets& operator=(const HeldSockets&) = delete;
    size_t count() const { return m_fds.size(); }
    void release()
    {
        for (const int fd : m_fds)
            ::close(fd);
        m_fds.clear();
    }

private:
    std::vector<int> m_fds;
};

} // namespace

// The engine tells of the end of the process a page is left by through the program's event loop,
// late on a busy machine: the page is left without that word once the program has had
// PageLoads::kLeftUntoldMs of its own time, and the next page loads. The word that comes after, while
// the next page loads, is of a process that is not that page's: the page loads on and is shown whole,
// with no word of an ended process.
TEST(PageLoadsIntegration, ALateWordOfTheEndOfTheProcessLeftIsNoEndOfTheNextPage)
{
    LoopbackServer server;
    server.serve(QStringLiteral("/left.html"), LoopbackServer::bytes(titled("Left"), "text/html"));
    // Of another site (a process of its own), and answered only once the word has come.
    server.serve(QStringLiteral("/next.html"), LoopbackServer::waits(titled("Next")));
    const QString next = QStringLiteral("http://localhost:%1/next.html").arg(server.port());
    View v;
    ASSERT_EQ(v.opens(server.url(QStringLiteral("/left.html")).toString()), "");
    const pid_t pid = pid_t(v.page()->renderProcessPid());
    const auto left = WatchedProcess::hold(pid);
    ASSERT_TRUE(left);
    HeldSockets held(pid);
    ASSERT_GT(held.count(), 0u) << "none of the page's process's sockets could be held";
    bool told = false;
    QObject::connect(v.page(), &QWebEnginePage::renderProcessTerminated, v.view, [&told] { told = true; });
    v.clear();
    OwnTime asked;
    asked.start();
    v.view->navigate(next);
    ASSERT_TRUE(StuckPage::ends(*left, kHangMs)) << "the page left goes on running";
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return told || server.requests().contains(QStringLiteral("/next.html")) || had(asked, 2 * PageLoads::kLeftUntoldMs);
    }, kHangMs));
    ASSERT_FALSE(told) << "the engine told of the end while the test held the process's sockets";
    ASSERT_TRUE(server.requests().contains(QStringLiteral("/next.html")))
        << "the next page was never asked for: the page left waits for a word of its process's end, "
           "with twice PageLoads::kLeftUntoldMs of the program's own time gone since it was ended";
    // The word comes now, while the next page loads.
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, kHangMs)) << "the engine never told of the end";
    View::turn();
    EXPECT_EQ(v.loads()->phase(), PageLoads::Phase::Loading)
        << "the late word was taken for the end of the next page: " << v.told() << v.endNote().toStdString();
    server.release(QStringLiteral("/next.html"));
    EXPECT_EQ(v.lands(next), "");
}

namespace {

// A step asked of the view: a new address (one of the pages below), Back, Forward, Refresh or Stop.
struct Ask {
    enum Kind { Go, Back, Forward, Refresh, Stop } kind;
    int page = -1;
    void operator()(BrowserView* view, const QStringList& pages) const
    {
        switch (kind) {
        case Go: view->navigate(pages.at(page)); break;
        case Back: view->back(); break;
        case Forward: view->forward(); break;
        case Refresh: view->refresh(); break;
        case Stop: view->stop(); break;
        }
    }
};
// The pages: One, Two and Three in the history, New and Other asked as new addresses.
enum Page { One, Two, Three, New, Other };
const char* const kPageNames[] = {"One", "Two", "Three", "New", "Other"};

struct Steps {
    const char* name;
    std::vector<Ask> asked;      // at once, while the page on show is left
    std::optional<Ask> then;     // once the page is left
    Page lands;
};

void PrintTo(const Steps& steps, std::ostream* out) { *out << steps.name; }

class StepsAskedWhileAPageIsLeft : public ::testing::TestWithParam<Steps> {};

} // namespace

// Back, Forward, Refresh, a new address and Stop asked at once while the page on show is left (its
// process is ended first) follow each other in the order asked: each Back or Forward goes one entry on
// from where the steps before it lead, an address asked included (after which there is none); a
// Refresh loads afresh the page they lead to; a Stop drops the steps before it. Once the engine has
// told of the left process's end, the page is left and the steps run, also where none is left to run;
// the page asked for last is awaited, not left where it stands.
TEST_P(StepsAskedWhileAPageIsLeft, LandWhereTheyLead)
{
    const Steps& row = GetParam();
    LoopbackServer server;
    QStringList pages;
    for (const char* name : kPageNames) {
        const QString path = QStringLiteral("/%1.html").arg(QString::fromLatin1(name).toLower());
        server.serve(path, LoopbackServer::bytes(titled(name), "text/html"));
        pages << server.url(path).toString();
    }
    View v;
    // One, Two, Three, then back to Two: an entry before it and one after it.
    for (const Page page : {One, Two, Three})
        ASSERT_EQ(v.opens(pages[page]), "") << kPageNames[page];
    v.clear();
    v.view->back();
    ASSERT_EQ(v.lands(pages[Two]), "");
    bool told = false;
    QObject::connect(v.page(), &QWebEnginePage::renderProcessTerminated, v.view, [&told] { told = true; });
    v.clear();
    for (const Ask& ask : row.asked)
        ask(v.view, pages);
    ASSERT_EQ(v.loads()->phase(), PageLoads::Phase::Leaving) << "the page on show was not left for the steps";
    ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, kHangMs)) << "the engine never told of the left process's end";
    View::turn();
    ASSERT_NE(v.loads()->phase(), PageLoads::Phase::Leaving)
        << "the page is still being left after the engine told of its process's end: the steps asked wait for ever";
    if (row.then)
        (*row.then)(v.view, pages);
    EXPECT_EQ(v.lands(pages[row.lands]), "") << "asked to land on " << kPageNames[row.lands];
    EXPECT_FALSE(v.loads()->left()) << "the page asked for last is left where it stands";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StepsAskedWhileAPageIsLeft,
    ::testing::Values(Steps{"AddressThenBack", {{Ask::Go, New}, {Ask::Back}}, {}, Two},
                      Steps{"AddressThenForward", {{Ask::Go, New}, {Ask::Forward}}, {}, New},
                      Steps{"AddressThenRefresh", {{Ask::Go, New}, {Ask::Refresh}}, {}, New},
                      Steps{"BackThenAddress", {{Ask::Back}, {Ask::Go, New}}, {}, New},
                      Steps{"BackThenForward", {{Ask::Back}, {Ask::Forward}}, {}, Two},
                      Steps{"BackThenRefresh", {{Ask::Back}, {Ask::Refresh}}, {}, One},
                      Steps{"AddressStopAndAnother", {{Ask::Go, New}, {Ask::Stop}, {Ask::Go, Other}}, {}, Other},
                      Steps{"AddressStopThenAnotherOnceLeft", {{Ask::Go, New}, {Ask::Stop}}, Ask{Ask::Go, Other}, Other}),
    [](const ::testing::TestParamInfo<Steps>& info) { return std::string(info.param.name); });
