// The player window through its handlers, on the fake media device and the virtual clock.
#include "tests/player/PlayerFixture.h"
#include "tests/support/HangGuard.h"

#include "player/mci/MediaCommands.h"
#include "player/window/PlayerSettings.h"
#include "platform/ImageButton.h"
#include "platform/Controls.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Window.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QFocusEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

QString stored(const char* key)
{
    return Settings::read(kSuiteApp, QStringLiteral("MoviePlayerSettings"), QLatin1String(key), QStringLiteral("<none>"));
}

// The texts in row order, so a whole list can be compared with one expectation, count and order
// included.
QStringList entriesOf(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

// A list file that cannot be read gives the one line "<no file>", while an empty file gives an
// empty list. Tests that expect an emptied file therefore cannot pass on a missing one.
QStringList fileLines()
{
    return TextFiles::readLines(MovieList::file()).value_or(QStringList{QStringLiteral("<no file>")});
}

// Fixture with three playable files of different kinds. Their names matter to the tests: b carries
// a comma and a space, to show that a path is not split at either, and a and c have names of equal
// length, so one can replace the other in the list file without changing its size.
class PlayerWindowTest : public PlayerTest {
protected:
    QString a, b, c;
    void SetUp() override
    {
        PlayerTest::SetUp();
        a = mediaFile(QStringLiteral("a.avi"));
        b = mediaFile(QStringLiteral("b, c.mpg"));
        c = mediaFile(QStringLiteral("c.wmv"));
    }
    // Counts the "open " lines the fake device has logged so far. The log grows through a test, so
    // a test takes the number before a step and compares it after, unless it expects no open from
    // the start.
    int opens() const { return int(world.log.filter(QRegularExpression(QStringLiteral("^open "))).size()); }
    // The medium plays to its end and the next position tick sees it.
    void finishMedium()
    {
        // A failed ASSERT leaves this helper alone, not the test that called it; the calling test
        // runs on with the failure recorded.
        ASSERT_TRUE(device);
        // Reaching the end changes nothing in the window by itself. The window notices on its next
        // position tick, so the two calls belong together and in this order.
        device->playTo(device->status().lengthMs);
        tick();
    }
};

TEST_F(PlayerWindowTest, StartUpPlaysTheFirstEntryOfTheMovieList)
{
    // The header line names the list and is not an entry: three lines are written, and the count
    // expected below is 2.
    writeList({MovieList::headerLine(3), a, b});
    load();
    EXPECT_EQ(openedFile(), a);
    EXPECT_TRUE(playing());
    // The value is -1 while the movie list is the one being played and 0 once a file from the
    // opened list plays, as the dialog test shows.
    EXPECT_EQ(w->indList1Active, -1);
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List1->item(1)->text(), b);            // the comma stays in the path
    EXPECT_EQ(w->lblList1->text(), QStringLiteral("Favorites 3:"));
    EXPECT_EQ(w->lblList1_shadow->text(), QStringLiteral("Favorites 3:"));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2"));
    // The count stands right after the caption, so its place is worked out from the caption's real
    // position and width: right edge less 80 twips, converted to pixels last. The second label
    // lies 10 twips further on, less than a pixel at 15 twips to the pixel.
    const int left = toTwips(w->lblList1->x()) + toTwips(w->lblList1->width()) - 80;
    EXPECT_EQ(w->Label5->x(), tw(left));
    EXPECT_EQ(w->Label3->x(), tw(left + 10));
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("Playing 1 of 2"));
    EXPECT_EQ(w->Command3->text(), QStringLiteral("Play AVI"));
    EXPECT_EQ(w->Command6->text(), QStringLiteral("Pause AVI"));
    EXPECT_TRUE(w->Timer1->enabled());
    EXPECT_FALSE(w->timerListOpen->enabled());
    // The seek bar counts whole seconds; a medium with no length set in the fake lasts 5 seconds.
    EXPECT_EQ(w->HScroll2->maximum(), 5);
    EXPECT_EQ(w->widthTwips(), 5835);
    EXPECT_EQ(w->cmdSize->text(), QStringLiteral("<"));
    EXPECT_TRUE(Window::isTopMost(w.get()));
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvek Movie Player"));
    // No option changed: the section holds nothing yet. The favourites root was made.
    EXPECT_EQ(stored("AutoPlay"), QStringLiteral("<none>"));
    const QString root = Settings::get(QStringLiteral("Favorites"));
    EXPECT_EQ(root, Paths::defaultFavoritesRoot());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/10")).isDir());
}

