#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

// A native window inside `host`, covering it and shown from the moment it is made, for a
// library that draws into a window of ours from another connection (the media player). Showing
// or hiding `host` later makes it viewable or not, but never shows or hides it, so a library
// watching it for the showing of its own window is never misled by the host's. Off X there is
// no such window and `id()` is 0.
class DrawingSurface final : public QObject, public QAbstractNativeEventFilter {
    Q_DISABLE_COPY_MOVE(DrawingSurface)
public:
    explicit DrawingSurface(QWidget* host);
    ~DrawingSurface() override;

    quintptr id() const { return m_id; }

    // Covered, black lies over whatever the library shows, at once: what it draws meanwhile is
    // not seen, and once uncovered it is seen again only as the library draws it anew (the
    // display keeps no copy of what lay under the cover).
    void setCovered(bool covered);
    // Covered as above until the cover is next on screen, then uncovered: a host shown again
    // shows black from its first moment on screen, never what lay under a library's window that
    // paints no background of its own, and then what the library draws anew. `uncovered` runs
    // as the cover is lifted, before the library's window is exposed (not when the cover is set
    // or lifted otherwise first).
    void coverUntilShown(std::function<void()> uncovered = {});
    // After the host was asked to show: the cover held until then goes at once when the cover
    // is already on screen (where no window manager stands between a showing and the screen),
    // without waiting for the event loop to hear of it.
    void liftIfShown();

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    void lift();

    QWidget* m_host;
    uint32_t m_id = 0;
    uint32_t m_cover = 0;   // a black window above the library's, shown while covered
    bool m_liftWhenShown = false;
    std::function<void()> m_uncovered;
};
