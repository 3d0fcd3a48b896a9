// Where the download window opens on a real X display under a window manager (openbox): its
// frame at its stored place, on the screen, and back there at every opening when nobody moved
// it, kept on top or not; from a fresh store at the screen's corner. And where the main window
// comes back at each Return from the download window.
#include "tests/main/download/Pictures.h"
#include "tests/main/download/ScreenRun.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include "platform/Dialogs.h"
#include "platform/ExtendedMessageBox.h"
#include "platform/Geometry.h"
#include "platform/XDisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>

namespace {

constexpr int kHangMs = 60000;

struct Shown {
    bool viewable = false; // ever shown by the display
    QRect frame;
    bool keptOnTop = false;
    QPoint stored; // LeftDownload, TopDownload after the window closed
};

class DownloadPlacementTest : public DownloadScreenRunTest {
protected:

    // Opens the download window for one picture, as the main window's download command does,
    // waits until the window manager shows its frame at `place` in the wanted band (a window
    // manager may place a window a moment after it maps it: only a window that never comes there
    // waits to the bound), and closes it with its Return button.
    Shown openOnce(const LoopbackServer& server, const QString& folder, bool freshStore, QPoint place, bool keptOnTop)
    {
        frmDownload& d = prepare(server, {"/a.png"}, folder, true, false);
        if (freshStore)
            Settings::remove(kSuiteApp, kSuiteSection, QStringLiteral("FirstSize"));
        d.Form_Load();
        Shown s;
        const auto look = [&] {
            if (!TestX::viewable(&d))
                return false;
            s.viewable = true;
            s.frame = TestX::frameRect(TestX::xid(&d));
            s.keptOnTop = TestX::hasState(TestX::xid(&d), "_NET_WM_STATE_ABOVE");
            return s.frame.topLeft() == place && s.keptOnTop == keptOnTop;
        };
        static_cast<void>(QTest::qWaitFor(look, kHangMs));
        d.cmdExit_Click();
        s.stored = {Settings::get(QStringLiteral("LeftDownload")).toInt(),
                    Settings::get(QStringLiteral("TopDownload")).toInt()};
        return s;
    }
};

// One row of where the download window opens.
struct OpeningRow {
    const char* name;
    bool freshStore;
    int left, top; // twips
    bool keptOnTop;
};

const OpeningRow kOpeningRows[] = {
    {"a fresh store", true, 0, 0, false},
    {"a stored place", false, 4500, 3000, false},
    {"a stored place, Keep On Top", false, 4500, 3000, true},
    {"a fresh store, Keep On Top", true, 0, 0, true},
};

// Each row a case of its own: each opening waits on the display.
class DownloadOpeningTest : public DownloadPlacementTest, public ::testing::WithParamInterface<OpeningRow> {};

TEST_P(DownloadOpeningTest, TheWindowOpensAndComesBackAtItsStoredPlace)
{
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    const OpeningRow& c = GetParam();
    SCOPED_TRACE(c.name);
    TestEnv::resetStore();
    if (!c.freshStore) {
        Settings::set(QStringLiteral("LeftDownload"), QString::number(c.left));
        Settings::set(QStringLiteral("TopDownload"), QString::number(c.top));
    }
    if (c.keptOnTop)
        Settings::set(QStringLiteral("KeepOnTop"), QStringLiteral("1"));
    const QString folder = freshFolder(QStringLiteral("placed"));
    // Twice with the same window, as two runs of one session, then with a new one, as at the
    // next start of the program.
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        if (opening == 3)
            frmDownload::release();
        const QPoint place(tw(c.left), tw(c.top));
        const Shown s = openOnce(server, folder, c.freshStore && opening == 1, place, c.keptOnTop);
        ASSERT_TRUE(s.viewable) << "the download window was never shown";
        EXPECT_EQ(s.frame.topLeft(), place);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(s.frame));
        EXPECT_EQ(s.keptOnTop, c.keptOnTop);
        EXPECT_EQ(s.stored, QPoint(c.left, c.top));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadOpeningTest, ::testing::ValuesIn(kOpeningRows),
                         [](const ::testing::TestParamInfo<OpeningRow>& info) { return std::to_string(info.index); });

