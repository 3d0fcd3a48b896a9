// The movie's window on a real X display under a window manager (openbox): Play centres its
// frame on the screen, whether the window manager has framed it yet or not, and a second Play
// leaves it where it stands.
#include "player/mci/VideoWindow.h"
#include "player/window/WindowRoutines.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kHangMs = 60000;

TEST(MovieWindowPlacement, PlayCentresTheFrameOnTheScreen)
{
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct { const char* name; bool framedFirst; } cases[] = {
        {"a window the window manager has framed", true},
        {"a window centred as it is shown", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoWindow window;
        window.showBlack();
        if (c.framedFirst) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&window); }, kHangMs));
        }
        WindowRoutines::CenterWindowOnScreen(&window);
        QRect frame;
        const auto centred = [&] {
            frame = TestX::frameRect(TestX::xid(&window));
            return TestX::viewable(&window) && frame.topLeft() == WindowRoutines::centredOn(screen, frame.size());
        };
        // A window manager may place a window a moment after it maps it: only a frame that never
        // comes to the middle waits to the bound.
        EXPECT_TRUE(QTest::qWaitFor(centred, kHangMs)) << "the frame stands at " << frame.x() << "," << frame.y();
        const QRect first = frame;
        WindowRoutines::CenterWindowOnScreen(&window);
        ASSERT_TRUE(TestX::syncWithWindowManager());
        QTest::qWait(0);
        EXPECT_EQ(TestX::frameRect(TestX::xid(&window)), first) << "a second Play moved it";
    }
}

} // namespace
