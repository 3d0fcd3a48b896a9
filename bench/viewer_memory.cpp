// The viewer's memory over a long show: a folder of pictures of every kind the viewer meets
// (JPEG, progressive JPEG, PNG with transparency, GIF, BMP; 0.1 to 48 megapixels; a few
// broken), made here. The viewer runs in a process of its own on an X display of the
// benchmark's own (Xvfb, with openbox so the full-screen show covers the screen): a windowed
// show at the Power delay with slot clicks and resizes, twice round the folder, then a
// full-screen show at the Power delay twice round the folder, each showing 48 MP pictures; then
// the full-screen show closed and the viewer left at rest; the whole cycle twice.
//
// Prints the viewer's resident memory at its start, the peak of each show (VmHWM, reset as
// the show starts), and at rest after each cycle (the decoders idle, then three seconds), with
// the allocator's own count of what it holds. Goals: the peak of the full-screen show of 48 MP pictures no more than the start plus
// two whole decodes of the largest picture (8000 x 6000 x 4 bytes each); at rest after each
// full-screen show, within 60 MB of the start. A scene that never comes (a show that never goes
// round or never shows a 48 MP picture, the full-screen window not covering the screen) fails
// the benchmark.
#include "bench/Goals.h"
#include "bench/Xvfb.h"
#include "tests/support/WindowManager.h"
#include "viewer/fullscreen/frm_fullscreen.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/startup/ViewerKeys.h"

#include "platform/AppStart.h"
#include "platform/Dialogs.h"
#include "platform/PictureLoader.h"
#include "platform/Settings.h"
#include "shared/favorites/FavouritesStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMap>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cstdio>
#include <functional>
#include <malloc.h>

namespace {

constexpr int kHangMs = 600000;     // only a hang: a round of the show on a busy machine takes a minute or two
constexpr int kCycles = 2;
constexpr int kRestMs = 3000;       // the viewer left alone after a show before it is read
constexpr QSize kLargest(8000, 6000);
constexpr double kLargestDecodeMb = double(kLargest.width()) * kLargest.height() * 4 / (1024.0 * 1024.0);
constexpr double kRestGoalMb = 60;

// ---- The pictures ----

QImage drawn(QSize size, bool alpha)
{
    QImage img(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(40, 120, 200));
    g.setColorAt(1, QColor(230, 160, 60));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::black, qMax(1, size.width() / 1000)));
    for (int x = 0; x < size.width(); x += qMax(7, size.width() / 80)) p.drawLine(x, 0, size.width() - x, size.height());
    if (alpha) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, size.width(), size.height() / 5), Qt::transparent);
    }
    p.end();
    return img;
}

// A GIF of 256 colours, written with the LZW table cleared every 250 codes: each pixel is one
// 9-bit code, so no encoder's table is needed.
bool writeGif(const QString& path, QSize size)
{
    QByteArray out("GIF89a");
    auto word = [&out](int v) {
        out += char(v & 0xff);
        out += char((v >> 8) & 0xff);
    };
    word(size.width());
    word(size.height());
    out += char(0xf7);
    out += char(0);
    out += char(0);
    for (int i = 0; i < 256; ++i) {
        out += char(i);
        out += char(255 - i);
        out += char((i * 7) & 0xff);
    }
    out += char(0x2c);
    word(0);
    word(0);
    word(size.width());
    word(size.height());
    out += char(0);
    out += char(8);
    QByteArray data;
    data.reserve(qsizetype(qint64(size.width()) * size.height() * 9 / 8 + 1024));
    quint32 bits = 0;
    int nbits = 0;
    auto code = [&](int c) {
        bits |= quint32(c) << nbits;
        nbits += 9;
        while (nbits >= 8) {
            data += char(bits & 0xff);
            bits >>= 8;
            nbits -= 8;
        }
    };
    int run = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (run == 0) code(256);
            code(((x / 64) + (y / 48) * 3) & 0xff);
            if (++run == 250) run = 0;
        }
    }
    code(257);
    if (nbits > 0) data += char(bits & 0xff);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = qMin<qsizetype>(255, data.size() - at);
        out += char(n);
        out += data.mid(at, n);
    }
    out += char(0);
    out += char(0x3b);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

