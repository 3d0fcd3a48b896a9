#pragma once
#include "platform/Picture.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class PictureLoader;
class QObject;

// The next slide of a show, decoded ahead of its turn on the decoders' threads, so that a
// show of camera photos keeps its pace and the window never waits for a decode.
class SlideAhead final {
public:
    explicit SlideAhead(QObject* owner);
    SlideAhead(const SlideAhead&) = delete;
    SlideAhead& operator=(const SlideAhead&) = delete;

    struct Slide {
        QImage image;
        QSize natural;
    };
    using Done = std::function<void(std::optional<Slide>)>;

    // Starts decoding `path` at `out` unless that is under way or done. A picture quick to
    // decode, refused or unreadable is left to the display.
    void prepare(const QString& path, QSize out);
    // For the display of `path` at `out`: true when the slide decoded ahead is or will be
    // ready; `done` then gets it (at once when ready, else when its decode ends).
    bool take(const QString& path, QSize out, Done done);
    void clear();
    // The slide decoded ahead is ready for `path`.
    bool readyFor(const QString& path) const { return path == m_path && m_image.has_value(); }

private:
    PictureLoader* m_loader;
    QString m_path;
    QSize m_out;
    QSize m_natural;
    std::optional<QImage> m_image;
    bool m_pending = false;
    bool m_failed = false;
    Done m_waiting;
};
