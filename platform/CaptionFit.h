#pragma once
#include <QSize>
#include <QString>
#include <QVector>

class QObject;
class QWidget;

// Whether the captions of a window's controls fit the room their controls give them, with the
// fonts in use, in both directions: a label's text within its contents (less margin and indent;
// a word-wrapped label's lines at its width), a button's or check box's text beside its icon or
// indicator, a tool button's text under its icon, a frame's title within its frame, and the
// texts drawn into a picture button's artwork (see artworkOverflows), a value box's text (only
// as much of it as the box shows: a longer value scrolls by design) and the shown item of a
// list that drops down. A caption is cut too where a container clips its control (not where a
// scroll area's scroll bars reach what lies past its edge), where a control drawn later covers
// it, or where the frame of a control drawn before it shows through its control's transparent
// background across its letters.
namespace CaptionFit {
struct Overflow {
    QString control;   // object name, or class name when it has none
    QString text;      // the text as shown
    QSize need;        // pixels (artwork: the drawing's units)
    QSize room;
    QString coveredBy{}; // the control drawn over the caption, or the container clipping it
    bool operator==(const Overflow&) const = default;
};
// The room a control gives its caption, in pixels: the part of its text area that is not
// clipped away by its containers; invalid for a control that shows no caption (a picture
// label, a control of another kind).
QSize room(const QWidget* w);
// The size the control's caption needs with the control's font (the widest line and all the
// lines; a label that wraps: the widest word, and the lines it wraps into at its width).
QSize need(const QWidget* w);
// The texts drawn into an SVG artwork that reach outside the drawing, or into the element
// "icon" where they lie level with it (a caption beside its icon), reported for `control`.
QVector<Overflow> artworkOverflows(const QString& path, const QString& control = QString());
// A control whose property of this name is true shows a text that runs through its window (a
// ticker): its container cuts it by design, and it is neither checked nor fitted.
constexpr const char* kRunningText = "captionRunsThrough";
// Every control under `root` (and `root` itself) shown within it whose caption is cut.
QVector<Overflow> overflows(const QWidget* root);
// One line for each overflow, for a report.
QString describe(const Overflow& o);

// The forms were drawn for other fonts. fit() gives a label, button or check box whose plain
// caption is cut (across or down) the largest of the smaller font steps (half a point each,
// down to kSmallestStep of its design size) at which it fits; a caption that fits at none of
// them, or fits at the design size, keeps the design font. A word-wrapped label whose text
// parts its sentences by runs of blanks only takes a step that keeps each sentence on a line. The design font is the one the control has
// when it is first fitted, or the one code set since. A frame's title is only checked: its
// font is its controls' too.
constexpr double kSmallestStep = 0.8;
void fit(QWidget* w);
// Fits every control's caption when it is shown and each time it is painted, so texts set at
// run time fit as well.
void installOnPaint(QObject* app);
}
