#pragma once
#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class DrawingSurface;

// The window a medium with a picture plays in: its own top-level window, as the old
// multimedia service gave each video device.
class VideoWindow final : public QWidget, public QAbstractNativeEventFilter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoWindow)
public:
    // `drawnBoundMs`: how long a window shown anew waits for the player's drawing at most.
    explicit VideoWindow(QWidget* parent = nullptr, int drawnBoundMs = 200);
    ~VideoWindow() override;

    // The native window the media player draws in (0 off X).
    quintptr surface() const;
    // While covered the window shows black, whatever the player draws (see DrawingSurface), until
    // it is uncovered or shown by showBlack.
    void setCovered(bool covered);
    bool covered() const { return m_covered; }
    // Shows the window; one shown anew, or covered, is black from its first moment on screen until
    // the player draws in it again, and then `drawn` runs: once the player has drawn there (as it
    // comes on screen where the display cannot tell), and at the latest after a bound, for a
    // window that never comes on screen or a player that draws nothing.
    void showBlack(std::function<void()> drawn = {});

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

signals:
    // The user closed the window (its title bar's close, the window manager's close): it is
    // hidden, never destroyed, so the player drawing in it keeps its windows for the next showing.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void watchForDrawing();
    void drawnNow();
    void stopWatching();

    DrawingSurface* m_surface;
    std::function<void()> m_drawn;
    bool m_covered = false;
    QTimer m_bound;
    std::vector<uint32_t> m_reports;   // the display's reports of drawing in the player's windows
};
