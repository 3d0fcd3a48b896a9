/*
 * Plays the assistant's window through its buttons on the virtual clock and compares captions,
 * times, shown controls and ticker texts with figures worked out by hand. A click runs its handler
 * with all its waits before it returns, so the clock has already moved on when the next line runs.
 * Whatever has to be seen or clicked in the middle of a step is therefore queued with at() before
 * the click that starts the step. The fixture records the time of every caption change, and most
 * timing checks rest on that record.
 */
#include "platform/ProgramEnd.h"
#include "AssistantFixture.h"

#include "platform/Controls.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QPushButton>

using AssistantTexts::stepTime;

namespace {
// The leading blanks are part of the expected ticker text. Their number differs between commands,
// so a text set by the wrong one shows up even when the words agree.
const QString kClickPlay213 = spaces(213) + AssistantTexts::kClickPlay;
// `s` is the step time in seconds; stepTime takes milliseconds.
QString stepTime207(int s) { return spaces(207) + stepTime(s * 1000); }
QString stepTime213(int s) { return spaces(213) + stepTime(s * 1000); }
// The set is compared as a whole, so a control left over from an earlier step fails the test just
// as a missing one does.
const QSet<QString> kFinishedPanel0 = {"imgExclamation(6)", "lblInfo1(18)", "imgDot(2)", "lblInfo1(19)",
                                       "imgDot(5)", "lblInfo1(20)", "imgExclamation(8)", "cmdWebTarvek",
                                       "cmdClose"};
} // namespace

TEST_F(AssistantTest, EveryControlTheStepsNameExists)
{
    // The steps find their controls by name, so a name in the table without a control behind it
    // has to be caught here.
    for (const QString& n : StepTable::controlsNamed())
        EXPECT_NE(w->control(n), nullptr) << n.toStdString();
    EXPECT_EQ(w->windowTitle(), "Getting Started Assistant");
    EXPECT_EQ(shownOn(0), (QSet<QString>{"lblInfo1(0)", "lblInfo1(22)", "imgDot(0)", "imgDot(4)"}));
    // shownOn looks at a control's own hidden flag and not at its panel's, so this dot counts
    // although panel 1 is hidden.
    EXPECT_EQ(shownOn(1), (QSet<QString>{"imgDot(3)"}));
    EXPECT_EQ(panelsShown(), (QSet<QString>{"Picture2(0)"}));
    EXPECT_EQ(w->lblInfo1[20]->text(), "Visit " + AssistantTexts::kProductHost + " for helpful information.");
}

