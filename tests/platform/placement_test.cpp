// Where each program's window opens on a real X display, started as a user starts it: its frame
// (title bar and borders, as the user sees it) stands at its stored place, on the screen, and
// comes back to the same place at every start when nobody moved it, with Keep On Top on or off,
// without a window manager and under one (openbox); also on a screen the toolkit scales by a
// fraction (CTest runs the binary once at 144 dpi, on a screen that holds each window whole),
// where the frame's sides are no whole number of the toolkit's pixels.
#include "platform/Geometry.h"
#include "platform/OwnTime.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "tests/support/LateWindowManager.h"
#include "tests/support/TakenProcessor.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/WindowRun.h"
#include "tests/support/XWindows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <optional>

namespace {

// Only a hang reaches it: the main program waits ten seconds before its window, far below it
// on a busy machine.
constexpr int kHangMs = 120000;

const QString kPlayer = QStringLiteral("MoviePlayerSettings");
const QString kViewer = QStringLiteral("Web Tarvek Viewer");

struct Key {
    QString app, section, name;
};

// The settings store of a user's programs, read and written through the store's own layer.
class StoreOf {
public:
    explicit StoreOf(const TestEnv::FreshUser& user) : m_user(user) {}
    void set(const Key& k, const QString& value) const
    {
        m_user.inSettings([&] { Settings::write(k.app, k.section, k.name, value); });
    }
    QString get(const Key& k) const
    {
        QString value;
        m_user.inSettings([&] { value = Settings::read(k.app, k.section, k.name, QStringLiteral("(none)")); });
        return value;
    }

private:
    const TestEnv::FreshUser& m_user;
};

Key suite(const char* name) { return {kSuiteApp, kSuiteSection, QString::fromLatin1(name)}; }
Key player(const char* name) { return {kSuiteApp, kPlayer, QString::fromLatin1(name)}; }
Key viewer(const char* name) { return {kViewer, QStringLiteral("Windows"), QStringLiteral("frm_main-") + name}; }

// The toolkit's pixels to the display's: the programs run at the font resolution this binary has.
qreal scale() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
bool scaledByAFraction() { return scale() != std::floor(scale()); }

// On the display, as the frames are read.
QRect screen()
{
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    return {s.topLeft(), s.size() * scale()};
}

// A program's window as a row of the table: what is stored before the first start, where its
// frame must stand then (nothing: anywhere on the screen), whether it is kept on top, what the
// user does while it is shown, and the keys that keep its place.
struct Row {
    const char* name;
    const char* program;
    QString title;
    QList<std::pair<Key, QString>> stored;
    std::function<QPoint(QSize frame)> firstPlace;
    bool keptOnTop;
    QList<Key> placeKeys;
    bool sizeKept = false; // the frame's size is kept with its place
    QStringList keys = {}; // typed into the window once shown (xdotool key names)
};

// Without a window manager X keeps no window above the others: there is no band to look at.
bool bandShown() { return TestX::managerRuns(applicationXConnection()); }

struct Seen {
    QRect frame;
    bool keptOnTop = false;
    QStringList stored;
    bool shown = false;
    QString unended; // why the program did not end by its close, when it did not
};

// Where the row's frame must stand: where `earlier` stood, else at the row's first place for
// the size of `frame` (where `frame` stands when the row has none).
QPoint wantedPlace(const Row& row, const std::optional<QRect>& earlier, const QRect& frame)
{
    return earlier ? earlier->topLeft() : row.firstPlace ? row.firstPlace(frame.size()) : frame.topLeft();
}

// Whether the frame `seen` stands at its wanted place, with the size of `earlier` where the row
// keeps it, on the screen and in the wanted band. A first place asked for in the toolkit's pixels
// lands on the display's nearest one, and the frame's sides are read to the toolkit's nearest:
// on a screen scaled by a fraction, that first place is met within a pixel or two; a later start
// comes back exactly to where the first stood.
bool standsAsWanted(const Row& row, const Seen& seen, const std::optional<QRect>& earlier)
{
    const int slack = earlier || !scaledByAFraction() ? 0 : int(std::ceil(scale()));
    const QPoint off = seen.frame.topLeft() - wantedPlace(row, earlier, seen.frame);
    return qAbs(off.x()) <= slack && qAbs(off.y()) <= slack && screen().contains(seen.frame) &&
           (!earlier || !row.sizeKept || seen.frame.size() == earlier->size()) &&
           (!bandShown() || seen.keptOnTop == row.keptOnTop);
}

// Starts the row's program with the user's folders, waits until its window's frame stands as
// wanted, closes it as its close button does and waits for its end. What the display showed
// last, and what the program stored.
Seen startOnce(const Row& row, const TestEnv::FreshUser& user, const std::optional<QRect>& earlier)
{
    Seen seen;
    const TestX::WindowRun run = TestX::runUntilSettled(
        QLatin1String(row.program), {}, user.environment({QStringLiteral("QT_QPA_PLATFORM")}),
        [&row](const QString& title) { return title == row.title; },
        [&](xcb_window_t w) {
            seen.frame = TestX::frameRect(w);
            seen.keptOnTop = TestX::hasState(w, "_NET_WM_STATE_ABOVE");
            return standsAsWanted(row, seen, earlier);
        },
        kHangMs,
        [&row](xcb_window_t) {
            if (!row.keys.isEmpty())
                TestX::xdotool(QStringList{QStringLiteral("key")} + row.keys);
        });
    seen.shown = run.shown;
    seen.unended = run.unended;
    const StoreOf store(user);
    for (const Key& k : row.placeKeys)
        seen.stored << store.get(k);
    return seen;
}

QString describe(const Seen& s)
{
    return QStringLiteral("frame %1x%2 at %3,%4%5, stored %6")
        .arg(s.frame.width())
        .arg(s.frame.height())
        .arg(s.frame.x())
        .arg(s.frame.y())
        .arg(s.keptOnTop ? QStringLiteral(", kept on top") : QString())
        .arg(s.stored.join(QLatin1Char('/')));
}

// The row's stored settings, and the main program's assistant not started: it is not among the
// user's programs, and the box that tells so once the main window has grown in (on a busy machine
// before the test is done) would hold up the window's close until answered.
void storeRow(const StoreOf& store, const Row& row)
{
    store.set(suite("Tips"), QStringLiteral("1"));
    for (const auto& [key, value] : row.stored)
        store.set(key, value);
}

// Three starts of the row's program from its stored settings: the first at the row's place,
// the next ones where the first stood; the stored place the same after each.
void threeStarts(const Row& row)
{
    SCOPED_TRACE(row.name);
    const TestEnv::FreshUser user = TestEnv::FreshUser::named(QString::fromLatin1(row.name));
    const StoreOf store(user);
    storeRow(store, row);
    std::optional<Seen> first;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        const std::optional<QRect> earlier = first ? std::optional<QRect>(first->frame) : std::nullopt;
        const Seen s = startOnce(row, user, earlier);
        ASSERT_TRUE(s.shown) << "no window titled " << row.title.toStdString();
        const QPoint wanted = wantedPlace(row, earlier, s.frame);
        const bool ok = standsAsWanted(row, s, earlier) && (!first || s.stored == first->stored);
        EXPECT_TRUE(ok) << "wanted the frame at " << wanted.x() << "," << wanted.y()
                        << (row.keptOnTop ? ", kept on top" : "") << " on the screen"
                        << (first ? ", as at the first start (" + describe(*first).toStdString() + ")" : std::string())
                        << "; found " << describe(s).toStdString();
        EXPECT_EQ(s.unended, QString()) << "it did not end by its close";
        if (!ok || !s.unended.isEmpty())
            return;
        if (!first)
            first = s;
    }
}