TEST_F(PlayerWindowTest, StoredOptionsAreRestoredWithTheirExclusion)
{
    // The stored key and value come first, then the state expected of the four options, and last
    // what the AutoPlay key holds after the start.
    struct Row { const char* key; const char* value; bool repeat, autoPlay, loop, onTop; const char* autoStored; };
    const Row rows[] = {
        {"Repeat", "1", true, false, true, true, "0"},
        {"AutoPlay", "0", false, false, true, true, "0"},
        {"KeepOnTop", "0", false, true, true, false, "<none>"},
        {"KeepOnTop", "5", false, true, true, true, "<none>"},
        {"Loop", "0", false, true, false, true, "<none>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + "=" + r.value);
        TestEnv::resetStore();
        // Repeat and Auto Play exclude each other. With both stored as 1, Repeat wins, and the "0"
        // read back below shows that Auto Play was also switched off in the store, not just in its
        // check box.
        if (qstrcmp(r.key, "Repeat") == 0)
            PlayerSettings::write(PlayerSettings::AutoPlay, QStringLiteral("1"));
        Settings::write(kSuiteApp, QStringLiteral("MoviePlayerSettings"), QLatin1String(r.key), QLatin1String(r.value));
        load();
        EXPECT_EQ(w->chkRepeat->isChecked(), r.repeat);
        EXPECT_EQ(w->chkAuto->isChecked(), r.autoPlay);
        EXPECT_EQ(w->chkLoop->isChecked(), r.loop);
        EXPECT_EQ(Window::isTopMost(w.get()), r.onTop);
        EXPECT_EQ(stored("AutoPlay"), QLatin1String(r.autoStored));
        // The window goes before the next turn resets the store, so no two windows share it.
        w.reset();
    }
}

TEST_F(PlayerWindowTest, ExitStoresThePositionInTwipsAndClosesTheMedium)
{
    load();
    recorder.log.clear();
    // At 15 twips to the pixel, 100 and 60 pixels are stored as 1500 and 900. The second load
    // turns them back into the same pixel position.
    w->move(100, 60);
    w->cmdExit_Click();
    EXPECT_EQ(stored("Left"), QStringLiteral("1500"));
    EXPECT_EQ(stored("Top"), QStringLiteral("900"));
    // No list was written, so nothing is open: the exit asks whether a medium is present and sends
    // no close after it. The whole log is compared, so any further command would fail here.
    EXPECT_EQ(recorder.log, QStringList{QStringLiteral("send 5: status zelvideo media present")});
    EXPECT_EQ(ended, 1);
    w.reset();
    load();
    EXPECT_EQ(w->pos(), QPoint(100, 60));
}

TEST_F(PlayerWindowTest, AnEmptyListFilePlaysNothing)
{
    writeList({});
    load();
    EXPECT_EQ(opens(), 0);
    EXPECT_TRUE(w->Command5->isEnabled());
    EXPECT_EQ(w->lblList1->text(), QStringLiteral("Downloaded:"));
    // The shadow label has no colon when the list has no header, while a header line puts the same
    // text, colon included, into both labels.
    EXPECT_EQ(w->lblList1_shadow->text(), QStringLiteral("Downloaded"));
    // A list loaded empty shows "0". Removing the last entry by hand leaves the label blank
    // instead, as the removal test expects.
    EXPECT_EQ(w->Label5->text(), QStringLiteral("0"));
    tick(3);   // button states with no medium
    EXPECT_FALSE(w->Command3->isEnabled());
    EXPECT_FALSE(w->cmdNext->isEnabled());
}

TEST_F(PlayerWindowTest, OpeningFilesThroughTheDialog)
{
    load();
    // A queued file is the dialog's next answer. With none queued, as further down, the dialog
    // counts as cancelled.
    dialogs.queueFile(c);
    w->cmdOpen_Click();
    EXPECT_EQ(openedFile(), c);
    EXPECT_TRUE(playing());
    EXPECT_EQ(w->indList1Active, 0);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Opened: 1"));
    EXPECT_EQ(w->List1->height(), tw(1620));
    EXPECT_EQ(w->Command3->text(), QStringLiteral("Play WMV"));
    // The two lists have a timer each, and starting a file from one list hands the ticking over:
    // timerListOpen runs for opened files, Timer1 for the movie list. With both running, two
    // timers would look for the same medium's end.
    EXPECT_TRUE(w->timerListOpen->enabled());
    EXPECT_FALSE(w->Timer1->enabled());

    // The same file opened twice is listed twice; duplicates are kept, and the new entry becomes
    // the selected one.
    dialogs.queueFile(c);
    w->cmdOpen_Click();
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Opened: 2"));
    EXPECT_EQ(w->listOpen->currentRow(), 1);

    // Cancel changes nothing.
    const int before = opens();
    w->cmdOpen_Click();
    EXPECT_EQ(opens(), before);
    EXPECT_EQ(w->listOpen->count(), 2);
    EXPECT_EQ(w->strCurrentFile, c);

    // An unknown kind is listed but not opened.
    const QString mov = mediaFile(QStringLiteral("clip.mov"));
    dialogs.queueFile(mov);
    w->cmdOpen_Click();
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Opened: 3"));
    EXPECT_EQ(opens(), before);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last().title, QStringLiteral("Sorry,"));
    EXPECT_EQ(dialogs.messages().last().text, QStringLiteral("FileType \"MOV\" Unreconized"));
    // The refused file still ends what was playing: the movie from before is no longer running,
    // although no new one was opened.
    EXPECT_FALSE(playing());

    // While the naming or view panel is open, Open asks nothing.
    dialogs.clear();
    // The visible background label is what tells the handlers that a panel is open, so showing it
    // is enough to set up the case.
    w->lblEnterNameBackground->show();
    w->cmdOpen_Click();
    // This looks at every dialog call, not just the messages, so a file dialog that was opened and
    // cancelled would show up too.
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(PlayerWindowTest, AnEntryThatCannotLoadMarksTheErrorAndPlayDoesNothing)
{
    // 100 bytes lies below the 256 under which a file is not handed to the device.
    const QString small = mediaFile(QStringLiteral("tiny.avi"), 100);
    // One entry is missing, one is too short and one is good. No tick runs in this test, so the
    // player does not move on by itself, and each entry is judged where it stands.
    writeList({TestEnv::root() + QStringLiteral("/gone.avi"), small, a});
    load();
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
    EXPECT_EQ(w->Frame2->title(), QStringLiteral("File Load Error"));
    // Both bad entries are refused before the device is asked to open anything.
    EXPECT_EQ(opens(), 0);
    w->Command3_Click();
    EXPECT_FALSE(playing());
    Controls::setListIndex(w->List1, 1);            // under 256 bytes: no medium either
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
    Controls::setListIndex(w->List1, 2);
    EXPECT_TRUE(playing());
    // A good play clears the error caption left by the entry before it.
    EXPECT_EQ(w->Frame2->title(), QString());
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("Playing 3 of 3"));
}

TEST_F(PlayerWindowTest, PositionDisplayFollowsTheDevice)
{
    // The fake looks up lengths by file name, so this must be set before the load opens the file.
    // 225000 ms is 225 seconds, or 03:45.
    world.lengths[QStringLiteral("a.avi")] = 225000;
    writeList({a, b});
    load();
    // The time shown is rounded to the nearest second: 67.4 s shows as 01:07 here, and 224.6 s as
    // 03:45 further down, equal to the full length although the medium has not ended.
    device->playTo(67400);
    tick();
    EXPECT_EQ(w->Label1->text(), QStringLiteral("01:07 - 03:45"));
    EXPECT_EQ(w->HScroll2->value(), 67);
    // The last half second is not cut off: no advance before the device's end.
    device->playTo(224600);
    tick();
    EXPECT_EQ(w->Label1->text(), QStringLiteral("03:45 - 03:45"));
    EXPECT_EQ(openedFile(), a);
    finishMedium();
    EXPECT_EQ(openedFile(), b);
    // A change of movie: the time shown is the new one's from the tick right after its play.
    device->playTo(3000);
    tick();
    EXPECT_EQ(w->Label1->text(), QStringLiteral("00:03 - 00:05"));
    w->cmdPrevious_Click();
    // One millisecond is far less than a tick's usual wait. It shows that a play brings its first
    // tick forward, so the old movie's 00:03 does not stay on screen.
    clock->advance(1);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("00:00 - 03:45"));
}

