#pragma once
class QWidget;

// Visual-styles support. Once per process: the application's style. Per form, before it is
// shown: hover tracking for its graphical buttons. FixThemeSupport returns True.
void InitThemeSupport();
bool FixThemeSupport(QWidget* form);
