#pragma once

// Screenshot scenes of the web page locator window, the queue pane and the located-sites pane.
namespace BrowserScenes {
void registerAll();
}
