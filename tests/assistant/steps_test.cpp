/*
 * Checks the assistant's step table as data, without a window or a clock. The tests add up the
 * waits of each runner's arms, look at the order of the operations inside them, and try the step
 * arithmetic and the text notation the arms are parsed from. The window tests take their expected
 * times from the same waitSum and baseArm, so the hand-counted figures here are what anchors them.
 */
#include "assistant/StepTable.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace StepTable;

// The waits of every arm of the step table, counted by hand (ms, arms 0 to 26).
TEST(StepTable, EveryArmWaitsItsHandCountedTime)
{
    const int expected[kArms] = {1100, 1600, 600, 600, 600, 900, 2500, 600, 1400, 2500, 2500, 1500, 1500,
                                 3000, 1500, 900, 1200, 1400, 1400, 1400, 800, 1400, 800, 1700, 1400,
                                 1400, 4000};
    // Play and Next may differ from the base arm in their other operations, but not in their total
    // wait.
    for (int k = 0; k < kArms; ++k) {
        EXPECT_EQ(waitSum(baseArm(k)), expected[k]) << "arm " << k;
        EXPECT_EQ(waitSum(armFor(Runner::Play, k)), expected[k]) << "play arm " << k;
        EXPECT_EQ(waitSum(armFor(Runner::Next, k)), expected[k]) << "next arm " << k;
    }
}

TEST(StepTable, PreviousRowsWithTheirOwnSequencesWaitAsStated)
{
    // Rows whose timed sequence differs from the arm's; the rest wait as their arm.
    const std::pair<int, int> changed[] = {{1, 1900}, {7, 1200}, {8, 900},  {12, 1800},
                                           {15, 1200}, {20, 1400}, {22, 1200}};
    // Row k is what Previous runs to arrive at step k + 1. Row 1, which leads back to step 2,
    // waits 1900 ms where arm 1 waits 1600.
    for (int k = 0; k < kSteps; ++k) {
        int want = waitSum(baseArm(k));
        for (auto [row, ms] : changed)
            if (row == k) want = ms;
        EXPECT_EQ(waitSum(armFor(Runner::Previous, k)), want) << "row " << k;
    }
}

TEST(StepTable, EveryArmBeginsWithItsStepAndCaptionBeforeTheFirstWait)
{
    // Previous has kSteps rows and the other runners kArms arms, so the upper bound depends on the
    // runner.
    for (Runner r : {Runner::Tick, Runner::Play, Runner::Next, Runner::Previous})
        for (int k = 0; k < (r == Runner::Previous ? kSteps : kArms); ++k) {
            const Arm arm = armFor(r, k);
            // arm.size() stands for "no wait found" and -1 for "no such operation". An arm without
            // a wait therefore still passes the order checks, and so does one without a Flash.
            int firstWait = arm.size(), step = -1, caption = -1, disable = -1, flash = -1;
            for (int i = 0; i < arm.size(); ++i) {
                // The first wait is kept, but the last index of each other kind, so a repeated
                // caption or disable after the first wait fails.
                if (arm[i].kind == Op::Wait && firstWait == arm.size()) firstWait = i;
                if (arm[i].kind == Op::SetStep) step = i;
                if (arm[i].kind == Op::Caption) caption = i;
                if (arm[i].kind == Op::Disable) disable = i;
                if (arm[i].kind == Op::Flash) flash = i;
            }
            EXPECT_EQ(step, 0) << int(r) << " " << k;
            EXPECT_GT(caption, step);
            EXPECT_LT(caption, firstWait);
            EXPECT_LT(flash, caption) << "the lamps flash before the caption changes";
            // The command runners disable the step buttons themselves, once, outside the arm.
            if (r == Runner::Next || r == Runner::Previous) EXPECT_EQ(disable, -1);
            else EXPECT_TRUE(disable > 0 && disable < firstWait) << int(r) << " " << k;
        }
}

TEST(StepTable, CaptionsAndTargets)
{
    EXPECT_EQ(caption(1), "Getting Started 1 of 26");
    EXPECT_EQ(caption(26), "Getting Started 26 of 26");
    EXPECT_EQ(caption(0), "Assistant Finished");
    EXPECT_EQ(newStep(0), 1);
    EXPECT_EQ(newStep(25), 26);
    // Step 0 doubles as the finished state, so the step after 26 wraps round to it.
    EXPECT_EQ(newStep(26), 0);
}

TEST(StepTable, NotationRejectsWhatItCannotRead)
{
    EXPECT_THROW(parse("+"), std::invalid_argument);
    EXPECT_THROW(parse("[x]"), std::invalid_argument);
    EXPECT_THROW(parse("ticker:T3"), std::invalid_argument);
    // The blank and the # inside the quotes belong to the text; outside them a blank separates
    // operations, a bracketed number is a wait in ms and a leading minus hides a control.
    const Arm a = parse("lblSteps(1)=\"Step #4\" [500] -imgDot(0)");
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[0].kind, Op::Text);
    EXPECT_EQ(a[0].text, "Step #4");
    EXPECT_EQ(a[1].ms, 500);
    EXPECT_EQ(a[2].kind, Op::Hide);
    EXPECT_EQ(a[2].control, "imgDot(0)");
}
