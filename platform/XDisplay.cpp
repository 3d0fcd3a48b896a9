#include "platform/XDisplay.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

xcb_connection_t* applicationXConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
