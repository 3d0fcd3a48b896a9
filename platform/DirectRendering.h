#pragma once

// Whether the application's X display lets a program draw on the graphics hardware itself
// (the DRI3 or DRI2 extension). Without it OpenGL is drawn in software on the processor, with
// a GL driver of tens of MB loaded for it. False off X, or without an application.
bool displayHasDirectRendering();
