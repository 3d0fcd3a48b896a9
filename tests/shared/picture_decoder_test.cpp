// The picture decoder on real files as cameras and web pages give them, and the loader that
// decodes them off the calling thread.
#include "platform/Picture.h"
#include "platform/PictureLoader.h"
#include "tests/shared/TestPictures.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImageWriter>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <malloc.h>
#include <thread>

namespace {

QString file(const QString& name) { return QDir(TestEnv::root()).filePath(name); }

bool near(QColor a, QColor b, int tol = 12)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// Runs the event loop until `done` holds or a generous bound passes.
template <typename F> bool waitFor(F done, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct Made {
    QString path;
    QSize natural;
};

// Made once for the whole test binary: the camera photos take a few seconds to write.
const QVector<Made>& pictures()
{
    static const QVector<Made> made = [] {
        QVector<Made> out;
        EXPECT_TRUE(TestPictures::jpeg(file("cam36mp.jpg"), {7360, 4912}));
        out.push_back({file("cam36mp.jpg"), {7360, 4912}});
        EXPECT_TRUE(TestPictures::jpeg(file("cam49mp.jpg"), {8576, 5720}));
        out.push_back({file("cam49mp.jpg"), {8576, 5720}});
        EXPECT_TRUE(TestPictures::hugePng(file("hostile.png"), 20000));
        out.push_back({file("hostile.png"), {20000, 20000}});
        EXPECT_TRUE(TestPictures::hugePng(file("hostile-as.jpg"), 20000));
        out.push_back({file("hostile-as.jpg"), {20000, 20000}});
        EXPECT_TRUE(TestPictures::png(file("png-as.jpg")));
        out.push_back({file("png-as.jpg"), {64, 48}});
        EXPECT_TRUE(TestPictures::jpeg(file("small.jpg"), {1600, 1200}));
        EXPECT_TRUE(TestPictures::truncated(file("small.jpg"), file("cut-in-data.jpg"), 0.5));
        out.push_back({file("cut-in-data.jpg"), {1600, 1200}});
        EXPECT_TRUE(TestPictures::truncated(file("small.jpg"), file("cut-in-header.jpg"), 0.002));
        out.push_back({file("cut-in-header.jpg"), {}});
        EXPECT_TRUE(TestPictures::empty(file("zero.jpg")));
        out.push_back({file("zero.jpg"), {}});
        return out;
    }();
    return made;
}

QString path(const char* name)
{
    for (const Made& m : pictures())
        if (m.path.endsWith(QLatin1Char('/') + QLatin1String(name))) return m.path;
    ADD_FAILURE() << "no picture " << name;
    return QString();
}

} // namespace

TEST(PictureDecoder, CameraPhotosOpenAtTheShownSizeAndHostileFilesAreRefused)
{
    using S = Picture::Status;
    struct Case {
        const char* name;
        S status;
        bool decodes;
    };
    const Case cases[] = {
        {"cam36mp.jpg", S::Ok, true},
        {"cam49mp.jpg", S::Ok, true},
        {"hostile.png", S::TooLarge, false},       // 400 MP that only decode whole
        {"hostile-as.jpg", S::TooLarge, false},    // the same under a .jpg name
        {"png-as.jpg", S::Ok, true},               // the content decides the format
        {"cut-in-data.jpg", S::Ok, true},          // what was received is shown
        {"cut-in-header.jpg", S::Unreadable, false},
        {"zero.jpg", S::Unreadable, false},
    };
    const QSize shown(1280, 1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture::Header h = Picture::probe(path(c.name));
        EXPECT_EQ(h.status, c.status);
        const auto image = Picture::decode({path(c.name), shown, QRect(), Qt::white});
        ASSERT_EQ(image.has_value(), c.decodes);
        if (!image) continue;
        EXPECT_EQ(image->size(), shown);   // never the natural size
    }
    // The picture itself, not a grey canvas: sky above, the dark band across the middle.
    const QImage cam = *Picture::decode({path("cam36mp.jpg"), shown, QRect(), Qt::white});
    EXPECT_TRUE(near(cam.pixelColor(640, 100), QColor(135, 206, 235)));
    EXPECT_TRUE(near(cam.pixelColor(640, 512), QColor(20, 20, 60)));
}

TEST(PictureDecoder, APartDecodesAtItsOwnPixelsAndADecodeCanBeLargerThanTheFile)
{
    // The band's upper edge at natural pixels: rows 1964 and 1965 of 4912 (2/5 of the height).
    const QRect part(3000, 1900, 200, 100);
    const auto detail = Picture::decode({path("cam36mp.jpg"), part.size(), part, Qt::white});
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->size(), part.size());
    EXPECT_TRUE(near(detail->pixelColor(100, 20), QColor(135, 206, 235)));
    EXPECT_TRUE(near(detail->pixelColor(100, 90), QColor(20, 20, 60)));
    const auto enlarged = Picture::decode({path("png-as.jpg"), {640, 480}, QRect(), Qt::white});
    ASSERT_TRUE(enlarged);
    EXPECT_EQ(enlarged->size(), QSize(640, 480));
}

