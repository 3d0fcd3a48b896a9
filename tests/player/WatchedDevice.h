#pragma once
#include "engines/media/MediaDevice.h"

#include <QStringList>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Which files media devices were asked to open, and on which threads, told as they are asked.
class OpenWatch {
public:
    struct Open {
        QString path;
        bool onTheCallersThread;   // on the thread that made the watch
    };
    void note(const QString& path)
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_opens.push_back({path, QThread::currentThread() == m_thread});
        }
        m_changed.notify_all();
    }
    std::vector<Open> opens() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_opens;
    }
    // From now on the open of `path` (on the thread that opens it) waits once its device has
    // opened the file, until release(): an open the player takes long to finish, its first picture
    // drawn meanwhile.
    void holdAfterOpen(const QString& path)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_held = path;
    }
    // From now on the open of `path` fails once its device has opened it (after any hold), as the
    // player fails a medium it gives up after loading it.
    void failAfterOpen(const QString& path)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_failing = path;
    }
    bool fails(const QString& path) const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return !path.isEmpty() && path == m_failing;
    }
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_held.clear();
        }
        m_changed.notify_all();
    }
    // An open waits in the hold now.
    bool holding() const
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_holding;
    }
    // Called by the device once it has opened `path`.
    void opened(const QString& path)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (path.isEmpty() || path != m_held)
            return;
        m_holding = true;
        m_changed.wait(lock, [&] { return m_held != path; });
        m_holding = false;
    }
    // Waits until `path` was asked to open; false after `boundMs`, which only tells a hang.
    bool waitForOpen(const QString& path, int boundMs) const
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(boundMs), [&] {
            for (const Open& o : m_opens)
                if (o.path == path)
                    return true;
            return false;
        });
    }

private:
    QThread* const m_thread = QThread::currentThread();
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Open> m_opens;
    QString m_held;          // the file whose open is held (holdAfterOpen)
    QString m_failing;       // the file whose open fails (failAfterOpen)
    bool m_holding = false;  // an open of it waits
};

// A real device that tells `watch` every file it is asked to open, then does as it does (an
// open held by the watch returns once let go).
class WatchedDevice final : public MediaDevice {
public:
    WatchedDevice(std::unique_ptr<MediaDevice> real, OpenWatch& watch) : m_real(std::move(real)), m_watch(watch) {}
    MediaOutcome open(const QString& path) override
    {
        m_watch.note(path);
        const MediaOutcome o = m_real->open(path);
        m_watch.opened(path);
        return m_watch.fails(path) ? MediaOutcome::Failed : o;
    }
    MediaOutcome openDisc(const QString& device) override { return m_real->openDisc(device); }
    MediaOutcome play(bool repeat) override { return m_real->play(repeat); }
    MediaOutcome pause() override { return m_real->pause(); }
    MediaOutcome stop() override { return m_real->stop(); }
    MediaOutcome seek(int64_t ms) override { return m_real->seek(ms); }
    MediaOutcome setSpeed(int perMille) override { return m_real->setSpeed(perMille); }
    MediaOutcome setVolume(int percent) override { return m_real->setVolume(percent); }
    MediaOutcome close() override { return m_real->close(); }
    void holdPicture(bool held) override { m_real->holdPicture(held); }
    void whenPictureReady(std::function<void()> ready) override { m_real->whenPictureReady(std::move(ready)); }
    MediaStatus status() override { return m_real->status(); }
    int trackCount() override { return m_real->trackCount(); }
    int64_t trackStartMs(int track) override { return m_real->trackStartMs(track); }
    int currentTrack() override { return m_real->currentTrack(); }

private:
    std::unique_ptr<MediaDevice> m_real;
    OpenWatch& m_watch;
};
