// Message boxes on a real X display with a window manager: where they open and how wide.
#include "platform/Dialogs.h"
#include "platform/ExtendedMessageBox.h"
#include "tests/support/WindowManager.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class BoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString wm = TestX::startWindowManager(); // on the xcb platform only
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    }
};

// A window of the program kept always on top covers the screen (a progress window, the
// magnifier, a window with Keep On Top): a box opened by any window of the program, or by
// none, opens above it. Its OK button is what the display shows at the button's centre.
TEST_F(BoxesTest, ABoxOpensAboveEveryWindowOfItsProgram)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget topmost(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    topmost.setGeometry(screen);
    QWidget plain;
    plain.setGeometry(screen.adjusted(100, 100, -100, -100));
    plain.show();
    topmost.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&topmost) && TestX::viewable(&plain); }, 60000));
    ASSERT_TRUE(TestX::onTopAtItsCentre(&topmost));

    const struct { const char* name; QWidget* owner; } cases[] = {
        {"owned by a plain window", &plain},
        {"owned by the topmost window", &topmost},
        {"owned by no window", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool onTop = false;
        const QStringList titles = TestX::boxesOf(
            [&] { MsgBox(QStringLiteral("File open error"), Mb::OKOnly, QStringLiteral("Error 232"), c.owner); },
            [&](ExtendedMessageBox* box) {
                // The window manager may raise a box a moment after it maps it: wait for the
                // stacking, with a bound that only a box left under the window reaches.
                onTop = QTest::qWaitFor([box] { return TestX::onTopAtItsCentre(box->buttonFor(Mb::OK)); }, 60000);
            });
        ASSERT_EQ(titles, QStringList{"Error 232"});
        EXPECT_TRUE(onTop);
    }
}

// The window manager shows a box's title in its frame: the box is at least as wide as the
// title in the bold font, beside a frame icon and a close button.
TEST_F(BoxesTest, EveryBoxIsAtLeastAsWideAsItsTitle)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int frameControls = 2 * 24;
    const QString titles[] = {
        QStringLiteral("File could not be verified"),
        QStringLiteral("Error 232"),
        QStringLiteral("Slide Show Error! (More than 1 image needed)"),
        QStringLiteral("Information About Files Not Found"),
        QStringLiteral("Web Site Security Features Might Be ON"),
    };
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        int width = -1;
        ASSERT_EQ(TestX::boxesOf([&] { MsgBox(QStringLiteral("File open error"), Mb::OKOnly, title); },
                                 [&](ExtendedMessageBox* box) { width = TestX::widthOnDisplay(box); }),
                  QStringList{title});
        EXPECT_GE(width, fm.horizontalAdvance(title) + frameControls);
    }
}

} // namespace
