#include "player/mci/VideoWindow.h"
#include "platform/DrawingSurface.h"
#include "platform/XDisplay.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// The first event number of the display's drawing reports on the application's connection,
// asked for once; -1 where the display has none.
int damageEvents(xcb_connection_t* c)
{
    static const int first = [c] {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
        if (!ext || !ext->present)
            return -1;
        std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        return int(ext->first_event);
    }();
    return first;
}
} // namespace

VideoWindow::VideoWindow(QWidget* parent, int drawnBoundMs) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Tarvek Movie Player"));
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    resize(480, 360);
    m_surface = new DrawingSurface(this);
    m_bound.setSingleShot(true);
    m_bound.setInterval(drawnBoundMs);
    connect(&m_bound, &QTimer::timeout, this, &VideoWindow::drawnNow);
}

VideoWindow::~VideoWindow() { stopWatching(); }

quintptr VideoWindow::surface() const { return m_surface->id(); }
void VideoWindow::setCovered(bool covered)
{
    m_covered = covered;
    m_surface->setCovered(covered);
}

void VideoWindow::showBlack(std::function<void()> drawn)
{
    // A covered window lost what the player drew under the cover, as a hidden one did.
    if (isHidden() || m_covered) {
        m_covered = false;   // the surface lifts its cover as the window comes on screen
        stopWatching();   // an earlier showing's wait ended with the medium it was for
        m_drawn = std::move(drawn);
        if (m_drawn)
            m_bound.start();
        m_surface->coverUntilShown([this] { watchForDrawing(); });
        show();
        m_surface->liftIfShown();
        return;
    }
    show();
}

// A close the toolkit took would destroy the native window, and with it the surface and the
// player's own window inside it: the player could draw no movie again.
void VideoWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
    emit closedByUser();
}

// On screen now, about to be uncovered: the player draws in its own windows inside the surface
// next (those another client made; the surface's cover is ours), and the display reports it.
void VideoWindow::watchForDrawing()
{
    if (!m_drawn)
        return;
    xcb_connection_t* c = applicationXConnection();
    if (!c || damageEvents(c) < 0) {
        drawnNow();
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(surface())), nullptr);
    const xcb_window_t* children = tree ? xcb_query_tree_children(tree) : nullptr;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        if ((children[i] & ~setup->resource_id_mask) == setup->resource_id_base)
            continue;
        m_reports.push_back(xcb_generate_id(c));
        xcb_damage_create(c, m_reports.back(), children[i], XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    std::free(tree);
    xcb_flush(c);
    if (m_reports.empty())
        drawnNow();
    else
        QCoreApplication::instance()->installNativeEventFilter(this);
}

bool VideoWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (m_reports.empty() || type != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != damageEvents(applicationXConnection()) + XCB_DAMAGE_NOTIFY)
        return false;
    const uint32_t report = reinterpret_cast<const xcb_damage_notify_event_t*>(e)->damage;
    if (std::find(m_reports.begin(), m_reports.end(), report) == m_reports.end())
        return false;
    drawnNow();
    return true;
}

// The wait is over: `drawn` runs once.
void VideoWindow::drawnNow()
{
    const std::function<void()> drawn = std::exchange(m_drawn, nullptr);
    stopWatching();
    if (drawn)
        drawn();
}

void VideoWindow::stopWatching()
{
    m_drawn = nullptr;
    m_bound.stop();
    if (!m_reports.empty()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (xcb_connection_t* c = applicationXConnection()) {
            for (const uint32_t report : m_reports)
                xcb_damage_destroy(c, report);
            xcb_flush(c);
        }
        m_reports.clear();
    }
}
