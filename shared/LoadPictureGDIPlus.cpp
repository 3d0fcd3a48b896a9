/*
 * Draws a picture file into a pixmap of the requested or natural size and throws PictureLoadError
 * on failure. Loading does not look at the tokens that StartGdiPlus() gives out.
 */
#include "shared/LoadPictureGDIPlus.h"

#include "platform/Geometry.h"
#include "platform/Picture.h"

namespace {
uint32_t g_lastToken = 0;
}

uint32_t StartGdiPlus()
{
    // Nothing to start: the loader keeps no state between pictures. Tokens stay non-zero.
    if (++g_lastToken == 0) g_lastToken = 1;
    return g_lastToken;
}

void StopGdiPlus(const uint32_t& token)
{
    Q_UNUSED(token);
}

QPixmap LoadPictureGDIPlus(const QString& fileName, int& width, int& height, uint32_t backColor,
                           const bool& keepAspect)
{
    auto fail = [&]() {
        return PictureLoadError(999, QStringLiteral("GDI+ Module"),
                                QStringLiteral("Error loading picture ") + fileName);
    };
    const auto natural = Picture::naturalSize(fileName);
    if (!natural) throw fail();

    // Works on copies, so the caller's width and height change only once rendering has succeeded.
    int w = width;
    int h = height;
    // One -1 is enough to replace both: 200 x -1 for a 640 x 480 picture gives 640 x 480.
    if (w == -1 || h == -1) {
        w = natural->width();
        h = natural->height();
    }
    if (w <= 0 || h <= 0) throw fail(); // outside the contract: no canvas can be made

    const auto image = Picture::render(fileName, QSize(w, h), bgr(backColor), keepAspect);
    if (!image) throw fail();
    width = w;
    height = h;
    return QPixmap::fromImage(*image);
}