TEST_F(AssistantTest, FullRunFromPlayToTheFinishedScreen)
{
    const int64_t t0 = now();
    clickPlay();
    // Play's pressed look (800 ms), then step 1 at once with its 1100 ms of waits.
    EXPECT_EQ(now() - t0, 800 + 1100);
    EXPECT_EQ(w->windowTitle(), "Getting Started 1 of 26");
    // The caption changes when the pressed look ends, ahead of the step's 1100 ms of waits.
    EXPECT_EQ(captionTimes.value(0) - t0, 800);
    EXPECT_FALSE(shown("lblInfo1(0)"));
    EXPECT_FALSE(shown("lblInfo1(22)"));
    EXPECT_TRUE(shown("imgform(0)"));
    EXPECT_TRUE(shown("imgform(1)"));
    EXPECT_TRUE(w->timerPlay->enabled());
    EXPECT_FALSE(w->btnPause->isHidden());
    EXPECT_TRUE(w->btnFF->isEnabled() && w->btnRR->isEnabled());
    EXPECT_EQ(w->strCaption, stepTime207(12));

    // The whole run takes 316800 ms, so the bound of 400000 leaves room and still stops a run that
    // hangs.
    ASSERT_TRUE(clock->advanceUntil([&] { return shown("cmdClose"); }, 400000));
    // The timer started with step 1; 26 ticks later the finished screen ends on cmdClose.
    EXPECT_EQ(now() - t0, 800 + 26 * 12000 + 4000);

    QStringList want;
    for (int s = 1; s <= 26; ++s) want << StepTable::caption(s);
    want << "Assistant Finished";
    EXPECT_EQ(captions, want);
    // The waits inside a step do not push back the next tick: even arm 13 with its 3000 ms fits
    // well inside the interval.
    for (int s = 1; s < captionTimes.size(); ++s)
        EXPECT_EQ(captionTimes[s] - captionTimes[s - 1], 12000) << s;

    EXPECT_EQ(w->indStep, 0);
    EXPECT_FALSE(w->timerPlay->enabled());
    EXPECT_TRUE(w->btnPause->isHidden());
    EXPECT_EQ(panelsShown(), (QSet<QString>{"Picture2(0)"}));
    EXPECT_EQ(shownOn(0), kFinishedPanel0);
    EXPECT_EQ(shownOn(1), (QSet<QString>{"imgDot(3)"}));
    EXPECT_EQ(w->strCaption, spaces(207) + AssistantTexts::kFinished);
    EXPECT_EQ(w->strCaption.size(), 258);
    EXPECT_TRUE(w->btnFF->isEnabled() && w->btnRR->isEnabled());
    // Nothing more comes, and the lamps settle back into the running lamp.
    advance(60000);
    // 26 steps and the finished screen make 27 captions; a 28th would mean the timer had gone on.
    EXPECT_EQ(captions.size(), 27);
    EXPECT_EQ(litLamps(), 1);

    // Play on the finished screen starts over at step 1.
    clickPlay();
    EXPECT_EQ(w->windowTitle(), "Getting Started 1 of 26");
    EXPECT_FALSE(shown("cmdClose"));
    EXPECT_FALSE(shown("lblInfo1(18)"));
    EXPECT_TRUE(shown("lblInfo1(1)"));
}

TEST_F(AssistantTest, StepsShowTheirControlsOneByOne)
{
    clickPlay();
    nextTimes(4);
    // Taken before the click, because the click returns after step 6 has run. The play timer
    // counts anew from this moment.
    const int64_t restart = now() + 400 + 100;   // Next's pressed look, then its timer restart
    click(w->btnFF);
    ASSERT_EQ(w->windowTitle(), "Getting Started 6 of 26");
    // Step 7 comes one interval after that restart, over panel 0; "Step #1" blinks on, off, on.
    const int64_t tick = restart + 12000;
    std::vector<std::pair<int, QString>> checks;   // (ms into step 7, what was seen)
    auto look = [&](int ms) {
        // at() counts from the present, so the time already spent in step 6 is taken off.
        at(static_cast<int>(tick + ms - now()), [&, ms] {
            // The four figures are the label, the button picture, whether Next is usable, and the
            // number of panels shown.
            checks.push_back({ms, QStringLiteral("%1 %2 %3 %4")
                                      .arg(shown("lblSteps(1)"))
                                      .arg(shown("lblButton(1)"))
                                      .arg(w->btnFF->isEnabled())
                                      .arg(panelsShown().size())});
        });
    };
    // The moments lie just past the changes expected at 300, 800, 1300 and 2500 ms, with 2499 just
    // before the last. Next becomes usable once all 2500 ms of the step are over.
    for (int ms : {1, 301, 801, 1301, 2499, 2501}) look(ms);
    advance(tick - now() + 3000);
    EXPECT_EQ(captionTimes.last(), tick);
    EXPECT_EQ(w->lblSteps[1]->text(), "Step #1");
    const std::vector<std::pair<int, QString>> want = {
        {1, "0 0 0 2"}, {301, "1 0 0 2"}, {801, "0 0 0 2"}, {1301, "1 0 0 2"}, {2499, "1 0 0 2"},
        {2501, "1 1 1 2"}};
    EXPECT_EQ(checks, want);
}

