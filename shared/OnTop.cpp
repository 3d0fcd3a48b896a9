/*
 * Both calls go to one platform function and differ only in the flag.
 */
#include "shared/OnTop.h"
#include "platform/Window.h"

void MakeTopMost(QWidget* frm) { Window::setTopMost(frm, true); }

void MakeNotTopMost(QWidget* frm) { Window::setTopMost(frm, false); }
