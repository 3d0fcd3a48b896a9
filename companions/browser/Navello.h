#pragma once

// Start of the small browser program.
namespace Navello {
// Opens the window on the handed-over address (or the start page) and registers the
// screenshot scene.
void start();
}
