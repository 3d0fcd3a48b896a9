/*
 * Checks how pictures are placed on a canvas and loaded into a pixmap. The placement test feeds
 * sizes straight to the geometry function, while the loading tests write their own image files
 * under the test root, load them and measure the pixels that come back. Width and height are
 * passed by reference and carry the wanted canvas in and the natural size out, so their values
 * pass from one load to the next within a test.
 */
#include "platform/Picture.h"
#include "shared/LoadPictureGDIPlus.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QString makePicture(const QString& name, QSize size, QColor colour, const char* format = "PNG")
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    const QString path = TestEnv::root() + QLatin1Char('/') + name;
    // EXPECT and not ASSERT, because ASSERT needs a void function; after a failed save the path is
    // still returned.
    EXPECT_TRUE(img.save(path, format, 95));
    return path;
}

// Compares channel by channel with the tolerance included, and ignores alpha.
bool near(QColor a, QColor b, int tol = 6)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol
           && std::abs(a.blue() - b.blue()) <= tol;
}

// Bounding box of the pixels that differ from the background.
QRect drawnArea(const QImage& img, QColor back)
{
    // A null rectangle united with a pixel becomes that pixel, so the first hit starts the box;
    // with no hit the result stays null. The wide tolerance of 40 keeps faint edge blending out of
    // the box.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!near(img.pixelColor(x, y), back, 40)) r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

TEST(Picture, FittedPlacementRoundsHalvesToEven)
{
    struct P { QSize image, canvas; bool keep; QRect expected; };
    // For 3 x 2 in 5 x 5 the width fills the canvas, the height is 3.33 -> 3, and the top is (5 -
    // 3) / 2 = 1.
    const QVector<P> cases = {
        {{400, 400}, {200, 100}, true, {50, 0, 100, 100}},
        {{400, 400}, {200, 100}, false, {0, 0, 200, 100}},
        {{3, 2}, {5, 5}, true, {0, 1, 5, 3}},
        {{1, 1}, {5, 2}, true, {2, 0, 2, 2}},      // left 1.5 -> 2
        {{2, 1}, {5, 3}, true, {0, 0, 5, 2}},      // height 2.5 -> 2, top 0.5 -> 0
        {{4, 1}, {3, 3}, true, {0, 1, 3, 1}},
        {{100, 300}, {300, 300}, true, {100, 0, 100, 300}},
    };
    for (const P& c : cases)
        EXPECT_EQ(Picture::placement(c.image, c.canvas, c.keep), c.expected)
            << c.image.width() << "x" << c.image.height() << " in " << c.canvas.width() << "x" << c.canvas.height();
}

TEST(LoadPictureGDIPlus, NaturalStretchedAndFittedCanvases)
{
    const QString red = makePicture(QStringLiteral("red400.png"), {400, 400}, Qt::red);
    const uint32_t token = StartGdiPlus();
    EXPECT_NE(token, 0u);

    int w = -1, h = -1;
    QPixmap natural = LoadPictureGDIPlus(red, w, h, 0x00FFFFFF, false);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(natural.size(), QSize(400, 400));

    // One -1 is enough to ask for the natural size: the 300 is dropped as well.
    w = -1;
    h = 300; // replaced too
    EXPECT_EQ(LoadPictureGDIPlus(red, w, h, 0x00FFFFFF, false).size(), QSize(400, 400));
    EXPECT_EQ(h, 400);

    // Fitted: 100 x 100 at 50, 0 with bands of the background (&H00FF0000 is blue).
    w = 200;
    h = 100;
    const QImage fitted = LoadPictureGDIPlus(red, w, h, 0x00FF0000, true).toImage();
    StopGdiPlus(token);
    ASSERT_EQ(fitted.size(), QSize(200, 100));
    EXPECT_EQ(drawnArea(fitted, Qt::blue), QRect(50, 0, 100, 100));
    EXPECT_TRUE(near(fitted.pixelColor(10, 50), Qt::blue));
    EXPECT_TRUE(near(fitted.pixelColor(100, 50), Qt::red));

    // Stretched: the whole canvas.
    const QImage stretched = LoadPictureGDIPlus(red, w, h, 0x00FF0000, false).toImage();
    // This load ran after StopGdiPlus, with w and h still 200 and 100 from the fitted one.
    EXPECT_EQ(drawnArea(stretched, Qt::blue), QRect(0, 0, 200, 100));
    EXPECT_EQ(natural.size(), QSize(400, 400)); // still valid after the stop
}

TEST(LoadPictureGDIPlus, LargeJpegFittedIntoASmallCanvas)
{
    // Decoded at a reduced scale: geometry and colour must still be exact.
    const QString jpg = makePicture(QStringLiteral("green.jpg"), {1200, 800}, QColor(0, 160, 0), "JPEG");
    int w = 100, h = 100;
    const QImage img = LoadPictureGDIPlus(jpg, w, h, 0x00FFFFFF, true).toImage();
    // The top comes from the rounded height, (100 - 67) / 2 = 16.5; the unrounded 66.67 would give
    // 16.67 and so 17.
    EXPECT_EQ(drawnArea(img, Qt::white), QRect(0, 16, 100, 67)); // 66.67 -> 67, top 16.5 -> 16
    EXPECT_TRUE(near(img.pixelColor(50, 50), QColor(0, 160, 0), 10));
}

TEST(LoadPictureGDIPlus, TransparentPartsShowTheBackground)
{
    QImage img(20, 10, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of this statement, which finishes the painting
    // before the image is saved.
    QPainter(&img).fillRect(10, 0, 10, 10, Qt::black);
    const QString path = TestEnv::root() + QStringLiteral("/half.png");
    ASSERT_TRUE(img.save(path));
    int w = -1, h = -1;
    const QImage out = LoadPictureGDIPlus(path, w, h, 0x00FFFFFF, false).toImage();
    EXPECT_EQ(out.pixelColor(3, 5), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(15, 5), QColor(Qt::black));
}

TEST(LoadPictureGDIPlus, UnreadableFilesRaiseError999)
{
    const QString broken = TestEnv::root() + QStringLiteral("/broken.jpg");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a picture");
    // Closing flushes the text to disk before the loader reads it.
    f.close();
    for (const QString& file : {broken, TestEnv::root() + QStringLiteral("/missing.png")}) {
        int w = -1, h = 300;
        try {
            LoadPictureGDIPlus(file, w, h, 0x00FFFFFF, true);
            // Without this a load that raises nothing could pass, as the checks on the error sit
            // in the handler.
            ADD_FAILURE() << "no error for " << file.toStdString();
        } catch (const PictureLoadError& e) {
            EXPECT_EQ(e.number, 999);
            EXPECT_EQ(e.source, QStringLiteral("GDI+ Module"));
            EXPECT_EQ(e.description, QStringLiteral("Error loading picture ") + file);
        }
        // A failed load must leave both sizes as the caller set them.
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, 300);
    }
}