TEST(PictureDecoder, WorkDecidesWhatMayRunOnTheWindowsThread)
{
    const Picture::Header cam = Picture::probe(path("cam36mp.jpg"));
    const Picture::Header small = Picture::probe(path("png-as.jpg"));
    EXPECT_FALSE(PictureLoader::quick(cam, {path("cam36mp.jpg"), {101, 105}, QRect(), Qt::white}));
    EXPECT_TRUE(PictureLoader::quick(small, {path("png-as.jpg"), {1280, 1024}, QRect(), Qt::white}));
}

TEST(PictureDecoder, WhatADecodeHoldsCountsTheWholePictureWhereItsDecoderNeedsIt)
{
    const QSize natural(2000, 1500);
    const qint64 pixels = qint64(natural.width()) * natural.height();
    QImage img(natural, QImage::Format_RGB32);
    img.fill(QColor(90, 140, 30));
    auto write = [&img](const char* name, const char* format, bool progressive) {
        QImageWriter w(file(name), format);
        w.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(w.write(img)) << name;
        return file(name);
    };
    const QString baseline = write("baseline.jpg", "jpeg", false);
    const QString progressive = write("progressive.jpg", "jpeg", true);
    const QString png = write("whole.png", "png", false);
    const QSize shown(500, 375);
    // A baseline JPEG streams; a progressive one keeps 2 bytes a coefficient, 3 to 6 bytes a
    // pixel by its chroma sampling; a PNG is decoded whole at 4 bytes a pixel.
    const Picture::Header b = Picture::probe(baseline);
    EXPECT_EQ(b.wholeBytes, 0);
    EXPECT_LT(Picture::decodeBytes(b, {baseline, shown, QRect(), Qt::white}), pixels);
    const Picture::Header p = Picture::probe(progressive);
    EXPECT_GE(p.wholeBytes, pixels * 3);
    EXPECT_LE(p.wholeBytes, pixels * 6 + pixels / 10);
    EXPECT_GT(Picture::decodeBytes(p, {progressive, shown, QRect(), Qt::white}), p.wholeBytes);
    const Picture::Header w = Picture::probe(png);
    EXPECT_EQ(w.wholeBytes, pixels * 4);
    // Each still decodes whole and right.
    for (const QString& path : {baseline, progressive, png}) {
        const auto got = Picture::decode({path, shown, QRect(), Qt::white});
        ASSERT_TRUE(got) << qPrintable(path);
        EXPECT_TRUE(near(got->pixelColor(250, 180), QColor(90, 140, 30))) << qPrintable(path);
    }
}

TEST(PictureDecoder, LargeDecodesTakeTurnsAndOneNoLongerWantedIsNotMade)
{
    const Picture::Request large{path("cam36mp.jpg"), {3680, 2456}, QRect(), Qt::white};
    const Picture::Request small{path("png-as.jpg"), {640, 480}, QRect(), Qt::white};
    ASSERT_GT(Picture::decodeBytes(Picture::probe(large.path), large), Picture::kLargeDecodeBytes);
    auto turn = Picture::largeDecodeTurn();   // another large decode is running
    std::atomic<bool> asked{false};
    std::optional<QImage> got = QImage();
    std::thread other([&] {
        got = Picture::decode(large, [&asked] {
            asked = true;
            return false;
        });
    });
    // A small decode does not wait for the turn.
    EXPECT_TRUE(Picture::decode(small));
    // Time enough for the other thread to read the header and reach its decode.
    QThread::msleep(1000);
    EXPECT_FALSE(asked.load());
    turn.unlock();
    {
        const HangGuard guard("the other large decode to end once the turn was let go");
        other.join();
    }
    EXPECT_TRUE(asked.load());
    EXPECT_FALSE(got);
    // With nobody in the way the same decode is made.
    EXPECT_TRUE(Picture::decode(large));
}