TEST_F(PlayerWindowTest, EndOfMediaRepeatsStopsAdvancesOrLoops)
{
    // After the entry to start from come the row, the open state and the playing state expected
    // once the medium has ended. The plays column counts the play that started the entry as the
    // first, so 1 means nothing was played afterwards.
    struct Row { const char* name; bool repeat, autoPlay, loop; int start; int selected; bool open, play; int plays; };
    const Row rows[] = {
        {"middle entry advances", false, true, true, 1, 2, true, true, 2},
        {"last entry loops to the first", false, true, true, 2, 0, true, true, 2},
        {"last entry without loop stays at its end", false, true, false, 2, 2, true, false, 1},
        {"no auto play closes", false, false, true, 1, 1, false, false, 1},
        {"repeat replays the same entry", true, false, true, 1, 1, true, true, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TestEnv::resetStore();
        world.log.clear();
        writeList({a, b, c});
        PlayerSettings::write(PlayerSettings::Loop, r.loop ? QStringLiteral("1") : QStringLiteral("0"));
        PlayerSettings::write(PlayerSettings::AutoPlay, r.autoPlay ? QStringLiteral("1") : QStringLiteral("0"));
        load();
        // The load has already played row 0. Selecting another row plays that one, so the medium
        // that ends below is the row's start entry.
        Controls::setListIndex(w->List1, r.start);
        if (r.repeat)
            Controls::setValue(w->chkRepeat, 1);   // switched on while the entry plays
        // Taken after the entry was started, so the difference holds just what the end of the
        // medium caused. For a row with 2 plays, the log must have grown by exactly 1.
        const int playsBefore = int(world.log.filter(QRegularExpression(QStringLiteral("^play"))).size());
        finishMedium();
        EXPECT_EQ(w->List1->currentRow(), r.selected);
        EXPECT_EQ(device->isOpen(), r.open);
        EXPECT_EQ(playing(), r.play);
        EXPECT_EQ(int(world.log.filter(QRegularExpression(QStringLiteral("^play"))).size()) - playsBefore, r.plays - 1);
        if (r.repeat) {
            // The entry was started with a plain play because Repeat was off then. At its end it
            // is played again in repeat form, which hands the repeating to the device.
            EXPECT_EQ(world.log.last(), QStringLiteral("play repeat"));
            EXPECT_EQ(w->indR, -1);
            // From now on the device repeats by itself: later ticks change nothing.
            const int before = int(world.log.size());
            device->playTo(device->status().lengthMs + 1000);
            tick(4);
            EXPECT_EQ(int(world.log.size()), before);
        }
        // Wherever playing ends for good, the position timer is stopped too. A medium left open at
        // its end still leaves Command5 usable.
        if (!r.open || !r.play) {
            EXPECT_FALSE(w->Timer1->enabled());
            if (r.open) {
                EXPECT_TRUE(w->Command5->isEnabled());
            }
        }
        w.reset();
    }
}

TEST_F(PlayerWindowTest, AdvanceReReadsTheListFileButTheOpenedListIsNot)
{
    writeList({a, b});
    load();
    // Row 1 is the last of the two entries the window knows at this point.
    Controls::setListIndex(w->List1, 1);
    writeList({a, b, c});                 // the main program adds an entry meanwhile
    finishMedium();
    EXPECT_EQ(w->List1->count(), 3);
    // The advance counted from the list as it was: row 1 was the last of two, so Loop leads to row
    // 0 and not to the new row 2, even though the third entry has been read in by then.
    EXPECT_EQ(w->List1->currentRow(), 0);
    EXPECT_EQ(openedFile(), a);

    dialogs.queueFile(c);
    w->cmdOpen_Click();
    dialogs.queueFile(b);
    w->cmdOpen_Click();
    finishMedium();
    // The opened list has no file behind it. It loops within its own two entries and leaves the
    // movie list's three alone.
    EXPECT_EQ(w->listOpen->currentRow(), 0);   // looped round the opened list
    EXPECT_EQ(openedFile(), c);
    EXPECT_EQ(w->List1->count(), 3);
}

// A movie list file of just under the reader's cap (16 MiB: some 100,000 to 450,000 entries, as
// long as the test's folder makes them); returns the number of entries.
int writeBigList(const std::function<QString(int)>& entry)
{
    QByteArray data;
    int lines = 0;
    // The count goes up only after a line has been added, so the line that would pass the cap is
    // neither written nor counted.
    for (;; ++lines) {
        // The line ending belongs to the measured size, since the cap applies to the file's bytes
        // and not to its entries.
        const QByteArray line = entry(lines).toUtf8() + "\r\n";
        if (data.size() + line.size() > TextFiles::kMaxFileBytes)
            break;
        data += line;
    }
    QFile f(MovieList::file());
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_EQ(f.write(data), data.size());
    return lines;
}

// Runs a step of the window; a step that never returns ends the run, saying which.
template <typename F>
void answers(const char* step, F&& f)
{
    // The guard lives until the step returns, so each call gets a watch of its own and a hang is
    // reported under the name of its step.
    const HangGuard guard(std::string(step) + " held the window");
    f();
}

TEST_F(PlayerWindowTest, ASixteenMebibyteListIsKeptWhileItsFileStaysTheSame)
{
    const QString unplayable = mediaFile(QStringLiteral("say \"a\".mpg"));   // refused by the command layer
    // The number put in for %1 makes each missing entry a different path, whereas the valid and
    // unplayable lists repeat one file throughout.
    const QString gone = TestEnv::root() + QStringLiteral("/gone/movie %1.avi");
    struct Row { const char* kind; bool loopAndAuto; };
    const Row rows[] = {{"valid", true}, {"valid", false}, {"missing", true},
                        {"missing", false}, {"unplayable", true}, {"unplayable", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + (r.loopAndAuto ? " loop, auto play" : " no loop, no auto play"));
        const QString kind = QLatin1String(r.kind);
        const int written = writeBigList([&](int i) {
            return kind == QLatin1String("valid") ? a : kind == QLatin1String("missing") ? gone.arg(i) : unplayable;
        });
        const QString on = r.loopAndAuto ? QStringLiteral("1") : QStringLiteral("0");
        PlayerSettings::write(PlayerSettings::Loop, on);
        PlayerSettings::write(PlayerSettings::AutoPlay, on);
        answers("the start", [&] { load(); });
        const int count = w->List1->count();
        // Shows that the file really comes within 1 KiB of the cap, so a shorter fixture cannot
        // make the test easier without being noticed.
        ASSERT_GT(QFileInfo(MovieList::file()).size(), TextFiles::kMaxFileBytes - 1024);
        ASSERT_EQ(count, written) << "the whole list";
        // Set up after the load, so the rows inserted by the first reading are not counted and a
        // single signal later means the list was filled again.
        const QSignalSpy filled(w->List1->model(), &QAbstractItemModel::rowsInserted);
        // Next, Back and the advances at each end of a medium: the file is looked at each
        // time, and the list read once stays as it is.
        answers("Next", [&] { w->cmdNext_Click(); });
        answers("Next", [&] { w->cmdNext_Click(); });
        answers("Back", [&] { w->cmdPrevious_Click(); });
        // Next, Next and Back lead from row 0 over 1 and 2 to 1, whether or not the entries could
        // be played.
        EXPECT_EQ(w->List1->currentRow(), 1);
        answers("the position ticks", [&] {
            // A playing medium is put at its end before each tick, so that each tick is an
            // advance. Where nothing plays, the tick alone has to deal with the failed entry.
            for (int i = 0; i < 4; ++i) {
                if (playing())
                    device->playTo(device->status().lengthMs);
                tick();
            }
        });
        EXPECT_EQ(w->List1->count(), count);
        EXPECT_EQ(filled.count(), 0) << "the list was read again";
        // From row 1 the player either stands or moves forward. Four ticks are far too few to wrap
        // round a list of this size, so a lower row would mean that the place was lost.
        EXPECT_GE(w->List1->currentRow(), 1);
        // No box is due for the bad lists either: the message about a list that cannot be played
        // needs a whole pass over it, and only a few entries have been tried.
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        w.reset();
    }
}

TEST_F(PlayerWindowTest, AChangedListFileIsReadAgainAtNext)
{
    struct Row { const char* change; QStringList after; };
    // In each row the first two entries stay the same, so Next must end on row 1 with b, whatever
    // was changed behind it.
    const Row rows[] = {
        {"appended", {a, b, c, a}},
        {"replaced, same size", {a, b, a}},    // "c.wmv" and "a.avi": same length
        {"touched", {a, b, c}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.change);
        writeList({a, b, c});
        load();
        const QSignalSpy filled(w->List1->model(), &QAbstractItemModel::rowsInserted);
        const QString change = QLatin1String(r.change);
        if (change == QLatin1String("appended")) {
            ASSERT_TRUE(TextFiles::appendLines(MovieList::file(), {a}));
        } else if (change == QLatin1String("touched")) {
            // The contents stay as they are and the file's time is moved back by a minute. An
            // older time counts as a change just as a newer one does, so the comparison is for
            // difference, not for "newer than".
            QFile f(MovieList::file());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                                      QFileDevice::FileModificationTime));
        } else {
            writeList(r.after);
        }
        w->cmdNext_Click();
        QStringList now;
        for (int i = 0; i < w->List1->count(); ++i)
            now << w->List1->item(i)->text();
        EXPECT_EQ(now, r.after);
        // Exactly one insertion: the list is read again once and filled in one go, not entry by
        // entry.
        EXPECT_EQ(filled.count(), 1);
        EXPECT_EQ(w->List1->currentRow(), 1);
        EXPECT_EQ(openedFile(), b);
        w.reset();
    }
}

