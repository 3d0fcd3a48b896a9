#pragma once

// Screenshot scenes of the main window (its compact, lists and browser views), the About box
// and the tips window.
namespace MainScenes {
void registerAll();
}
