// The page scan over the live document in the real browser engine: pages of 1,000, 10,000
// and 100,000 elements served on the loopback; time from "load finished" to the found-files
// list and tree filled (snapshot + scan + tree), against the document's HTML taken from the
// engine plus the gumbo parse of it on the same page. Goal: 10,000 elements under 100 ms,
// linear, and no slower than twice the HTML path. Then a script-built document twice as deep
// as the walk goes: the search must end within 2 s of the load. Each page is confirmed before
// its times count: loaded, its list holding every file of the page (the deep one: its link, and
// the walk cut short at its depth cap); a page or a list that never comes fails the benchmark.
#include "bench/Gallery.h"
#include "bench/Goals.h"
#include "engines/scan/PageScan.h"
#include "engines/scan/PageSnapshot.h"
#include "platform/AppStart.h"
#include "platform/BrowserView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr double kRatioGoal = 2.0;     // the snapshot to the HTML and its parse
constexpr double kDeepMs = 2000;

// Deeper than the walk goes, but a document the engine lays out: its page process dies of one
// some thousands deep before the load ends, and then there is no walk to time.
constexpr int kDeepLevels = 2 * PageSnapshot::kMaxDepth;

const QByteArray kDeep = "<html><body><a href='first.jpg'>first</a><div id='d'></div><script>"
                         "let e = document.getElementById('d');"
                         "for (let i = 0; i < " + QByteArray::number(kDeepLevels) + "; ++i) {"
                         " const c = document.createElement('div'); e.appendChild(c); e = c; }"
                         "</script></body></html>";

// Serves the page of the path's number of elements ("/1000"), the deep page at "/deep";
// pictures get a small 404.
class Pages : public QTcpServer {
public:
    Pages()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray path = s->readAll().split(' ').value(1);
                    const int n = path.mid(1).toInt();
                    const bool page = path == "/deep" || n > 0;
                    const QByteArray body = path == "/deep" ? kDeep : n > 0 ? gallery(n) : QByteArray("no");
                    s->write(QByteArray(page ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found")
                             + "\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
};

// Waits in the event loop until `done` holds or 120 s pass.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

// The list and tree of the main window as the scan fills them.
void fill(const ScanResult& r, QTreeWidget& tree, QListWidget& list)
{
    tree.clear();
    list.clear();
    QVector<QTreeWidgetItem*> items;
    items.reserve(r.nodes.size());
    QList<QTreeWidgetItem*> top;
    for (const TreeNode& node : r.nodes) {
        auto* item = new QTreeWidgetItem(QStringList{PageScan::shortened(node.text)});
        if (node.parent < 0)
            top.push_back(item);
        else
            items[node.parent]->addChild(item);
        items.push_back(item);
    }
    tree.addTopLevelItems(top);
    list.addItems(r.fileLines);
}

} // namespace

int main(int argc, char** argv)
{
    // As the tests run the engine: root on a build machine has no sandbox; the programs' switches.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    AppStart::chooseEngineSwitches();
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    std::sort(sizes.begin(), sizes.end());
    Pages server;
    if (!server.isListening()) {
        std::fprintf(stderr, "no loopback server\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    FindOptions options;
    options.junkImages = true;
    QTreeWidget tree;
    QListWidget list;
    BrowserView* view = BrowserView::create(nullptr);
    view->resize(800, 600);
    view->show();
    bool complete = false;
    QObject::connect(view, &BrowserView::documentComplete, [&] { complete = true; });
    int status = 0;

    std::printf("%10s %8s %12s %12s %12s %14s %8s %10s   %s\n", "elements", "files", "snapshot ms", "scan+tree ms",
                "to list ms", "html+parse ms", "ratio", "us/elem", "goal: ratio 2 or less");
    ScanSizeGoals sizeGoals;
    for (int elements : sizes) {
        int expected = 0;
        gallery(elements, &expected);
        complete = false;
        view->navigate(base + QString::number(elements));
        // Pictures are not fetched: the load ends with the document, not with thousands
        // of picture requests.
        static_cast<WebBrowserView*>(view)->engine()->settings()->setAttribute(QWebEngineSettings::AutoLoadImages,
                                                                              false);
        if (!waitFor([&] { return complete; })) {
            std::printf("%10d FAILED: the page did not load\n", elements);
            return 1;
        }
        const int runs = elements >= 100000 ? 3 : 10;
        double snap = 1e18, scan = 1e18, live = 1e18, html = 1e18;
        qsizetype files = 0;
        const QUrl address(base + QString::number(elements));
        for (int r = 0; r < runs; ++r) {
            bool got = false;
            QElapsedTimer t;
            t.start();
            double read = 0;
            double filled = 0;
            view->snapshot([&](const PageSnapshot& page) {
                read = t.nsecsElapsed() / 1e6;
                QElapsedTimer s;
                s.start();
                const ScanResult result = PageScan::scan(page, options);
                fill(result, tree, list);
                filled = s.nsecsElapsed() / 1e6;
                files = result.fileLines.size();
                got = true;
            });
            if (!waitFor([&] { return got; }) || files != expected || list.count() != expected) {
                std::printf("%10d FAILED: the list holds %d files, the page %d\n", elements, list.count(), expected);
                return 1;
            }
            live = std::min(live, t.nsecsElapsed() / 1e6);
            snap = std::min(snap, read);
            scan = std::min(scan, filled);

            got = false;
            t.restart();
            static_cast<WebBrowserView*>(view)->engine()->page()->toHtml([&](const QString& text) {
                (void)PageSnapshot::fromHtml(text.toUtf8(), address);
                got = true;
            });
            if (!waitFor([&] { return got; })) {
                std::printf("%10d FAILED: the engine never gave the page's HTML\n", elements);
                return 1;
            }
            html = std::min(html, t.nsecsElapsed() / 1e6);
        }
        const double perElement = live * 1000.0 / elements;
        std::printf("%10d %8lld %12.2f %12.2f %12.2f %14.2f %8.2f %10.3f   %s\n", elements, static_cast<long long>(files),
                    snap, scan, live, html, snap / html, perElement, goal(snap / html <= kRatioGoal));
        sizeGoals.add(elements, live);
    }
    sizeGoals.printLinear();

    // The deep document: from "load finished" to the scan's end.
    complete = false;
    view->navigate(base + QStringLiteral("deep"));
    if (!waitFor([&] { return complete; })) {
        std::printf("%d-deep document: FAILED, the page did not load\n", kDeepLevels);
        return 1;
    }
    QElapsedTimer t;
    t.start();
    bool got = false;
    QString why;
    view->snapshot([&](const PageSnapshot& page) {
        fill(PageScan::scan(page, options), tree, list);
        why = page.incomplete;
        got = true;
    });
    const bool ended = waitFor([&] { return got; });
    const double deep = t.nsecsElapsed() / 1e6;
    const bool cut = why.startsWith(QLatin1String("Page Too Deep"));
    if (!ended || !cut || list.findItems(QStringLiteral("first.jpg"), Qt::MatchEndsWith).isEmpty()) {
        std::printf("%d-deep document: FAILED, %s%s\n", kDeepLevels,
                    !ended ? "the search never ended" : !cut ? "the walk did not stop at its depth cap: "
                                                             : "its link is not in the list", qPrintable(why));
        return 1;
    }
    std::printf("%d-deep document: search ended after %.1f ms (%s; goal within %.0f ms: %s)\n", kDeepLevels, deep,
                qPrintable(why), kDeepMs, goal(deep <= kDeepMs));
    if (deep > kDeepMs)
        status = 1;
    delete view;
    return status;
}