// The toolkit may hear of a place the window never stood at (a window manager's report as it
// resizes the window, imitated here with a report of its own): the place the user stored stays,
// since the display shows the window there all the while.
TEST_F(DownloadPlacementTest, APlaceTheWindowOnlyHeardOfIsNotKept)
{
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    TestEnv::resetStore();
    Settings::set(QStringLiteral("LeftDownload"), QStringLiteral("4500"));
    Settings::set(QStringLiteral("TopDownload"), QStringLiteral("3000"));
    const QPoint place(tw(4500), tw(3000));
    frmDownload& d = prepare(server, {"/a.png"}, freshFolder(QStringLiteral("heard")), true, false);
    d.Form_Load();
    const auto standing = [&] {
        return TestX::viewable(&d) && TestX::frameRect(TestX::xid(&d)).topLeft() == place
               && d.frameGeometry().topLeft() == place;
    };
    ASSERT_TRUE(QTest::qWaitFor(standing, kHangMs)) << "never shown at its stored place";
    const QPoint elsewhere(0, 0);
    TestX::reportPlace(TestX::xid(&d), elsewhere, d.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.geometry().topLeft() == elsewhere; }, kHangMs))
        << "the program never heard the report";
    EXPECT_EQ(TestX::frameRect(TestX::xid(&d)).topLeft(), place) << "the display moved the window";
    d.cmdExit_Click();
    const QPoint stored(Settings::get(QStringLiteral("LeftDownload")).toInt(),
                        Settings::get(QStringLiteral("TopDownload")).toInt());
    EXPECT_EQ(stored, QPoint(4500, 3000)) << "the place stored on close";
}

// A place stored on a larger screen (another monitor, a remote session) lies beyond this one: the
// window is brought onto the screen to be shown, and the place stays stored for a screen that holds
// it, opening after opening, unless the user moves the window here (xdotool): then where it was moved.
TEST_F(DownloadPlacementTest, AStoredPlaceBeyondTheScreenIsKeptUnlessMovedThere)
{
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    TestEnv::resetStore();
    const QRect area = TestX::workArea();
    // Beyond the screen's right and bottom edges, within what the store reads (32767 twips).
    const QPoint beyond(area.right() + 201, area.bottom() + 61);
    const auto inTwips = [](QPoint p) { return QPoint(toTwips(p.x()), toTwips(p.y())); };
    Settings::set(QStringLiteral("LeftDownload"), QString::number(toTwips(beyond.x())));
    Settings::set(QStringLiteral("TopDownload"), QString::number(toTwips(beyond.y())));
    const QString folder = freshFolder(QStringLiteral("beyond"));
    const auto stored = [] {
        return QPoint(Settings::get(QStringLiteral("LeftDownload")).toInt(), Settings::get(QStringLiteral("TopDownload")).toInt());
    };
    // Waits until the download window stands grown to its full width with its frame where `at`
    // says, as the window manager shows it and as the window knows it. That frame.
    const auto standing = [](const frmDownload& d, const std::function<bool(const QRect&)>& at) {
        QRect frame;
        static_cast<void>(QTest::qWaitFor([&] {
            if (!TestX::viewable(&d) || d.width() != tw(frmDownload::kFullWidth - 90))
                return false;
            frame = TestX::frameRect(TestX::xid(&d));
            return at(frame) && d.frameGeometry() == frame;
        }, kHangMs));
        return frame;
    };
    const auto inTheCorner = [&area](const QRect& frame) { return frame.bottomRight() == area.bottomRight(); };

    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        frmDownload& d = prepare(server, {"/a.png"}, folder, true, false);
        d.Form_Load();
        const QRect fitted = standing(d, inTheCorner);
        ASSERT_TRUE(inTheCorner(fitted)) << "never shown whole in the screen's corner: " << ::testing::PrintToString(fitted);
        if (opening < 3) {
            d.cmdExit_Click();
            EXPECT_EQ(stored(), inTwips(beyond)) << "closed unmoved";
            continue;
        }
        const QPoint moved = fitted.topLeft() + QPoint(-80, -60);
        ASSERT_TRUE(TestX::dragTitleBar(fitted, moved - fitted.topLeft()));
        const QRect frame = standing(d, [&moved](const QRect& now) { return now.topLeft() == moved; });
        ASSERT_EQ(frame.topLeft(), moved) << "never moved";
        d.cmdExit_Click();
        EXPECT_EQ(stored(), inTwips(moved)) << "closed where the user moved it";
    }
}

// The whole road of a user, again and again: an address typed into the main window with Auto
// Tarvek on, the pictures saved by the download window, and its Return clicked, as a user does
// it (xdotool), through the real browser, transfer and boxes. The main window hides while the
// download window runs and comes back at each Return.
class ReturnPlacementTest : public DownloadScreenRunTest {
protected:
    void SetUp() override
    {
        DownloadScreenRunTest::SetUp();
        BrowserView::setFactory({});
        Dialogs::setInstance(nullptr);
    }
    void TearDown() override
    {
        Dialogs::setInstance(&dialogs);
        DownloadScreenRunTest::TearDown();
    }

