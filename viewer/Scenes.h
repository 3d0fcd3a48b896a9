#pragma once
// The viewer's windows for scripts/screenshots: the main window with two pictures, a slide
// show, the full-screen show and a thumbnail page, over pictures drawn for the purpose.
void registerViewerScenes();