TEST_F(AssistantTest, PauseDuringAStepLetsItEndAndStopsPlaying)
{
    clickPlay();
    // Play returns 1100 ms after step 1 began, and the timer started with that step, so the waits
    // are taken off before the interval is added.
    const int64_t tick = now() - 1100 + 12000;   // step 2 is due then
    at(static_cast<int>(tick - now() + 200), [&] {
        EXPECT_EQ(w->windowTitle(), "Getting Started 2 of 26");
        click(w->btnPause);                        // inside step 2's first wait
        EXPECT_TRUE(w->timerFlash->enabled()) << "pause makes the bar flash";
    });
    advance(tick - now() + 5000);
    // Pause stops the timer but not the running step; the control shown later in the step still
    // appears.
    EXPECT_TRUE(shown("imgform(2)")) << "the step ran to its end";
    EXPECT_FALSE(w->timerPlay->enabled());
    EXPECT_TRUE(w->btnPause->isHidden());
    EXPECT_EQ(w->strCaption, spaces(168) + AssistantTexts::kPaused);
    EXPECT_EQ(w->strCaption.size(), 192);
    advance(60000);
    EXPECT_EQ(w->windowTitle(), "Getting Started 2 of 26");
    // Play resumes with the next step at once.
    const int64_t t = now();
    clickPlay();
    // Play goes on to step 3 after its pressed look and does not repeat step 2 or wait for a tick.
    EXPECT_EQ(captionTimes.last() - t, 800);
    EXPECT_EQ(w->windowTitle(), "Getting Started 3 of 26");
}

TEST_F(AssistantTest, NextFromTheFirstMiddleAndLastStep)
{
    // Opening screen, not playing.
    click(w->btnFF);
    EXPECT_EQ(w->windowTitle(), "Getting Started 1 of 26");
    EXPECT_EQ(w->strCaption, kClickPlay213);
    // 213 blanks and the 34 characters of the message.
    EXPECT_EQ(w->strCaption.size(), 247);
    for (const char* gone : {"lblInfo1(0)", "lblInfo1(21)", "lblInfo1(22)"}) EXPECT_FALSE(shown(gone));
    EXPECT_FALSE(w->timerPlay->enabled());
    // Step 1 to 2 while not playing.
    click(w->btnFF);
    EXPECT_EQ(w->strCaption, kClickPlay213);
    EXPECT_FALSE(w->timerPlay->enabled());
    // Step 15 to 16 hides panel 2 even when it is up.
    nextTimes(13);
    ASSERT_EQ(w->indStep, 15);
    // The panel is put up by hand, so the check does not depend on what the walk to step 15 left
    // showing.
    w->Picture2[2]->show();
    click(w->btnFF);
    EXPECT_TRUE(w->Picture2[2]->isHidden());
    // Step 26 to the finished screen; then Next only beeps.
    nextTimes(10);
    // Step 16 and ten more clicks make 26; the click after that reaches the finished screen, where
    // indStep is 0 again.
    ASSERT_EQ(w->indStep, 26);
    click(w->btnFF);
    EXPECT_EQ(w->windowTitle(), "Assistant Finished");
    EXPECT_EQ(w->indStep, 0);
    EXPECT_TRUE(shown("cmdClose"));
    const int beeps = dialogs.beeps();
    const int64_t t = now();
    // The full state is kept, hidden panels included, so that the refused click can be shown to
    // change nothing.
    const QStringList before = stepState();
    click(w->btnFF);
    EXPECT_EQ(dialogs.beeps(), beeps + 1);
    EXPECT_EQ(now(), t) << "no pressed look";
    EXPECT_EQ(stepState(), before);
}

TEST_F(AssistantTest, NextWhilePlayingRestartsTheInterval)
{
    clickPlay();
    const int64_t click1 = now();
    click(w->btnFF);   // step 1 -> 2
    EXPECT_EQ(w->windowTitle(), "Getting Started 2 of 26");
    EXPECT_EQ(w->strCaption, stepTime213(12));
    EXPECT_EQ(w->strCaption.size(), 264);
    EXPECT_TRUE(w->timerPlay->enabled());
    // Next takes 400 ms for its pressed look and 100 ms for stopping and restarting the timer.
    // Step 3 is due 12000 ms after that, not on the schedule Play had begun.
    const int64_t restarted = click1 + 400 + 100;
    clock->advanceUntil([&] { return w->windowTitle() == "Getting Started 3 of 26"; }, 30000);
    EXPECT_EQ(captionTimes.last() - restarted, 12000);
}

