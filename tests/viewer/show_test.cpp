// Slide shows, the just-downloaded list, the full-screen show, thumbnail pages and the
// progress window, on folders of small pictures.
#include "ViewerFixture.h"

#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/picturewindow/frm_image.h"
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/thumbnails/frm_thumbs.h"

#include "platform/FormTimer.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QAction>
#include <QProgressBar>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolBar>

// Full-screen windows are top-level widgets outside the main window's area, so the helpers for
// child windows do not find them. This fixture looks them up through QApplication and deletes
// those a test leaves behind before the base fixture takes down the rest.
class ShowTest : public ViewerTest {
protected:
    // Starts a show and hands back the last show window in the viewer's area. Null means no show
    // window is open, as when the folder held one picture and it opened as a picture window, so
    // tests check the result before relying on it.
    frm_slideshow* play(const QString& dir, bool listMode = false)
    {
        main()->start_slideshow(dir, listMode);
        const auto shows = childrenOf<frm_slideshow>();
        return shows.isEmpty() ? nullptr : shows.last();
    }
    QList<frm_fullscreen*> fullscreens() const
    {
        QList<frm_fullscreen*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frm_fullscreen*>(w)) out << f;
        return out;
    }
    // Works on the list fullscreens() built beforehand, so deleting a window does not disturb the
    // loop. The base TearDown comes last.
    void TearDown() override
    {
        for (frm_fullscreen* f : fullscreens()) delete f;
        ViewerTest::TearDown();
    }
};

// The upper-case .JPG counts as a picture and the .txt does not, so the folder counts as one
// picture. Show and thumbnails share one message, title included, and the progress window is
// unloaded in both cases.
TEST_F(ShowTest, AFolderOfOnePictureOpensItAsAPictureWindowForShowAndThumbnails)
{
    for (bool thumbs : {false, true}) {
        const QString dir = folder(thumbs ? QStringLiteral("one-t") : QStringLiteral("one-s"), {"only.JPG", "notes.txt"});
        // Forgets the box of the round before, so that messages()[0] and the single title belong
        // to this round.
        dialogs.clear();
        if (thumbs) main()->start_thumbnails(dir);
        else main()->start_slideshow(dir);
        settle();
        EXPECT_EQ(messageTitles(), QStringList({"Slide Show Error! (More than 1 image needed)"}));
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("There was only 1 picture in the folder so it will open as normal."));
        ASSERT_EQ(children().size(), 1);
        EXPECT_EQ(childrenOf<frm_image>()[0]->windowTitle(), dir + QStringLiteral("only.JPG"));
        EXPECT_FALSE(frm_loading::instance()->loaded());
        // Empties the area, or the second round would find two children where it expects one.
        main()->mdi()->closeAllSubWindows();
        settle();
    }
}

// Neither .png nor .jpeg counts as a picture here, and a folder that does not exist is treated
// like an empty one: no window, no box, and no progress window left loaded.
TEST_F(ShowTest, AFolderWithoutPicturesOpensNothingSilently)
{
    main()->start_slideshow(folder(QStringLiteral("none"), {"a.png", "b.jpeg"}));
    main()->start_thumbnails(TestEnv::root() + QStringLiteral("/missing/"));
    EXPECT_TRUE(children().isEmpty());
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_FALSE(frm_loading::instance()->loaded());
}