QPoint at(int leftTwips, int topTwips) { return QPoint(tw(leftTwips), tw(topTwips)) * scale(); }

std::vector<Row> rows()
{
    const QString main = QStringLiteral("Web Picture Tarvek Revize");
    const QString movies = QStringLiteral("Tarvek Movie Player");
    const QString pictures = QStringLiteral("Web Tarvek Viewer");
    const QList<Key> mainPlace = {suite("Top"), suite("Left")};
    const QList<Key> playerPlace = {player("Top"), player("Left")};
    const QList<Key> viewerPlace = {viewer("Top"), viewer("Left"), viewer("Width"), viewer("Height")};
    const QList<std::pair<Key, QString>> viewerStored = {
        {viewer("State"), "0"}, {viewer("Top"), "3000"}, {viewer("Left"), "4500"},
        {viewer("Width"), "9000"}, {viewer("Height"), "7500"}};
    const QStringList keepOnTopFromItsMenu = {QStringLiteral("alt+o"), QStringLiteral("Return")};
    const auto fixed = [](QPoint p) { return [p](QSize) { return p; }; };
    return {
        // The main window opens at the screen's corner; Keep On Top as stored.
        {"tarvekon, a fresh store", "tarvekon", main, {}, fixed({0, 0}), false, mainPlace},
        {"tarvekon, Keep On Top", "tarvekon", main, {{suite("KeepOnTop"), "1"}}, fixed({0, 0}), true, mainPlace},
        // The player keeps its place and Keep On Top (on in a fresh store).
        {"cinvor, a fresh store", "cinvor", movies, {}, fixed({0, 0}), true, playerPlace},
        {"cinvor, a stored place, Keep On Top", "cinvor", movies,
         {{player("Top"), "3000"}, {player("Left"), "3000"}, {player("KeepOnTop"), "1"}}, fixed(at(3000, 3000)), true,
         playerPlace},
        {"cinvor, a stored place, Keep On Top off", "cinvor", movies,
         {{player("Top"), "3000"}, {player("Left"), "3000"}, {player("KeepOnTop"), "0"}}, fixed(at(3000, 3000)), false,
         playerPlace},
        // A place above and left of the screen, as an earlier version left it: on the screen.
        {"cinvor, a place off the screen", "cinvor", movies, {{player("Top"), "-900"}, {player("Left"), "-45"}},
         fixed({0, 0}), true, playerPlace},
        // The viewer keeps its frame's place and size; Keep On Top from its menu while shown.
        {"tarvekviewer, a fresh store", "tarvekviewer", pictures, {}, {}, false, viewerPlace, true},
        {"tarvekviewer, a stored place", "tarvekviewer", pictures, viewerStored, fixed(at(4500, 3000)), false,
         viewerPlace, true},
        {"tarvekviewer, a stored place, Keep On Top", "tarvekviewer", pictures, viewerStored,
         fixed(at(4500, 3000)), true, viewerPlace, true, keepOnTopFromItsMenu},
        // The magnifier stands at the screen's left, its frame 90 twips above the bottom.
        {"lupeon", "lupeon", QStringLiteral("Lupeon"), {},
         [](QSize frame) { return QPoint(0, screen().height() - frame.height() - qRound(tw(90) * scale())); }, true, {}},
    };
}

