// The window another connection draws in, on a real X display: it is shown from the start,
// the showing and hiding of its host reach a watcher of it as no showing of its own, and it
// keeps the host's size.
#include "platform/DrawingSurface.h"
#include "platform/XDisplay.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Only a hang reaches it: the display answers a window's showing and sizing long before. Well
// within the test's own time-out, so that a wait that ends there fails with its message.
constexpr int kHangMs = 60000;

// A second client of the display, as the media library is.
class OtherClient {
public:
    OtherClient() : m_c(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_c); }
    bool ok() const { return xcb_connection_has_error(m_c) == 0; }

    void watch(uint32_t window)
    {
        const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, mask);
        sync();
    }
    // Everything the server did before this call has reached this client.
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }
    int mapsSeen()
    {
        int n = 0;
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
            const uint8_t type = e->response_type & 0x7f;
            n += type == XCB_MAP_NOTIFY || type == XCB_UNMAP_NOTIFY ? 1 : 0;
            std::free(e);
        }
        return n;
    }
    uint8_t mapState(uint32_t window)
    {
        auto* r = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        const uint8_t s = r ? r->map_state : 0xff;
        std::free(r);
        return s;
    }
    std::pair<int, int> size(uint32_t window)
    {
        auto* r = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
        const std::pair<int, int> s = r ? std::pair<int, int>(r->width, r->height) : std::pair<int, int>();
        std::free(r);
        return s;
    }

private:
    xcb_connection_t* m_c;
};

// The colour at the middle of a 320x200 window as the display has it now, once the requests
// before it are done; 0x123456 when it cannot be read.
uint32_t middleOf(xcb_connection_t* c, uint32_t window)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    auto* img = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 160, 100, 1, 1, ~0u), nullptr);
    const uint32_t rgb = img && xcb_get_image_data_length(img) >= 4
                             ? *reinterpret_cast<const uint32_t*>(xcb_get_image_data(img)) & 0xffffff : 0x123456;
    std::free(img);
    return rgb;
}

// The library's window: 320x200, made and mapped inside `surface` on the library's own
// connection, painted `background` by the server when exposed, or without a background.
uint32_t libraryWindow(xcb_connection_t* library, const DrawingSurface& surface, std::optional<uint32_t> background)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(library)).data;
    const uint32_t window = xcb_generate_id(library);
    const uint32_t values[] = {background.value_or(0)};
    xcb_create_window(library, XCB_COPY_FROM_PARENT, window, uint32_t(surface.id()), 0, 0, 320, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, background ? XCB_CW_BACK_PIXEL : 0,
                      background ? values : nullptr);
    xcb_map_window(library, window);
    return window;
}

// The application's own requests have reached the server.
void flushOurs()
{
    xcb_connection_t* c = applicationXConnection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

TEST(DrawingSurface, ShownFromTheStartFollowingItsHostsSizeAndNeverShownOrHiddenByIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    OtherClient other;
    ASSERT_TRUE(other.ok());
    auto host = std::make_unique<QWidget>(nullptr, Qt::Window);
    host->setAttribute(Qt::WA_NativeWindow);
    host->resize(320, 200);
    DrawingSurface surface(host.get());
    ASSERT_NE(surface.id(), 0u);
    const auto id = uint32_t(surface.id());
    flushOurs();
    // Shown, inside a host that is not.
    EXPECT_EQ(other.mapState(id), XCB_MAP_STATE_UNVIEWABLE);
    EXPECT_EQ(other.size(id), std::pair(320, 200));

    other.watch(id);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get(), kHangMs));
    host->resize(640, 360);
    static_cast<void>(QTest::qWaitFor([&] { return other.size(id) == std::pair(640, 360); }, kHangMs));
    EXPECT_EQ(other.size(id), std::pair(640, 360));
    EXPECT_EQ(other.mapState(id), XCB_MAP_STATE_VIEWABLE);
    host->hide();
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get(), kHangMs));
    flushOurs();
    other.sync();
    EXPECT_EQ(other.mapsSeen(), 0) << "the host's showing reached the surface's watcher";
}

