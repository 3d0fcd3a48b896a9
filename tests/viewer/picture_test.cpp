// Camera photos and hostile pictures in the picture window, the shows and the thumbnail
// page, decoded on the real image plugins off the window's thread.
#include "ViewerFixture.h"

#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/picturewindow/frm_image.h"
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/thumbnails/frm_thumbs.h"

#include "engines/show/LocalNames.h"
#include "platform/PictureLoader.h"
#include "shared/favorites/FavouritesStore.h"
#include "tests/shared/TestPictures.h"

#include <QApplication>
#include <QPointer>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMdiArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>
#include <memory>

namespace {

// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;

template <typename F> bool waitFor(F done, int ms = kHangMs)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Every thread of the decoders' pool busy until release() (or the end of the scope): work
// handed to the decoders meanwhile waits, so whatever is done before the release was done
// without them, and whatever needs them is still pending. A window that waited for its decode
// would hang the test: the holders give up by themselves after kHangMs.
class HeldDecoders {
public:
    HeldDecoders() : m_gate(std::make_shared<Gate>())
    {
        m_threads = PictureLoader::pool().maxThreadCount();
        for (int i = 0; i < m_threads; ++i)
            PictureLoader::pool().start([gate = m_gate] {
                gate->holding.release();
                gate->released.tryAcquire(1, kHangMs);
            });
        m_holding = m_gate->holding.tryAcquire(m_threads, kHangMs);
    }
    ~HeldDecoders() { release(); }
    // All of the decoders' threads are held.
    bool holding() const { return m_holding; }
    void release()
    {
        if (m_threads == 0) return;
        m_gate->released.release(m_threads);
        m_threads = 0;
    }

private:
    struct Gate {
        QSemaphore holding;
        QSemaphore released;
    };
    std::shared_ptr<Gate> m_gate;
    int m_threads = 0;
    bool m_holding = false;
};

// The camera photos, made once per test binary.
QString cameraFolder()
{
    static const QString dir = [] {
        const QString d = TestEnv::makeDir(QStringLiteral("camera"));
        EXPECT_TRUE(TestPictures::jpeg(d + QStringLiteral("/cam36mp.jpg"), {7360, 4912}));
        EXPECT_TRUE(TestPictures::jpeg(d + QStringLiteral("/cam49mp.jpg"), {8576, 5720}));
        return d + QLatin1Char('/');
    }();
    return dir;
}

} // namespace

class PictureTest : public ViewerTest {
protected:
    void TearDown() override
    {
        // Deleting one window can take others with it: hold guarded pointers.
        QList<QPointer<frm_fullscreen>> shows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frm_fullscreen*>(w))
                shows << f;
        for (const QPointer<frm_fullscreen>& f : shows)
            delete f.data();
        ViewerTest::TearDown();
    }
};

