// The movie's window closed by the window manager (openbox's Close, as its title bar's button and
// Alt+F4 ask for it) while a movie plays, with the player window on real libmpv drawing into that
// window, on a private X display.
#include "engines/media/MediaDevice.h"
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "player/window/MovieList.h"
#include "player/window/PlayerSettings.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/DirectRendering.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/player/WatchedDevice.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iterator>
#include <utility>
#include <gtest/gtest.h>

namespace {

const QString kAlias = QStringLiteral("zelvideo");
constexpr int kHangMs = 120000;

// Asks the window manager to close `window` (_NET_CLOSE_WINDOW): it sends the window its
// WM_DELETE_WINDOW, as for a click of the title bar's close button.
void closeByWindowManager(xcb_window_t window)
{
    xcb_connection_t* c = applicationXConnection();
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = TestX::atom(c, "_NET_CLOSE_WINDOW");
    e.data.data32[0] = XCB_CURRENT_TIME;
    e.data.data32[1] = 2;   // from a pager or a user's tool, as the manager's own buttons are
    xcb_send_event(c, 0, TestX::root(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

QWidget* movieWindow() { return MciService::instance().window(GetMediaWindow(kAlias)); }

// The movie's window is on screen and shows a picture (the test source is anything but black).
bool pictureOnScreen()
{
    QWidget* video = movieWindow();
    return video && TestX::viewable(video) && TestX::showsAPicture(video);
}

QString mode() { return CutAtNul(MciService::instance().send(QStringLiteral("status zelvideo mode"), 16)); }

// Movies of these names and lengths (s) made and written as the movie list, played with Auto Play
// and Loop, off the top; empty when ffmpeg made none.
QStringList movieList(std::initializer_list<std::pair<const char*, double>> made)
{
    QStringList movies;
    for (const auto& [name, seconds] : made)
        movies << MediaFixtures::make(TestEnv::root() + QStringLiteral("/media"), QLatin1String(name), seconds, true,
                                      QStringLiteral("320x240"));
    if (movies.contains(QString()) || !MovieList::write(MovieList::file(), QString(), movies))
        return {};
    PlayerSettings::write(PlayerSettings::AutoPlay, QStringLiteral("1"));
    PlayerSettings::write(PlayerSettings::Loop, QStringLiteral("1"));
    PlayerSettings::write(PlayerSettings::Repeat, QStringLiteral("0"));
    PlayerSettings::write(PlayerSettings::KeepOnTop, QStringLiteral("0"));
    return movies;
}

// The movie's window is closed by the window manager while a movie plays, then the user plays on
// (each case in turn): the window goes from the screen and its movie stops where it stands, with
// nothing told; the play the user asks for next shows the window again with the movie's picture,
// and the movie plays. Nothing is ever told about the good movies.
TEST(MovieWindowClosedByTheWindowManager, TheMovieStopsAndTheNextPlayShowsItsWindowAgain)
{
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    TestEnv::resetStore();
    ScriptedDialogs dialogs;
    DeviceMci mci{[gpu = displayHasDirectRendering()](quintptr window) {
        return makeMpvDevice(MediaFixtures::patient(DeviceMci::mpvOutputs(window, gpu)));
    }};
    MciService::setInstance(&mci);
    const QStringList movies = movieList({{"one.avi", 20.0}, {"two.mpg", 20.0}, {"three.avi", 20.0}});
    ASSERT_FALSE(movies.isEmpty()) << "ffmpeg made no fixture";
    {
        frmMoviePlayer w;
        w.Form_Load();
        const auto playsWithItsPicture = [&] { return (pictureOnScreen() && mode() == QLatin1String("playing")) || !dialogs.messages().isEmpty(); };
        ASSERT_TRUE(QTest::qWaitFor(playsWithItsPicture, kHangMs)) << "the first movie never showed";
        const struct {
            const char* name;
            std::function<void()> act;
            int rowAfter;   // the list's entry that plays after it
        } cases[] = {
            {"Next", [&] { w.cmdNext_Click(); }, 1},
            {"Play", [&] { w.Command3_Click(); }, 1},
            {"Pause, which resumes a stopped movie", [&] { w.Command6_Click(); }, 1},
            {"a click in the list", [&] { Controls::setListIndex(w.List1, 0); }, 0},
        };
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(c.name);
            QWidget* video = movieWindow();
            ASSERT_TRUE(video && TestX::viewable(video));
            closeByWindowManager(TestX::xid(video));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !TestX::viewable(video); }, kHangMs)) << "the window was not closed";
            ASSERT_EQ(mode(), QStringLiteral("stopped")) << "the movie of the closed window went on";
            {
                const HangGuard guard(std::string("the movie's play after its window was closed: ") + c.name);
                c.act();
            }
            EXPECT_TRUE(QTest::qWaitFor(playsWithItsPicture, kHangMs)) << "the movie did not show in its window again";
            EXPECT_EQ(w.List1->currentRow(), c.rowAfter);
            EXPECT_EQ(w.strCurrentFile, movies[c.rowAfter]);
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
            if (!dialogs.messages().isEmpty())
                break;
        }
    }
    mci.shutdown();
    MciService::setInstance(nullptr);
}

