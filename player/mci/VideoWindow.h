#pragma once
#include <QWidget>

class DrawingSurface;

// The window a medium with a picture plays in: its own top-level window, as the old
// multimedia service gave each video device.
class VideoWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoWindow)
public:
    explicit VideoWindow(QWidget* parent = nullptr);

    // The native window the media player draws in (0 off X).
    quintptr surface() const;
    // While covered the window shows black, whatever the player draws (see DrawingSurface).
    void setCovered(bool covered);
    // Shows the window; one shown anew is black from its first moment on screen until the
    // player draws in it again.
    void showBlack();

private:
    DrawingSurface* m_surface;
};
