#pragma once
// Screenshot scenes of the player's windows.
void registerPlayerScenes();
