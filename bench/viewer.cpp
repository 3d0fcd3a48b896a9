// The viewer on a folder of 2,000 JPEG pictures of 2 megapixels: the time from a slide-show
// start to its first picture on screen (goal: under 0.3 s), and the time to fill one
// thumbnail page of twelve against vipsthumbnail and ImageMagick's convert -thumbnail making
// the same twelve thumbnails in one call each (goal: ratio to vipsthumbnail 1.0 or less).
//
// Camera photos: a 24 MP and a 48 MP JPEG as a slide of a 1280 x 1024 window, time to shown
// (best of three show starts) and the peak memory they added (each size in a process of its own), against vipsthumbnail --size 1280x1024 on
// the same file (goal: ratio 1.0 or less) and against djpeg -scale 1/4, the least a scaled
// decode can cost (goal: 24 MP shown under 150 ms, peak under 100 MB); a thumbnail page of
// twelve 24 MP photos filled (goal: under 1 s) with the longest the window went unanswered.
//
// Each scene is confirmed before its time counts: the slide's picture decoded and shown, every
// box of a thumbnail page filled, each tool's thumbnails written. A scene that never comes (a
// minute is only a hang guard) fails the benchmark.
#include "bench/Goals.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/thumbnails/frm_thumbs.h"
#include "viewer/startup/frm_loading.h"

#include "bench/Photo.h"
#include "platform/AppStart.h"
#include "platform/Picture.h"
#include "tests/support/OutsidePrograms.h"

#include <QTimer>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

constexpr int kHangMs = 60000;


