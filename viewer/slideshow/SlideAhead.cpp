/*
 * Keeps one slide at a time: prepare starts its decode, and take hands it over at once or parks
 * the caller's callback until the decode ends. The slot is emptied before the callback runs, so
 * the callback may prepare the next slide.
 */
#include "viewer/slideshow/SlideAhead.h"

#include "platform/PictureLoader.h"

SlideAhead::SlideAhead(QObject* owner) : m_loader(new PictureLoader(owner)) {}

void SlideAhead::clear()
{
    m_loader->cancelAll();
    m_path.clear();
    m_image.reset();
    m_pending = false;
    m_failed = false;
    m_waiting = nullptr;
}

void SlideAhead::prepare(const QString& path, QSize out)
{
    // A failed decode keeps its path and size, so the same request is not started again.
    if (path == m_path && out == m_out) return;
    clear();
    const Picture::Header h = Picture::probe(path);
    const Picture::Request request{path, out, QRect(), Qt::white};
    if (h.status != Picture::Status::Ok || out.isEmpty() || PictureLoader::quick(h, request)) return;
    m_path = path;
    m_out = out;
    m_natural = h.size;
    m_pending = true;
    m_loader->start(request, [this](std::optional<QImage> image) {
        m_pending = false;
        m_failed = !image;
        m_image = std::move(image);
        if (!m_waiting) return;
        // Moved out first because clear() resets m_waiting.
        const Done waiting = std::move(m_waiting);
        m_waiting = nullptr;
        std::optional<Slide> slide;
        if (m_image) slide = Slide{*m_image, m_natural};
        clear();
        waiting(slide);
    });
}

bool SlideAhead::take(const QString& path, QSize out, Done done)
{
    if (path != m_path || out != m_out || m_failed) return false;
    // There is one waiter: a second take replaces the first callback.
    if (m_pending) {
        m_waiting = std::move(done);
        return true;
    }
    if (!m_image) return false;
    const Slide slide{*m_image, m_natural};
    clear();
    done(slide);
    return true;
}