TEST_F(PictureTest, CameraPhotosOpenAtTheWindowsSizeWhileTheWindowKeepsAnswering)
{
    main()->show();
    for (const char* name : {"cam36mp.jpg", "cam49mp.jpg"}) {
        SCOPED_TRACE(name);
        const QString photo = cameraFolder() + QLatin1String(name);
        HeldDecoders held;
        ASSERT_TRUE(held.holding());
        main()->file_open(photo);
        frm_image* w = childrenOf<frm_image>().value(childrenOf<frm_image>().size() - 1);
        ASSERT_TRUE(w);
        // The opening returned and the window goes on with its events while the photo waits
        // for the decoders: it is never decoded on the window's thread.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->loading());
        EXPECT_FALSE(w->img_image->hasPicture()) << "decoded on the window's thread";
        held.release();
        ASSERT_TRUE(waitFor([w] { return !w->loading(); }));
        EXPECT_TRUE(w->img_image->hasPicture());
        // Decoded at the size shown (the window maximised in the main window, and at least as
        // large as its bar), not at 36 or 49 megapixels.
        const QSize decoded = w->img_image->picture().size();
        const QSize shown = main()->mdi()->maximumViewportSize().expandedTo(w->minimumSize());
        EXPECT_GE(decoded.width(), w->img_image->width());
        EXPECT_GE(decoded.height(), w->img_image->height());
        EXPECT_LE(decoded.width(), shown.width());
        EXPECT_LE(decoded.height(), shown.height());
        EXPECT_EQ(w->Tag, QString());
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(childrenOf<frm_image>().size(), 2);
}

TEST_F(PictureTest, PicturesThatCannotBeShownTakeTheLoadFailureAndLeaveNoWindow)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("hostile")) + QLatin1Char('/');
    ASSERT_TRUE(TestPictures::hugePng(dir + QStringLiteral("huge.png"), 20000));
    ASSERT_TRUE(TestPictures::hugePng(dir + QStringLiteral("huge-as.jpg"), 20000));
    ASSERT_TRUE(TestPictures::empty(dir + QStringLiteral("zero.jpg")));
    ASSERT_TRUE(TestPictures::jpeg(dir + QStringLiteral("whole.jpg"), {800, 600}));
    ASSERT_TRUE(TestPictures::truncated(dir + QStringLiteral("whole.jpg"), dir + QStringLiteral("cut.jpg"), 0.003));
    ASSERT_TRUE(TestPictures::png(dir + QStringLiteral("png-as.jpg")));
    struct Case {
        const char* name;
        bool opens;
    };
    const Case cases[] = {{"huge.png", false}, {"huge-as.jpg", false}, {"zero.jpg", false}, {"cut.jpg", false}, {"png-as.jpg", true}};
    // Refused by the header, or decoded in place when small: each is settled before the
    // opening returns, with no decoder to turn to (a 400 MP picture handed to them would still
    // be loading).
    HeldDecoders held;
    ASSERT_TRUE(held.holding());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        main()->file_open(dir + QLatin1String(c.name));
        settle();
        const bool pending = !childrenOf<frm_image>().isEmpty() && childrenOf<frm_image>().last()->loading();
        EXPECT_FALSE(pending) << "handed to the decoders, not settled by its header";
        EXPECT_EQ(childrenOf<frm_image>().size(), c.opens ? 1 : 0);
        EXPECT_EQ(messageTitles(), c.opens ? QStringList() : QStringList({"Error 232"}));
        for (QMdiSubWindow* s : children()) s->close();
        settle();
    }
}

TEST_F(PictureTest, ZoomDecodesThePartOnScreenAgainWhenItNeedsMorePixels)
{
    main()->show();
    main()->file_open(cameraFolder() + QStringLiteral("cam36mp.jpg"));
    frm_image* w = childrenOf<frm_image>().last();
    ASSERT_TRUE(waitFor([w] { return !w->loading(); }));
    EXPECT_EQ(w->img_image->wanted(), std::nullopt);   // fitted: the pixels held suffice
    const QPointF middle(w->img_image->width() / 2.0, w->img_image->height() / 2.0);
    w->img_image_MouseDown(Qt::LeftButton, middle);
    w->img_image_MouseDown(Qt::LeftButton, middle);
    const auto wanted = w->img_image->wanted();
    ASSERT_TRUE(wanted);
    EXPECT_FALSE(wanted->source.isEmpty());   // the part on screen, not the whole photo
    EXPECT_LE(wanted->out.width(), w->width());
    ASSERT_TRUE(waitFor([w] { return !w->img_image->decoding() && !w->img_image->wanted(); }));
}

