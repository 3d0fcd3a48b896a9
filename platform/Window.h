#pragma once
class QWidget;

// Window helpers: the always-on-top band and opacity.
namespace Window {
// Puts a top-level window into or out of the always-on-top band, keeping its geometry and
// visibility. Doing it twice changes nothing.
void setTopMost(QWidget* w, bool on);
bool isTopMost(const QWidget* w);
// 0.0 .. 1.0
void setOpacity(QWidget* w, double opacity);
}