TEST_F(AssistantTest, PreviousBeepsOnTheOpeningScreenAndStepOne)
{
    const int64_t t = now();
    click(w->btnRR);
    EXPECT_EQ(dialogs.beeps(), 1);
    // A refused click beeps without waiting, so the virtual clock stands still.
    EXPECT_EQ(now(), t);
    EXPECT_EQ(w->windowTitle(), "Getting Started Assistant");
    clickPlay();
    const int64_t t1 = now();
    click(w->btnRR);
    EXPECT_EQ(dialogs.beeps(), 2);
    EXPECT_EQ(now(), t1);
    // The play count was not restarted: step 2 comes on the old schedule.
    clock->advanceUntil([&] { return w->indStep == 2; }, 30000);
    // t1 lies 1100 ms after step 1 began; step 2 still comes 12000 ms after that beginning.
    EXPECT_EQ(captionTimes.last() - (t1 - 1100), 12000);
}

TEST_F(AssistantTest, PreviousFromStepTwoWhilePlaying)
{
    clickPlay();
    click(w->btnFF);
    ASSERT_EQ(w->indStep, 2);
    const int64_t clickAt = now();
    // Previous's pressed look lasts 440 ms and the timer restart 100; one millisecond later the
    // row's first changes have to be visible, while its waits are still running.
    at(440 + 100 + 1, [&] {
        // The row's changes made at once.
        EXPECT_EQ(w->windowTitle(), "Getting Started 1 of 26");
        EXPECT_FALSE(shown("lblInfo1(2)"));
        EXPECT_FALSE(shown("imgform(2)"));
        EXPECT_TRUE(shown("imgform(1)"));
    });
    click(w->btnRR);
    EXPECT_EQ(w->indStep, 1);
    EXPECT_FALSE(shown("lblInfo1(21)"));
    EXPECT_FALSE(shown("lblInfo1(22)"));
    EXPECT_EQ(w->strCaption, stepTime207(12));
    clock->advanceUntil([&] { return w->indStep == 2; }, 30000);
    // The new interval starts 540 ms after the click, so step 2 returns 12540 ms after it.
    EXPECT_EQ(captionTimes.last() - (clickAt + 440 + 100), 12000);
}

TEST_F(AssistantTest, PreviousWhilePausedAndFromTheFinishedScreen)
{
    nextTimes(3);
    ASSERT_EQ(w->indStep, 3);
    const int64_t t = now();
    click(w->btnRR);
    EXPECT_EQ(w->indStep, 2);
    // Going from step 3 back to step 2 runs row 1: 440 + 1900 gives 2340 ms.
    EXPECT_EQ(now() - t, 440 + 1900) << "row 1 waits 300 ms more than its arm";
    EXPECT_EQ(w->strCaption, stepTime207(12)) << "step-time text even while paused";
    EXPECT_FALSE(w->timerPlay->enabled());

    // From step 2, 24 clicks reach step 26 and the 25th the finished screen.
    nextTimes(25);
    ASSERT_TRUE(shown("cmdClose"));
    click(w->btnRR);
    EXPECT_EQ(w->windowTitle(), "Getting Started 26 of 26");
    EXPECT_EQ(w->indStep, 26);
    // Coming back from the finished screen sets the invitation to press Play, unlike the step-time
    // text checked above.
    EXPECT_EQ(w->strCaption, kClickPlay213);
    EXPECT_FALSE(w->timerPlay->enabled());
    // None of the finished screen's own controls may remain under step 26.
    EXPECT_TRUE(shownOn(0).intersect(kFinishedPanel0).isEmpty());
    EXPECT_EQ(panelsShown(), (QSet<QString>{"Picture2(0)", "Picture2(2)"}));
    // Back down to step 1; one more click beeps.
    const int beeps = dialogs.beeps();
    // 25 clicks lead from step 26 to step 1 without a beep; the beep comes with the click that
    // finds no step before it.
    for (int i = 0; i < 25; ++i) click(w->btnRR);
    EXPECT_EQ(w->indStep, 1);
    EXPECT_EQ(dialogs.beeps(), beeps);
    click(w->btnRR);
    EXPECT_EQ(dialogs.beeps(), beeps + 1);
    EXPECT_EQ(w->indStep, 1);
}