// How a user moves a window under a window manager: by its title bar, or with the Alt key held by
// any part of it (the main window is a sliver as it first shows, and grows in).
enum class Drag { TitleBar, AnyPart };

// What the user does in a window's first moment on screen: moves it by each of `by` in turn, from
// where it first showed. The program is held until the moves are done (a busy machine holds it up;
// here it has not heard that the window is shown), or, with `heardBetween`, runs between two moves
// until it has heard the first, and is held again for the next.
struct Moves {
    const char* name;
    QList<QPoint> by;
    bool heardBetween = false;
};

// The user's moves of `moves` in a window's first moment, under a window manager by a drag, without
// one by a tool (xdotool). The frame stays where the user left it once the program has heard of it
// all, the main window growing in meanwhile, and that place is stored as the window closes.
void movedInItsFirstMoment(const Row& row, Drag drag, const Moves& moves)
{
    SCOPED_TRACE(row.name);
    SCOPED_TRACE(moves.name);
    const TestEnv::FreshUser user =
        TestEnv::FreshUser::named(QLatin1String(moves.name) + QStringLiteral(", ") + QLatin1String(row.name));
    const StoreOf store(user);
    storeRow(store, row);
    const bool managed = TestX::managerRuns(applicationXConnection());
    QRect moved;
    {
        TestX::FirstShowing program(QLatin1String(row.program), user.environment({QStringLiteral("QT_QPA_PLATFORM")}),
                                    [&row](const QString& title) { return title == row.title; }, kHangMs);
        ASSERT_EQ(program.problem(), QString());
        const xcb_window_t w = program.window();
        const QRect shown = TestX::frameRect(w);
        QPoint wanted = shown.topLeft();
        for (int i = 0; i < moves.by.size(); ++i) {
            const QPoint by = moves.by[i];
            const QRect from = TestX::frameRect(w);
            wanted += by;
            const bool made = !managed ? TestX::xdotool({QStringLiteral("windowmove"), QString::number(w),
                                                         QString::number(wanted.x()), QString::number(wanted.y())})
                              : drag == Drag::TitleBar ? TestX::dragTitleBar(from, by)
                                                       : TestX::altDrag(from, by);
            ASSERT_TRUE(made);
            ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::frameRect(w).topLeft() == wanted; }, kHangMs))
                << "move " << i + 1 << " was never made: the frame stands at "
                << ::testing::PrintToString(TestX::frameRect(w));
            ASSERT_TRUE(TestX::syncWithWindowManager());
            if (moves.heardBetween && i + 1 < moves.by.size()) {
                program.letGo();
                ASSERT_TRUE(TestX::caughtUp(w)) << "the program never answered";
                ASSERT_TRUE(TestX::syncWithWindowManager());
                program.hold();
            }
        }
        program.letGo();
        // Until the program has heard of it all and done what that set going: its frame, place and
        // size, stands still over three rounds in which the program answered and the window manager
        // did all it was asked. The main window grows in meanwhile: a resize it sent before it heard
        // of the last move brings the place it had heard of, which it puts right once grown.
        moved = TestX::frameRect(w);
        for (int still = 0; still < 3;) {
            ASSERT_TRUE(TestX::caughtUp(w)) << "the program never answered";
            ASSERT_TRUE(TestX::syncWithWindowManager());
            const QRect now = TestX::frameRect(w);
            still = now == moved ? still + 1 : 0;
            moved = now;
        }
        // On a screen scaled by a fraction the toolkit sends the place back with each resize of the
        // window growing in as it rounds it, a pixel off.
        const QPoint off = moved.topLeft() - wanted;
        const int slack = scaledByAFraction() ? 1 : 0;
        EXPECT_TRUE(qAbs(off.x()) <= slack && qAbs(off.y()) <= slack)
            << "shown at " << ::testing::PrintToString(shown.topLeft()) << ", left by the user at "
            << ::testing::PrintToString(wanted) << ", the frame stands at " << ::testing::PrintToString(moved.topLeft());
        EXPECT_EQ(program.closed(kHangMs), QString());
    }
    // Stored where the user left it, in twips of the toolkit's pixels: on a screen scaled by a
    // fraction within one of them.
    const QStringList stored = {store.get(row.placeKeys[0]), store.get(row.placeKeys[1])};
    const QPointF logical = QPointF(moved.topLeft()) / scale();
    const int slack = scaledByAFraction() ? 15 : 0;
    EXPECT_TRUE(qAbs(stored[0].toInt() - logical.y() * 15) <= slack && qAbs(stored[1].toInt() - logical.x() * 15) <= slack)
        << "stored top/left " << stored.join(QLatin1Char('/')).toStdString() << " for the frame left at "
        << ::testing::PrintToString(moved.topLeft());
}

