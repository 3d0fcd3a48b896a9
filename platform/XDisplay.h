#pragma once

struct xcb_connection_t;

// The application's own connection to its X display; null off X or without an application.
xcb_connection_t* applicationXConnection();
