// Each program's windows on small screens and on a screen the toolkit scales up (a high font
// resolution), under a window manager (openbox): a window opens with its whole frame (title bar and
// borders, as the manager draws them) within the screen's free area and asks for no least size
// the area cannot hold; and where a window is cut to that area, the viewer's last slots and
// buttons are still reached with its scroll bar, the bar's status showing whole wherever the bar
// is scrolled. The binary runs once on each screen (CTest gives the screen); the rows are each
// program's windows.
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/FavoritesBar.h"
#include "viewer/startup/frm_loading.h"

#include "platform/CaptionFit.h"
#include "platform/Clock.h"
#include "platform/ImageButton.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "shared/favorites/FavouritesStore.h"
#include "tests/support/LateWindowManager.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/WindowRun.h"
#include "tests/support/XWindows.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Only a hang reaches it: the viewer waits ten seconds before its window, far below it on a
// busy machine.
constexpr int kHangMs = 120000;

QString describe(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What the display shows of the X window `w` against the free area: empty when its whole frame lies
// within the area and its least size, with the frame, fits in it.
QString outsideTheArea(xcb_window_t w)
{
    const QRect area = TestX::workArea();
    const std::optional<QRect> frame = TestX::drawnFrame(w);
    if (!frame)
        return QStringLiteral("the window manager tells no frame");
    if (!area.contains(*frame))
        return QStringLiteral("frame %1 past the free area %2").arg(describe(*frame), describe(area));
    if (const std::optional<QSize> least = TestX::leastSize(w)) {
        const QSize withFrame = *least + frame->size() - TestX::rectOnRoot(w).size();
        if (withFrame.width() > area.width() || withFrame.height() > area.height())
            return QStringLiteral("least size %1x%2 with its frame past the free area %3")
                .arg(least->width())
                .arg(least->height())
                .arg(describe(area));
    }
    return {};
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString wm = TestX::startWindowManager();
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    }
};

// ---- Every program's window, started as a user starts it ----------------------------------------

// A program's window as a row of the table: how it is started, what is stored before, and how
// its title begins.
struct Row {
    const char* name;
    const char* program;
    QString title;
    QList<std::pair<QString, QString>> viewerPlacement = {}; // Web Tarvek Viewer, Windows
    QStringList args = {};
    QStringList env = {}; // changes to the user's environment
};

TEST_F(ScreenFit, EachWindowOpensWithItsWholeFrameWithinTheFreeArea)
{
    const QString picture = TestEnv::makeDir(QStringLiteral("argument")) + QStringLiteral("/a.jpg");
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    ASSERT_TRUE(image.save(picture));
    const QList<std::pair<QString, QString>> larger = {
        {"frm_main-State", "0"}, {"frm_main-Top", "0"}, {"frm_main-Left", "0"},
        {"frm_main-Width", "45000"}, {"frm_main-Height", "45000"}};
    // The viewer starts the splash program beside it, as a user's viewer does.
    const QStringList companions = {QStringLiteral("TARVEK_PROGRAM_DIR=") + TestEnv::programDir()};
    const Row rows[] = {
        // Larger than 800x600 at its design size; its page and status line under its tool bar.
        {"navello", "navello", QStringLiteral("Web Tarvek Browser")},
        // Its least size is the size it opens with.
        {"tarvekviewer, a fresh store", "tarvekviewer", QStringLiteral("Web Tarvek Viewer"), {}, {}, companions},
        {"tarvekviewer, a picture on the command line", "tarvekviewer", QStringLiteral("Web Tarvek Viewer"), {},
         {picture}, companions},
        // A size kept from a larger screen.
        {"tarvekviewer, a stored size larger than the screen", "tarvekviewer", QStringLiteral("Web Tarvek Viewer"),
         larger, {}, companions},
        {"lupeon", "lupeon", QStringLiteral("Lupeon")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TestEnv::FreshUser user = TestEnv::FreshUser::named(QString::fromLatin1(row.name));
        user.inSettings([&] {
            for (const auto& [key, value] : row.viewerPlacement)
                Settings::write(QStringLiteral("Web Tarvek Viewer"), QStringLiteral("Windows"), key, value);
        });
        QString outside = QStringLiteral("never looked at");
        const TestX::WindowRun run = TestX::runUntilSettled(
            QLatin1String(row.program), row.args, user.environment(QStringList{QStringLiteral("QT_QPA_PLATFORM")} + row.env),
            // The pages and pictures they open go into some titles.
            [&row](const QString& title) { return title.startsWith(row.title); },
            [&](xcb_window_t w) {
                outside = outsideTheArea(w);
                return outside.isEmpty();
            },
            kHangMs);
        ASSERT_TRUE(run.shown) << "no window titled " << row.title.toStdString();
        EXPECT_EQ(outside, QString());
        EXPECT_EQ(run.unended, QString()) << "it did not end by its close";
    }
}

// ---- Each kind of window the screen keeper fits ----------------------------------------------------

// A window of each kind that takes a frame and whose size the user can change (a window, a dialog
// such as a file picker, a tool window), made twice as large as the screen by its program: it opens
// with its whole frame within the free area, also where the window manager tells its frame only
// a second after the window is shown, as a busy one does.
TEST_F(ScreenFit, EveryKindOfResizableWindowOpensWithinTheFreeArea)
{
    Window::keepWithinScreens(qApp);
    const pid_t manager = TestX::windowManagerProcess();
    ASSERT_GT(manager, 0) << "the window manager's process is not below this one";
    const QSize twice = QGuiApplication::primaryScreen()->size() * 2;
    const struct { const char* name; Qt::WindowType type; } kinds[] = {
        {"a window", Qt::Window}, {"a dialog", Qt::Dialog}, {"a tool window", Qt::Tool}};
    for (const int lateMs : {0, 1000}) {
        SCOPED_TRACE(lateMs ? "a window manager that answers a second late" : "a window manager that answers at once");
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.name);
            QWidget w(nullptr, kind.type);
            w.setWindowTitle(QString::fromLatin1(kind.name));
            w.resize(twice);
            std::optional<TestX::LateWindowManager> late;
            if (lateMs)
                late.emplace(manager, lateMs);
            w.show();
            QString outside = QStringLiteral("never shown");
            // The window manager may place a window a moment after it maps it: only a frame that never
            // comes within the area waits to the bound.
            static_cast<void>(QTest::qWaitFor([&] {
                if (!TestX::viewable(&w))
                    return false;
                outside = outsideTheArea(TestX::xid(&w));
                return outside.isEmpty();
            }, kHangMs));
            EXPECT_EQ(outside, QString());
        }
    }
}

