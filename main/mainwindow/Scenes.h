#pragma once

// Screenshot scenes of the main window: its compact, lists and browser views.
namespace MainScenes {
void registerAll();
}