// Each program's window moved as `moves` says in its first moment.
void eachMovedInItsFirstMoment(const Moves& moves)
{
    const std::pair<const char*, Drag> programs[] = {
        {"tarvekon, a fresh store", Drag::AnyPart},
        {"cinvor, a stored place, Keep On Top off", Drag::TitleBar},
        {"tarvekviewer, a stored place", Drag::TitleBar},
    };
    for (const auto& [name, drag] : programs)
        for (const Row& row : rows())
            if (QLatin1String(row.name) == QLatin1String(name))
                movedInItsFirstMoment(row, drag, moves);
}

const Moves kMoved{"moved", {{80, 60}}};
// Back to where it showed, which is where its program put it.
const Moves kMovedBack{"moved and moved back", {{150, 100}, {-150, -100}}};
const Moves kMovedBackOnceHeard{"moved, heard, and moved back", {{150, 100}, {-150, -100}}, true};

// Why the cases without a window manager cannot run on this display; null where they can.
const char* whyNotBare()
{
    if (scaledByAFraction())
        return "on a screen scaled by a fraction the rows run under a window manager";
    if (TestX::managerRuns(applicationXConnection()))
        return "a window manager already runs on this display";
    return nullptr;
}

// Without a window manager first: it is started once for the whole binary and left running.
// Without one there is no frame whose sides could round.
TEST(PlacementWithoutAWindowManager, EachWindowOpensAndComesBackAtItsPlace)
{
    if (const char* why = whyNotBare())
        GTEST_SKIP() << why;
    for (const Row& row : rows())
        if (QLatin1String(row.program) != QLatin1String("tarvekon") || row.keptOnTop)
            threeStarts(row);
}