TEST_F(AssistantTest, PreviousRestoresWhatNextShowed)
{
    // Step s reached forward and step s reached back from s + 1 show the same.
    std::vector<QStringList> forward(27);
    // Index 0 of `forward` stays empty, so that the index is the step number.
    for (int s = 1; s <= 26; ++s) {
        click(w->btnFF);
        forward[s] = onScreen();
    }
    // The walk forward ended on step 26, so the first click back arrives at 25.
    for (int s = 25; s >= 1; --s) {
        click(w->btnRR);
        ASSERT_EQ(w->indStep, s);
        // onScreen is compared and not stepState, because going back may leave other flags on
        // controls that a hidden panel or a covering picture keeps out of sight.
        EXPECT_EQ(onScreen(), forward[s]) << "step " << s;
    }
}

// A Pause pressed while Next restarts the play count stays paused.
TEST_F(AssistantTest, NextDoesNotUndoAPauseInItsTimerRestart)
{
    clickPlay();
    // The click at 450 ms falls while the timer is stopped for its restart. Next must notice the
    // pause and leave the timer off, though the step it has begun still runs.
    at(450, [&] { click(w->btnPause); });   // Next's pressed look ends at 400, the gap at 500
    click(w->btnFF);
    EXPECT_EQ(w->indStep, 2);
    EXPECT_FALSE(w->timerPlay->enabled());
    EXPECT_TRUE(w->btnPause->isHidden());
    // Five intervals pass; a timer started again by mistake would have moved the step on.
    advance(60000);
    EXPECT_EQ(w->indStep, 2);
    // The same for Previous.
    clickPlay();
    ASSERT_EQ(w->indStep, 3);
    // Previous's look ends at 440 ms and its gap at 540, so 500 lies inside the gap.
    at(500, [&] { click(w->btnPause); });
    click(w->btnRR);
    EXPECT_EQ(w->indStep, 2);
    EXPECT_FALSE(w->timerPlay->enabled());
    advance(60000);
    EXPECT_EQ(w->indStep, 2);
}

// At the shortest interval the ticks fall due inside steps: they wait for the step to end.
TEST_F(AssistantTest, StepsNeverRunInsideEachOther)
{
    // Each press takes off a second: 12000 less 11 times 1000 leaves 1000.
    for (int i = 0; i < 11; ++i) click(w->cmdSlower);
    ASSERT_EQ(w->timerPlay->interval(), 1000);
    clickPlay();
    ASSERT_TRUE(clock->advanceUntil([&] { return shown("cmdClose"); }, 200000));
    ASSERT_EQ(captions.size(), 27);
    for (int s = 1; s < captions.size(); ++s) {
        EXPECT_EQ(captions[s], s < 26 ? StepTable::caption(s + 1) : "Assistant Finished");
        // captions[s - 1] belongs to step s, which arm s - 1 runs. Step 7 is arm 6 with 2500 ms of
        // waits, so two ticks fall due before step 8 may begin.
        const int ran = StepTable::waitSum(StepTable::baseArm(s - 1));
        EXPECT_GE(captionTimes[s] - captionTimes[s - 1], ran) << "step " << s + 1 << " began inside step " << s;
    }
    EXPECT_EQ(shownOn(0), kFinishedPanel0);
    EXPECT_EQ(shownOn(1), (QSet<QString>{"imgDot(3)"}));
    // The fixture notes at every caption whether Next was usable; a single true means a click
    // could have started a step inside another.
    EXPECT_FALSE(stepButtonsAtCaption.contains(true)) << "Next was usable as a step began";
    EXPECT_TRUE(w->btnFF->isEnabled() && w->btnRR->isEnabled());

    // Play clicked while Next's step runs: its step follows when Next's has ended.
    click(w->btnRR);   // finished -> 26, paused
    // From step 26, twenty clicks back give step 6, so the next click runs step 7 with its long
    // sequence.
    for (int i = 0; i < 20; ++i) click(w->btnRR);
    ASSERT_EQ(w->indStep, 6);
    // With the records emptied, index 0 of each is step 7.
    captions.clear();
    captionTimes.clear();
    stepButtonsAtCaption.clear();
    // Next's look ends at 400 ms, so at 600 step 7 is running. Play's own look of 800 ms ends at
    // 1400, still inside that sequence, and its step has to wait.
    at(600, [&] { clickPlay(); });   // inside step 7's 2500 ms sequence
    click(w->btnFF);
    advance(5000);
    // Step 7 by Next, step 8 by the deferred Play, then the ticks: each after the one before,
    // with Next and Previous locked until the last has ended.
    ASSERT_EQ(captions.size(), 21);
    EXPECT_FALSE(stepButtonsAtCaption.contains(true));
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(captions[i], i < 20 ? StepTable::caption(7 + i) : "Assistant Finished");
        if (i > 0) {
            // captions[i - 1] is step 6 + i, run by arm 5 + i; for i = 1 that is step 7 and arm 6
            // with 2500 ms.
            EXPECT_GE(captionTimes[i] - captionTimes[i - 1], StepTable::waitSum(StepTable::baseArm(5 + i)))
                << captions[i].toStdString();
        }
    }
}