// The movie list file emptied while its list plays (a category view that found no movie writes
// its header alone): at the next change of movie the list is read again, and the player stands
// stopped under the empty list as a start leaves it, with no load error, no box and nothing
// opened of the list that was.
TEST_F(PlayerWindowTest, AMovieListEmptiedWhileItPlaysStandsStoppedUnderIt)
{
    // The caption depends on who emptied the list: a header left alone in the file names the list,
    // while the user's own Clear leaves "Downloaded:". Boxes is the number of messages expected,
    // the question asked by Clear included.
    struct Row { const char* when; QStringList before; std::function<void()> change; const char* caption; int boxes; };
    const Row rows[] = {
        {"the end of the one movie of a looping list", {a}, [&] { finishMedium(); }, "Favorites 7:", 0},
        {"the end of the first of two", {a, b}, [&] { finishMedium(); }, "Favorites 7:", 0},
        {"Next", {a, b}, [&] { w->cmdNext_Click(); }, "Favorites 7:", 0},
        {"a click in the list", {a, b}, [&] { Controls::setListIndex(w->List1, 1); }, "Favorites 7:", 0},
        // Its question is the one box.
        {"the end of a list the user cleared", {a, b}, [&] {
             dialogs.queueAnswer(Mb::Yes);
             w->mnuClear3_Click();
             finishMedium();
         }, "Downloaded:", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.when);
        writeList(r.before);
        load();
        ASSERT_TRUE(playing());
        // Written after the load, so the window still shows the old entries and finds out only
        // when the change of movie makes it look at the file.
        writeList({MovieList::headerLine(7)});
        const int before = opens();
        r.change();
        // Two more ticks give a timer left running the chance to open something late, which the
        // count below would catch.
        tick(2);
        EXPECT_EQ(opens(), before) << "a movie of the emptied list was opened";
        EXPECT_FALSE(device->isOpen());
        EXPECT_EQ(w->List1->count(), 0);
        EXPECT_EQ(w->lblList1->text(), QLatin1String(r.caption));
        EXPECT_EQ(w->Label5->text(), QStringLiteral("0"));
        EXPECT_NE(w->lblPlay->text(), QStringLiteral("File Load Error"));
        EXPECT_TRUE(w->lblPlay->isHidden());
        EXPECT_TRUE(w->Frame2->title().isEmpty());
        EXPECT_EQ(w->Label1->text(), QStringLiteral("00:00 - 00:00"));
        EXPECT_FALSE(w->Timer1->enabled());
        // Inside this loop b is the button and hides the fixture's path of the same name.
        for (QPushButton* b : {w->Command3, w->Command6, w->Command1, w->cmdNext, w->cmdPrevious})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(w->Command5->isEnabled());
        EXPECT_EQ(dialogs.messages().size(), r.boxes) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        // Still standing a while later, and a list handed over again plays.
        tick(5);
        EXPECT_EQ(opens(), before);
        writeList({c});
        // The empty state must not be a dead end: a new list handed over from here plays from its
        // first entry.
        w->ReloadAndPlay();
        EXPECT_TRUE(playing());
        EXPECT_EQ(openedFile(), c);
        EXPECT_EQ(w->lblPlay->text(), QStringLiteral("Playing 1 of 1"));
        w.reset();
        dialogs.clear();
    }
}