    // Where the main window's frame stands at a start, as it stood at design.
    const QPoint kDesignPlace{tw(150), tw(765)};

    // Where the main window's frame stands, as the window manager shows it.
    QRect mainFrame() { return TestX::frameRect(TestX::xid(&f())); }

    // Waits until the main window is shown, grown in and idle, with its frame at `place` when
    // one is given (a window manager may place a window a moment after it maps it: only a frame
    // that never comes there waits to the bound). What the display shows then, and whether it is
    // kept on top.
    std::pair<QRect, bool> shown(std::optional<QPoint> place = std::nullopt)
    {
        static_cast<void>(QTest::qWaitFor([&] {
            return TestX::viewable(&f()) && !f().timerLF->enabled() && (!place || mainFrame().topLeft() == *place);
        }, kHangMs));
        static_cast<void>(TestX::syncWithWindowManager());
        return {mainFrame(), TestX::hasState(TestX::xid(&f()), "_NET_WM_STATE_ABOVE")};
    }

    // Types `address` into the main window's address box and presses Enter; Auto Tarvek hands the
    // pictures found to the download window. Once that window says the run is over, its Return
    // is clicked. Every box shown meanwhile is answered No, or closed; their titles.
    QStringList roundTrip(const QString& address)
    {
        QStringList boxes;
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<ExtendedMessageBox*>(w);
                if (!box || !TestX::viewable(box) || box->property("answered").toBool())
                    continue;
                box->setProperty("answered", true);
                boxes << box->windowTitle();
                QPushButton* no = box->buttonFor(Mb::No);
                if (no)
                    static_cast<void>(TestX::clickCentre(no));
                else
                    box->close();
            }
        });
        answer.start();
        QLineEdit* url = f().txtUrl;
        static_cast<void>(TestX::clickCentre(url));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+a")});
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), address});
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        const auto over = [] {
            if (!frmDownload::exists())
                return false;
            const frmDownload& d = frmDownload::instance();
            return TestX::viewable(&d) && d.cmdExit->isEnabled() &&
                   (d.windowTitle().endsWith(QLatin1String("Finished Saving!")) ||
                    d.windowTitle().endsWith(QLatin1String("Download Stopped")));
        };
        if (!QTest::qWaitFor(over, kHangMs))
            return boxes << QStringLiteral("[the download window never said the run was over]");
        frmDownload& d = frmDownload::instance();
        static_cast<void>(TestX::clickCentre(d.cmdExit));
        return boxes;
    }
};

// One row of where the main window comes back, and which of its Returns a part makes: each part
// starts the program afresh, so that the parts run side by side.
struct ReturnPart {
    const char* name;
    bool keptOnTop;
    int left, top; // twips
    int firstTrip, lastTrip;
};

// Ten Returns for each row; the fifth is from a page whose third picture is missing.
constexpr int kBrokenTrip = 5;
const ReturnPart kReturnParts[] = {
    {"Keep On Top off, at the screen's corner", false, 0, 0, 1, 4},
    {"Keep On Top off, at the screen's corner", false, 0, 0, 5, 7},
    {"Keep On Top off, at the screen's corner", false, 0, 0, 8, 10},
    {"Keep On Top", true, 1500, 1500, 1, 4},
    {"Keep On Top", true, 1500, 1500, 5, 7},
    {"Keep On Top", true, 1500, 1500, 8, 10},
};

class ReturnPlacementPartTest : public ReturnPlacementTest, public ::testing::WithParamInterface<ReturnPart> {};

