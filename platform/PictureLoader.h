#pragma once
#include "platform/Picture.h"

#include <QHash>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Decodes pictures off the window's thread. start() hands a request to the decoders' pool
// (two threads) and returns at once; `done` later runs on the loader's own thread with the
// image, or nullopt when the file could not be decoded. A cancelled request never calls
// `done`, and one not begun by then is never decoded; deleting the loader cancels all of
// its requests. Requests whose work is small (Picture::kQuickWork) may be decoded in place
// with decodeNow() instead.
class PictureLoader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureLoader)
public:
    using Done = std::function<void(std::optional<QImage>)>;

    explicit PictureLoader(QObject* parent);
    ~PictureLoader() override;

    quint64 start(const Picture::Request& request, Done done);
    void cancel(quint64 id);
    void cancelAll();
    // Requests started and neither delivered nor cancelled.
    int pending() const { return int(m_live.size()); }

    // True when the decode of `request` is small enough to run where it is asked for.
    static bool quick(const Picture::Header& header, const Picture::Request& request);

    static QThreadPool& pool();

private:
    struct Shared;
    void deliver(quint64 id, const Done& done, std::optional<QImage> image);

    std::shared_ptr<Shared> m_shared;
    QHash<quint64, std::shared_ptr<std::atomic<bool>>> m_live;
    quint64 m_next = 0;
};
