// Names like pictures that are no regular files (a FIFO with no writer, a link to /dev/zero, a
// dangling link, a link loop) beside real pictures: never counted, never waited on, by the
// folder listing, the shows, the thumbnail page, the picture routines and the wallpaper copy.
#include "ViewerFixture.h"

#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/thumbnails/frm_thumbs.h"

#include "engines/show/FolderScan.h"
#include "platform/ImageButton.h"
#include "platform/Picture.h"
#include "platform/Wallpaper.h"

#include <QApplication>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QByteArray native(const QString& p) { return QFile::encodeName(p); }

// The hang bound: when the test is not done within `bound`, a writer opens the FIFO now and
// then, which lets a reader waiting in its open go on; fired() then tells the test failed.
class FifoHangGuard {
public:
    FifoHangGuard(const QString& fifo, std::chrono::seconds bound)
        : m_thread([this, path = native(fifo), bound] {
              std::unique_lock lock(m_mutex);
              if (m_done.wait_for(lock, bound, [this] { return m_stop; })) return;
              while (!m_done.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_stop; })) {
                  const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      m_fired = true;
                      ::close(fd);
                  }
              }
          })
    {
    }
    ~FifoHangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace

class OddFilesTest : public ViewerTest {
protected:
    QString dir;
    const QStringList odd = {"a.jpg", "c.jpg", "d.jpg", "e.jpg"};

    void SetUp() override
    {
        ViewerTest::SetUp();
        dir = folder(QStringLiteral("odd"), {"b.jpg", "f.jpg"});
        ASSERT_EQ(::mkfifo(native(dir + "a.jpg").constData(), 0600), 0);                        // no writer
        ASSERT_EQ(::symlink("/dev/zero", native(dir + "c.jpg").constData()), 0);                // endless device
        ASSERT_EQ(::symlink(native(dir + "gone.jpg").constData(), native(dir + "d.jpg").constData()), 0);
        ASSERT_EQ(::symlink("e.jpg", native(dir + "e.jpg").constData()), 0);                    // a loop
    }
    void TearDown() override
    {
        QList<QPointer<frm_fullscreen>> shows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frm_fullscreen*>(w)) shows << f;
        for (const QPointer<frm_fullscreen>& f : shows) delete f.data();
        ViewerTest::TearDown();
    }
};

TEST_F(OddFilesTest, OnlyTheTwoPicturesAreCountedAndEveryWindowAnswers)
{
    FifoHangGuard guard(dir + "a.jpg", std::chrono::seconds(90));

    const FolderScan scan = FolderScanner::scan(dir);
    EXPECT_EQ(scan.entries, QStringList({"b.jpg", "f.jpg"}));
    EXPECT_EQ(scan.files, 2);
    EXPECT_EQ(scan.lastPicture, QStringLiteral("f.jpg"));

    main()->start_slideshow(dir);
    const auto shows = childrenOf<frm_slideshow>();
    ASSERT_EQ(shows.size(), 1);
    frm_slideshow* s = shows[0];
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 1 of 2 - b.jpg"));
    clock->advance(5000);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 2 of 2 - f.jpg"));
    s->tlb_control_ButtonClick(QStringLiteral("fullscreen"));
    frm_fullscreen* full = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frm_fullscreen*>(w)) full = f;
    ASSERT_TRUE(full);
    EXPECT_EQ(full->lbl_note->text(), dir + QStringLiteral(" - 1/2 - b.jpg"));
    full->tlb_control_ButtonClick(QStringLiteral("forward"));
    EXPECT_EQ(full->lbl_note->text(), dir + QStringLiteral(" - 2/2 - f.jpg"));
    full->tlb_control_ButtonClick(QStringLiteral("close"));
    settle();

    main()->start_thumbnails(dir);
    const auto pages = childrenOf<frm_thumbs>();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0]->windowTitle(), dir + QStringLiteral(" - 2 Thumbnails"));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(pages[0]->tagOf(i).isEmpty(), i >= 2) << i;
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_FALSE(guard.fired()) << "a window waited on the FIFO";
}

// Every reader of a picture by name refuses what is not a regular file, at once, and still
// reads the real pictures beside them.
TEST_F(OddFilesTest, ThePictureRoutinesAndTheWallpaperCopyRefuseWhatIsNoRegularFile)
{
    FifoHangGuard guard(dir + "a.jpg", std::chrono::seconds(90));
    for (const QString& name : odd + QStringList{"b.jpg"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir + name;
        const bool real = name == QLatin1String("b.jpg");
        EXPECT_EQ(Picture::probe(path).status == Picture::Status::Ok, real);
        EXPECT_EQ(Picture::naturalSize(path).has_value(), real);
        EXPECT_EQ(Picture::decode({path, QSize(20, 15), QRect(), Qt::white}).has_value(), real);
        EXPECT_EQ(Picture::render(path, QSize(20, 20), Qt::white, true).has_value(), real);
        const auto whole = Picture::readWhole(path, true);
        ASSERT_EQ(whole.has_value(), real);
        if (whole) {
            EXPECT_EQ(whole->size(), QSize(40, 30));
        }
        EXPECT_EQ(Wallpaper::makeCopy(path).ok, real);
        EXPECT_EQ(QFile::exists(Wallpaper::copyPath()), real);
    }
    EXPECT_FALSE(guard.fired()) << "a picture routine waited on the FIFO";
}
