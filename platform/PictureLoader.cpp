/*
 * Runs picture decodes on a small thread pool shared by the loaders and hands each result back
 * through the application object's event loop. start() files a cancel flag under a new id; the
 * worker checks it around the decode, then posts a call that reaches deliver() through the Shared
 * block. No lock guards the table of live ids, so starting and cancelling belong on the thread
 * where the posted call runs.
 */
#include "platform/PictureLoader.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>

// The owner is read and cleared only on the loader's thread (the window's thread): the
// worker posts the result to the application object, and the posted call looks the owner up
// there, so a loader deleted meanwhile is never touched.
struct PictureLoader::Shared {
    PictureLoader* owner = nullptr;
};

PictureLoader::PictureLoader(QObject* parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

PictureLoader::~PictureLoader()
{
    cancelAll();
    m_shared->owner = nullptr;
}

QThreadPool& PictureLoader::pool()
{
    // Made on first use as a child of the application object, which must exist by then and outlive
    // later calls.
    static QThreadPool* p = [] {
        auto* made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(2);
        made->setObjectName(QStringLiteral("picture decoders"));
        return made;
    }();
    return *p;
}

bool PictureLoader::quick(const Picture::Header& header, const Picture::Request& request)
{
    return Picture::decodeWork(header, request) <= Picture::kQuickWork;
}

quint64 PictureLoader::start(const Picture::Request& request, Done done)
{
    const quint64 id = ++m_next;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_live.insert(id, cancelled);
    std::weak_ptr<Shared> shared = m_shared;
    QObject* relay = QCoreApplication::instance();
    pool().start([request, cancelled, shared, relay, id, done = std::move(done)] {
        if (cancelled->load()) return;
        // Lets a large decode that was cancelled while waiting its turn end without decoding.
        std::optional<QImage> image = Picture::decode(request, [&cancelled] { return !cancelled->load(); });
        if (cancelled->load()) return;
        QMetaObject::invokeMethod(relay, [shared, cancelled, id, done, image = std::move(image)]() mutable {
            const auto s = shared.lock();
            // Checked once more, as a cancel may come while this call is queued.
            if (!s || !s->owner || cancelled->load()) return;
            s->owner->deliver(id, done, std::move(image));
        }, Qt::QueuedConnection);
    });
    return id;
}

void PictureLoader::deliver(quint64 id, const Done& done, std::optional<QImage> image)
{
    // The id is removed before `done` runs, so a cancel from inside it finds nothing.
    if (!m_live.remove(id)) return;
    done(std::move(image));
}

void PictureLoader::cancel(quint64 id)
{
    // An id already delivered or cancelled gives a null pointer and is ignored.
    if (const auto c = m_live.take(id)) c->store(true);
}

void PictureLoader::cancelAll()
{
    for (const auto& c : std::as_const(m_live)) c->store(true);
    m_live.clear();
}