TEST(PictureLoader, DeliversOnTheCallersThreadWhileItKeepsAnswering)
{
    PictureLoader loader(nullptr);
    std::optional<QImage> got;
    bool called = false;
    loader.start({path("cam49mp.jpg"), {1280, 1024}, QRect(), Qt::white}, [&](std::optional<QImage> image) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        got = std::move(image);
        called = true;
    });
    // An event posted now is handled before the photo comes: no decode inside start(), nor
    // one in an event of this thread that delivers as it ends.
    bool answered = false;
    bool calledBeforeAnswer = false;
    QTimer::singleShot(0, [&] {
        answered = true;
        calledBeforeAnswer = called;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_FALSE(calledBeforeAnswer);
    ASSERT_TRUE(waitFor([&] { return called; }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->size(), QSize(1280, 1024));
    EXPECT_EQ(loader.pending(), 0);
    bool failed = false;
    loader.start({path("cut-in-header.jpg"), {100, 100}, QRect(), Qt::white}, [&](std::optional<QImage> image) {
        failed = !image;
    });
    ASSERT_TRUE(waitFor([&] { return failed; }));
}

TEST(PictureLoader, CancelledAndOrphanedRequestsNeverCallBack)
{
    int calls = 0;
    auto* loader = new PictureLoader(nullptr);
    const Picture::Request request{path("cam36mp.jpg"), {640, 480}, QRect(), Qt::white};
    const quint64 first = loader->start(request, [&](std::optional<QImage>) { ++calls; });
    loader->start(request, [&](std::optional<QImage>) { ++calls; });
    loader->cancel(first);
    EXPECT_EQ(loader->pending(), 1);
    delete loader;   // the second one is dropped with its owner
    ASSERT_TRUE(PictureLoader::pool().waitForDone(60000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(PictureLoader, PixelsFreedOnTheDecodersThreadsGoBackToTheSystem)
{
    // Decodes of 12 MB each, two at a time on the decoders' threads, each dropped once
    // delivered: none of them stays with the allocator as free memory of a thread's arena.
    const QSize natural(2000, 1500);
    ASSERT_TRUE(TestPictures::png(file("pixels.png"), natural));
    PictureLoader loader(nullptr);
    for (int round = 0; round < 3; ++round) {
        int delivered = 0;
        for (int i = 0; i < 2; ++i)
            loader.start({file("pixels.png"), natural - QSize(round + i, i), QRect(), Qt::white},
                         [&](std::optional<QImage> image) {
                EXPECT_TRUE(image);
                ++delivered;
            });
        ASSERT_TRUE(waitFor([&] { return delivered == 2; }));
    }
    const qint64 onePicture = qint64(natural.width()) * natural.height() * 4;
    EXPECT_LT(qint64(mallinfo2().fordblks), onePicture);
}

TEST(PictureDecoder, ANameThatIsNotUtf8OpensByItsBytes)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("bytes"));
    ASSERT_TRUE(TestPictures::png(dir + QStringLiteral("/tmp.png")));
    const QString named = TestPictures::renameToBytes(dir + QStringLiteral("/tmp.png"), dir, QByteArray("caf\xe9-\xff.jpg"));
    ASSERT_FALSE(named.isEmpty());
    EXPECT_EQ(LocalNames::encode(named), QFile::encodeName(dir) + "/caf\xe9-\xff.jpg");
    EXPECT_EQ(Picture::probe(named).status, Picture::Status::Ok);
    EXPECT_TRUE(Picture::decode({named, {32, 24}, QRect(), Qt::white}));
}

TEST(LocalNames, EveryByteStringComesBackAsItWas)
{
    const QByteArray cases[] = {"plain.jpg", "\xc3\xa9t\xc3\xa9.jpg", "caf\xe9.jpg", "\xff\xfe", "\xed\xa0\x80",
                                "\xc0\xaf", "\xf0\x9f\x98\x80.gif", "a\xe2\x82"};
    for (const QByteArray& b : cases) EXPECT_EQ(LocalNames::encode(LocalNames::decode(b)), b) << b.toHex().constData();
    EXPECT_EQ(LocalNames::decode("\xc3\xa9t\xc3\xa9.jpg"), QStringLiteral("été.jpg"));
    EXPECT_EQ(LocalNames::encode(QStringLiteral("😀.gif")), QByteArray("\xf0\x9f\x98\x80.gif"));
}