TEST_P(ReturnPlacementPartTest, TheMainWindowComesBackWhollyAtItsPlaceAfterEveryReturn)
{
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    const auto page = [](const QStringList& pictures) {
        QByteArray html = "<html><body>";
        for (const QString& p : pictures)
            html += "<a href='" + p.toUtf8() + "'><img src='t.png'></a>";
        return LoopbackServer::bytes(html + "</body></html>", "text/html");
    };
    server.serve(QStringLiteral("/picture.html"), page({"a.jpg"}));
    // The third picture is missing: "Download Picture Error", answered No.
    server.serve(QStringLiteral("/broken.html"), page({"a.jpg", "b.jpg", "gone.jpg"}));
    server.serve(QStringLiteral("/t.png"), LoopbackServer::bytes(png(Qt::blue), "image/png"));
    server.serve(QStringLiteral("/a.jpg"), LoopbackServer::bytes(png(Qt::red), "image/png"));
    server.serve(QStringLiteral("/b.jpg"), LoopbackServer::bytes(png(Qt::green), "image/png"));
    const ReturnPart& c = GetParam();
    SCOPED_TRACE(c.name);
    TestEnv::resetStore();
    for (const auto& [key, value] : {std::pair{"FirstRun", "1"}, {"Tips", "1"}, {"FirstSize", "2"},
                                     {"AutoTarvek", "1"}, {"DisableIELP", "1"}, {"Loop", "0"}})
        set(QLatin1String(key), QLatin1String(value));
    set(QStringLiteral("Destination"), freshFolder(QStringLiteral("returns")));
    set(QStringLiteral("Left"), QString::number(c.left));
    set(QStringLiteral("Top"), QString::number(c.top));
    set(QStringLiteral("KeepOnTop"), c.keptOnTop ? QStringLiteral("1") : QStringLiteral("0"));
    const QPoint place(tw(c.left), tw(c.top));
    // It opens where it stood at design; from the first Return on at the stored place.
    f().Form_Load();
    ASSERT_EQ(shown(kDesignPlace).first.topLeft(), kDesignPlace) << "at the start";
    for (int trip = c.firstTrip; trip <= c.lastTrip; ++trip) {
        SCOPED_TRACE(trip);
        const bool broken = trip == kBrokenTrip;
        const QStringList boxes = roundTrip(server.url(broken ? "/broken.html" : "/picture.html").toString());
        EXPECT_EQ(boxes, broken ? QStringList{"Download Picture Error"} : QStringList());
        const auto [frame, keptOnTop] = shown(place);
        ASSERT_EQ(frame.topLeft(), place) << "the main window's frame after the Return";
        EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(frame));
        EXPECT_EQ(keptOnTop, c.keptOnTop);
    }
    // Closed as its close button does: its place is kept for the next start.
    TestX::askToClose(TestX::xid(&f()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended > 0; }, kHangMs)) << "the main window did not close";
    EXPECT_EQ(QPoint(get(QStringLiteral("Left")).toInt(), get(QStringLiteral("Top")).toInt()), QPoint(c.left, c.top));
}

INSTANTIATE_TEST_SUITE_P(Parts, ReturnPlacementPartTest, ::testing::ValuesIn(kReturnParts),
                         [](const ::testing::TestParamInfo<ReturnPart>& info) { return std::to_string(info.index); });

// A window that has come to its place may still be taken elsewhere by the display as its program
// goes on resizing it (the main window grows in after every Return): once the toolkit hears of
// that place, it sends it again with each resize. The display was seen to take a window back on the
// screen to its origin by its inside, its title bar above the screen. Imitated here by a move of
// the main window's inside to the screen's origin, asked of the window manager past the program,
// while the window grows in at its place: it is put back, and ends grown in at its place.
class GrowingPlacementTest : public DownloadScreenRunTest {};

TEST_F(GrowingPlacementTest, AWindowTakenOffTheScreenWhileItGrowsInIsPutBack)
{
    const RealTime realTime(&clock.clock);
    for (const auto& [key, value] : {std::pair{"FirstRun", "1"}, {"Tips", "1"}, {"FirstSize", "2"}, {"DisableIELP", "1"}})
        set(QLatin1String(key), QLatin1String(value));
    const QPoint place(tw(150), tw(765)); // where it stood at design
    const auto frame = [this] { return TestX::frameRect(TestX::xid(&f())); };
    f().Form_Load();
    const auto standingAndGrowing = [&] {
        return TestX::viewable(&f()) && f().timerLF->enabled() && frame().topLeft() == place;
    };
    if (!QTest::qWaitFor(standingAndGrowing, kHangMs)) {
        ASSERT_TRUE(TestX::viewable(&f())) << "the main window was never shown";
        GTEST_SKIP() << "grown in before it was seen at its place";
    }
    xcb_connection_t* c = applicationXConnection();
    const int32_t origin[] = {0, 0};
    xcb_configure_window(c, TestX::xid(&f()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         reinterpret_cast<const uint32_t*>(origin));
    xcb_flush(c);
    // And the toolkit hears of it at once, whatever the display's own report says meanwhile.
    TestX::reportPlace(TestX::xid(&f()), QPoint(0, 0), f().size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f().timerLF->enabled(); }, kHangMs)) << "never grown in";
    // Where it comes to rest: a frame that never comes back to its place waits to the bound.
    static_cast<void>(QTest::qWaitFor([&] { return frame().topLeft() == place; }, kHangMs));
    static_cast<void>(TestX::syncWithWindowManager());
    EXPECT_EQ(frame().topLeft(), place);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(frame()));
}

} // namespace