TEST_F(AssistantTest, SpeedBoundsBeepAndTheTickerFollowsWhilePlaying)
{
    struct Case { QPushButton* button; int presses; int bound; };
    // From 12000, 49 presses of a second each reach 61000, and from there 60 presses reach 1000.
    // The second case starts where the first one ends, so their order matters.
    for (const Case& c : {Case{w->cmdFaster, 49, 61000}, Case{w->cmdSlower, 60, 1000}}) {
        const int beeps = dialogs.beeps();
        for (int i = 0; i < c.presses; ++i) click(c.button);
        EXPECT_EQ(w->timerPlay->interval(), c.bound);
        EXPECT_EQ(dialogs.beeps(), beeps) << "no beep before the bound";
        click(c.button);
        // The press beyond the bound beeps and leaves the interval as it is.
        EXPECT_EQ(w->timerPlay->interval(), c.bound);
        EXPECT_EQ(dialogs.beeps(), beeps + 1);
    }
    // Not playing: the ticker keeps its message.
    EXPECT_EQ(w->strCaption, AssistantTexts::intro());
    EXPECT_EQ(w->strCaption.size(), 264);
    // From 12000: 11 presses of "-" reach 1000, the 12th beeps.
    for (int i = 0; i < 11; ++i) click(w->cmdFaster);
    ASSERT_EQ(w->timerPlay->interval(), 12000);
    clickPlay();
    click(w->cmdFaster);
    // While playing, a change of speed rewrites the ticker with the new time, here 13 seconds.
    EXPECT_EQ(w->strCaption, stepTime207(13));
    for (int i = 0; i < 48; ++i) click(w->cmdFaster);
    // 13 and 48 more presses make 61 seconds, the upper bound.
    EXPECT_EQ(w->strCaption, stepTime207(61));
    // A second click within the 300 ms after a change is lost.
    at(100, [&] { click(w->cmdSlower); });
    click(w->cmdSlower);
    // One second came off and not two, so the click queued at 100 ms had no effect.
    EXPECT_EQ(w->timerPlay->interval(), 60000);
    EXPECT_TRUE(w->cmdSlower->isEnabled());
}

TEST_F(AssistantTest, TickerDropsOneCharacterPerTickAndStartsOver)
{
    w->StartTicker("  ab");
    EXPECT_EQ(w->Label1->text(), " ");
    QStringList seen;
    for (int i = 0; i < 6; ++i) {
        advance(85);
        seen << w->Label1->text();
    }
    // The last character stands for two ticks: the fourth tick starts the text over without
    // changing the label, and the fifth shows it with its first character gone. The single blank
    // set by StartTicker is therefore not seen again on later passes.
    EXPECT_EQ(seen, (QStringList{" ab", "ab", "b", "b", " ab", "ab"}));
    // A restart in the middle of a pass blanks the label at once.
    w->StartTicker(spaces(3) + "xy");
    EXPECT_EQ(w->Label1->text(), " ");
    advance(85);
    EXPECT_EQ(w->Label1->text(), spaces(2) + "xy");
    // The intro scrolls from start-up: its pass takes 264 ticks.
    w->StartTicker(AssistantTexts::intro());
    advance(85 * 263);
    // 263 ticks leave the last of the 264 characters, the 264th repeats it, and the next pass
    // begins with the text from its second character.
    EXPECT_EQ(w->Label1->text(), ".");
    advance(85);
    EXPECT_EQ(w->Label1->text(), ".");
    advance(85);
    EXPECT_EQ(w->Label1->text(), AssistantTexts::intro().mid(1));
}

