// The movie player's time to its first picture, on a 1-minute 720p movie, under a private X
// display (the benchmark starts itself under xvfb-run when it has none):
//  (a) in-process: open and play through the player's command layer until the first frame is
//      on screen, against a bare libmpv handle given the same options, window and file (goal:
//      ratio 1.1 or less);
//  (b) process start until the first frame is on screen: cinvor playing its movie list
//      against the mpv command-line player, both on the x11 video output with null audio
//      (goal: ratio 1.05 or less); the same on each program's default outputs, for reference.
// Medians of 7 runs, after a first pair that is not counted (it loads the media library and
// warms the caches); the two sides take turns at going first. A run whose first frame never
// comes fails the benchmark.
#include "engines/media/MediaDevice.h"
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"
#include "tests/support/OutsidePrograms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <mpv/client.h>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kBoundMs = 60000; // only a hang: a first frame that never comes

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the event loop until `done` holds; the elapsed ms, or nullopt past the bound.
std::optional<double> timeUntil(const QElapsedTimer& t, const std::function<bool()>& done)
{
    while (!done()) {
        if (t.elapsed() > kBoundMs)
            return std::nullopt;
        QCoreApplication::processEvents();
        QThread::usleep(300);
    }
    return t.nsecsElapsed() / 1e6;
}

// The movie's magenta bar on screen: enough strongly magenta pixels on lines across the whole
// screen. The bar runs down the whole picture, so lines 40 pixels apart cross it; reading lines
// rather than the whole screen keeps the display free to serve the program being timed.
bool magentaOnScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect all = screen->geometry();
    int hits = 0;
    for (int y = 20; y < all.height(); y += 40) {
        const QImage line = screen->grabWindow(0, 0, y, all.width(), 1).toImage();
        const QRgb* row = reinterpret_cast<const QRgb*>(line.constScanLine(0));
        for (int x = 0; x < line.width(); ++x) {
            const QRgb p = row[x];
            hits += qRed(p) > 170 && qGreen(p) < 80 && qBlue(p) > 170 ? 1 : 0;
        }
    }
    return hits > 100;
}

// Leaves the screen empty for the next run.
void untilGone()
{
    QElapsedTimer gone;
    gone.start();
    while (magentaOnScreen() && gone.elapsed() < 5000)
        QThread::msleep(20);
}

// (a), ours: the player's own path, a fresh command layer and video window per run.
std::optional<double> oursInProcess(const QString& movie)
{
    QElapsedTimer t;
    t.start();
    DeviceMci mci(DeviceMci::mpvFactory());
    MciService::setInstance(&mci);
    OpenMedia(movie, QStringLiteral("zelvideo"), QStringLiteral("MPG"), 0);
    int16_t indR = 0;
    PlayMedia(QStringLiteral("zelvideo"), false, indR);
    const auto ms = timeUntil(t, magentaOnScreen);
    CloseMedia(QStringLiteral("zelvideo"));
    mci.shutdown();
    MciService::setInstance(nullptr);
    untilGone();
    return ms;
}

// (a), bare: the same options, a native window of the same size, load, play.
std::optional<double> bareInProcess(const QString& movie)
{
    QElapsedTimer t;
    t.start();
    QWidget window;
    window.setAttribute(Qt::WA_NativeWindow);
    window.resize(480, 360);
    window.show();
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    MediaOutputs out;
    out.video = qEnvironmentVariable("TARVEK_VIDEO_OUTPUT");
    out.audio = qEnvironmentVariable("TARVEK_AUDIO_OUTPUT");
    out.window = quintptr(window.winId());
    for (const auto& o : mpvOptions(out))
        mpv_set_option_string(mpv, o.first.constData(), o.second.constData());
    int64_t wid = int64_t(out.window);
    mpv_set_option(mpv, "wid", MPV_FORMAT_INT64, &wid);
    mpv_initialize(mpv);
    const QByteArray file = movie.toUtf8();
    const char* cmd[] = {"loadfile", file.constData(), "replace", nullptr};
    mpv_command(mpv, cmd);
    int pause = 0;
    mpv_set_property(mpv, "pause", MPV_FORMAT_FLAG, &pause);
    const auto ms = timeUntil(t, [&] {
        while (mpv_wait_event(mpv, 0)->event_id != MPV_EVENT_NONE) {
        }
        return magentaOnScreen();
    });
    mpv_terminate_destroy(mpv);
    window.hide();
    untilGone();
    return ms;
}

// (b): a program started until the first frame is on screen; then it is ended and the
// screen left empty for the next run.
std::optional<double> toScreen(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    const auto ms = timeUntil(t, [&] { return magentaOnScreen() || p.state() == QProcess::NotRunning; });
    const bool alive = p.state() == QProcess::Running;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    untilGone();
    return alive ? ms : std::nullopt;
}

struct Figure {
    std::vector<double> runs;
    bool failed = false;
};

void add(Figure& f, std::optional<double> ms)
{
    if (ms)
        f.runs.push_back(*ms);
    else
        f.failed = true;
}

// A pair not counted, then kRuns pairs, each side going first in turn.
void measure(Figure& ours, const std::function<std::optional<double>()>& runOurs, Figure& theirs,
             const std::function<std::optional<double>()>& runTheirs)
{
    Figure warmOurs, warmTheirs;
    add(warmOurs, runOurs());
    add(warmTheirs, runTheirs());
    ours.failed = warmOurs.failed;
    theirs.failed = warmTheirs.failed;
    for (int i = 0; i < kRuns; ++i) {
        if (i % 2 == 0) {
            add(ours, runOurs());
            add(theirs, runTheirs());
        } else {
            add(theirs, runTheirs());
            add(ours, runOurs());
        }
    }
}

