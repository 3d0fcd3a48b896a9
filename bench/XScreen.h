#pragma once
// What an X display shows: its first screen read whole, as the display composes it (on a server
// without a compositor, as Xvfb is, the root window's contents are what is on screen).
#include <QImage>
#include <QString>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <memory>

class XScreen {
public:
    explicit XScreen(const QString& display)
        : m_connection(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
    }
    ~XScreen() { xcb_disconnect(m_connection); }
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    bool connected() const { return xcb_connection_has_error(m_connection) == 0; }

    // The screen as 32-bit RGB; a null image when it cannot be read (or is not 24/32-bit).
    QImage grab() const
    {
        if (!connected())
            return {};
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                          screen->height_in_pixels, ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection, cookie, nullptr), &std::free);
        const int w = screen->width_in_pixels, h = screen->height_in_pixels;
        if (!reply || reply->depth < 24 || xcb_get_image_data_length(reply.get()) < w * h * 4)
            return {};
        QImage image(w, h, QImage::Format_RGB32);
        std::memcpy(image.bits(), xcb_get_image_data(reply.get()), size_t(w) * size_t(h) * 4);
        return image;
    }

private:
    xcb_connection_t* m_connection;
};