TEST_F(PictureTest, ThumbnailsFillFromTheDecodersAndALeftPagesWorkIsDropped)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("thumbs")) + QLatin1Char('/');
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(TestPictures::jpeg(dir + QStringLiteral("s%1.jpg").arg(i), {64, 48}));
    ASSERT_TRUE(QFile::copy(cameraFolder() + QStringLiteral("cam36mp.jpg"), dir + QStringLiteral("cam.jpg")));
    ASSERT_TRUE(QFile::copy(cameraFolder() + QStringLiteral("cam49mp.jpg"), dir + QStringLiteral("cam2.jpg")));
    ASSERT_TRUE(TestPictures::hugePng(dir + QStringLiteral("hostile.jpg"), 20000));
    // Scroll on while the photos of the page before are still decoding: with the decoders held,
    // the page opens and each scroll returns without them, and the photos wait for them.
    HeldDecoders held;
    ASSERT_TRUE(held.holding());
    main()->start_thumbnails(dir);
    frm_thumbs* page = childrenOf<frm_thumbs>().value(0);
    ASSERT_TRUE(page);
    const QStringList& order = page->thumbs();
    auto checkPage = [&](int first) {
        for (int box = 0; box < 12; ++box) {
            const QString name = order.at(first + box);
            const QString expected = name == QLatin1String("hostile.jpg") ? QString() : dir + name;
            EXPECT_EQ(page->tagOf(box), expected) << "box " << box;
        }
    };
    for (int first : {1, 2, 3}) page->hsc_scroll->setValue(first);
    QCoreApplication::processEvents();
    bool photoShown = false;
    for (int box = 0; box < 12; ++box) {
        if (!order.at(3 + box).startsWith(QLatin1String("cam"))) continue;
        photoShown = true;
        EXPECT_EQ(page->tagOf(box), QString()) << "box " << box << " was decoded on the window's thread";
    }
    EXPECT_EQ(page->filling(), photoShown);
    held.release();
    ASSERT_TRUE(waitFor([page] { return !page->filling(); }));
    QCoreApplication::processEvents();
    checkPage(3);
}

TEST_F(PictureTest, TheNextSlideIsDecodedAheadAndShownAtItsTurn)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("ahead")) + QLatin1Char('/');
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) ASSERT_TRUE(TestPictures::jpeg(dir + QLatin1String(n), {4000, 3000}));
    main()->show();
    main()->start_slideshow(dir);
    frm_slideshow* s = childrenOf<frm_slideshow>().value(0);
    ASSERT_TRUE(s);
    ASSERT_TRUE(waitFor([s] { return !s->img_image->decoding() && s->nextSlideReady(); }));
    clock->advance(5000);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 2 of 3 - b.jpg"));
    // On screen at once: no decode was left to do at the tick.
    EXPECT_FALSE(s->img_image->decoding());
    EXPECT_EQ(s->img_image->picture().size(), s->img_image->size());
    ASSERT_TRUE(waitFor([s] { return s->nextSlideReady(); }));

    s->tlb_control_ButtonClick(QStringLiteral("fullscreen"));
    frm_fullscreen* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ff = qobject_cast<frm_fullscreen*>(w)) f = ff;
    ASSERT_TRUE(f);
    ASSERT_TRUE(waitFor([f] { return f->zoomLevel() == 0; }));
    // At its own size on screen, decoded at no more than twice the screen.
    EXPECT_EQ(f->img_image->size(), QSize(4000, 3000));
    EXPECT_LE(f->img_image->picture().width(), 2 * f->width());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PictureTest, ANameThatIsNotUtf8IsCountedAndShown)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("bytes"));
    ASSERT_TRUE(TestPictures::jpeg(dir + QStringLiteral("/b.jpg"), {40, 30}));
    ASSERT_TRUE(TestPictures::jpeg(dir + QStringLiteral("/tmp.jpg"), {40, 30}));
    const QString odd = TestPictures::renameToBytes(dir + QStringLiteral("/tmp.jpg"), dir, QByteArray("caf\xe9.jpg"));
    ASSERT_FALSE(odd.isEmpty());
    main()->start_slideshow(dir + QLatin1Char('/'));
    frm_slideshow* s = childrenOf<frm_slideshow>().value(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->indLastSlide(), 1);
    s->tlb_control_ButtonClick(QStringLiteral("forward"));
    EXPECT_EQ(s->currentName(), LocalNames::decode("caf\xe9.jpg"));
    EXPECT_TRUE(s->img_image->hasPicture());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Back to a slide still decoding, then at once a slot (slide show) or the favourites button
