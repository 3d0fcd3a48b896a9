// Where the download window opens on a real X display under a window manager (openbox): its
// frame at its stored place, on the screen, and back there at every opening when nobody moved
// it, kept on top or not; from a fresh store at the screen's corner.
#include "tests/main/download/LoopbackRun.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/WindowManager.h"

#include "platform/Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

constexpr int kHangMs = 60000;

struct Shown {
    QRect frame;
    bool keptOnTop = false;
    QPoint stored; // LeftDownload, TopDownload after the window closed
};

class DownloadPlacementTest : public DownloadLoopbackTest {
protected:
    void SetUp() override
    {
        DownloadLoopbackTest::SetUp();
        const QString wm = TestX::startWindowManager();
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    }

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

TEST_F(DownloadPlacementTest, TheWindowOpensAndComesBackAtItsStoredPlace)
{
    const RealTime realTime(&clock.clock);
    LoopbackServer server;
    server.serve("/a.png", LoopbackServer::bytes(png(Qt::red), "image/png"));
    const struct {
        const char* name;
        bool freshStore;
        int left, top; // twips
        bool keptOnTop;
    } cases[] = {
        {"a fresh store", true, 0, 0, false},
        {"a stored place", false, 4500, 3000, false},
        {"a stored place, Keep On Top", false, 4500, 3000, true},
        {"a fresh store, Keep On Top", true, 0, 0, true},
    };
    for (const auto& c : cases) {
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
            EXPECT_EQ(s.frame.topLeft(), place);
            EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(s.frame));
            EXPECT_EQ(s.keptOnTop, c.keptOnTop);
            EXPECT_EQ(s.stored, QPoint(c.left, c.top));
        }
    }
}

} // namespace
