#include "platform/DrawingSurface.h"
#include "platform/XDisplay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <xcb/xcb.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

DrawingSurface::DrawingSurface(QWidget* host) : QObject(host), m_host(host)
{
    xcb_connection_t* c = applicationXConnection();
    if (!c)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto parent = xcb_window_t(host->winId());
    m_id = xcb_generate_id(c);
    // Black until the library draws, as the host is; no events of its own, so input goes on
    // to the library's window or the host.
    const uint32_t values[] = {screen ? screen->black_pixel : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_id, parent, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(c, m_id);
    // The cover tells when it is on screen: the server paints it black before it says so.
    m_cover = xcb_generate_id(c);
    const uint32_t coverValues[] = {values[0], XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_cover, m_id, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, coverValues);
    fit();
    host->installEventFilter(this);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

DrawingSurface::~DrawingSurface()
{
    if (xcb_connection_t* c = m_id ? applicationXConnection() : nullptr) {
        xcb_destroy_window(c, m_id);
        xcb_flush(c);
    }
}

void DrawingSurface::setCovered(bool covered)
{
    m_liftWhenShown = false;
    m_uncovered = nullptr;
    xcb_connection_t* c = m_id ? applicationXConnection() : nullptr;
    if (!c)
        return;
    if (covered) {
        // Above the library's window, which it makes (and may make anew) after this one.
        const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, m_cover, XCB_CONFIG_WINDOW_STACK_MODE, above);
        xcb_map_window(c, m_cover);
    } else {
        xcb_unmap_window(c, m_cover);
    }
    xcb_flush(c);
}

void DrawingSurface::coverUntilShown(std::function<void()> uncovered)
{
    setCovered(true);
    m_liftWhenShown = m_id != 0;
    m_uncovered = std::move(uncovered);
}

// A viewable cover is black on screen: the server paints a window as it maps it.
void DrawingSurface::liftIfShown()
{
    xcb_connection_t* c = m_liftWhenShown ? applicationXConnection() : nullptr;
    if (!c)
        return;
    auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_cover), nullptr);
    const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    if (shown)
        lift();
}

// Once the cover is exposed it is black on screen; lifted then, it leaves its black to a library
// window that paints no background, until the library draws there.
bool DrawingSurface::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (!m_liftWhenShown || type != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) == XCB_EXPOSE && reinterpret_cast<const xcb_expose_event_t*>(e)->window == m_cover)
        lift();
    return false;
}

void DrawingSurface::lift()
{
    // Told first, so that whatever it asks of the display comes before the library's window is
    // exposed.
    const std::function<void()> uncovered = std::move(m_uncovered);
    if (uncovered)
        uncovered();
    setCovered(false);
}

bool DrawingSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

// The host's whole inside, in the display's pixels.
void DrawingSurface::fit()
{
    xcb_connection_t* c = applicationXConnection();
    if (!c)
        return;
    const qreal ratio = m_host->devicePixelRatioF();
    const uint32_t size[] = {uint32_t(std::max(1L, std::lround(m_host->width() * ratio))),
                             uint32_t(std::max(1L, std::lround(m_host->height() * ratio)))};
    for (const uint32_t window : {m_id, m_cover})
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(c);
}
