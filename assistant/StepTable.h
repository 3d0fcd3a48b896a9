#pragma once
#include <QString>
#include <QVector>

// The presentation's steps as data. Each arm of the step table is a list of operations,
// written in a small notation, one arm per step:
//   step        indStep := the arm's new step        flash    timerCascade off, timerFlash on
//   caption     window caption of the new step       disable  btnFF, then btnRR disabled
//   timeroff    timerPlay off                        ticker:T1 | ticker:T2 | ticker:manual
//   |           end of the changes made at once      [300]    wait 300 ms
//   +name       show a control                       -name    hide a control
//   name="txt"  set a label's text
// Play, Next and Previous run the same arms with the patches of their own tables.
namespace StepTable {

struct Op {
    enum Kind { SetStep, Flash, Caption, Disable, TimerOff, Ticker, Begin, Wait, Show, Hide, Text };
    Kind kind;
    QString control;   // Show, Hide, Text; Ticker: "T1", "T2" or "manual"
    int ms = 0;        // Wait
    QString text;      // Text
    bool operator==(const Op& o) const
    {
        return kind == o.kind && control == o.control && ms == o.ms && text == o.text;
    }
};
using Arm = QVector<Op>;

enum class Runner { Tick, Play, Next, Previous };

constexpr int kArms = 27;      // arms 0 .. 26
constexpr int kSteps = 26;

// Parses the notation above; throws std::invalid_argument on a malformed token.
Arm parse(const QString& text);
// The step table's arm for `indStep` read = k (0..26), as the play timer runs it.
const Arm& baseArm(int k);
// The arm as `runner` runs it (Play, Next: arm k; Previous: row k, 0..25).
Arm armFor(Runner runner, int k);
// Sum of the waits of an arm.
int waitSum(const Arm& arm);
// The step an arm leads to: k + 1, or 0 for the arm for 26.
int newStep(int k);
// The window caption of a step (0: the finished screen).
QString caption(int step);
// Every control an arm of any runner names (for checks and for the window's lookup).
QVector<QString> controlsNamed();

}