QString findTool(const QString& name, const QByteArray& versionMark)
{
    for (const QString& exe : OutsidePrograms::candidates(name)) {
        QProcess p;
        p.start(exe, {QStringLiteral("--version")});
        p.waitForFinished(5000);
        if (versionMark.isEmpty() || (p.readAllStandardOutput() + p.readAllStandardError()).contains(versionMark)) return exe;
    }
    return QString();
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


// Peak and current resident memory of this process, in MB, from /proc.
double procMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The slide show's picture is decoded and shown.
bool pictureShown(frm_slideshow* show)
{
    return waitUntil([show] { return show->img_image->hasPicture() && !show->img_image->decoding(); }, kHangMs);
}

// Every box of the page shows its picture.
bool pageFilled(frm_thumbs& page)
{
    if (!waitUntil([&page] { return !page.filling(); }, kHangMs))
        return false;
    for (int i = 0; i < 12; ++i)
        if (page.tagOf(i).isEmpty() || !page.img_thumb[i]->hasPicture())
            return false;
    return true;
}

// `count` pictures in `dir` whose names match `filter`, each fitted into `box`; they are
// removed once seen, so the next run has to write its own.
bool thumbnailsWritten(const QString& dir, const QString& filter, int count, QSize box)
{
    const QFileInfoList made = QDir(dir).entryInfoList({filter}, QDir::Files);
    bool fit = made.size() == count;
    for (const QFileInfo& f : made) {
        const QSize s = QImageReader(f.filePath()).size();
        fit = fit && s.isValid() && s.width() <= box.width() && s.height() <= box.height();
        QFile::remove(f.filePath());
    }
    return fit;
}

// Child mode: slide shows of the folder in a 1280 x 1024 window; prints the best time from a
// start to the first slide on screen, the peak memory above the process's start, and the
// decode alone.
int slideChild(const QString& folder)
{
    frm_main* main = frm_main::instance();
    main->resize(1280, 1024);
    main->show();
    QCoreApplication::processEvents();
    const double base = procMb("VmRSS:");
    double shown = 1e9;
    frm_slideshow* show = nullptr;
    // Best of three starts in this process; the peak memory covers all three.
    for (int run = 0; run < 3; ++run) {
        main->mdi()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QElapsedTimer t;
        t.start();
        main->start_slideshow(folder);
        const auto windows = main->mdi()->subWindowList();
        show = windows.isEmpty() ? nullptr : qobject_cast<frm_slideshow*>(windows.last()->widget());
        if (!show || !pictureShown(show))
            return 1;
        shown = std::min(shown, t.nsecsElapsed() / 1e9);
    }
    const double peak = procMb("VmHWM:");
    // The decode alone, warm (the same file again, on this thread).
    const QString photo = folder + show->currentName();
    const double decode = best([&] { return bool(Picture::decode({photo, show->img_image->size(), QRect(), Qt::white})); }, 3);
    std::printf("%.4f %.1f %.1f %.4f\n", shown, peak - base, peak, decode);
    return 0;
}

double runTool(const QString& exe, const QStringList& args)
{
    return best([&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(exe, args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }, 3);
}

int cameraPhotos(const QString& self, const QString& tmpDir)
{
    int status = 0;
    struct Photo {
        const char* name;
        QSize size;
    };
    const Photo photos[] = {{"24mp", {6000, 4000}}, {"48mp", {8484, 5656}}};
    const QString vips = findTool(QStringLiteral("vipsthumbnail"), QByteArray());
    const QString djpeg = OutsidePrograms::find(QStringLiteral("djpeg")).path;
    QString photo24;
    for (const Photo& ph : photos) {
        const QString dir = QDir(tmpDir).filePath(QLatin1String(ph.name));
        QDir().mkpath(dir);
        const QString a = QDir(dir).filePath(QStringLiteral("a.jpg"));
        if (!makePhoto(a, ph.size) || !QFile::copy(a, QDir(dir).filePath(QStringLiteral("b.jpg")))) return 1;
        if (ph.size.width() == 6000) photo24 = a;
        QProcess child;
        child.start(self, {QStringLiteral("--slide"), dir + QLatin1Char('/')});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::printf("viewer %s slide: FAILED, the photo was never shown\n", ph.name);
            return 1;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        const double shown = f.value(0).toDouble(), peak = f.value(1).toDouble(), total = f.value(2).toDouble(),
                     decode = f.value(3).toDouble();
        std::printf("viewer %s slide fitted to 1280x1024, start to shown: %.3f s, peak memory +%.0f MB (process %.0f MB)\n",
                    ph.name, shown, peak, total);
        std::printf("viewer %s the decode alone, warm: %.3f s\n", ph.name, decode);
        if (ph.size.width() == 6000) {
            std::printf("viewer %s slide goals: shown under 150 ms: %s; peak added under 100 MB: %s\n", ph.name,
                        goal(shown < 0.150), goal(peak < 100));
            if (shown >= 0.150 || peak >= 100) status = 1;
        }
        if (!vips.isEmpty()) {
            const QString fittedDir = QDir(tmpDir).filePath(QStringLiteral("fitted_") + QLatin1String(ph.name));
            QDir().mkpath(fittedDir);
            const double theirs = runTool(vips, {a, QStringLiteral("--size"), QStringLiteral("1280x1024"), QStringLiteral("-o"),
                                                 fittedDir + QStringLiteral("/v_%s.jpg")});
            if (theirs < 0 || !thumbnailsWritten(fittedDir, QStringLiteral("v_*.jpg"), 1, {1280, 1024})) {
                std::printf("viewer %s vipsthumbnail: FAILED, it wrote no picture fitted to 1280x1024\n", ph.name);
                return 1;
            }
            std::printf("viewer %s vipsthumbnail --size 1280x1024: %.3f s, ratio ours/vipsthumbnail %.2f (goal 1.0 or less: %s)\n",
                        ph.name, theirs, shown / theirs, goal(shown / theirs <= 1.0));
            if (shown / theirs > 1.0) status = 1;
        }
        if (!djpeg.isEmpty()) {
            const double limit = runTool(djpeg, {QStringLiteral("-scale"), QStringLiteral("1/4"), QStringLiteral("-outfile"),
                                                 QProcess::nullDevice(), a});
            // The same decode once more, into a file, to see it makes the picture.
            const QString scaled = QDir(tmpDir).filePath(QStringLiteral("djpeg_") + QLatin1String(ph.name) + QStringLiteral(".ppm"));
            if (limit < 0
                || QProcess::execute(djpeg, {QStringLiteral("-scale"), QStringLiteral("1/4"), QStringLiteral("-outfile"), scaled, a}) != 0
                || QImageReader(scaled).size() != ph.size / 4) {
                std::printf("viewer %s djpeg: FAILED, it wrote no picture of a quarter size\n", ph.name);
                return 1;
            }
            std::printf("viewer %s djpeg -scale 1/4 (the least a scaled decode costs): %.3f s, ratio ours/djpeg %.2f\n", ph.name,
                        limit, shown / limit);
        }
    }

    // A thumbnail page of twelve 24 MP photos, with a heartbeat measuring the window's answers.
    const QString dir = QDir(tmpDir).filePath(QStringLiteral("page24"));
    QDir().mkpath(dir);
    for (int i = 0; i < 12; ++i) QFile::copy(photo24, QDir(dir).filePath(QStringLiteral("p%1.jpg").arg(i)));
    double fill = 1e9, worstGap = 0;
    for (int run = 0; run < 3; ++run) {
        frm_thumbs page;
        frm_loading::instance()->Load();
        page.scan_folder(dir + QLatin1Char('/'));
        frm_loading::instance()->Unload();
        QElapsedTimer beat;
        qint64 last = 0, gap = 0;
        QTimer heartbeat;
        heartbeat.setInterval(5);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            gap = std::max(gap, beat.elapsed() - last);
            last = beat.elapsed();
        });
        QElapsedTimer t;
        t.start();
        beat.start();
        heartbeat.start();
        page.display_thumbs();
        gap = std::max(gap, beat.elapsed() - last);
        last = beat.elapsed();
        if (!pageFilled(page)) {
            std::printf("viewer thumbnail page of 12 photos of 24 MP: FAILED, the page was never filled\n");
            return 1;
        }
        fill = std::min(fill, t.nsecsElapsed() / 1e9);
        worstGap = std::max(worstGap, double(gap));
    }
    std::printf("viewer thumbnail page of 12 photos of 24 MP filled: %.3f s (goal under 1 s: %s), window unanswered at most %.0f ms\n",
                fill, goal(fill < 1.0), worstGap);
    if (fill >= 1.0) status = 1;
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir tmp;
    // The benchmark's own settings, so the user's viewer placement stays as it is.
    qputenv("TARVEK_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("TARVEK_DATA_DIR", tmp.filePath(QStringLiteral("data")).toLocal8Bit());
    auto app = AppStart::create(argc, argv, QStringLiteral("bench_viewer"));
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--slide")) return slideChild(args.value(2));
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
        // The title names the slide once its picture is on screen.
        return show && pictureShown(show) && show->windowTitle().startsWith(QStringLiteral("Playing 1 of 2000"));
    }, 3);
    if (first < 0) {
        std::printf("viewer slide show of 2000 pictures: FAILED, its first picture was never shown\n");
        return 1;
    }
    std::printf("viewer slide show of 2000 pictures, start to first picture: %.3f s (goal under 0.3 s: %s)\n", first,
                goal(first < 0.3));

    frm_thumbs page;
    frm_loading::instance()->Load();
    if (page.scan_folder(folder) != 2000) return 1;
    frm_loading::instance()->Unload();
    const double ours = best([&] {
        page.display_thumbs();
        return pageFilled(page);
    }, 5);
    if (ours < 0) {
        std::printf("viewer thumbnail page of 12: FAILED, the page was never filled\n");
        return 1;
    }
    std::printf("viewer thumbnail page of 12:                    %.3f s\n", ours);
    QStringList twelve;
    for (int i = 0; i < 12; ++i) twelve << page.tagOf(i);
    const QSize box = page.img_thumb[0]->size();
    const QString size = QStringLiteral("%1x%2").arg(box.width()).arg(box.height());
    const QString out = tmp.filePath(QStringLiteral("thumbs"));
    QDir().mkpath(out);

    int status = 0;
    const QString vips = findTool(QStringLiteral("vipsthumbnail"), QByteArray());
    if (vips.isEmpty()) {
        std::printf("viewer: vipsthumbnail is not installed (scripts/deps --bench); no ratio\n");
    } else {
        const double theirs = best([&] {
            return QProcess::execute(vips, twelve + QStringList{QStringLiteral("--size"), size, QStringLiteral("-o"),
                                                                 out + QStringLiteral("/%s_v.jpg")}) == 0;
        }, 5, [&] { return thumbnailsWritten(out, QStringLiteral("*_v.jpg"), 12, box); });
        if (theirs < 0) {
            std::printf("viewer vipsthumbnail: FAILED, it did not write the 12 thumbnails\n");
            return 1;
        }
        const double ratio = ours / theirs;
        std::printf("viewer vipsthumbnail, the same 12:              %.3f s\n", theirs);
        std::printf("viewer ratio ours/vipsthumbnail: %.3f (goal 1.0 or less: %s)\n", ratio, goal(ratio <= 1.0));
        if (ratio > 1.0) status = 1;
    }
    const QString convert = findTool(QStringLiteral("convert"), QByteArrayLiteral("Version: ImageMagick"));
    if (convert.isEmpty()) {
        std::printf("viewer: ImageMagick's convert is not installed; no ratio\n");
    } else {
        const double theirs = best([&] {
            return QProcess::execute(convert, twelve + QStringList{QStringLiteral("-thumbnail"), size,
                                                                    out + QStringLiteral("/c_%d.jpg")}) == 0;
        }, 3, [&] { return thumbnailsWritten(out, QStringLiteral("c_*.jpg"), 12, box); });
        if (theirs > 0) {
            std::printf("viewer convert -thumbnail, the same 12:         %.3f s\n", theirs);
            std::printf("viewer ratio ours/convert: %.3f\n", ours / theirs);
        } else {
            std::printf("viewer convert -thumbnail: FAILED, it did not write the 12 thumbnails\n");
            return 1;
        }
    }
    if (first >= 0.3) status = 1;
    main->mdi()->closeAllSubWindows();
    if (cameraPhotos(QCoreApplication::applicationFilePath(), tmp.path()) != 0) status = 1;
    return status;
}