// Under a window manager: the main window and the player, then the viewer and the magnifier.
void underAWindowManager(bool viewerAndMagnifier)
{
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    for (const Row& row : rows()) {
        const QLatin1String program(row.program);
        if ((program == QLatin1String("tarvekviewer") || program == QLatin1String("lupeon")) == viewerAndMagnifier)
            threeStarts(row);
    }
}

TEST(PlacementUnderAWindowManager, TheMainWindowAndThePlayerOpenAndComeBackAtTheirPlaces)
{
    underAWindowManager(false);
}

TEST(PlacementUnderAWindowManager, TheViewerAndTheMagnifierOpenAndComeBackAtTheirPlaces)
{
    underAWindowManager(true);
}

TEST(PlacementWithoutAWindowManager, AMoveInTheWindowsFirstMomentIsKept)
{
    if (const char* why = whyNotBare())
        GTEST_SKIP() << why;
    eachMovedInItsFirstMoment(kMoved);
}

TEST(PlacementWithoutAWindowManager, AMoveUndoneInTheWindowsFirstMomentIsKept)
{
    if (const char* why = whyNotBare())
        GTEST_SKIP() << why;
    eachMovedInItsFirstMoment(kMovedBack);
    eachMovedInItsFirstMoment(kMovedBackOnceHeard);
}

TEST(PlacementUnderAWindowManager, AMoveInTheWindowsFirstMomentIsKept)
{
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    eachMovedInItsFirstMoment(kMoved);
}

TEST(PlacementUnderAWindowManager, AMoveUndoneInTheWindowsFirstMomentIsKept)
{
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    eachMovedInItsFirstMoment(kMovedBack);
    eachMovedInItsFirstMoment(kMovedBackOnceHeard);
}

// Whether a frame on the display stands at `place` (in the toolkit's pixels): on a screen scaled by a
// fraction within the pixels the toolkit's place and the frame's sides round to.
bool standsAt(QPoint frame, QPoint place)
{
    const QPoint off = frame - place * scale();
    const int slack = scaledByAFraction() ? int(std::ceil(scale())) : 0;
    return qAbs(off.x()) <= slack && qAbs(off.y()) <= slack;
}

