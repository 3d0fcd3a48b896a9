#pragma once
#include <memory>

namespace brevant {
class frmSplash;

// Loads the splash window, centres it on the screen and shows it as the start request asks
// (TARVEK_SHOW). The window ends the program when its sequence is over.
std::unique_ptr<frmSplash> start();
// Screenshot scenes: the splash part-way and at its end, and the drawn controls' states.
void addScenes();
}