bool writeWith(const QImage& img, const QString& path, const QByteArray& format, int quality, bool progressive)
{
    QImageWriter w(path, format);
    w.setQuality(quality);
    w.setProgressiveScanWrite(progressive);
    return w.write(img);
}

bool truncated(const QString& from, const QString& to, qint64 bytes)
{
    QFile in(from);
    QFile out(to);
    return in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) && out.write(in.read(bytes)) > 0;
}

// Every kind at every size, and four broken files: a JPEG cut short, a PNG cut short, a
// 48 MP BMP whose data is missing, junk named as a GIF. Returns the count of pictures.
int makeFolder(const QString& dir)
{
    const QSize sizes[] = {{400, 250}, {2000, 1500}, {4000, 3000}, kLargest};
    int count = 0;
    for (const QSize& s : sizes) {
        const QString stem = QDir(dir).filePath(QStringLiteral("p%1mp_").arg(qint64(s.width()) * s.height() / 1000000.0, 0, 'f', 1));
        const QImage photo = drawn(s, false);
        if (!writeWith(photo, stem + QStringLiteral("base.jpg"), "jpeg", 90, false)
            || !writeWith(photo, stem + QStringLiteral("progressive.jpg"), "jpeg", 90, true)
            || !writeWith(photo, stem + QStringLiteral("bitmap.bmp"), "bmp", -1, false)
            || !writeWith(drawn(s, true), stem + QStringLiteral("alpha.png"), "png", 80, false)
            || !writeGif(stem + QStringLiteral("colours.gif"), s))
            return -1;
        count += 5;
    }
    const QString big = QDir(dir).filePath(QStringLiteral("p48.0mp_"));
    if (!truncated(big + QStringLiteral("base.jpg"), QDir(dir).filePath(QStringLiteral("broken_cut.jpg")), 200000)
        || !truncated(big + QStringLiteral("alpha.png"), QDir(dir).filePath(QStringLiteral("broken_cut.png")), 200000)
        || !truncated(big + QStringLiteral("bitmap.bmp"), QDir(dir).filePath(QStringLiteral("broken_data.bmp")), 4000))
        return -1;
    QFile junk(QDir(dir).filePath(QStringLiteral("broken_junk.gif")));
    if (!junk.open(QIODevice::WriteOnly) || junk.write(QByteArray(5000, 'x')) != 5000) return -1;
    return count;
}

// ---- The viewer's side ----

double statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The peak (VmHWM) starts again from what the process holds now.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// What the allocator holds: in use, and free but kept (in its arenas).
QString allocator()
{
    const struct mallinfo2 m = mallinfo2();
    return QStringLiteral("%1 %2").arg(double(m.uordblks + m.hblkhd) / 1048576.0, 0, 'f', 1)
        .arg(double(m.fordblks) / 1048576.0, 0, 'f', 1);
}

// Runs the event loop until `done` or the hang bound; `each` runs every ~50 ms meanwhile.
bool runUntil(const std::function<bool()>& done, const std::function<void()>& each = {})
{
    QElapsedTimer t;
    t.start();
    qint64 last = 0;
    while (!done()) {
        if (t.elapsed() > kHangMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (each && t.elapsed() - last >= 50) {
            last = t.elapsed();
            each();
        }
    }
    return true;
}

void idle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A show watched as it plays: how often it went round its list, and which pictures came on
// screen. It has done its part once it went round twice and showed a 48 MP picture (at the
// Power delay a slow decode is passed by the next step, as the user would see it).
struct Rounds {
    int last = -1;
    int wraps = 0;
    bool big = false;
    QSet<QString> seen;
    void look(int index, const QString& shown)
    {
        if (index < last) ++wraps;
        last = index;
        if (!shown.startsWith(QLatin1Char('p'))) return;
        seen.insert(shown);
        big = big || shown.startsWith(QLatin1String("p48"));
    }
    bool done() const { return wraps >= 2 && big; }
};

frm_fullscreen* fullScreenWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frm_fullscreen*>(w); f && f->isVisible()) return f;
    return nullptr;
}

