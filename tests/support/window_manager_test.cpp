// The on-screen helpers of the tests against a real window manager (openbox) that answers late,
// as one does on a busy machine: a click the helper makes is taken once the helper returns,
// however long the window manager took to handle it.
#include "tests/support/LateWindowManager.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr int kHangMs = 60000;

// A click into a window that another covers in part: the window manager raises it as it takes
// the click. When the click helper returns, it has, whether the window manager answered at once
// or seconds later.
TEST(WindowManagerHelpers, AClickIsTakenWhenTheHelperReturnsHoweverLateTheWindowManagerAnswers)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    const pid_t manager = TestX::windowManagerProcess();
    ASSERT_GT(manager, 0) << "the window manager's process is not below this one";
    for (const int lateMs : {0, 2000}) {
        SCOPED_TRACE(lateMs ? "a window manager that answers two seconds late" : "a window manager that answers at once");
        QWidget back, front;
        back.setWindowTitle(QStringLiteral("Back"));
        front.setWindowTitle(QStringLiteral("Front"));
        back.setGeometry(100, 100, 400, 300);
        front.setGeometry(300, 250, 400, 300);
        back.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&back); }, kHangMs));
        front.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&front); }, kHangMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::stackedAbove(&front, &back); }, kHangMs));
        const QPoint uncovered = TestX::onRoot(&back, QPoint(20, 20));
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::frameOf(TestX::windowAt(uncovered)) == TestX::frameOf(&back); },
                                    kHangMs));
        bool clicked = false;
        {
            const TestX::LateWindowManager late(manager, lateMs);
            clicked = TestX::clickAt(uncovered);
        }
        EXPECT_TRUE(clicked) << "the helper took the click for not taken";
        EXPECT_TRUE(TestX::stackedAbove(&back, &front)) << "the helper returned before the window manager took the click";
    }
}

} // namespace
