#pragma once
class QString;
class QWidget;

// Window helpers: the always-on-top band and opacity.
namespace Window {
// Puts a top-level window into or out of the always-on-top band, keeping its geometry and
// visibility. Doing it twice changes nothing.
void setTopMost(QWidget* w, bool on);
bool isTopMost(const QWidget* w);
// 0.0 .. 1.0
void setOpacity(QWidget* w, double opacity);
// A dialog about to be shown joins the always-on-top band while a shown window of the program
// is in it, so that no window of its own program covers it.
void stackAboveProgram(QWidget* dialog);
// A window that nothing waits for (a box told while the program goes on) stays in front of the
// window of its program in use: whenever another of its program's windows becomes the active
// one, it is raised over that window, and joins the always-on-top band when that window is in it.
void keepAboveProgram(QWidget* window);
// The width a window's frame needs to show `title` whole under the usual window managers: the
// title in the bold application font (at the display's resolution where that is finer), with a
// margin for a wider title font, centred between room for three title-bar buttons on each side;
// never wider than the screen.
int titleWidth(const QString& title, const QWidget* on = nullptr);
// Makes a dialog at least as wide as its frame needs to show its title whole (titleWidth), also
// where its layout keeps it to the layout's own size. Call it with the title set, before showing.
void fitTitle(QWidget* dialog);
}