TEST_F(AssistantTest, LightBarRunsAndFlashes)
{
    ASSERT_EQ(litLamps(), 1);
    EXPECT_FALSE(w->imgLightOn[0]->isHidden());
    std::vector<int> positions;
    for (int i = 0; i < 13; ++i) {
        advance(50);
        // One entry per tick is expected; a second lit lamp would add one and shift the list.
        for (int k = 0; k < 12; ++k)
            if (!w->imgLightOn[k]->isHidden()) positions.push_back(k);
    }
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));
    // Six ticks of 50 ms move the light on from lamp 1.
    advance(300);   // lamp 7
    ASSERT_FALSE(w->imgLightOn[7]->isHidden());
    // The two timers are switched by hand here, so the flash is tested apart from the commands
    // that set it off.
    w->timerCascade->setEnabled(false);
    w->timerFlash->setEnabled(true);
    advance(119);
    EXPECT_EQ(litLamps(), 1) << "the running lamp stays until the first flash tick";
    std::vector<int> counts;
    for (int i = 0; i < 10; ++i) {
        if (i == 3) w->timerFlash->setEnabled(true);   // a second start does not lengthen the flash
        // The first millisecond completes the 120 ms begun above; after that each round is one
        // flash tick.
        advance(i == 0 ? 1 : 120);
        counts.push_back(litLamps());
    }
    // Nine ticks turn all twelve lamps on and off in turn, and the tenth hands the bar back to the
    // cascade with lamp 0 lit.
    EXPECT_EQ(counts, (std::vector<int>{12, 0, 12, 0, 12, 0, 12, 0, 12, 1}));
    EXPECT_FALSE(w->imgLightOn[0]->isHidden());
    EXPECT_TRUE(w->timerCascade->enabled());
    advance(50);
    EXPECT_FALSE(w->imgLightOn[1]->isHidden());
}

TEST_F(AssistantTest, HelpOpensTheProductPageOrShowsTheBrowserError)
{
    click(w->cmdHelp);
    // The launcher double knows no browser yet, so the click has to end in the error box.
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest m = dialogs.messages().first();
    EXPECT_EQ(m.title, "Browser Search Error 1");
    EXPECT_TRUE(m.text.startsWith("The internet browser program is not installed, corrupt or not in the "
                                  "correct location! "));
    EXPECT_EQ(Mb::icon(m.style), Mb::Critical);
    EXPECT_EQ(launcher.count("navello"), 0) << "the assistant starts no small browser";
    EXPECT_FALSE(w->isHidden()) << "the assistant goes on running";

    dialogs.clear();
    // With one browser to be found on the path, the same button starts it with the product's
    // address as its one argument.
    launcher.onPath["x-www-browser"] = true;
    const int64_t t = now();
    click(w->cmdHelp);
    EXPECT_EQ(now() - t, 300) << "pressed look first";
    EXPECT_TRUE(w->cmdHelp_pressed->isHidden());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, "x-www-browser");
    EXPECT_EQ(launcher.calls[0].args, QStringList{AssistantTexts::productAddress()});
}

TEST_F(AssistantTest, ExitInTheMiddleOfAStepEndsAtOnce)
{
    clickPlay();
    const int64_t tick = now() - 1100 + 12000;   // step 2: +imgDot(0) at 300, +lblInfo1(2) at 600
    // 100 ms into step 2 its caption is set, but none of its timed controls has appeared yet.
    at(static_cast<int>(tick - now() + 100), [&] { click(w->Image7); });
    advance(tick - now() + 5000);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(w->isHidden());
    EXPECT_TRUE(w->Image6->isHidden());
    EXPECT_FALSE(shown("lblInfo1(2)")) << "the step stopped where the program ended";
    EXPECT_FALSE(shown("imgDot(0)"));
    for (FormTimer* t : {w->timerPlay, w->timerScroll, w->timerCascade, w->timerFlash})
        EXPECT_FALSE(t->enabled());
    advance(60000);
    // The step number was set as step 2 began and stays there: neither the rest of the step nor a
    // later tick runs.
    EXPECT_EQ(w->indStep, 2);
    EXPECT_FALSE(Settings::contains(kSuiteApp, kSuiteSection, "Tips"));
}