// Covered, the surface shows black over what another client shows inside it, at once; once
// uncovered, that shows again only as it is drawn anew (here: the server paints the other
// client's window with its background when it is exposed).
TEST(DrawingSurface, ACoverShowsBlackOverTheLibrarysWindowUntilItIsLifted)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    auto host = std::make_unique<QWidget>(nullptr, Qt::Window);
    host->setAttribute(Qt::WA_NativeWindow);
    host->resize(320, 200);
    DrawingSurface surface(host.get());
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get(), kHangMs));
    // The library's window: red, made inside the surface after it, on a connection of its own.
    xcb_connection_t* library = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(library), 0);
    libraryWindow(library, surface, 0xff0000);
    const auto middle = [&] { return middleOf(library, uint32_t(surface.id())); };
    EXPECT_EQ(middle(), 0xff0000u);
    surface.setCovered(true);
    flushOurs();
    EXPECT_EQ(middle(), 0x000000u) << "the cover does not lie over the library's window";
    surface.setCovered(false);
    flushOurs();
    EXPECT_EQ(middle(), 0xff0000u);
    xcb_disconnect(library);
}

// A host shown again with its cover held until then is black from its first moment on screen,
// never what lay under it (here the root window, painted a colour of its own), even over a library
// window that paints no background of its own; then the cover goes by itself, and what the
// library draws shows.
TEST(DrawingSurface, ACoverHeldUntilTheHostIsShownShowsBlackThenLetsTheLibraryShow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    xcb_connection_t* library = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(library), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(library)).data;
    const uint32_t teal[] = {0x008080};
    xcb_change_window_attributes(library, screen->root, XCB_CW_BACK_PIXEL, teal);
    xcb_clear_area(library, 0, screen->root, 0, 0, 0, 0);
    auto host = std::make_unique<QWidget>(nullptr, Qt::Window);
    host->setAttribute(Qt::WA_NativeWindow);
    host->setGeometry(100, 100, 320, 200);
    DrawingSurface surface(host.get());
    flushOurs();
    // The library's window, without a background: what is on screen stays where it shows.
    const uint32_t window = libraryWindow(library, surface, std::nullopt);
    const uint32_t gc = xcb_generate_id(library);
    const uint32_t red[] = {0xff0000};
    xcb_create_gc(library, gc, window, XCB_GC_FOREGROUND, red);
    const auto middle = [&] { return middleOf(library, uint32_t(surface.id())); };
    surface.coverUntilShown();
    host->show();
    flushOurs();
    EXPECT_EQ(middle(), 0x000000u) << "the host shown again shows what lay under it";
    // Once the cover is on screen it goes: the library's drawing shows.
    const xcb_rectangle_t all{0, 0, 320, 200};
    EXPECT_TRUE(QTest::qWaitFor([&] {
        xcb_poly_fill_rectangle(library, window, gc, 1, &all);
        return middle() == 0xff0000u;
    }, kHangMs)) << "the cover stays over the library's window";
    xcb_disconnect(library);
}

// Where nothing stands between a showing and the screen (no window manager), a cover held until
// the host is shown goes as soon as the host is asked to show, without the event loop hearing of
// it: `uncovered` runs first, while the cover is still black on screen, then the library's window
// shows (here the server paints it red as it is exposed). A cover set or lifted otherwise tells
// nothing, also when its host is shown again.
TEST(DrawingSurface, ACoverOnScreenAtTheShowingGoesAtOnceAfterTellingIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under xvfb-run";
    xcb_connection_t* library = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(library), 0);
    auto host = std::make_unique<QWidget>(nullptr, Qt::Window);
    host->setAttribute(Qt::WA_NativeWindow);
    host->setGeometry(100, 100, 320, 200);
    DrawingSurface surface(host.get());
    flushOurs();
    libraryWindow(library, surface, 0xff0000);
    const auto middle = [&] { return middleOf(library, uint32_t(surface.id())); };
    middle();   // the library's window is made before the cover goes over it

    std::vector<uint32_t> told;   // the middle as each telling saw it
    surface.coverUntilShown([&] { told.push_back(middle()); });
    surface.liftIfShown();   // not shown yet: nothing goes
    EXPECT_TRUE(told.empty());
    host->show();
    surface.liftIfShown();
    ASSERT_EQ(told.size(), 1u) << "the cover on screen did not go";
    EXPECT_EQ(told[0], 0x000000u) << "told after the library's window showed";
    flushOurs();   // the lift reached the server before the library's connection looks
    EXPECT_EQ(middle(), 0xff0000u) << "the cover stays over the library's window";
    surface.coverUntilShown([&] { told.push_back(middle()); });
    surface.setCovered(false);
    host->hide();
    host->show();
    surface.liftIfShown();
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 1u);
    xcb_disconnect(library);
}