bool report(const char* what, const Figure& ours, const char* ourName, const Figure& theirs, const char* theirName,
            double goal)
{
    std::printf("%s\n", what);
    if (ours.failed || theirs.failed) {
        std::printf("  FAILED: a run never showed its first frame (%s %s, %s %s)%s\n", ourName,
                    ours.failed ? "failed" : "ok", theirName, theirs.failed ? "failed" : "ok",
                    goal > 0 ? "; goal: MISSED" : "");
        return false;
    }
    const double a = median(ours.runs);
    const double b = median(theirs.runs);
    std::printf("  %s: %.1f ms, %s: %.1f ms (medians of %d)\n", ourName, a, theirName, b, kRuns);
    if (goal > 0)
        std::printf("  ratio: %.2f (goal %.2f or less: %s)\n", a / b, goal, a / b <= goal ? "met" : "MISSED");
    else
        std::printf("  ratio: %.2f\n", a / b);
    return true;
}

int underDisplay(const QString& self)
{
    const QString xvfb = OutsidePrograms::find(QStringLiteral("xvfb-run")).path;
    if (xvfb.isEmpty()) {
        std::printf("bench_player: xvfb-run is not installed (scripts/deps): no X display to measure on\n");
        return 1;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("BENCH_PLAYER_DISPLAY"), QStringLiteral("1"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1200x24"), self});
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("BENCH_PLAYER_DISPLAY")) {
        QCoreApplication core(argc, argv);
        return underDisplay(QCoreApplication::applicationFilePath());
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("bench.mpg"));
    QProcess ff;
    ff.start(OutsidePrograms::find(QStringLiteral("ffmpeg")).path, {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=1280x720:rate=25:duration=60", "-f", "lavfi", "-i",
                                        "sine=duration=60", "-c:v", "mpeg1video", "-b:v", "2M", "-c:a", "mp2", movie});
    if (!ff.waitForFinished(600000) || ff.exitCode() != 0) {
        std::printf("bench_player: ffmpeg could not make the movie\n");
        return 1;
    }
    const QString mpv = OutsidePrograms::find(QStringLiteral("mpv")).path;
    if (mpv.isEmpty()) {
        std::printf("bench_player: the mpv command-line player is not installed (scripts/deps --bench)\n");
        return 1;
    }
    bool ok = true;

    // (a) The same outputs for both: x11 video into a window of ours, null audio.
    qputenv("TARVEK_VIDEO_OUTPUT", "x11");
    qputenv("TARVEK_AUDIO_OUTPUT", "null");
    Figure oursA, bareA;
    measure(oursA, [&] { return oursInProcess(movie); }, bareA, [&] { return bareInProcess(movie); });
    ok &= report("(a) in-process, open to the first frame on screen (x11, null audio)", oursA, "command layer", bareA,
                 "bare libmpv", 1.1);

    // (b) Whole programs, start to the first frame on screen.
    const QString cinvor = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("cinvor"));
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    base.remove(QStringLiteral("BENCH_PLAYER_DISPLAY"));
    base.remove(QStringLiteral("TARVEK_VIDEO_OUTPUT"));
    base.remove(QStringLiteral("TARVEK_AUDIO_OUTPUT"));
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char* sub : {"config", "data", "run"}) {
        QDir().mkpath(dir.filePath(QLatin1String(sub)));
    }
    base.insert(QStringLiteral("TARVEK_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
    base.insert(QStringLiteral("TARVEK_DATA_DIR"), dir.filePath(QStringLiteral("data")));
    base.insert(QStringLiteral("TARVEK_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    QFile list(dir.filePath(QStringLiteral("data/mplayer.txt")));
    if (!list.open(QIODevice::WriteOnly) || list.write(movie.toUtf8() + "\r\n") < 0) {
        std::printf("bench_player: the movie list could not be written\n");
        return 1;
    }
    list.close();
    struct Setup {
        const char* what;
        QStringList ourEnv;
        QStringList mpvArgs;
        double goal;
    };
    const Setup setups[] = {
        {"(b) process start to the first frame on screen, x11 video and null audio for both",
         {QStringLiteral("TARVEK_VIDEO_OUTPUT=x11"), QStringLiteral("TARVEK_AUDIO_OUTPUT=null")},
         {QStringLiteral("--vo=x11"), QStringLiteral("--ao=null")}, 1.05},
        {"    the same on each program's default outputs (for reference)", {}, {}, 0},
    };
    for (const Setup& s : setups) {
        QProcessEnvironment env = base;
        for (const QString& kv : s.ourEnv)
            env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        QStringList mpvArgs{QStringLiteral("--no-config"), QStringLiteral("--really-quiet"),
                            QStringLiteral("--keep-open=yes")};
        mpvArgs << s.mpvArgs << movie;
        Figure ours, theirs;
        measure(ours, [&] { return toScreen(cinvor, {}, env); }, theirs, [&] { return toScreen(mpv, mpvArgs, base); });
        ok &= report(s.what, ours, "cinvor", theirs, "mpv", s.goal);
    }
    return ok ? 0 : 1;
}