TEST_F(ShowTest, SequentialShowCaptionsStepsAndWraps)
{
    frm_slideshow* s = play(folder(QStringLiteral("twelve"), pictures(12)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 1 of 12 - p01.jpg"));
    EXPECT_TRUE(s->playing());
    EXPECT_FALSE(s->button("play")->isEnabled());
    // Two delays of 5 s take the show from slide 1 to slide 3.
    clock->advance(10000);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 3 of 12 - p03.jpg"));
    s->tlb_control_ButtonClick(QStringLiteral("back"));
    s->tlb_control_ButtonClick(QStringLiteral("back"));
    // Three steps back from slide 3 go to 2, to 1 and round to 12. Stepping by hand also stops the
    // show, though the caption still says "Playing".
    s->tlb_control_ButtonClick(QStringLiteral("back"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 12 of 12 - p12.jpg"));
    EXPECT_FALSE(s->playing());
    s->tlb_control_ButtonClick(QStringLiteral("forward"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 1 of 12 - p01.jpg"));
}

TEST_F(ShowTest, TheShowOpensWithItsDelayOnTheStatusLineForThreeSeconds)
{
    frm_slideshow* s = play(folder(QStringLiteral("status"), pictures(2)));
    EXPECT_EQ(s->lblInfo->text(), QStringLiteral("Delay Time: 5 sec."));
    EXPECT_FALSE(s->lblInfo->isHidden());
    EXPECT_EQ(s->lblInfo->y(), s->Image8->y() + s->Image8->height());
    // The status line goes at 3 s, before the first slide change at 5 s, so it is the line's own
    // time that hides it and not a new slide.
    clock->advance(3000);
    EXPECT_TRUE(s->lblInfo->isHidden());
}

// One file is listed once for each picture type found in its name, here .gif and .jpg. The count
// is therefore two, which is enough for a show, and the box for a single picture stays away.
TEST_F(ShowTest, ANameWithTwoTypesIsTwoSlides)
{
    frm_slideshow* s = play(folder(QStringLiteral("double"), {"a.gif.jpg"}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sequence().names(), QStringList({"a.gif.jpg", "a.gif.jpg"}));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// The order is settled when the show starts. Names are compared as a set to prove that the shuffle
// neither drops nor repeats one: 20 distinct names out of 20.
TEST_F(ShowTest, RandomOrderHoldsEveryPictureOnceAndTheRunningShowKeepsItsOrder)
{
    const QString dir = folder(QStringLiteral("random"), pictures(20));
    main()->mnuRandom_Click();
    frm_slideshow* s = play(dir);
    const QStringList order = s->sequence().names();
    EXPECT_NE(order, pictures(20));
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), 20);
    // Switches random order off again under the running show, which must go on to the second name
    // of the order it already has.
    main()->mnuRandom_Click();
    clock->advance(5000);
    EXPECT_EQ(s->sequence().names(), order);
    EXPECT_EQ(s->currentName(), order[1]);
}

// Each wait is one full delay, so a slide would be due every time. A minimised main window and a
// minimised show window hold it back separately, and the show goes on by one slide once both are
// restored, without catching up on the two it missed.
TEST_F(ShowTest, NoSlideChangesWhileTheWindowOrTheMainWindowIsMinimised)
{
    frm_slideshow* s = play(folder(QStringLiteral("minimised"), pictures(3)));
    main()->showMinimized();
    clock->advance(5000);
    EXPECT_EQ(s->indSlide(), 0);
    main()->showNormal();
    children()[0]->showMinimized();
    clock->advance(5000);
    EXPECT_EQ(s->indSlide(), 0);
    children()[0]->showNormal();
    clock->advance(5000);
    EXPECT_EQ(s->indSlide(), 1);
}

TEST_F(ShowTest, MissingAndUnreadableSlidesArePassedOverAndAShowOfNothingStops)
{
    const QString dir = folder(QStringLiteral("passover"), {"a.jpg", "b.jpg", "c.jpg", "d.bmp"});
    frm_slideshow* s = play(dir);
    QFile::remove(dir + "b.jpg");
    // Opening for writing empties the good picture, and closing puts the broken bytes on disk
    // before the clock moves. The name is still there, so this slide fails on reading where b.jpg
    // fails on being absent.
    QFile f(dir + "c.jpg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("broken");
    f.close();
    // A single tick tries b.jpg and c.jpg, passes over both and lands on d.bmp. The total stays 4,
    // as the missing slides keep their numbers.
    clock->advance(5000);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 4 of 4 - d.bmp"));
    EXPECT_TRUE(dialogs.calls.isEmpty());
    QFile::remove(dir + "a.jpg");
    QFile::remove(dir + "d.bmp");
    // With all four pictures gone or broken, a whole round finds nothing to show, so the show
    // stops itself and says so.
    clock->advance(5000);
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(messageTitles(), QStringList({"Slide Show Stopped"}));
    // Four more delays bring no second box, which shows that the timer no longer drives the show.
    clock->advance(20000);
    EXPECT_EQ(dialogs.messages().size(), 1);
    // Pressing play tries the slides again and ends in the same box. The play button has to stay
    // enabled, or the user could not try again after putting pictures back.
    s->tlb_control_ButtonClick(QStringLiteral("play"));
    EXPECT_FALSE(s->playing());
    EXPECT_TRUE(s->button("play")->isEnabled());
    EXPECT_EQ(dialogs.messages().size(), 2);
}

TEST_F(ShowTest, DelayButtonsRestartTheCountdownOnlyOfARunningShow)
{
    frm_slideshow* s = play(folder(QStringLiteral("delay"), pictures(4)));
    // 3 s of the 5 s delay have run when "slower" makes it 6 s. The countdown starts afresh at the
    // press, so the slide changes 6000 ms after it, at 9000 ms in all, and not at 5000 or 6000.
    clock->advance(3000);
    s->tlb_control_ButtonClick(QStringLiteral("slower"));
    EXPECT_EQ(s->tim_nextpic->interval(), 6000);
    EXPECT_EQ(s->lblInfo->text(), QStringLiteral("Delay Time: 6 sec."));
    clock->advance(5999);
    EXPECT_EQ(s->indSlide(), 0);
    clock->advance(1);
    EXPECT_EQ(s->indSlide(), 1);
    s->tlb_control_ButtonClick(QStringLiteral("stop"));
    // The power button switches the timer to 500 ms while varT keeps the 6000 ms to go back to at
    // the second press. On a stopped show it changes the delay and does not start the show.
    s->tlb_control_ButtonClick(QStringLiteral("power"));
    EXPECT_EQ(s->tim_nextpic->interval(), 500);
    EXPECT_EQ(s->varT, 6000);
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(s->lblInfo->text(), QStringLiteral("Delay Time: 1/2 sec."));   // after the 1.5 s wait
    s->tlb_control_ButtonClick(QStringLiteral("power"));
    EXPECT_EQ(s->tim_nextpic->interval(), 6000);
    clock->advance(3000);
    EXPECT_TRUE(s->lblInfo->isHidden());
}

// The click does not return until the wait between the two texts is over. A look at the line in
// between must therefore be arranged beforehand, with a one-shot that fires 700 ms into the 1.5 s
// wait.
TEST_F(ShowTest, TwoStepStatusShowsItsFirstTextDuringTheWait)
{
    frm_slideshow* s = play(folder(QStringLiteral("twostep"), pictures(2)));
    // From 1 s, one press of "faster" goes to the half-second delay, which is what brings up the
    // two-step text.
    s->tim_nextpic->setInterval(1000);
    QStringList seen;
    FormTimer::singleShot(700, s, [&] { seen << s->lblInfo->text(); });
    s->tlb_control_ButtonClick(QStringLiteral("faster"));
    EXPECT_EQ(seen, QStringList({"Power Show On"}));
    EXPECT_EQ(s->lblInfo->text(), QStringLiteral("Delay Time: 1/2 sec."));
}

TEST_F(ShowTest, ViewOpensTheSlideInTheBrowserAndSaysSo)
{
    launcher.onPath.insert(QStringLiteral("xdg-open"), true);
    // The space in the folder's name is deliberate: the picture must still reach the launcher as
    // one argument and not be split in two.
    const QString dir = folder(QStringLiteral("view show"), pictures(2));
    frm_slideshow* s = play(dir);
    // Lets the opening status text run out, so that the line seen after the click was brought back
    // by the click.
    clock->advance(3000);
    s->tlb_control_ButtonClick(QStringLiteral("view"));
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].args.size(), 1);
    EXPECT_TRUE(launcher.calls[0].args[0].endsWith(QStringLiteral("p01.jpg")));
    EXPECT_EQ(s->lblInfo->text(), QStringLiteral("Open Using IE"));
    EXPECT_FALSE(s->lblInfo->isHidden());
    EXPECT_TRUE(s->playing());
}

// Each left press doubles the size and each right press halves it: twice in gives 4 times the
// fitted size, once out 2 times, and once more the fitted size at level 0.
TEST_F(ShowTest, SlideZoomKeepsTheProportions)
{
    frm_slideshow* s = play(folder(QStringLiteral("szoom"), pictures(2)));
    const QSizeF fit = s->img_image->placeF().size();
    s->img_image_MouseDown(Qt::LeftButton, QPointF(5, 5));
    s->img_image_MouseDown(Qt::LeftButton, QPointF(5, 5));
    EXPECT_EQ(s->img_image->placeF().size(), fit * 4);
    s->img_image_MouseDown(Qt::RightButton, QPointF(5, 5));
    EXPECT_EQ(s->img_image->placeF().size(), fit * 2);
    s->img_image_MouseDown(Qt::RightButton, QPointF(5, 5));
    EXPECT_EQ(s->zoomLevel(), 0);
    EXPECT_EQ(s->img_image->placeF().size(), fit);
}

TEST_F(ShowTest, FullscreenStopsTheShowAndOpensOnItsFirstPictureStoppedWithTheDelay)
{
    const QString dir = folder(QStringLiteral("full"), pictures(12));
    frm_slideshow* s = play(dir);
    s->tlb_control_ButtonClick(QStringLiteral("faster"));
    // One delay of 4 s takes the windowed show to its second picture, yet the full screen below
    // opens on 1/12: it takes over the folder and the delay, but not the place in the show.
    clock->advance(4000);
    s->tlb_control_ButtonClick(QStringLiteral("fullscreen"));
    EXPECT_FALSE(s->playing());
    ASSERT_EQ(fullscreens().size(), 1);
    frm_fullscreen* f = fullscreens()[0];
    EXPECT_EQ(f->tim_nextpic->interval(), 4000);
    EXPECT_FALSE(f->tim_nextpic->enabled());
    EXPECT_EQ(f->lbl_note->text(), dir + QStringLiteral(" - 1/12 - p01.jpg"));
    EXPECT_EQ(f->img_image->placeF().size(), QSizeF(40, 30));
    f->tlb_control_ButtonClick(QStringLiteral("back"));
    EXPECT_EQ(f->lbl_note->text(), dir + QStringLiteral(" - 12/12 - p12.jpg"));
    f->tlb_control_ButtonClick(QStringLiteral("play"));
    clock->advance(4000);
    EXPECT_EQ(f->lbl_note->text(), dir + QStringLiteral(" - 1/12 - p01.jpg"));
    // The full screen does not pass over a missing picture within the same tick as the windowed
    // show does. Its index moves on to 1, while the note keeps the last picture shown, p01.jpg.
    QFile::remove(dir + "p02.jpg");
    clock->advance(4000);
    EXPECT_EQ(f->lbl_note->text(), dir + QStringLiteral(" - 1/12 - p01.jpg"));
    EXPECT_EQ(f->sequence().index(), 1);
    f->tlb_control_ButtonClick(QStringLiteral("close"));
    settle();
    EXPECT_TRUE(fullscreens().isEmpty());
    EXPECT_EQ(childrenOf<frm_slideshow>().size(), 1);
}

// The full-screen show lists its folder letting the windows breathe at each file: the show
// closed meanwhile takes its full screen with it, and the progress window goes.
TEST_F(ShowTest, ClosingTheShowWhileItsFullScreenIsBeingMadeOpensNoFullScreen)
{
    const QString dir = folder(QStringLiteral("full"), pictures(6));
    frm_slideshow* s = play(dir);
    ASSERT_TRUE(s);
    QMdiSubWindow* frame = children().last();
    // Nothing runs at this line. The close waits for the first time events are handled, which
    // happens inside the click below while the folder is being listed.
    QTimer::singleShot(0, frame, [frame] { frame->close(); });
    s->tlb_control_ButtonClick(QStringLiteral("fullscreen"));
    settle();

    EXPECT_TRUE(childrenOf<frm_slideshow>().isEmpty());
    EXPECT_TRUE(fullscreens().isEmpty());
    EXPECT_TRUE(frm_loading::instance()->isHidden());
}

TEST_F(ShowTest, FullscreenZoomAndPointerZones)
{
    const QString dir = folder(QStringLiteral("fzoom"), pictures(2));
    // Made without a parent and left open at the end of the test; TearDown finds it among the
    // top-level widgets and deletes it.
    auto* f = new frm_fullscreen;
    f->resize(800, 600);
    f->pass_slides(dir, 1);
    f->display_pic(true);
    // The fifth press has no effect, as zoom ends at level 4: 2 to the power 4 is 16, so 40x30
    // becomes 640x480.
    for (int i = 0; i < 5; ++i) f->img_image_MouseDown(Qt::LeftButton, QPointF(10, 10));
    EXPECT_EQ(f->zoomLevel(), 4);
    EXPECT_EQ(f->img_image->placeF().size(), QSizeF(40 * 16, 30 * 16));
    for (int i = 0; i < 4; ++i) f->img_image_MouseDown(Qt::RightButton, QPointF(1, 1));
    // Back at level 0 the picture lies centred in the 800x600 window: (800 - 40) / 2 = 380 and
    // (600 - 30) / 2 = 285.
    EXPECT_EQ(f->img_image->placeF(), QRectF(380, 285, 40, 30));
    using O = frm_fullscreen::Over;
    struct Case { O over; int y; bool shown; };
    // With a bar height of 42, the background brings up the bars down to twice that height: 84
    // still counts, 85 does not. Over the note or the tool bar they stay whatever the height, and
    // over the picture they stay away even at the top edge.
    const Case cases[] = {{O::Background, 84, true}, {O::Background, 85, false}, {O::Note, 500, true},
                          {O::Toolbar, 5, true}, {O::Picture, 2, false}};
    for (const Case& c : cases) EXPECT_EQ(frm_fullscreen::barsShown(c.over, c.y, 42), c.shown) << c.y;
    // With the tool bar hidden the note moves up to the window's top edge; when the bar returns,
    // the note goes below it so that the two do not overlap.
    f->pointerMoved(O::Picture, 1);
    EXPECT_TRUE(f->tlb_control->isHidden());
    EXPECT_EQ(f->lbl_note->y(), 0);
    f->pointerMoved(O::Background, 1);
    EXPECT_FALSE(f->tlb_control->isHidden());
    EXPECT_FALSE(f->lbl_note->isHidden());
    EXPECT_EQ(f->lbl_note->y(), f->tlb_control->height());
}

// Shows that play the pictures named in slideshow.txt, in a folder of five. The comma in "a,1.jpg"
// checks that a line is taken as one whole path and not cut into fields.
class ListModeTest : public ShowTest {
protected:
    QString dir;
    void SetUp() override
    {
        ShowTest::SetUp();
        dir = folder(QStringLiteral("list"), {"a,1.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    }
    void writeList(const QStringList& lines)
    {
        ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("slideshow.txt")), lines));
    }
    // The caption at the start and after each delay of 5 s, so the list holds one entry more than
    // `ticks`.
    QStringList captions(frm_slideshow* s, int ticks)
    {
        QStringList out{s->windowTitle()};
        for (int i = 0; i < ticks; ++i) {
            clock->advance(5000);
            out << s->windowTitle();
        }
        return out;
    }
};

TEST_F(ListModeTest, PlaysOnlyTheListedPicturesPresentCountedOnceAndStartsOver)
{
    writeList({dir + "d.jpg", dir + "a,1.jpg", "", dir + "d.jpg", dir + "gone.jpg", dir.toUpper() + "b.jpg"});
    frm_slideshow* s = play(dir, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(captions(s, 2), QStringList({"Playing 1 of 2 - a,1.jpg", "Playing 2 of 2 - d.jpg", "Playing 1 of 2 - a,1.jpg"}));
    s->tlb_control_ButtonClick(QStringLiteral("back"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 2 of 2 - d.jpg"));
    s->tlb_control_ButtonClick(QStringLiteral("stop"));
    clock->advance(20000);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 2 of 2 - d.jpg"));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(ListModeTest, TheWritersBytesAreReadAsUtf8WithAnyLineEnd)
{
    writeFile(dir + QStringLiteral("été.jpg"));
    QFile f(Paths::dataFile(QStringLiteral("slideshow.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three lines with three different ends: CR LF, LF and a lone CR. A reader that missed one
    // would join two paths and play fewer than 3, and a wrong decoding would lose the accented
    // name.
    f.write((dir + QStringLiteral("été.jpg\r\n") + dir + QStringLiteral("c.jpg\n") + dir + QStringLiteral("e.jpg\r"))
                .toUtf8());
    f.close();
    frm_slideshow* s = play(dir, true);
    EXPECT_EQ(captions(s, 2),
              QStringList({"Playing 1 of 3 - c.jpg", "Playing 2 of 3 - e.jpg", "Playing 3 of 3 - été.jpg"}));
}

// No list is written here. The box comes once at the start, the show falls back to all five
// pictures, and the next slide does not repeat the complaint.
TEST_F(ListModeTest, AMissingListSaysSoOnceAndPlaysTheWholeFolderFromItsFirstPicture)
{
    frm_slideshow* s = play(dir, true);
    EXPECT_EQ(messageTitles(), QStringList({"Error Opening Downloaded List"}));
    EXPECT_EQ(dialogs.messages()[0].style, Mb::Exclamation);
    EXPECT_EQ(captions(s, 1), QStringList({"Playing 1 of 5 - a,1.jpg", "Playing 2 of 5 - b.jpg"}));
    EXPECT_EQ(dialogs.messages().size(), 1);
}

// The stored DownloadList setting alone does not switch list mode on; the argument to
// start_slideshow does. The show plays all five pictures and leaves the setting as it was.
TEST_F(ListModeTest, OnlyTheHandedOverShowReadsTheList)
{
    writeList({dir + "c.jpg", dir + "e.jpg"});
    Settings::set(QStringLiteral("DownloadList"), QStringLiteral("True"));
    frm_slideshow* s = play(dir, false);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 1 of 5 - a,1.jpg"));
    EXPECT_EQ(setting("DownloadList"), QStringLiteral("True"));
}

// Unlike a missing list, a list that matches nothing does not fall back to the whole folder: the
// window opens, but stopped.
TEST_F(ListModeTest, AListThatNamesNoPictureOfTheFolderStopsWithAMessage)
{
    writeList({"/elsewhere/x.jpg"});
    frm_slideshow* s = play(dir, true);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(messageTitles(), QStringList({"Slide Show Stopped"}));
}

// A page has 12 boxes, so 13 pictures leave 13 - 12 = 1 step of scrolling. At step 1 box 0 holds
// the second picture and box 11 the thirteenth.
TEST_F(ShowTest, ThumbnailPagesScrollOnePictureAtATime)
{
    const QString dir = folder(QStringLiteral("thumbs13"), pictures(13));
    main()->start_thumbnails(dir);
    auto pages = childrenOf<frm_thumbs>();
    ASSERT_EQ(pages.size(), 1);
    frm_thumbs* t = pages[0];
    EXPECT_EQ(t->windowTitle(), dir + QStringLiteral(" - 13 Thumbnails"));
    EXPECT_FALSE(children()[0]->isMaximized());
    EXPECT_FALSE(t->hsc_scroll->isHidden());
    EXPECT_EQ(t->hsc_scroll->maximum(), 1);
    // The names are compared as a set and then used through this list, so the test does not depend
    // on the order in which the page holds them.
    const QStringList list = t->thumbs();
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), 13);
    EXPECT_EQ(t->tagOf(0), dir + list[0]);
    EXPECT_EQ(t->img_thumb[0]->toolTip(), QStringLiteral("Double click to open ") + list[0]);
    t->hsc_scroll->setValue(1);
    EXPECT_EQ(t->tagOf(0), dir + list[1]);
    EXPECT_EQ(t->tagOf(11), dir + list[12]);
    QFile::remove(dir + list[5]);
    // Scrolling back fills the boxes again, and the deleted picture leaves box 5 empty, with no
    // path and no tip. The others keep their places, so box 2 still opens list[2], and a double
    // click on the empty box opens nothing.
    t->hsc_scroll->setValue(0);
    EXPECT_EQ(t->tagOf(5), QString());
    EXPECT_EQ(t->img_thumb[5]->toolTip(), QString());
    t->img_thumb_DblClick(5);
    EXPECT_EQ(children().size(), 1);
    t->img_thumb_DblClick(2);
    ASSERT_EQ(childrenOf<frm_image>().size(), 1);
    EXPECT_EQ(childrenOf<frm_image>()[0]->picturePath(), dir + list[2]);
}

// Boxes 0 to 4 carry a path and 5 to 11 are empty, so a double click on box 7 must not open a
// window.
TEST_F(ShowTest, ASmallThumbnailPageFillsItsFirstBoxesAndHidesTheScrollBar)
{
    main()->start_thumbnails(folder(QStringLiteral("thumbs5"), pictures(5)));
    frm_thumbs* t = childrenOf<frm_thumbs>()[0];
    EXPECT_TRUE(t->hsc_scroll->isHidden());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t->tagOf(i).isEmpty(), i >= 5) << i;
    t->img_thumb_DblClick(7);
    EXPECT_EQ(children().size(), 1);
}

TEST_F(ShowTest, ProgressAnimationRunsOnFromWhereItStopped)
{
    frm_loading* p = frm_loading::instance();
    p->Load();
    clock->advance(100);
    EXPECT_EQ(p->frame(), 1);
    clock->advance(400);
    EXPECT_EQ(p->frame(), 1);   // 1, 2, 3, 4, 1
    // Moves on to frame 2 before unloading. The 1000 ms spent unloaded must not count, and loading
    // must not start over, so the next 100 ms give frame 3; a restart would give 1.
    clock->advance(100);
    p->Unload();
    clock->advance(1000);
    p->Load();
    clock->advance(100);
    EXPECT_EQ(p->frame(), 3);
    p->pro_progress->setMaximum(2);
    p->pro_progress->setValue(2);
    // The bar is already full at 2 of 2, and one more advance leaves it there.
    p->advance();
    EXPECT_EQ(p->pro_progress->value(), 2);
}