// ---- The viewer's bar, reached with its scroll bar ------------------------------------------------

// The viewer in this process, as the program starts it: the rules every program installs (windows
// kept within the screen, captions fitted), a fresh store whose favourites are set up, and time
// that moves only when the viewer waits (a status stays until the test has looked at it).
class ViewerOnScreen : public ScreenFit {
protected:
    void SetUp() override
    {
        ScreenFit::SetUp();
        if (HasFatalFailure())
            return;
        static const bool kept = [] {
            Window::keepWithinScreens(qApp);
            CaptionFit::installOnPaint(qApp);
            return true;
        }();
        static_cast<void>(kept);
        TestEnv::resetStore();
        ProgramEnd::setHook([] {});
        const QString root = TestEnv::makeDir(QStringLiteral("favourites"));
        ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
        Settings::set(FavouritesStore::rootKey(), root);
    }
    void TearDown() override
    {
        frm_main::release();
        frm_loading::release();
        ProgramEnd::setHook({});
    }
    ScopedVirtualClock clock;
};

// The part of its track that a click pages through, forward (towards the end) or back.
QRect pageArea(const QScrollBar* bar, bool forward)
{
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    if (o.orientation == Qt::Horizontal)
        o.state |= QStyle::State_Horizontal;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o,
                                        forward ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage, bar);
}

// Whether `w` lies whole within what the area shows.
bool inView(const QMdiArea* area, const QWidget* w)
{
    const QWidget* shown = area->viewport();
    return shown->rect().contains(QRect(w->mapTo(shown, QPoint(0, 0)), w->size()));
}

// Pages the area across with clicks on its scroll bar's track, as a user does, until `done` holds;
// what kept it from that (the bar off the screen, at its end).
QString pageUntil(QMdiArea* area, bool forward, const std::function<bool()>& done)
{
    QScrollBar* bar = area->horizontalScrollBar();
    while (!done()) {
        // The area lays out its scroll bar after the windows in it have settled.
        if (!QTest::qWaitFor([bar] { return bar->isVisible(); }, kHangMs))
            return QStringLiteral("out of view, with no scroll bar");
        if (!TestX::workArea().contains(TestX::rectOnRoot(bar)) || !TestX::onTopAtItsCentre(bar))
            return QStringLiteral("its scroll bar %1 is not all on the screen %2")
                .arg(describe(TestX::rectOnRoot(bar)), describe(TestX::workArea()));
        const QRect track = pageArea(bar, forward);
        if (track.isEmpty())
            return QStringLiteral("out of view with the scroll bar at its end");
        const int before = bar->value();
        if (!TestX::clickAt(TestX::onRoot(bar->window(), bar->mapTo(bar->window(), track.center()))))
            return QStringLiteral("the click failed");
        if (!QTest::qWaitFor([&] { return bar->value() != before; }, kHangMs))
            return QStringLiteral("a click on the scroll bar's track did not scroll");
    }
    return {};
}

