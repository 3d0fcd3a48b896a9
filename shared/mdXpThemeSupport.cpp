/*
 * Forwards both calls to Themes, whose answer FixThemeSupport returns unchanged.
 */
#include "shared/mdXpThemeSupport.h"
#include "platform/Themes.h"

void InitThemeSupport() { Themes::initialise(); }

bool FixThemeSupport(QWidget* form) { return Themes::prepareForm(form); }