// (full screen): what is filed is the picture on screen, and the title or note names it until
// the next picture replaces it.
TEST_F(PictureTest, AClickDuringASlidesDecodeFilesThePictureOnScreen)
{
    const QString root = TestEnv::makeDir(QStringLiteral("decode-root"));
    ASSERT_TRUE(FavouritesStore::setUp(root));
    Settings::set(FavouritesStore::rootKey(), root);
    const QString dir = TestEnv::makeDir(QStringLiteral("decoding")) + QLatin1Char('/');
    int height = 3000;
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_TRUE(TestPictures::jpeg(dir + QLatin1String(n), {4000, height++}));   // three different files
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto filed = [&](const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    };
    main()->show();
    main()->start_slideshow(dir);
    frm_slideshow* s = childrenOf<frm_slideshow>().value(0);
    ASSERT_TRUE(s);
    s->tlb_control_ButtonClick(QStringLiteral("stop"));
    ASSERT_TRUE(waitFor([&] { return s->img_image->path() == dir + QStringLiteral("a.jpg") && !s->img_image->decoding(); }));

    s->tlb_control_ButtonClick(QStringLiteral("back"));
    ASSERT_TRUE(s->img_image->decoding());   // c.jpg is on its way, a.jpg still on screen
    s->lblSlot[3]->click();
    EXPECT_EQ(s->img_image->path(), dir + QStringLiteral("a.jpg"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 1 of 3 - a.jpg"));
    EXPECT_EQ(filed(root + QStringLiteral("/3")), QStringList({"a.jpg"}));
    EXPECT_EQ(contents(root + QStringLiteral("/3/a.jpg")), contents(dir + QStringLiteral("a.jpg")));
    // Title, slot and picture move on together.
    ASSERT_TRUE(waitFor([&] { return !s->img_image->decoding(); }));
    EXPECT_EQ(s->img_image->path(), dir + QStringLiteral("c.jpg"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Playing 3 of 3 - c.jpg"));
    s->lblSlot[3]->click();
    EXPECT_EQ(filed(root + QStringLiteral("/3")), QStringList({"a.jpg", "c.jpg"}));

    s->tlb_control_ButtonClick(QStringLiteral("fullscreen"));   // opens on a.jpg
    frm_fullscreen* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* ff = qobject_cast<frm_fullscreen*>(w)) f = ff;
    ASSERT_TRUE(f);
    ASSERT_TRUE(waitFor([&] { return f->img_image->path() == dir + QStringLiteral("a.jpg") && f->zoomLevel() == 0; }));
    const QString noteA = f->lbl_note->text();
    EXPECT_TRUE(noteA.endsWith(QStringLiteral(" - 1/3 - a.jpg"))) << noteA.toStdString();
    f->tlb_control_ButtonClick(QStringLiteral("back"));
    f->tlb_control_ButtonClick(QStringLiteral("favorites"));
    EXPECT_EQ(f->img_image->path(), dir + QStringLiteral("a.jpg"));
    EXPECT_EQ(f->lbl_note->text(), noteA);
    EXPECT_EQ(filed(root), QStringList({"a.jpg"}));
    ASSERT_TRUE(waitFor([&] { return f->img_image->path() == dir + QStringLiteral("c.jpg"); }));
    EXPECT_TRUE(f->lbl_note->text().endsWith(QStringLiteral(" - 3/3 - c.jpg"))) << f->lbl_note->text().toStdString();
    f->tlb_control_ButtonClick(QStringLiteral("favorites"));
    EXPECT_EQ(filed(root), QStringList({"a.jpg", "c.jpg"}));
    EXPECT_EQ(contents(root + QStringLiteral("/c.jpg")), contents(dir + QStringLiteral("c.jpg")));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}
