#pragma once

// Start of the magnifier program.
namespace Lupeon {
// Loads the window and registers its screenshot scene.
void start();
}