// A start kept out while the player runs hands over the movie list it came for. While a movie
// of the list plays or stands paused, a list that only adds entries to it is taken in and the
// movie goes on; any other list (other entries, another header, or the player standing) is played
// from its first entry, as a start plays it, and an empty one leaves the player standing.
TEST_F(PlayerWindowTest, AListHandedOverByAStartKeptOutIsPlayedAsAStartPlaysIt)
{
    struct Row {
        const char* what;
        std::function<void()> before;   // what the user did first
        QStringList handed;
        QStringList listAfter;
        QString playing;                // the file open after, "" for none
        bool reopened;                  // it was opened anew
        const char* mode;               // the device's mode after, "closed" for none
    };
    const QString cat3 = MovieList::headerLine(3);
    // Stands in for rows where the user did nothing, so that each row has something to call.
    const auto none = [] {};
    // What decides is whether the handed list begins with the playing list, header included. {a,
    // b} followed by {a, b, c} is an addition and the movie goes on, while {cat3, a, b} has the
    // same entries under another header and is opened anew.
    const Row rows[] = {
        {"entries added while it plays", none, {a, b, c}, {a, b, c}, a, false, "playing"},
        {"entries added while it is paused", [&] { w->Command6_Click(); }, {a, b, c}, {a, b, c}, a, false,
         "paused"},
        {"the same list while it plays", none, {a, b}, {a, b}, a, false, "playing"},
        {"other entries", none, {c, a}, {c, a}, c, true, "playing"},
        {"another header", none, {cat3, a, b}, {a, b}, a, true, "playing"},
        {"entries added while it stands stopped", [&] { w->Command1_Click(); }, {a, b, c}, {a, b, c}, a, true,
         "playing"},
        {"a list while an opened file plays", [&] {
             dialogs.queueFile(c);
             w->cmdOpen_Click();
         }, {a, b, c}, {a, b, c}, a, true, "playing"},
        {"an empty list", none, {MovieList::headerLine(7)}, {}, QString(), false, "closed"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        writeList({a, b});
        load();
        ASSERT_TRUE(playing());
        r.before();
        writeList(r.handed);
        // Taken after the user's own step, so a file opened through the dialog is not counted as
        // an open caused by the hand-over.
        const int before = opens();
        w->anotherStartKeptOut();
        tick();
        EXPECT_EQ(entriesOf(w->List1), r.listAfter);
        EXPECT_EQ(opens(), before + (r.reopened ? 1 : 0));
        // The file is asked for only while a medium is open; otherwise an empty name stands for
        // none, matching the empty list's row.
        EXPECT_EQ(device->isOpen() ? openedFile() : QString(), r.playing);
        // The mode is asked through the same command layer the window uses, with room for 16
        // characters, and the answer is cut at its terminating NUL before it is compared.
        EXPECT_EQ(device->isOpen() ? CutAtNul(MciService::instance().send(QStringLiteral("status zelvideo mode"), 16))
                                   : QStringLiteral("closed"),
                  QLatin1String(r.mode));
        if (!r.playing.isEmpty()) {
            EXPECT_EQ(w->indList1Active, -1);
            EXPECT_EQ(w->List1->currentRow(), 0);
        }
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        w.reset();
    }
}

TEST_F(PlayerWindowTest, ATickNeverRestartsPlaybackWhenTheListLostItsSelection)
{
    load();
    dialogs.queueFile(a);
    w->cmdOpen_Click();
    dialogs.queueFile(c);
    w->cmdOpen_Click();
    // Removing an entry does not stop its medium, so from here on something plays that no row
    // stands for. A tick that took the missing selection for a finished movie would start another
    // one.
    w->mnuRemove2_Click();                 // the playing entry goes; the list has no selection
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Opened: 1"));
    const int before = opens();
    device->playTo(1000);
    tick(5);
    EXPECT_EQ(opens(), before);
    EXPECT_TRUE(playing());
    EXPECT_EQ(w->lblPlay->text(), QStringLiteral("Playing 1 of 1"));
    w->listOpen->setCurrentRow(0);
    w->mnuRemove2_Click();
    // With the last entry gone the number is left out altogether, so the caption ends after the
    // colon and its space.
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Opened: "));
}

TEST_F(PlayerWindowTest, NextAndBackMoveTheMovieList)
{
    writeList({a, b, c});
    load();
    // Back on the first entry wraps round to the last, and Next on the last wraps to the first.
    w->cmdPrevious_Click();
    EXPECT_EQ(w->List1->currentRow(), 2);
    EXPECT_EQ(openedFile(), c);
    w->cmdNext_Click();
    EXPECT_EQ(w->List1->currentRow(), 0);
    EXPECT_EQ(openedFile(), a);
    // Next while an opened file plays goes back to the movie list.
    dialogs.queueFile(b);
    w->cmdOpen_Click();
    w->cmdNext_Click();
    EXPECT_EQ(w->indList1Active, -1);
    // The movie list kept its own place, row 0, while the opened file played. Next goes on from
    // there to row 1 and does not begin the list again.
    EXPECT_EQ(w->List1->currentRow(), 1);
    EXPECT_EQ(openedFile(), b);
    EXPECT_TRUE(w->Timer1->enabled());
    EXPECT_FALSE(w->timerListOpen->enabled());
    // While a panel is open the transport does nothing.
    w->lblEnterNameBackground->show();
    // Compares the whole device log, so none of the three commands may have reached the device in
    // any form.
    const int before = int(world.log.size());
    w->cmdNext_Click();
    w->Command6_Click();
    w->Command1_Click();
    EXPECT_EQ(int(world.log.size()), before);
}

TEST_F(PlayerWindowTest, TransportCommandsAndSliders)
{
    writeList({a});
    load();
    tick();
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_TRUE(w->Command4->isEnabled());
    w->Command6_Click();
    EXPECT_EQ(device->mode(), MediaStatus::Mode::Paused);
    w->Command6_Click();
    EXPECT_TRUE(playing());
    // Dragging the seek bar: seek, play from there, then pause.
    w->HScroll2->setValue(3);
    // Cleared between setting the bar and calling its handler, so the commands compared below are
    // those of the drag itself. The bar's 3 seconds become 3000 ms in them.
    recorder.log.clear();
    w->HScroll2_Scroll();
    EXPECT_EQ(recorder.log.filter(QStringLiteral("exec")),
              (QStringList{"exec: seek zelvideo to 3000", "exec: play zelvideo from 3000", "exec: pause zelvideo"}));
    EXPECT_EQ(device->status().positionMs, 3000);
    w->Command1_Click();
    EXPECT_EQ(device->mode(), MediaStatus::Mode::Stopped);
    EXPECT_EQ(device->status().positionMs, 0);
    EXPECT_EQ(w->HScroll2->value(), 0);
    w->HScroll1->setValue(1500);
    w->HScroll1_Scroll();
    EXPECT_EQ(device->status().speed, 1500);
    // 1000 is normal speed. The button must set the device and the slider back together, or the
    // slider would show a speed that is not in use.
    w->Command4_Click();
    EXPECT_EQ(device->status().speed, 1000);
    EXPECT_EQ(w->HScroll1->value(), 1000);
    Controls::setValue(w->HScroll4, 25);
    // The slider runs to 255, so 25 gives about 0.098. The tolerance allows for the rounding of
    // the stored opacity.
    EXPECT_NEAR(w->windowOpacity(), 25 / 255.0, 0.01);
    // Stop with the active list emptied: Play, Stop, Next and Back go off, Pause keeps its state.
    w->mnuClear3_Click();
    const bool pauseBefore = w->Command6->isEnabled();
    w->Command1_Click();
    tick();
    for (QPushButton* b : {w->Command3, w->Command1, w->cmdNext, w->cmdPrevious})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(w->Command6->isEnabled(), pauseBefore);
    // Without this the comparison above would also hold for a button that was disabled all along,
    // and would not show that Stop leaves it alone.
    EXPECT_TRUE(pauseBefore);
    // Stop with nothing open: the stop and the seek each fail visibly.
    CloseMedia(QStringLiteral("zelvideo"));
    dialogs.clear();
    w->Command1_Click();
    EXPECT_EQ(dialogs.messages().size(), 2);
}

TEST_F(PlayerWindowTest, AMoviePlaysInAWindowOfItsOwnASoundInNone)
{
    const QString wav = mediaFile(QStringLiteral("tone.wav"));
    writeList({a, wav});
    load();
    // The alias gives the id of the window the medium draws in, and the media service turns that
    // into the widget. It has to be a window other than the player's own.
    QWidget* video = mci.window(GetMediaWindow(frmMoviePlayer::kAlias));
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->isHidden());
    EXPECT_NE(video, w.get());
    Controls::setValue(w->HScroll3, 100);
    EXPECT_NEAR(video->windowOpacity(), 100 / 255.0, 0.01);
    w->cmdNext_Click();
    EXPECT_EQ(openedFile(), wav);
    // A sound has no window, so the id is 0. The widget of the movie before it still exists and is
    // only hidden, which is why the pointer can be used here.
    EXPECT_EQ(GetMediaWindow(frmMoviePlayer::kAlias), 0);
    EXPECT_TRUE(video->isHidden());
}