TEST_F(AssistantTest, CloseButtonAndTitleBarEndTheProgram)
{
    // 26 steps and one more click for the finished screen, where the Close button is shown.
    nextTimes(27);
    ASSERT_TRUE(shown("cmdClose"));
    click(w->cmdClose);
    EXPECT_EQ(ended, 1);
    w->close();
    EXPECT_EQ(ended, 1) << "ends once";

    auto other = std::make_unique<frmLightBar>();
    int endedOther = 0;
    // The hook now belongs to the second window, so its end is counted apart from `ended`.
    ProgramEnd::setHook([&] { ++endedOther; });
    other->show();
    other->close();
    EXPECT_EQ(endedOther, 1);
}

TEST_F(AssistantTest, ScreenshotScenesShowTheStepsAsPlayed)
{
    std::vector<QStringList> forward(28);
    // Entry 27 is the finished screen, one click past step 26; entry 0 stays empty.
    for (int s = 1; s <= 27; ++s) {
        click(w->btnFF);
        forward[s] = stepState();
    }
    for (int s : {2, 9, 20, 27}) {
        frmLightBar scene;
        // presentAt builds the scene in a window of its own, without Form_Load or clicks.
        // stepState compares its controls, panels, two step labels and title with those of the
        // window that was played through.
        scene.presentAt(s);
        EXPECT_EQ(stepState(&scene), forward[s]) << "scene at step " << s;
        EXPECT_TRUE(scene.btnFF->isEnabled() && scene.btnRR->isEnabled())
            << "the step buttons are usable, as after a step";
        EXPECT_FALSE(scene.Label1->text().trimmed().isEmpty()) << "the ticker shows its text";
    }
}

TEST_F(AssistantTest, PlayFromStepSixteenAndFromStepTwentySix)
{
    // Back from step 17 the step's texts stay inside the hidden panel 2; Play's step 17 then
    // shows them at once with the panel instead of one after another.
    nextTimes(17);
    click(w->btnRR);
    ASSERT_EQ(w->indStep, 16);
    ASSERT_TRUE(w->Picture2[2]->isHidden());
    QString atOnce;
    // One millisecond after Play's pressed look, step 17 has made its first changes and is still
    // in its first wait.
    at(800 + 1, [&] {
        atOnce = QStringLiteral("%1%2%3%4")
                     .arg(shown("lblInfo1(8)"))
                     .arg(shown("imgDot(8)"))
                     .arg(shown("lblInfo1(9)"))
                     .arg(shown("imgDot(7)"));
    });
    clickPlay();
    // The first three show together with the panel because their own flags were still set;
    // imgDot(7) was hidden and waits for its turn in the step.
    EXPECT_EQ(atOnce, "1110");
    EXPECT_EQ(w->windowTitle(), "Getting Started 17 of 26");
    EXPECT_FALSE(w->Picture2[2]->isHidden());
    // The timer has to be stopped first, since the check below is about Play starting from a
    // paused step 26.
    click(w->btnPause);

    // Play with step 26 on screen and the timer stopped: the finished screen at once.
    nextTimes(9);
    ASSERT_EQ(w->indStep, 26);
    clickPlay();
    // Play runs the step after 26, which is the finished screen, and that ends the playing: the
    // timer is off and the Pause button hidden again.
    EXPECT_EQ(w->windowTitle(), "Assistant Finished");
    EXPECT_FALSE(w->timerPlay->enabled());
    EXPECT_TRUE(w->btnPause->isHidden());
    EXPECT_EQ(w->strCaption, spaces(207) + AssistantTexts::kFinished);
}
