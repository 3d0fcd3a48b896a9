// A 6000 x 4000 JPEG fitted into 1024 x 768 by LoadPictureGDIPlus, against ImageMagick's
// convert -resize on the same file; prints the ratio of wall times (goal: <= 1).
#include "shared/LoadPictureGDIPlus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// ImageMagick's convert (another tool of that name may come first on PATH).
QString findImageMagick()
{
    const QStringList dirs = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)
                             + QStringList{QStringLiteral("/usr/bin")};
    for (const QString& d : dirs) {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("convert"), {d});
        if (exe.isEmpty()) continue;
        QProcess p;
        p.start(exe, {QStringLiteral("-version")});
        if (p.waitForFinished(5000) && p.readAllStandardOutput().contains("ImageMagick")) return exe;
    }
    return QString();
}

double best(const std::function<bool()>& fn, int runs)
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!fn()) return -1;
        b = std::min(b, t.nsecsElapsed() / 1e9);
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

    const double ours = best([&] {
        int w = 1024, h = 768;
        const QPixmap pm = LoadPictureGDIPlus(jpg, w, h, 0x00FFFFFF, true);
        return pm.width() == 1024 && pm.height() == 768;
    }, 5);
    std::printf("picture LoadPictureGDIPlus 6000x4000 -> 1024x768: %.3f s\n", ours);

    // vipsthumbnail on the same file, when installed (scripts/deps --bench).
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::printf("picture: vipsthumbnail is not installed; no ratio\n");
    } else {
        const QString vout = tmp.filePath(QStringLiteral("vips.jpg"));
        const double v = best([&] {
            return QProcess::execute(vips, {jpg, QStringLiteral("--size"), QStringLiteral("1024x768"), QStringLiteral("-o"), vout}) == 0;
        }, 3);
        if (v > 0) {
            std::printf("picture vipsthumbnail --size 1024x768:            %.3f s\n", v);
            std::printf("picture ratio ours/vipsthumbnail: %.3f\n", ours / v);
        }
    }

    const QString convert = findImageMagick();
    if (convert.isEmpty()) {
        std::printf("picture: ImageMagick's convert is not installed; no ratio\n");
        return ours > 0 ? 0 : 1;
    }
    const QString out = tmp.filePath(QStringLiteral("out.bmp"));
    const double theirs = best([&] {
        return QProcess::execute(convert, {jpg, QStringLiteral("-resize"), QStringLiteral("1024x768"), out}) == 0;
    }, 3);
    std::printf("picture convert -resize 1024x768:                 %.3f s\n", theirs);
    if (ours <= 0 || theirs <= 0) return 1;
    const double ratio = ours / theirs;
    std::printf("picture ratio ours/convert: %.3f (%s)\n", ratio, ratio <= 1.0 ? "ok" : "slower than convert");
    return ratio <= 1.0 ? 0 : 1;
}
