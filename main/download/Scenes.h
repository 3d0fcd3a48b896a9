#pragma once

// Screenshot scenes of the download window: just opened, and in the middle of a run.
namespace DownloadScenes {
void registerAll();
}