// Whether the status is shown whole where the user sees it; what is wrong otherwise.
QString statusCut(QMdiArea* area, const QLabel* status)
{
    if (!status->isVisible())
        return QStringLiteral("no status shown");
    if (!inView(area, status))
        return QStringLiteral("\"%1\" at %2 in the area's %3x%4")
            .arg(status->text(), describe(QRect(status->mapTo(area->viewport(), QPoint(0, 0)), status->size())))
            .arg(area->viewport()->width())
            .arg(area->viewport()->height());
    if (!QTest::qWaitFor([status] { return TestX::onTopAtItsCentre(status); }, kHangMs))
        return QStringLiteral("not what the display shows at its place");
    return {};
}

// The picture window and the slide show at the size the viewer opens with, cut to the screen: its
// frame within the free area, the area's scroll bar on the screen and reaching slots 9 and 10, the
// add button and the magnifier button. A status shown where the area opens stays whole while the
// area is paged on, and the add button clicked where it is scrolled to shows its status whole.
TEST_F(ViewerOnScreen, TheBarsLastSlotsAndButtonsAreReachedAndItsStatusShowsWhole)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("show")) + QLatin1Char('/');
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        ASSERT_TRUE(image.save(dir + QLatin1String(name)));
    }
    struct BarRow {
        const char* name;
        std::function<void(frm_main*)> open;
        std::function<QWidget*(FavoritesBar*)> add;
    };
    const BarRow rows[] = {
        {"the picture window", [&](frm_main* m) { m->file_open(dir + QStringLiteral("a.jpg")); },
         [](FavoritesBar* b) { return b->imgFavAdd; }},
        {"the slide show", [&](frm_main* m) { m->start_slideshow(dir); }, [](FavoritesBar* b) { return b->imgViewImage; }},
    };
    for (const BarRow& row : rows) {
        SCOPED_TRACE(row.name);
        frm_main::release();
        frm_main* main = frm_main::instance();
        row.open(main);
        ASSERT_TRUE(QTest::qWaitFor([main] { return TestX::viewable(main); }, kHangMs)) << "the viewer did not show";
        QString outside;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                outside = outsideTheArea(TestX::xid(main));
                return outside.isEmpty();
            },
            kHangMs))
            << outside.toStdString();
        QMdiArea* area = main->mdi();
        ASSERT_EQ(area->subWindowList().size(), 1);
        auto* bar = dynamic_cast<FavoritesBar*>(area->subWindowList().at(0)->widget());
        ASSERT_NE(bar, nullptr);
        // A status that a click on slot 1, where the area opens, shows; once the load's status
        // has had its time.
        bar->timerOperation_Timer();
        ASSERT_TRUE(TestX::clickCentre(bar->lblSlot[1]));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->lblInfo->isVisible(); }, kHangMs)) << "no status came";
        EXPECT_EQ(statusCut(area, bar->lblInfo), QString()) << "where the area opens";
        const struct {
            const char* name;
            QWidget* control;
        } far[] = {{"slot 9", bar->lblSlot[9]}, {"slot 10", bar->lblSlot[10]}, {"the add button", row.add(bar)},
                   {"the magnifier button", bar->imgLupeon2}};
        for (const auto& f : far) {
            SCOPED_TRACE(f.name);
            const QString kept = pageUntil(area, true, [&] { return inView(area, f.control); });
            ASSERT_EQ(kept, QString());
            EXPECT_TRUE(TestX::workArea().contains(TestX::rectOnRoot(f.control)));
            EXPECT_TRUE(QTest::qWaitFor([&] { return TestX::onTopAtItsCentre(f.control); }, kHangMs))
                << "not what the display shows at its place";
        }
        ASSERT_TRUE(area->horizontalScrollBar()->value() > 0) << "the area was never scrolled: no case to look at";
        EXPECT_EQ(statusCut(area, bar->lblInfo), QString()) << "paged on while it shows";
        // The add button clicked where the area is scrolled to.
        bar->timerOperation_Timer();
        ASSERT_TRUE(TestX::clickCentre(row.add(bar)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->lblInfo->isVisible(); }, kHangMs)) << "no status came";
        EXPECT_EQ(statusCut(area, bar->lblInfo), QString()) << "shown where the area is scrolled to";
    }
}

} // namespace
