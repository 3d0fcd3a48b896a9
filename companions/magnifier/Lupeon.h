#pragma once
#include <optional>

// Start of the magnifier program.
namespace Lupeon {
// Loads the window and registers its screenshot scene; nothing is returned then. When another
// copy runs (0) or the instance lock cannot be taken (1, the user is told), the status to end with.
std::optional<int> start();
}