// A change of movie keeps the movie's window shown; a step that closes the device and plays
// nothing with a picture after it lets the window go once it is done.
TEST_F(PlayerWindowTest, TheMoviesWindowStaysAcrossAChangeAndGoesWhenNothingPlaysInItAgain)
{
    writeList({a, b, TestEnv::root() + QStringLiteral("/gone.avi"), c});
    load();
    QWidget* video = mci.window(GetMediaWindow(frmMoviePlayer::kAlias));
    ASSERT_NE(video, nullptr);
    struct Row { const char* step; std::function<void()> run; bool shown; };
    // The rows build on one another, each starting where the last one ended: row 0 to 1, back to
    // 0, on to 1 at the end, then to the missing file at 2, on to 3, and there it stops. Changing
    // or moving one shifts those after it.
    const Row rows[] = {
        {"Next", [&] { w->cmdNext_Click(); }, true},
        {"Back", [&] { w->cmdPrevious_Click(); }, true},
        {"the end, auto play", [&] { finishMedium(); }, true},
        {"Next to a file that is gone", [&] { w->cmdNext_Click(); }, false},
        {"Next", [&] { w->cmdNext_Click(); }, true},
        {"the end, no auto play", [&] { Controls::setValue(w->chkAuto, 0); finishMedium(); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        r.run();
        // The window is let go only after the step is done, through the event loop. Without this
        // call a window about to be hidden would still count as shown.
        QCoreApplication::processEvents();
        EXPECT_EQ(!video->isHidden(), r.shown);
    }
}

// Two independent toggles: cmdSize changes the width between 5835 and 3015 twips, and Picture1 the
// height between 5205 and 7485. Each must return to exactly its first value, and the button's text
// or picture must follow the state.
TEST_F(PlayerWindowTest, WindowSizeToggles)
{
    load();
    EXPECT_EQ(w->heightTwips(), 5205);
    w->cmdSize_Click();
    EXPECT_EQ(w->widthTwips(), 3015);
    EXPECT_EQ(w->cmdSize->text(), QStringLiteral(">"));
    w->cmdSize_Click();
    EXPECT_EQ(w->widthTwips(), 5835);
    w->Picture1_Click();
    EXPECT_EQ(w->heightTwips(), 7485);
    EXPECT_TRUE(w->Picture1->picture().contains(QLatin1String("button_down")));
    w->Picture1_Click();
    EXPECT_EQ(w->heightTwips(), 5205);
    EXPECT_TRUE(w->Picture1->picture().contains(QLatin1String("button_up")));
}

TEST_F(PlayerWindowTest, MenusEnableTheirItemsByTheListState)
{
    load();
    w->List1_MouseDown(Qt::RightButton);
    ASSERT_EQ(menus.size(), 1);
    // Each recorded menu holds the items that could be chosen, so both a disabled and a hidden
    // item are expected to be absent. With no entry in the list, whatever needs one is off.
    for (const char* off : {"mnuPlay", "mnuPause", "mnuStop", "mnuNext", "mnuPrevious", "mnuRemove3", "mnuClear3",
                            "mnuOpenFolder", "mnuChoose"})
        EXPECT_FALSE(menus[0].contains(QLatin1String(off))) << off;
    for (const char* on : {"mnuOpenFavs", "mnuOpen", "mnuGenFavorites", "mnuHelp", "mnuOnline", "mnuExit"})
        EXPECT_TRUE(menus[0].contains(QLatin1String(on))) << on;
    EXPECT_FALSE(menus[0].contains(QStringLiteral("mnuOpenFolder2")));   // hidden

    writeList({a});
    w->ReloadAndPlay();
    w->List1_MouseDown(Qt::RightButton);
    EXPECT_TRUE(menus[1].contains(QStringLiteral("mnuRemove3")));
    EXPECT_TRUE(menus[1].contains(QStringLiteral("mnuChoose")));
    // With a single entry there is nothing to move on to, so Next stays off although the entry can
    // be removed.
    EXPECT_FALSE(menus[1].contains(QStringLiteral("mnuNext")));

    dialogs.queueFile(a);
    w->cmdOpen_Click();
    // Clearing the selection is the point of this part: removing needs a selected entry, whereas
    // opening the folder does not.
    w->listOpen->setCurrentRow(-1);
    w->listOpen_MouseDown(Qt::RightButton);
    EXPECT_FALSE(menus[2].contains(QStringLiteral("mnuRemove2")));
    EXPECT_TRUE(menus[2].contains(QStringLiteral("mnuOpenFolder22")));
    EXPECT_FALSE(menus[2].contains(QStringLiteral("mnuRenameFav")));
    // The left button opens no menu, but it makes the movie list the active one again after the
    // opened file had taken over.
    w->List1_MouseDown(Qt::LeftButton);
    EXPECT_EQ(w->indList1Active, -1);
    EXPECT_EQ(menus.size(), 3);
}

TEST_F(PlayerWindowTest, MouseAndFocusOnTheListsActAsOnAListBox)
{
    writeList({a, b, c});
    load();
    QListWidget* l = w->List1;
    ASSERT_EQ(l->currentRow(), 0);
    // Gives the middle of a row in the coordinates of the list's viewport, which is why the mouse
    // events below are sent to the viewport and not to the list.
    auto at = [](QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); };
    const int before = opens();

    // The right button opens the menu and leaves the selection alone, double or not.
    QTest::mouseClick(l->viewport(), Qt::RightButton, {}, at(l, 2));
    EXPECT_EQ(menus.size(), 1);
    QTest::mouseDClick(l->viewport(), Qt::RightButton, {}, at(l, 2));
    EXPECT_EQ(l->currentRow(), 0);
    EXPECT_EQ(opens(), before);

    // A click on the entry already selected plays it again; another entry plays once.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(l, 0));
    EXPECT_EQ(opens(), before + 1);
    EXPECT_EQ(openedFile(), a);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(l, 1));
    EXPECT_EQ(opens(), before + 2);
    EXPECT_EQ(openedFile(), b);
    // A double click is one click: its first click plays the entry, the rest adds nothing.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at(l, 2));
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at(l, 2));
    QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at(l, 2));
    EXPECT_EQ(opens(), before + 3);
    EXPECT_EQ(openedFile(), c);

    // Taking the focus back (after a menu) makes no entry current and plays nothing.
    dialogs.queueFile(c);
    w->cmdOpen_Click();
    ASSERT_GT(w->listOpen->count(), 0);
    for (QListWidget* list : {w->List1, w->listOpen})
        Controls::setListIndex(list, -1);
    const int opened = opens();
    for (QListWidget* list : {w->List1, w->listOpen}) {
        // Qt's item views make an entry current when they gain the focus with none current. Here a
        // change of the current row plays the entry, so that default would start a movie each time
        // a menu closes.
        QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(list, &in);
        EXPECT_EQ(list->currentRow(), -1) << list->objectName().toStdString();
    }
    EXPECT_EQ(opens(), opened);
}