int sceneChild(const QString& folder, const QString& favourites, int pictures)
{
    ScriptedDialogs dialogs;   // no box may hold the show; any box is reported
    if (const QString wm = TestX::startWindowManager(); !wm.isEmpty())
        std::printf("note: %s\n", qPrintable(wm));
    FavouritesStore::setUp(favourites);
    Settings::set(ViewerKeys::Favorites, favourites);

    frm_main* main = frm_main::instance();
    main->resize(1280, 900);
    main->show();
    idle(1000);
    std::printf("start %.1f %s\n", statusMb("VmRSS:"), qPrintable(allocator()));
    std::fflush(stdout);

    const QSize screen = QGuiApplication::primaryScreen()->size();
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        // The windowed show: Power, Play, slot clicks and resizes until every picture was on screen.
        main->mdi()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetPeak();
        main->start_slideshow(folder);
        const auto windows = main->mdi()->subWindowList();
        QMdiSubWindow* sub = windows.isEmpty() ? nullptr : windows.last();
        auto* show = sub ? qobject_cast<frm_slideshow*>(sub->widget()) : nullptr;
        if (!show) {
            std::printf("scene: no slide show window\n");
            return 1;
        }
        show->tlb_control_ButtonClick(QStringLiteral("power"));
        show->tlb_control_ButtonClick(QStringLiteral("play"));
        Rounds windowedRounds;
        int ticks = 0;
        const bool windowed = runUntil([&] { return windowedRounds.done(); }, [&] {
            windowedRounds.look(show->sequence().index(), show->currentName());
            ++ticks;
            if (ticks % 60 == 0) show->lblSlot_Click(1 + (ticks / 60) % 10);
            if (ticks % 80 == 0) sub->resize((ticks / 80) % 2 ? QSize(1000, 760) : QSize(1240, 860));
        });
        if (!windowed || !show->playing()) {
            std::printf("scene: the windowed show went %d times round its %d pictures and showed %s\n", windowedRounds.wraps,
                        pictures, windowedRounds.big ? "a 48 MP picture" : "no 48 MP picture");
            return 1;
        }
        std::printf("windowed %d %.1f %lld\n", cycle, statusMb("VmHWM:"), qlonglong(windowedRounds.seen.size()));
        std::fflush(stdout);

        // The full-screen show of the same folder at the Power delay.
        show->tlb_control_ButtonClick(QStringLiteral("fullscreen"));
        frm_fullscreen* full = fullScreenWindow();
        if (!full || !runUntil([&] { return full->size() == screen; })) {
            std::printf("scene: the full-screen show does not cover the screen\n");
            return 1;
        }
        resetPeak();
        full->tlb_control_ButtonClick(QStringLiteral("power"));
        full->tlb_control_ButtonClick(QStringLiteral("play"));
        Rounds fullRounds;
        if (!runUntil([&] { return fullRounds.done(); },
                      [&] { fullRounds.look(full->sequence().index(), full->currentName()); })) {
            std::printf("scene: the full-screen show went %d times round its pictures and showed %s\n", fullRounds.wraps,
                        fullRounds.big ? "a 48 MP picture" : "no 48 MP picture");
            return 1;
        }
        std::printf("fullscreen %d %.1f %lld\n", cycle, statusMb("VmHWM:"), qlonglong(fullRounds.seen.size()));
        QPointer<frm_fullscreen> closing(full);
        full->tlb_control_ButtonClick(QStringLiteral("close"));
        if (!runUntil([&] { return closing.isNull(); })) {
            std::printf("scene: the full-screen show did not close\n");
            return 1;
        }
        // At rest: a decode begun before the close runs to its end first.
        if (!runUntil([] { return PictureLoader::pool().activeThreadCount() == 0; })) {
            std::printf("scene: the decoders never came to rest\n");
            return 1;
        }
        idle(kRestMs);
        std::printf("rest %d %.1f %s\n", cycle, statusMb("VmRSS:"), qPrintable(allocator()));
        std::fflush(stdout);
    }
    for (const QString& t : dialogs.messageTexts()) std::printf("note: box: %s\n", qPrintable(t));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir tmp;
    qputenv("TARVEK_CONFIG_DIR", tmp.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("TARVEK_DATA_DIR", tmp.filePath(QStringLiteral("data")).toLocal8Bit());
    if (argc == 5 && qstrcmp(argv[1], "--scene") == 0) {
        auto app = AppStart::create(argc, argv, QStringLiteral("bench_viewer_memory"));
        return sceneChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    auto app = AppStart::create(argc, argv, QStringLiteral("bench_viewer_memory"));
    const QString dir = tmp.filePath(QStringLiteral("pictures"));
    const QString favourites = tmp.filePath(QStringLiteral("favourites"));
    QDir().mkpath(dir);
    QDir().mkpath(favourites);
    std::printf("viewer memory: making the pictures...\n");
    std::fflush(stdout);
    const int pictures = makeFolder(dir);
    if (pictures < 0) {
        std::printf("viewer memory: could not write the pictures\n");
        return 1;
    }
    Xvfb x;
    if (x.display().isEmpty()) {
        std::printf("viewer memory: FAILED, no X server (Xvfb) could be started\n");
        return 1;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--scene"), dir + QLatin1Char('/'), favourites, QString::number(pictures)});
    QByteArray out;
    if (!child.waitForFinished(kHangMs * 2 * kCycles + 60000)) child.kill();
    out = child.readAllStandardOutput();
    double start = -1;
    QMap<int, double> windowedPeak, fullPeak, rest;
    QMap<int, int> windowedShown, fullShown;
    QString startAlloc;
    QMap<int, QString> restAlloc;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        const QByteArray key = f.value(0);
        if (key == "start") {
            start = f.value(1).toDouble();
            startAlloc = QStringLiteral("in use %1 MB, held free %2 MB").arg(QString(f.value(2)), QString(f.value(3)));
        } else if (key == "windowed") {
            windowedPeak[f.value(1).toInt()] = f.value(2).toDouble();
            windowedShown[f.value(1).toInt()] = f.value(3).toInt();
        } else if (key == "fullscreen") {
            fullPeak[f.value(1).toInt()] = f.value(2).toDouble();
            fullShown[f.value(1).toInt()] = f.value(3).toInt();
        } else if (key == "rest") {
            rest[f.value(1).toInt()] = f.value(2).toDouble();
            restAlloc[f.value(1).toInt()] = QStringLiteral("in use %1 MB, held free %2 MB").arg(QString(f.value(3)), QString(f.value(4)));
        } else if (!line.trimmed().isEmpty()) {
            std::printf("viewer memory %s\n", line.trimmed().constData());
        }
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || start < 0 || rest.size() != kCycles) {
        std::printf("viewer memory: FAILED, the scene did not run to its end\n");
        return 1;
    }
    std::printf("viewer memory, %d pictures (JPEG, progressive JPEG, PNG, GIF, BMP; 0.1 to 48 MP) and 4 broken files, "
                "shows at the Power delay on a %s screen\n", pictures, "1600x1200");
    std::printf("viewer memory at start: %.0f MB (allocator: %s)\n", start, qPrintable(startAlloc));
    const double peakGoal = start + 2 * kLargestDecodeMb;
    bool met = true;
    for (int c = 1; c <= kCycles; ++c) {
        std::printf("cycle %d: windowed show (%d pictures on screen) peak %.0f MB; full-screen show (%d pictures on "
                    "screen) peak %.0f MB (goal %.0f MB or less, the start plus two decodes of %.0f MB: %s)\n", c,
                    windowedShown.value(c), windowedPeak.value(c), fullShown.value(c), fullPeak.value(c), peakGoal,
                    kLargestDecodeMb, goal(fullPeak.value(c) <= peakGoal));
        std::printf("cycle %d: at rest after the full-screen show %.0f MB, %+.0f MB against the start (goal within %.0f MB: "
                    "%s; allocator: %s)\n", c, rest.value(c), rest.value(c) - start, kRestGoalMb,
                    goal(rest.value(c) - start <= kRestGoalMb), qPrintable(restAlloc.value(c)));
        met = met && fullPeak.value(c) <= peakGoal && rest.value(c) - start <= kRestGoalMb;
    }
    return met ? 0 : 1;
}
