#pragma once
// The suite's wait: Pause(ms) yields to the event loop for ms milliseconds on a monotonic
// clock (platform/Clock). Every program carries it through this header.
#include "platform/Clock.h"
