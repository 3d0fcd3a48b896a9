// The viewer on a folder of 2,000 JPEG pictures of 2 megapixels: the time from a slide-show
// start to its first picture on screen (goal: under 0.3 s), and the time to fill one
// thumbnail page of twelve against vipsthumbnail and ImageMagick's convert -thumbnail making
// the same twelve thumbnails in one call each (goal: ratio to vipsthumbnail 1.0 or less).
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/thumbnails/frm_thumbs.h"
#include "viewer/startup/frm_loading.h"

#include "platform/AppStart.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

QString findTool(const QString& name, const QByteArray& versionMark)
{
    const QStringList dirs = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)
                             + QStringList{QStringLiteral("/usr/bin")};
    for (const QString& d : dirs) {
        const QString exe = QStandardPaths::findExecutable(name, {d});
        if (exe.isEmpty()) continue;
        QProcess p;
        p.start(exe, {QStringLiteral("--version")});
        p.waitForFinished(5000);
        if (versionMark.isEmpty() || (p.readAllStandardOutput() + p.readAllStandardError()).contains(versionMark)) return exe;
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

// Three drawn pictures of 1632 x 1224, copied to make the folder.
bool makeFolder(const QString& dir, int count)
{
    QStringList sources;
    for (int k = 0; k < 3; ++k) {
        QImage img(1632, 1224, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 1632, 1224);
        g.setColorAt(0, QColor::fromHsv(k * 100, 200, 230));
        g.setColorAt(1, QColor::fromHsv(k * 100 + 60, 180, 90));
        p.fillRect(img.rect(), g);
        p.setPen(QPen(Qt::black, 5));
        for (int x = 0; x < 1632; x += 60) p.drawLine(x, 0, 1632 - x, 1224);
        p.end();
        const QString path = QDir(dir).filePath(QStringLiteral("source%1.jpg").arg(k));
        if (!img.save(path, "JPEG", 90)) return false;
        sources << path;
    }
    for (int i = 0; i < count; ++i)
        if (!QFile::copy(sources[i % 3], QDir(dir).filePath(QStringLiteral("pic%1.jpg").arg(i, 4, 10, QLatin1Char('0')))))
            return false;
    for (const QString& s : sources) QFile::remove(s);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir tmp;
    // The benchmark's own settings, so the user's viewer placement stays as it is.
    qputenv("TARVEK_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("TARVEK_DATA_DIR", tmp.filePath(QStringLiteral("data")).toLocal8Bit());
    auto app = AppStart::create(argc, argv, QStringLiteral("bench_viewer"));
    const QString dir = tmp.filePath(QStringLiteral("pictures"));
    QDir().mkpath(dir);
    if (!makeFolder(dir, 2000)) {
        std::printf("viewer: could not write the test pictures\n");
        return 1;
    }
    const QString folder = dir + QLatin1Char('/');
    frm_main* main = frm_main::instance();
    main->resize(1280, 900);
    main->show();

    const double first = best([&] {
        main->mdi()->closeAllSubWindows();
        main->start_slideshow(folder);
        const auto windows = main->mdi()->subWindowList();
        auto* show = windows.isEmpty() ? nullptr : qobject_cast<frm_slideshow*>(windows.last()->widget());
        return show && show->windowTitle().startsWith(QStringLiteral("Playing 1 of 2000"));
    }, 3);
    std::printf("viewer slide show of 2000 pictures, start to first picture: %.3f s (%s)\n", first,
                first >= 0 && first < 0.3 ? "ok" : "over 0.3 s");

    frm_thumbs page;
    frm_loading::instance()->Load();
    if (page.scan_folder(folder) != 2000) return 1;
    frm_loading::instance()->Unload();
    const double ours = best([&] {
        page.display_thumbs();
        return !page.tagOf(11).isEmpty();
    }, 5);
    std::printf("viewer thumbnail page of 12:                    %.3f s\n", ours);
    QStringList twelve;
    for (int i = 0; i < 12; ++i) twelve << page.tagOf(i);
    const QSize box = page.img_thumb[0]->size();
    const QString size = QStringLiteral("%1x%2").arg(box.width()).arg(box.height());
    const QString out = tmp.filePath(QStringLiteral("thumbs"));
    QDir().mkpath(out);

    int status = ours > 0 ? 0 : 1;
    const QString vips = findTool(QStringLiteral("vipsthumbnail"), QByteArray());
    if (vips.isEmpty()) {
        std::printf("viewer: vipsthumbnail is not installed (scripts/deps --bench); no ratio\n");
    } else {
        const double theirs = best([&] {
            return QProcess::execute(vips, twelve + QStringList{QStringLiteral("--size"), size, QStringLiteral("-o"),
                                                                 out + QStringLiteral("/%s_v.jpg")}) == 0;
        }, 5);
        const double ratio = ours / theirs;
        std::printf("viewer vipsthumbnail, the same 12:              %.3f s\n", theirs);
        std::printf("viewer ratio ours/vipsthumbnail: %.3f (%s)\n", ratio, ratio <= 1.0 ? "ok" : "slower than vipsthumbnail");
        if (ratio > 1.0) status = 1;
    }
    const QString convert = findTool(QStringLiteral("convert"), QByteArrayLiteral("Version: ImageMagick"));
    if (convert.isEmpty()) {
        std::printf("viewer: ImageMagick's convert is not installed; no ratio\n");
    } else {
        const double theirs = best([&] {
            return QProcess::execute(convert, twelve + QStringList{QStringLiteral("-thumbnail"), size,
                                                                    out + QStringLiteral("/c_%d.jpg")}) == 0;
        }, 3);
        if (theirs > 0) {
            std::printf("viewer convert -thumbnail, the same 12:         %.3f s\n", theirs);
            std::printf("viewer ratio ours/convert: %.3f\n", ours / theirs);
        } else {
            std::printf("viewer: convert -thumbnail failed; no ratio\n");
        }
    }
    if (first < 0 || first >= 0.3) status = 1;
    return status;
}
