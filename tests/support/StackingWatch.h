#pragma once
// The window manager's stacking order watched on a connection of its own, as it changes.
#include "tests/support/XWindows.h"

#include <QString>
#include <QStringList>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace TestX {

// The changes of the window manager's stacking order told on the connection `c` (one that listens
// to the root window's properties, `stacking` its atom _NET_CLIENT_LIST_STACKING) since it was
// last asked; its other events are dropped.
inline int stackingChangesTold(xcb_connection_t* c, xcb_atom_t stacking)
{
    int count = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == stacking)
            ++count;
        std::free(e);
    }
    return count;
}

// Watches the window manager's stacking order (_NET_CLIENT_LIST_STACKING) on a connection and a
// thread of its own, read at once at every change it tells, so that an order that lasts a moment
// is seen too: the orders in which one of the windows `under` (each with a name) stood above `box`.
class StackingWatch {
public:
    using Named = std::vector<std::pair<xcb_window_t, QString>>;
    StackingWatch(xcb_window_t box, Named under)
        : m_box(box), m_under(std::move(under)), m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_stacking = atom(m_c, "_NET_CLIENT_LIST_STACKING");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, root(m_c), XCB_CW_EVENT_MASK, &mask);
        read(); // the order it starts from
        m_thread = std::thread([this] { run(); });
    }
    ~StackingWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        xcb_disconnect(m_c);
    }
    StackingWatch(const StackingWatch&) = delete;
    StackingWatch& operator=(const StackingWatch&) = delete;
    int ordersRead() const { return m_read; }
    // The first order read with a window of `under` above the box, bottom to top; empty while
    // there was none.
    QString firstWrongOrder() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_wrong;
    }

private:
    void read()
    {
        const std::vector<xcb_window_t> order = stackingOrder(m_c, m_stacking);
        if (order.empty())
            return;
        ++m_read;
        const auto box = std::find(order.begin(), order.end(), m_box);
        const auto named = [this](xcb_window_t w) {
            return std::find_if(m_under.begin(), m_under.end(), [w](const auto& n) { return n.first == w; });
        };
        const bool wrong = box != order.end() && std::any_of(box, order.end(), [&](xcb_window_t w) { return named(w) != m_under.end(); });
        const std::lock_guard<std::mutex> lock(m_lock);
        if (!wrong || !m_wrong.isEmpty())
            return;
        QStringList names;
        for (const xcb_window_t w : order)
            names << (w == m_box ? QStringLiteral("the box") : named(w) != m_under.end() ? named(w)->second : QStringLiteral("another"));
        m_wrong = names.join(QLatin1String(", "));
    }

    void run()
    {
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        while (!m_stop && !xcb_connection_has_error(m_c)) {
            if (stackingChangesTold(m_c, m_stacking) > 0)
                read();
            else
                poll(&fd, 1, 100); // a pace for the stop flag only; events wake it at once
        }
    }

    const xcb_window_t m_box;
    const Named m_under;
    xcb_connection_t* const m_c;
    xcb_atom_t m_stacking = XCB_ATOM_NONE;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_read{0};
    mutable std::mutex m_lock;
    QString m_wrong;
    std::thread m_thread;
};

} // namespace TestX