TEST_F(PlayerWindowTest, RemoveFromListRewritesTheFileUnderItsHeader)
{
    writeList({MovieList::headerLine(3), a, b, c});
    load();
    const int before = opens();
    w->List1->setCurrentRow(0);
    w->mnuRemove3_Click();
    EXPECT_EQ(fileLines(), (QStringList{QStringLiteral("Favorites 3:"), b, c}));
    EXPECT_EQ(w->Label5->text(), QStringLiteral("2"));
    // Of three entries two are left, and the selection goes to the last of them, index 1, not to
    // the one that moved up into the removed entry's place.
    EXPECT_EQ(w->List1->currentRow(), 1);     // the last entry
    EXPECT_EQ(opens(), before);               // nothing started
    // Takes out the two remaining entries, one per call, each time the one selected after the last
    // removal. The header line must outlive them.
    w->mnuRemove3_Click();
    w->mnuRemove3_Click();
    EXPECT_EQ(fileLines(), QStringList{QStringLiteral("Favorites 3:")});
    EXPECT_EQ(w->Label5->text(), QString());

    // Clear asks first; No keeps everything.
    writeList({a, b});
    w->ReloadAndPlay();
    dialogs.queueAnswer(Mb::No);
    w->mnuClear3_Click();
    EXPECT_EQ(w->List1->count(), 2);
    dialogs.queueAnswer(Mb::Yes);
    w->mnuClear3_Click();
    EXPECT_EQ(dialogs.messages().last().title, QStringLiteral("Clear Downloaded Files List?"));
    EXPECT_EQ(w->List1->count(), 0);
    EXPECT_EQ(fileLines(), QStringList{});
    // On an empty list Clear asks no question and Choose has nothing to choose from; each answers
    // with a beep, two in all.
    w->mnuClear3_Click();
    w->mnuChoose_Click();
    EXPECT_EQ(dialogs.beeps(), 2);

    // Without a list file nothing is created.
    QFile::remove(MovieList::file());
    // The list is empty and its file gone. Writing the list back at this point would bring the
    // file into being again.
    w->mnuRemove3_Click();
    EXPECT_FALSE(QFile::exists(MovieList::file()));
}