// The movie's window closed by the window manager while the next movie is being opened (the open
// held once the player has the file, as a busy machine holds it): after a click of Next, after a
// click in the list, and at the automatic advance at a movie's end. The close is kept: once the
// change is done the window is still off the screen and the new movie stands at its start,
// nothing told; the user's Play then shows it in its window, playing.
TEST(MovieWindowClosedByTheWindowManager, AClosedWhileTheNextMovieOpensStaysClosedUntilTheUserPlays)
{
    const QString wm = TestX::startWindowManager();
    ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    TestEnv::resetStore();
    ScriptedDialogs dialogs;
    OpenWatch opened;
    DeviceMci mci{[&opened, gpu = displayHasDirectRendering()](quintptr window) {
        return std::make_unique<WatchedDevice>(makeMpvDevice(MediaFixtures::patient(DeviceMci::mpvOutputs(window, gpu))),
                                               opened);
    }};
    MciService::setInstance(&mci);
    const QStringList movies = movieList({{"one.avi", 20.0}, {"two.mpg", 20.0}, {"three.avi", 6.0}, {"four.mpg", 20.0}});
    ASSERT_FALSE(movies.isEmpty()) << "ffmpeg made no fixture";
    {
        frmMoviePlayer w;
        w.Form_Load();
        const auto playsWithItsPicture = [&] { return (pictureOnScreen() && mode() == QLatin1String("playing")) || !dialogs.messages().isEmpty(); };
        ASSERT_TRUE(QTest::qWaitFor(playsWithItsPicture, kHangMs)) << "the first movie never showed";
        const struct {
            const char* name;
            std::function<void()> change;   // returns once the change is under way or done
            int row;                        // the entry opened
        } cases[] = {
            {"Next", [&] { w.cmdNext_Click(); }, 1},
            {"a click in the list", [&] { Controls::setListIndex(w.List1, 2); }, 2},
            {"the advance at the movie's end", [] {}, 3},
        };
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(c.name);
            QWidget* video = movieWindow();
            ASSERT_TRUE(video && TestX::viewable(video));
            // The window manager closes the window while the open waits; the open then goes on.
            opened.holdAfterOpen(movies[c.row]);
            bool closed = false;
            QTimer look;
            look.setInterval(10);
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (!opened.holding() || closed)
                    return;
                closed = true;
                closeByWindowManager(TestX::xid(video));
                if (!QTest::qWaitFor([&] { return !TestX::viewable(video); }, kHangMs))
                    ADD_FAILURE() << "the window was not closed";
                opened.release();
            });
            look.start();
            c.change();
            const QString counter = QStringLiteral("Playing %1 of %2").arg(c.row + 1).arg(movies.size());
            // Done once the change has played what it opened (its counter shows).
            ASSERT_TRUE(QTest::qWaitFor([&] { return (closed && w.lblPlay->text() == counter) || !dialogs.messages().isEmpty(); }, kHangMs))
                << "the change never came to its play: " << w.lblPlay->text().toStdString();
            look.stop();
            opened.release();
            EXPECT_TRUE(video->isHidden()) << "the change showed the closed window again";
            QTest::qWait(100);
            QGuiApplication::sync();
            EXPECT_FALSE(TestX::viewable(video)) << "the closed window came back";
            EXPECT_EQ(mode(), QStringLiteral("stopped")) << "the movie of the closed window plays";
            EXPECT_EQ(w.strCurrentFile, movies[c.row]);
            EXPECT_EQ(w.List1->currentRow(), c.row);
            // The next case's open is held from now on: an advance comes by itself.
            if (i + 1 < std::size(cases))
                opened.holdAfterOpen(movies[cases[i + 1].row]);
            {
                const HangGuard guard("the user's Play after the window was closed during a change");
                w.Command3_Click();
            }
            EXPECT_FALSE(video->isHidden()) << "the user's Play left the window closed";
            EXPECT_TRUE(QTest::qWaitFor(playsWithItsPicture, kHangMs)) << "the movie did not show in its window again";
            EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
            if (!dialogs.messages().isEmpty())
                break;
        }
    }
    opened.release();
    mci.shutdown();
    MciService::setInstance(nullptr);
}

} // namespace
