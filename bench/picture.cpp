// A 6000 x 4000 JPEG fitted into 1024 x 768 by LoadPictureGDIPlus, against ImageMagick's
// convert -resize on the same file; prints the ratio of wall times (goal: <= 1). Each side's
// picture is confirmed before its time counts: ours shows the photo's colours over the canvas,
// the tools write a picture fitted into 1024 x 768; one that does not fails the benchmark.
#include "shared/LoadPictureGDIPlus.h"
#include "tests/support/OutsidePrograms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// ImageMagick's convert (another tool of that name may come first on PATH).
QString findImageMagick()
{
    for (const QString& exe : OutsidePrograms::candidates(QStringLiteral("convert"))) {
        QProcess p;
        p.start(exe, {QStringLiteral("-version")});
        if (p.waitForFinished(5000) && p.readAllStandardOutput().contains("ImageMagick")) return exe;
    }
    return QString();
}

// The photo drawn below fitted into the canvas: both ends of its gradient show, each over a
// good part of the canvas (a failed decode leaves the canvas its background colour).
bool showsPhoto(const QImage& canvas)
{
    int blue = 0, green = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb p = canvas.pixel(x, y);
            blue += qBlue(p) > 150 && qRed(p) < 100 ? 1 : 0;
            green += qGreen(p) > 120 && qRed(p) < 100 && qBlue(p) < 110 ? 1 : 0;
        }
    const int area = canvas.width() * canvas.height();
    return blue > area / 50 && green > area / 50;
}

// A picture the tools wrote, fitted into 1024 x 768 (each run's own: the caller removes it after).
bool fitted(const QString& file)
{
    const QSize s = QImageReader(file).size();
    return s.isValid() && s.width() <= 1024 && s.height() <= 768 && (s.width() == 1024 || s.height() == 768);
}

// The best wall time of `runs` calls of fn, in s; -1 when a call fails or `confirm`, asked
// after each call and outside its time, does not see what the call was to make.
double best(const std::function<bool()>& fn, int runs, const std::function<bool()>& confirm = {})
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!fn()) return -1;
        b = std::min(b, t.nsecsElapsed() / 1e9);
        if (confirm && !confirm()) return -1;
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString jpg = tmp.filePath(QStringLiteral("big.jpg"));
    {
        QImage img(6000, 4000, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, QColor(20, 80, 200));
        g.setColorAt(0.5, QColor(240, 200, 40));
        g.setColorAt(1, QColor(30, 160, 60));
        p.fillRect(img.rect(), g);
        p.setPen(QPen(Qt::black, 9));
        for (int x = 0; x < 6000; x += 150) p.drawLine(x, 0, 6000 - x, 4000);
        p.end();
        if (!img.save(jpg, "JPEG", 90)) {
            std::printf("picture: could not write the test JPEG\n");
            return 1;
        }
    }

    QPixmap shown;
    const double ours = best([&] {
        int w = 1024, h = 768;
        try {
            shown = LoadPictureGDIPlus(jpg, w, h, 0x00FFFFFF, true);
        } catch (const PictureLoadError& e) {
            std::printf("picture: LoadPictureGDIPlus: %s\n", e.what());
            return false;
        }
        return shown.width() == 1024 && shown.height() == 768;
    }, 5);
    if (ours < 0 || !showsPhoto(shown.toImage())) {
        std::printf("picture LoadPictureGDIPlus 6000x4000 -> 1024x768: FAILED, the photo is not on the canvas\n");
        return 1;
    }
    std::printf("picture LoadPictureGDIPlus 6000x4000 -> 1024x768: %.3f s\n", ours);

    // vipsthumbnail on the same file, when installed (scripts/deps --bench).
    const QString vips = OutsidePrograms::find(QStringLiteral("vipsthumbnail")).path;
    if (vips.isEmpty()) {
        std::printf("picture: vipsthumbnail is not installed; no ratio\n");
    } else {
        const QString vout = tmp.filePath(QStringLiteral("vips.jpg"));
        const double v = best([&] {
            return QProcess::execute(vips, {jpg, QStringLiteral("--size"), QStringLiteral("1024x768"), QStringLiteral("-o"), vout}) == 0;
        }, 3, [&] { return fitted(vout) && QFile::remove(vout); });
        if (v < 0) {
            std::printf("picture vipsthumbnail: FAILED, it wrote no picture fitted into 1024x768\n");
            return 1;
        }
        std::printf("picture vipsthumbnail --size 1024x768:            %.3f s\n", v);
        std::printf("picture ratio ours/vipsthumbnail: %.3f\n", ours / v);
    }

    const QString convert = findImageMagick();
    if (convert.isEmpty()) {
        std::printf("picture: ImageMagick's convert is not installed; no ratio (goal 1.0 or less: MISSED)\n");
        return 1;
    }
    const QString out = tmp.filePath(QStringLiteral("out.bmp"));
    const double theirs = best([&] {
        return QProcess::execute(convert, {jpg, QStringLiteral("-resize"), QStringLiteral("1024x768"), out}) == 0;
    }, 3, [&] { return fitted(out) && QFile::remove(out); });
    if (theirs < 0) {
        std::printf("picture convert: FAILED, it wrote no picture fitted into 1024x768\n");
        return 1;
    }
    std::printf("picture convert -resize 1024x768:                 %.3f s\n", theirs);
    const double ratio = ours / theirs;
    std::printf("picture ratio ours/convert: %.3f (goal 1.0 or less: %s)\n", ratio, ratio <= 1.0 ? "met" : "MISSED");
    return ratio <= 1.0 ? 0 : 1;
}
