// The player's window on real libmpv, on a private X display, its movies' sound going to an output
// that takes it in real time (a real ALSA device writing into a pipe that a reader empties at the
// sound's pace, SlowSound.h). Held by the test, that output holds the media library up, and with it
// a change of movie, until the test lets it go: the clicks of Next and Previous made meanwhile are
// taken at once, and only the last movie asked for is opened and played; a quit made meanwhile ends
// the program with no other change.
#include "engines/media/MediaDevice.h"
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "player/window/MovieList.h"
#include "player/window/PlayerSettings.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/Dialogs.h"
#include "platform/DirectRendering.h"
#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/engines/media/SlowSound.h"
#include "tests/player/RecordingMci.h"
#include "tests/player/WatchedDevice.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kAlias = QStringLiteral("zelvideo");
constexpr int kHangMs = 120000;
constexpr int kMovies = 5;

// The output every test of the binary plays through: the sound library reads its configuration
// once in a process.
SlowSound::Output& slowOutput()
{
    static SlowSound::Output output = [] {
        SlowSound::Output made = SlowSound::make(QStringLiteral("slow-sound"), SlowSound::kRealTime);
        if (!made.config.isEmpty())
            qputenv("ALSA_CONFIG_PATH", QFile::encodeName(made.config));
        return made;
    }();
    return output;
}

class SlowChangesTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    OpenWatch opened;
    DeviceMci mci{[this, gpu = displayHasDirectRendering()](quintptr window) {
        return std::make_unique<WatchedDevice>(makeMpvDevice(MediaFixtures::patient(DeviceMci::mpvOutputs(window, gpu))),
                                               opened);
    }};
    int closesDone = 0;
    RecordingMci recorder{mci, [this](const QString& command) {
        closesDone += command == QLatin1String("CLOSE zelvideo") ? 1 : 0;
    }};
    std::unique_ptr<frmMoviePlayer> w;
    QStringList movies;
    int ended = 0;

    void SetUp() override
    {
        TestEnv::resetStore();
        ProgramEnd::setHook([this] { ++ended; });
        ASSERT_FALSE(slowOutput().config.isEmpty()) << "no configuration for the slow output";
        const QString folder = TestEnv::root() + QStringLiteral("/media");
        const QString first = MediaFixtures::make(folder, QStringLiteral("m1.mpg"), 20.0, true, QStringLiteral("160x120"));
        ASSERT_FALSE(first.isEmpty()) << "ffmpeg made no fixture";
        movies << first;
        for (int n = 2; n <= kMovies; ++n) {
            const QString copy = folder + QStringLiteral("/m%1.mpg").arg(n);
            ASSERT_TRUE(QFile::exists(copy) || QFile::copy(first, copy));
            movies << copy;
        }
        ASSERT_TRUE(MovieList::write(MovieList::file(), QString(), movies));
        PlayerSettings::write(PlayerSettings::KeepOnTop, QStringLiteral("0"));
        w = std::make_unique<frmMoviePlayer>();
        w->Form_Load();
        // The first movie plays and its sound reaches the output.
        const long long taken = slowOutput().taken();
        ASSERT_TRUE(QTest::qWaitFor([&] { return IsPlayingMedia(kAlias) && slowOutput().taken() > taken + SlowSound::kRealTime / 2; },
                                    kHangMs))
            << "the first movie's sound never reached the output";
    }
    void TearDown() override
    {
        slowOutput().release();
        w.reset();
        mci.shutdown();
        ProgramEnd::setHook({});
    }

    // The close of the movie playing was asked for and has not returned: the change waits for it.
    bool closeUnderWay() const { return recorder.log.count(QStringLiteral("exec: CLOSE zelvideo")) == closesDone + 1; }

    // Clicks Next once while the output holds the library up; `meanwhile` runs as soon as that
    // click's change waits for the library, then the output is let go. A change that held the window
    // would never let `meanwhile` run, nor the output go: the guard tells that hang.
    void clickNextWhileHeld(const std::function<void()>& meanwhile)
    {
        ASSERT_TRUE(slowOutput().hold(kHangMs)) << "the output never filled";
        bool underWay = false;
        QTimer::singleShot(0, w.get(), [&] {
            underWay = closeUnderWay();
            meanwhile();
            slowOutput().release();
        });
        {
            const HangGuard guard("the change of movie held the window");
            QTest::mouseClick(w->cmdNext, Qt::LeftButton);
        }
        EXPECT_TRUE(underWay) << "the clicks came after the change, not during it";
    }
};

// The row Next or Previous selects from `row` in a list of `count`.
int after(bool next, int row, int count)
{
    if (next)
        return row == count - 1 ? 0 : row + 1;
    return row == 0 ? count - 1 : row - 1;
}

TEST_F(SlowChangesTest, QuickClicksOfNextAndPreviousOpenOnlyTheLastMovieAskedFor)
{
    const size_t opensBefore = opened.opens().size();
    int row = after(true, 0, kMovies);
    std::vector<int> rows;       // the list's row after each click that follows
    std::vector<int> expected;
    clickNextWhileHeld([&] {
        // Nineteen more clicks, some of them back.
        for (int click = 1; click < 20; ++click) {
            const bool next = click % 3 != 0;
            QTest::mouseClick(next ? w->cmdNext : w->cmdPrevious, Qt::LeftButton);
            row = after(next, row, kMovies);
            expected.push_back(row);
            rows.push_back(w->List1->currentRow());
        }
    });
    EXPECT_EQ(rows, expected) << "the clicks did not move the list at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->strCurrentFile == movies[row] && IsPlayingMedia(kAlias); }, kHangMs))
        << "the last movie asked for does not play";
    const std::vector<OpenWatch::Open> opens = opened.opens();
    ASSERT_EQ(opens.size(), opensBefore + 1) << "the movies asked for on the way were opened too";
    EXPECT_EQ(opens.back().path, movies[row]);
    EXPECT_EQ(w->List1->currentRow(), row);
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("Playing %1 of %2").arg(row + 1).arg(kMovies));
    EXPECT_EQ(w->Command3->text(), QStringLiteral("Play MPG"));
    EXPECT_EQ(w->indList1Active, -1);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SlowChangesTest, AQuitWhileTheMoviesChangeEndsTheProgramWithNoOtherChange)
{
    const size_t opensBefore = opened.opens().size();
    clickNextWhileHeld([&] {
        for (int click = 1; click < 10; ++click)
            QTest::mouseClick(w->cmdNext, Qt::LeftButton);
        // The program's quit, as a quit signal runs it.
        w->Form_Unload();
    });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(opened.opens().size(), opensBefore) << "a movie was opened after the quit";
    EXPECT_FALSE(IsMediaPresent(kAlias));
}

} // namespace
