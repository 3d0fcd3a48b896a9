#pragma once

class QWidget;

// A box's stacking among the windows of the suite.
namespace Window {
// Keeps a dialog above every window of the suite that could cover it while it is up, whether
// the program waits for it or goes on: above every window of its own program (a window kept on
// top and a tool window included), and above the windows the suite's other programs keep on top,
// also those that open after it and whatever the user clicks. It joins the always-on-top band
// where such a window is in it, and is raised as it opens, in front of another program's window
// that keeps the focus. One that opens while another dialog of the program is modal, or that the
// program does not wait for and is up as one becomes modal, belongs to that dialog as long as it
// is up, as a dialog of its own would: it takes the user's answer at once, and stays above it
// whatever the user clicks, a click into another window of the program included.
// Call it before the dialog is shown.
void stackAboveProgram(QWidget* dialog);
}
