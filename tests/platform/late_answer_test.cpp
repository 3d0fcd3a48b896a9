// A window of a fixed size that its program grows step by step and places anew at each step (as
// the download window grows in), under a real window manager (openbox) that answers late, as on a
// busy machine: the display already stands where a later step put the window while the toolkit
// hears the answer to an earlier one. The window ends at its place, not at the place the earlier
// step had (with its later size, past the screen's edge).
#include "platform/Window.h"
#include "tests/support/LateWindowManager.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <csignal>
#include <functional>
#include <optional>
#include <utility>
#include <gtest/gtest.h>

namespace {

constexpr int kHangMs = 60000;

// Runs `then` at the first move or resize the display reports for a native window, before the
// window's own handling of it.
class AtFirstReport final : public QObject {
public:
    explicit AtFirstReport(std::function<void()> then) : m_then(std::move(then)) {}
    bool done() const { return !m_then; }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (m_then && e->spontaneous() && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
            std::exchange(m_then, nullptr)();
        return false;
    }

private:
    std::function<void()> m_then;
};

TEST(LateWindowManagerAnswer, AGrowingWindowEndsAtItsPlaceWhenAnEarlierStepIsHeardLate)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    const QString started = TestX::startWindowManager();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    const pid_t wm = TestX::windowManagerProcess();
    ASSERT_GT(wm, 0);
    const QRect area = TestX::workArea();
    // Asked beyond the screen's corner: each size stands at a place of its own, in the corner.
    const QPoint beyond(area.right() + 201, area.bottom() + 61);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Growing"));
    const auto grow = [&](int width) {
        w.setFixedSize(width, 300);
        Window::placeFrame(&w, beyond);
    };
    const auto inTheCorner = [&] {
        const QRect frame = TestX::frameRect(TestX::xid(&w));
        return TestX::viewable(&w) && frame.bottomRight() == area.bottomRight() && w.frameGeometry() == frame;
    };
    grow(400);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor(inTheCorner, kHangMs)) << "never shown in the corner";

    for (const int width : {410, 430}) {
        SCOPED_TRACE(width);
        // One step the window manager answers before the toolkit hears of it (the toolkit hears
        // nothing while it waits for the manager) ...
        grow(width);
        ASSERT_TRUE(TestX::syncWithWindowManager());
        {
            // ... and the next, which the manager does as the toolkit hears the answer to the
            // first, and answers while the manager is kept from running again.
            std::optional<TestX::StoppedWindowManager> stopped(wm);
            grow(width + 10);
            AtFirstReport late([&] {
                stopped.reset();
                static_cast<void>(TestX::syncWithWindowManager());
                stopped.emplace(wm);
            });
            w.windowHandle()->installEventFilter(&late);
            const bool heard = QTest::qWaitFor([&] {
                return late.done() && w.width() == width + 10 && w.geometry() == w.windowHandle()->geometry();
            }, kHangMs);
            w.windowHandle()->removeEventFilter(&late);
            ASSERT_TRUE(late.done()) << "the toolkit heard no answer to the first step";
            ASSERT_TRUE(heard) << "the toolkit never heard the answer to the second step";
            // The window handles what it heard while the manager cannot yet act on it.
            QCoreApplication::processEvents();
        }
        // Whatever the window sent meanwhile has reached the display.
        ASSERT_TRUE(TestX::syncWithWindowManager());
        ASSERT_TRUE(QTest::qWaitFor(inTheCorner, kHangMs))
            << "frame at " << ::testing::PrintToString(TestX::frameRect(TestX::xid(&w))) << ", screen's free area "
            << ::testing::PrintToString(area);
    }
}

// A frame asked for a window smaller than the window's own least size, while the window manager
// cannot answer what frame it will draw (held from its core): the frame kept as asked is the one
// the window shows once the manager has framed it, its least size with the frame drawn around it,
// as it is when the manager answered at once. A window closed there stores that frame, and comes
// back with it.
TEST(LateWindowManagerAnswer, AFrameAskedBeforeTheManagerToldItsFrameKeepsTheLeastSizeOfTheFrameDrawn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    const QString started = TestX::startWindowManager();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    const pid_t wm = TestX::windowManagerProcess();
    ASSERT_GT(wm, 0);
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "the manager held" : "the manager answering");
        QWidget w;
        w.setWindowTitle(QStringLiteral("Least"));
        w.setMinimumSize(300, 250);
        {
            std::optional<TestX::StoppedWindowManager> stopped;
            if (late)
                stopped.emplace(wm);
            Window::setFrameGeometry(&w, QRect(100, 120, 200, 150));
        }
        w.show();
        const auto standsFramed = [&] {
            const std::optional<QRect> drawn = TestX::drawnFrame(TestX::xid(&w));
            return TestX::viewable(&w) && drawn && drawn->topLeft() == QPoint(100, 120);
        };
        ASSERT_TRUE(QTest::qWaitFor(standsFramed, kHangMs)) << "never shown framed at its place";
        ASSERT_TRUE(TestX::settledWithWindowManager(&w));
        EXPECT_EQ(Window::askedFrame(&w), TestX::drawnFrame(TestX::xid(&w)));
    }
}

} // namespace