// A window of the test's own, of a fixed size, placed with its frame at `place` and shown: whether
// the display shows it standing there, its program having heard of all the window manager did and
// done what that set going (the window's check of its place). `standing`, where given, is started as
// the test first sees it stand there: the window's hold there begins no sooner, but for the last
// look of the wait.
bool shownAt(QWidget& w, QPoint place, OwnTime* standing = nullptr)
{
    w.setFixedSize(300, 200);
    Window::placeFrame(&w, place);
    w.show();
    const bool shown = QTest::qWaitFor(
        [&] { return TestX::viewable(&w) && standsAt(TestX::frameRect(TestX::xid(&w)).topLeft(), place); }, kHangMs);
    if (shown && standing)
        standing->start();
    if (!shown || !TestX::settledWithWindowManager(&w))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

// Where the frame of `w` comes to rest on the display: it stands still over three rounds in which
// the window manager did all it was asked and its program handled all it heard and did what that set
// going.
QPoint cameToRest(const QWidget& w)
{
    const auto frame = [&w] { return TestX::frameRect(TestX::xid(&w)).topLeft(); };
    QPoint at = frame();
    for (int still = 0; still < 3;) {
        static_cast<void>(TestX::syncWithWindowManager());
        QTest::qWait(10);
        static_cast<void>(TestX::syncWithWindowManager());
        const QPoint now = frame();
        still = now == at ? still + 1 : 0;
        at = now;
    }
    return at;
}

// A window at its place at the screen's corner, taken off the screen (its inside to the screen's
// origin, its title bar above the screen, as the display was seen to take a window that came back to
// the screen) while the window manager is held from its core for longer than the window's hold: the
// manager answers what it was asked only then, and the window ends at its place, its title bar on
// the screen.
TEST(PlacementUnderALateWindowManager, AWindowTakenOffTheScreenMeanwhileEndsWithItsTitleBarOnTheScreen)
{
    const QString started = TestX::startWindowManager();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    const pid_t wm = TestX::windowManagerProcess();
    ASSERT_GT(wm, 0);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Taken Off"));
    const QPoint place(0, 0);
    ASSERT_TRUE(shownAt(w, place)) << "never shown at its place";
    {
        const TestX::StoppedWindowManager held(wm);
        xcb_connection_t* c = applicationXConnection();
        const int32_t origin[] = {0, 0};
        xcb_configure_window(c, TestX::xid(&w), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             reinterpret_cast<const uint32_t*>(origin));
        xcb_flush(c);
        // Twice the window's hold (a second of its program's own time; the test's thread waits for
        // events meanwhile, and its own time runs as the wall clock).
        QTest::qWait(2000);
    }
    const QPoint rest = cameToRest(w);
    EXPECT_TRUE(standsAt(rest, place)) << "its frame at " << ::testing::PrintToString(rest);
}

// A window that stood at its place a moment ago, while a busy machine keeps its program from running
// (the test's thread, which runs the window, shares its processor with three spinning processes) for
// longer than the window's hold in the wall clock's time but not in the program's own: the window is
// still held when the program runs again, and a move its own resize brings then is put back (the
// toolkit sends again the place it last heard of, here one the window never took).
TEST(PlacementUnderAWindowManager, AWindowIsHeldForASecondOfItsProgramsOwnTime)
{
    if (!TakenProcessor::waitsCounted())
        GTEST_SKIP() << "the system keeps no count of a thread's wait for a processor";
    const QString started = TestX::startWindowManager();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    // The window manager's answers after the spin take the program's own time too (the thread
    // waits for events meanwhile): a round in which they took the rest of the hold, as on a busy
    // machine they may, shows nothing and is run again.
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    for (int round = 1;; ++round) {
        SCOPED_TRACE(round);
        ASSERT_LT(std::chrono::steady_clock::now(), due) << "no round kept the program's own time within the hold";
        QWidget w;
        w.setWindowTitle(QStringLiteral("Held"));
        const QPoint place(200, 150);
        // The program's own time since the window's hold began, or a little more: the waits for the
        // window manager that follow as it stands there are counted too, on a busy machine long.
        OwnTime own;
        ASSERT_TRUE(shownAt(w, place, &own)) << "never shown at its place";
        {
            // 1.2 s of the wall clock, more than the hold; of the thread's own time a quarter of it,
            // at most half.
            const TakenProcessor taken(3);
            ASSERT_TRUE(taken.taken(3)) << "the test's processor could not be taken";
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        // The program runs a moment, in which the window's hold is looked at; whatever that asks of
        // the window manager is answered and handed on.
        QTest::qWait(100);
        ASSERT_TRUE(TestX::syncWithWindowManager());
        catchUpWithMoves();
        struct Heard final : QObject {
            bool moved = false;
            bool eventFilter(QObject*, QEvent* e) override
            {
                moved = moved || (e->type() == QEvent::Move && e->spontaneous());
                return false;
            }
        } heard;
        w.windowHandle()->installEventFilter(&heard);
        const QPoint inside = TestX::onRoot(&w, QPoint(0, 0));
        TestX::reportPlace(TestX::xid(&w), inside + QPoint(150, 100), w.size() * w.devicePixelRatio());
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.moved; }, kHangMs)) << "the program never heard the report";
        w.windowHandle()->removeEventFilter(&heard);
        // Well within the hold: room for the wait's last look (the hold may begin in it) and the resize.
        if (own.elapsed() >= std::chrono::milliseconds(900))
            continue;
        w.setFixedSize(310, 200);
        const QPoint rest = cameToRest(w);
        EXPECT_TRUE(standsAt(rest, place)) << "its frame at " << ::testing::PrintToString(rest);
        return;
    }
}

} // namespace
