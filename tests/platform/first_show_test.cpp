// A centred window on a screen the toolkit scales by a fraction (CTest runs the binary at 144 dpi
// on a screen of 1024x768, where the small browser's window fills the screen's height but for a
// pixel or two): under a window manager its frame stays where the display first shows it.
#include "tests/support/TestEnv.h"
#include "tests/support/WindowManager.h"
#include "tests/support/WindowRun.h"
#include "tests/support/XWindows.h"

#include <gtest/gtest.h>

namespace {

constexpr int kHangMs = 120000;

// From the first time the display shows the window until its start page has loaded (its title
// names the page), every place the window manager gives its frame.
TEST(FirstShow, ACentredWindowDoesNotMoveAfterItFirstShows)
{
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    const TestEnv::FreshUser user = TestEnv::FreshUser::named(QStringLiteral("navello"));
    const QString title = QStringLiteral("Web Tarvek Browser");
    QList<QPoint> places;
    bool loaded = false;
    const TestX::WindowRun run = TestX::runUntilSettled(
        QStringLiteral("navello"), {}, user.environment({QStringLiteral("QT_QPA_PLATFORM")}),
        [&title](const QString& t) { return t.startsWith(title); },
        [&](xcb_window_t w) {
            const QPoint place = TestX::frameRect(w).topLeft();
            if (places.isEmpty() || places.last() != place)
                places << place;
            loaded = TestX::titleOf(w).startsWith(title + QStringLiteral(" - ")) &&
                     !TestX::titleOf(w).contains(QStringLiteral("file:"));
            return loaded;
        },
        kHangMs);
    ASSERT_TRUE(run.shown) << "no window titled " << title.toStdString();
    EXPECT_TRUE(loaded) << "its start page never loaded";
    QStringList stood;
    for (const QPoint& p : places)
        stood << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    EXPECT_EQ(places.size(), 1) << "the frame stood at " << stood.join(QStringLiteral(", then ")).toStdString();
    EXPECT_EQ(run.unended, QString()) << "it did not end by its close";
}

} // namespace