TEST_F(PlayerWindowTest, SaveFolderMovieShow)
{
    const QString save = TestEnv::makeDir(QStringLiteral("save"));
    Settings::set(QStringLiteral("Destination"), save);
    writeList({MovieList::headerLine(2), a});
    load();
    // No movies there: the list handed over stays.
    w->imgMovie_Click();
    EXPECT_EQ(w->lblInfo2->text(), QStringLiteral("No Movies Found"));
    EXPECT_EQ(fileLines(), (QStringList{QStringLiteral("Favorites 2:"), a}));
    EXPECT_FALSE(w->frameView->isHidden());
    // The message panel takes itself away after about three seconds of the virtual clock, so this
    // steps just past that.
    clock->advance(3100);
    EXPECT_TRUE(w->frameView->isHidden());

    // The name with a line break must be left out: the list file holds one path per line, so it
    // would be read back as two broken entries.
    for (const char* n : {"b.wmv", "a.avi", "bad\nname.avi"}) {
        QFile f(save + QLatin1Char('/') + QLatin1String(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 400 bytes puts the files above the 256-byte limit, so the first one can really be
        // opened.
        f.write(QByteArray(400, 'v'));
    }
    w->imgMovie_Click();
    // The entries are not in order of name: b.wmv comes before a.avi. The header written earlier
    // is gone, so the caption falls back to "Downloaded:".
    EXPECT_EQ(fileLines(), (QStringList{save + QStringLiteral("/b.wmv"), save + QStringLiteral("/a.avi")}));
    EXPECT_EQ(w->lblList1->text(), QStringLiteral("Downloaded:"));
    EXPECT_EQ(openedFile(), save + QStringLiteral("/b.wmv"));
    EXPECT_TRUE(playing());
    EXPECT_EQ(w->lblInfo2->text(), QStringLiteral("Viewing Found Movies"));
}

TEST_F(PlayerWindowTest, SaveFolderPictureShowHandsOverToTheViewer)
{
    const QString save = TestEnv::makeDir(QStringLiteral("pics"));
    Settings::set(QStringLiteral("Destination"), save);
    load();
    w->imgView_Click();
    EXPECT_EQ(w->lblInfo2->text(), QStringLiteral("No Pictures Found"));
    EXPECT_TRUE(launcher.calls.isEmpty());

    // An empty file with its ending in capitals is enough: pictures are found by their ending,
    // whatever its case, and are not looked into.
    QFile f(save + QStringLiteral("/only.GIF"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    w->imgView_Click();
    ASSERT_EQ(launcher.count(QStringLiteral("tarvekviewer")), 1);
    EXPECT_EQ(Settings::get(QStringLiteral("TarvekViewer")), QStringLiteral("11"));
    EXPECT_EQ(w->lblInfo2->text(), QStringLiteral("Viewing Found Pictures"));

    // A viewer that does not start: the user is told, the hand-over is taken back, and no
    // success is claimed.
    clock->advance(3100);
    launcher.answers[QStringLiteral("tarvekviewer")] = false;
    w->imgView_Click();
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last().title, QStringLiteral("Program Launch Error 12"));
    EXPECT_TRUE(dialogs.messages().last().text.contains(Paths::program(QStringLiteral("tarvekviewer")) + QLatin1Char(')')));
    // The setting is what hands the view over to the viewer. Left in place after a failed launch,
    // it would still be there for a later start of that program.
    EXPECT_EQ(Settings::get(QStringLiteral("TarvekViewer")), QStringLiteral("0"));
    EXPECT_TRUE(w->frameView->isHidden());
}

TEST_F(PlayerWindowTest, FoldersAndHelpOpenThroughTheDesktop)
{
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    // The folder does not exist, so the player has to say so itself and must not start the
    // desktop's opener.
    Settings::set(QStringLiteral("Destination"), TestEnv::root() + QStringLiteral("/nowhere"));
    load();
    w->Image18_Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error Opening Target Folder"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(TestEnv::root() + QStringLiteral("/nowhere still exists")));

    const QString save = TestEnv::makeDir(QStringLiteral("open"));
    Settings::set(QStringLiteral("Destination"), save);
    w->menuItem(QStringLiteral("mnuOpenFolder"))->trigger();
    // One call in all, which also shows that the attempt on the missing folder launched nothing.
    EXPECT_EQ(launcher.count(QStringLiteral("xdg-open")), 1);
    EXPECT_EQ(w->lblInfo2->text(), QStringLiteral("Target Folder Opening"));

    // Online help: no browser and no small browser gives the message once.
    launcher.onPath.clear();
    launcher.answers[QStringLiteral("navello")] = false;
    w->menuItem(QStringLiteral("mnuOnline2"))->trigger();
    EXPECT_EQ(dialogs.messages().last().title, QStringLiteral("Browser Search Error 2"));
    // Two messages in the whole test: the one for the missing folder and this one. A second report
    // of the same failure would make it three.
    EXPECT_EQ(dialogs.messages().size(), 2);
}

} // namespace

namespace {

TEST_F(PlayerWindowTest, AListWhoseEveryEntryFailsStopsOnceAndSaysSo)
{
    // Names with a double quote: the command layer refuses them, so nothing opens.
    const QString q1 = mediaFile(QStringLiteral("say \"a\".mpg"));
    const QString q2 = mediaFile(QStringLiteral("say \"b\".mpg"));
    struct Row { QStringList entries; bool repeat; const char* text; };
    // The wording depends on the number of entries: a list of two names the count, a list of one
    // speaks of the movie. Repeat must not lead to endless tries of the same entry.
    const Row rows[] = {
        {{q1, q2}, false, "None of the 2 movies in the list could be played, so playback has stopped."},
        {{q1}, false, "The movie could not be played, so playback has stopped."},
        {{q1}, true, "The movie could not be played, so playback has stopped."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entries.join(QLatin1Char('|')).toStdString() + (r.repeat ? " repeat" : ""));
        dialogs.calls.clear();
        recorder.log.clear();
        writeList(r.entries);
        PlayerSettings::write(PlayerSettings::Repeat, r.repeat ? QStringLiteral("1") : QStringLiteral("0"));
        // Auto Play is set to the opposite of Repeat, since the two exclude each other and a start
        // would switch Auto Play off anyway.
        PlayerSettings::write(PlayerSettings::AutoPlay, r.repeat ? QStringLiteral("0") : QStringLiteral("1"));
        load();
        // Far more ticks than entries. Loop is on by default, so a player that did not notice a
        // full round without success would go on trying, and would show more opens or a second
        // box.
        tick(20);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QLatin1String(r.text))) << dialogs.messages()[0].text.toStdString();
        EXPECT_EQ(dialogs.messages()[0].parent, w.get());
        // One pass: each entry was tried once, and nothing runs on.
        EXPECT_EQ(recorder.log.filter(QStringLiteral(": OPEN ")).size(), r.entries.size());
        EXPECT_FALSE(w->Timer1->enabled());
        EXPECT_EQ(w->lblPlay->text(), QStringLiteral("File Load Error"));
        w.reset();
    }
}

TEST_F(PlayerWindowTest, AFailedEntryIsPassedOverWhileAnotherPlays)
{
    writeList({mediaFile(QStringLiteral("say \"a\".mpg")), a});
    load();
    // The load fails on the first entry and stays there; the ticks that follow move on to the good
    // one.
    tick(2);
    EXPECT_TRUE(playing());
    EXPECT_EQ(openedFile(), a);
    finishMedium();                      // Loop: back over the failed entry to the good one
    tick(2);
    EXPECT_EQ(openedFile(), a);
    EXPECT_TRUE(playing());
    // One good entry is enough: a success in between starts the count of failures again, so the
    // box that stops playback does not come.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PlayerWindowTest, AStandingMediumIsAskedAboutOnceASecond)
{
    writeList({a});
    load();
    // The last number is the highest count of position queries allowed in ten seconds: about one a
    // second while paused or stopped, and up to about four a second while playing.
    struct Row { const char* step; int most; };
    const Row rows[] = {{"pause", 11}, {"stop", 11}, {"play", 44}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        const QString step = QLatin1String(r.step);
        if (step == QLatin1String("pause")) w->Command6_Click();
        if (step == QLatin1String("stop")) w->Command1_Click();
        if (step == QLatin1String("play")) w->Command3_Click();
        // Cleared after the step, so the queries made by the button itself do not count against
        // the limit.
        recorder.log.clear();
        clock->advance(10000);
        const qsizetype queries = recorder.log.filter(QStringLiteral("status zelvideo position")).size();
        // The lower bound matters as well: the timer slows down for a standing medium but must not
        // stop asking.
        EXPECT_GE(queries, 9);
        EXPECT_LE(queries, r.most);
    }
}

TEST_F(PlayerWindowTest, TheCounterFitsItsLabelAndTheLoadErrorShowsOnce)
{
    load();
    // The same number is put in both places, so 9999 gives the widest text that is tested:
    // "Playing 9999 of 9999".
    for (int n : {1, 41, 200, 9999}) {
        const QString text = QStringLiteral("Playing %1 of %1").arg(n);
        EXPECT_LE(w->lblPlay->fontMetrics().horizontalAdvance(text), w->lblPlay->contentsRect().width()) << n;
    }
    // With the marker standing in both, the frame's own caption lies under the counter's
    // backing label, so the text is drawn once.
    w->lblPlay->setText(QStringLiteral("File Load Error"));
    w->Frame2->setTitle(QStringLiteral("File Load Error"));
    // The option is filled in by hand because the group box's own method for it is protected. It
    // has to match how the box draws its title, or the rectangle found would not be the one on
    // screen.
    QStyleOptionGroupBox opt;
    opt.initFrom(w->Frame2);
    opt.text = w->Frame2->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.textAlignment = w->Frame2->alignment();
    const QRect caption = w->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, w->Frame2);
    // An empty rectangle would say nothing about where the caption lies, so the check below needs
    // this first.
    ASSERT_FALSE(caption.isEmpty());
    // The caption's rectangle is in Frame2's coordinates and the label's geometry in those of its
    // parent, so the comparison holds as long as the label is a direct child of Frame2.
    EXPECT_TRUE(w->lblPlaying->geometry().contains(caption)) << caption.x() << "," << caption.y() << " "
                                                              << caption.width() << "x" << caption.height();
    // Lying over the caption is not enough: the label must also paint its background, or the
    // caption would show through beneath the counter.
    EXPECT_TRUE(w->lblPlaying->autoFillBackground());
}

} // namespace
