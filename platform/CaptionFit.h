#pragma once
#include <QString>
#include <QVector>

class QObject;
class QWidget;

// Whether the captions of a window's controls fit the room their controls give them, with the
// fonts in use: a label's text within its contents (less margin and indent), a button's or
// check box's text beside its icon or indicator, a frame's title within its frame, and the
// texts drawn into a picture button's artwork (see artworkOverflows).
namespace CaptionFit {
struct Overflow {
    QString control;   // object name, or class name when it has none
    QString text;      // the text as shown
    int need = 0;      // pixels (artwork: the drawing's units)
    int room = 0;
    bool operator==(const Overflow&) const = default;
};
// The room a control gives its caption, in pixels; -1 for a control that shows no caption
// (a picture label, a control of another kind).
int room(const QWidget* w);
// The width the control's caption needs with the control's font (the widest line; a label
// that wraps: the widest word).
int need(const QWidget* w);
// The texts drawn into an SVG artwork that reach outside the drawing, or into the element
// "icon" where they lie level with it (a caption beside its icon), reported for `control`.
QVector<Overflow> artworkOverflows(const QString& path, const QString& control = QString());
// Every control under `root` (and `root` itself) shown within it whose caption is cut.
QVector<Overflow> overflows(const QWidget* root);
// One line for each overflow, for a report.
QString describe(const Overflow& o);

// The forms were drawn for other fonts. fit() gives a label, button or check box whose plain
// caption is cut the largest of the smaller font steps (half a point each, down to
// kSmallestStep of its design size) at which it fits; a caption that fits at none of them, or
// fits at the design size, keeps the design font. The design font is the one the control has
// when it is first fitted, or the one code set since. A frame's title is only checked: its
// font is its controls' too.
constexpr double kSmallestStep = 0.8;
void fit(QWidget* w);
// Fits every control's caption each time it is painted, so texts set at run time fit as well.
void installOnPaint(QObject* app);
}
