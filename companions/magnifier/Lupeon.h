#pragma once

// Start of the magnifier program.
namespace Lupeon {
// Ends at once (false) when another copy runs; otherwise loads the window and registers its
// screenshot scene.
bool start();
}
