// Each of the seven programs started on an X display of its own (Xvfb) with the same scene: the
// viewer on a 24 MP photo made here, the player on a short movie made with ffmpeg, the others
// at their first window. Each scene is confirmed before a figure is read: the first window by
// the program's own mark of its first paint, the photo and the movie's first picture by the
// display showing them. Prints each program's peak memory (VmHWM of its own process) as its
// first window is painted, as its scene is shown and once the scene has settled, and its time
// from process start to its first window painted, medians of the runs.
//
// Beside the player, the bare media player (mpv, the command-line player) on the same movie with
// the same video output and null audio, to its first frame shown, and the toolkit alone (the
// magnifier at its first window). Goals: tarvekviewer with the 24 MP photo 80 MB or less
// settled; cinvor at its movie's first picture no more than the bare media player and the
// toolkit together; no other program but tarvekon and navello (which hold the browser engine)
// above 90 MB at its first window. A scene that never comes fails the benchmark.
//
// The programs choose their graphics stack themselves; QT_XCB_GL_INTEGRATION set when this
// benchmark starts is passed on (e.g. xcb_glx to measure with the OpenGL integration loaded).
// Program names given as arguments measure only those programs (cinvor's goal brings lupeon).
#include "bench/Photo.h"
#include "bench/XScreen.h"
#include "bench/Xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

namespace {

constexpr int kRuns = 3;
constexpr int kSettleMs = 3000;   // after the scene is shown: the photo's window settled, the movie playing
constexpr int kHangMs = 90000;    // only a hang: the main program waits ten seconds before its window

qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// VmHWM of a running process, in MB; nothing when it cannot be read.
std::optional<double> peakMb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return std::nullopt;
}

// What the display must show for a scene.
enum class Sight { FirstWindow, Photo, Movie };

// The movie (ffmpeg's test pattern) on screen: its magenta bar.
bool showsMovie(const QImage& screen)
{
    int hits = 0;
    for (int y = 0; y < screen.height(); y += 2) {
        const QRgb* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); x += 2)
            hits += qRed(row[x]) > 170 && qGreen(row[x]) < 80 && qBlue(row[x]) > 170 ? 1 : 0;
    }
    return hits > 200;
}

// The photo (makePhoto's gradient from blue to orange) on screen: both of its ends, each over an
// area no control of the programs covers in those colours.
bool showsPhoto(const QImage& screen)
{
    int blue = 0, orange = 0;
    for (int y = 0; y < screen.height(); y += 2) {
        const QRgb* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); x += 2) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            blue += b > 150 && r < 110 && g > 80 && g < 170 && b - r > 90 ? 1 : 0;
            orange += r > 180 && b < 120 && g > 120 && g < 190 && r - b > 90 ? 1 : 0;
        }
    }
    return blue > 500 && orange > 500;
}

bool shows(Sight sight, const XScreen& screen)
{
    const QImage image = screen.grab();
    switch (sight) {
    case Sight::Photo: return showsPhoto(image);
    case Sight::Movie: return showsMovie(image);
    case Sight::FirstWindow: break;
    }
    return true;
}

// The display no longer shows the last run's scene (its windows go with its connection).
void untilCleared(Sight sight, const XScreen& screen)
{
    if (sight != Sight::FirstWindow)
        waitUntil([&] { return !shows(sight, screen); }, 10000);
}

struct Scene {
    const char* program;
    const char* name;
    Sight sight;
    double goalMb;     // 0: no goal of its own
    bool goalSettled;  // the goal holds for the settled scene (else for the first window)
};

struct Run {
    double peakAtFirst = 0;  // MB, read as the first window is painted
    double peakAtScene = 0;  // MB, read as the scene is shown
    double peak = 0;         // MB, once the scene has settled
    double firstPaint = 0;   // ms
    QByteArray output;       // the program's output
};

struct Session {
    QString root;
    QProcessEnvironment env;
};

// Fresh folders and the environment of one run on `display`.
Session session(const QString& scratch, const QString& name, const QString& display)
{
    Session s;
    s.root = QDir(scratch).filePath(name + QString::number(monotonicNs()));
    for (const char* d : {"home", "config", "data", "run", "programs"})
        QDir().mkpath(s.root + QLatin1Char('/') + QLatin1String(d));
    s.env = QProcessEnvironment::systemEnvironment();
    s.env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    s.env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    s.env.insert(QStringLiteral("DISPLAY"), display);
    s.env.insert(QStringLiteral("HOME"), s.root + QStringLiteral("/home"));
    return s;
}

void end(QProcess& p)
{
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

QByteArray outputOf(const QString& file)
{
    QFile out(file);
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

std::optional<Run> runOnce(const QString& bin, const Scene& s, const QStringList& args, const XScreen& screen,
                           const QString& display, const QString& movie, const QString& scratch)
{
    untilCleared(s.sight, screen);
    Session run = session(scratch, QString::fromLatin1(s.program), display);
    if (!movie.isEmpty()) {
        QFile list(run.root + QStringLiteral("/data/mplayer.txt"));
        if (!list.open(QIODevice::WriteOnly) || list.write((movie + QStringLiteral("\r\n")).toUtf8()) < 0)
            return std::nullopt;
    }
    const QString mark = run.root + QStringLiteral("/first-paint");
    run.env.insert(QStringLiteral("TARVEK_CONFIG_DIR"), run.root + QStringLiteral("/config"));
    run.env.insert(QStringLiteral("TARVEK_DATA_DIR"), run.root + QStringLiteral("/data"));
    run.env.insert(QStringLiteral("TARVEK_RUNTIME_DIR"), run.root + QStringLiteral("/run"));
    // No companion is started: each program is measured alone.
    run.env.insert(QStringLiteral("TARVEK_PROGRAM_DIR"), run.root + QStringLiteral("/programs"));
    run.env.insert(QStringLiteral("TARVEK_AUDIO_OUTPUT"), QStringLiteral("null"));
    run.env.insert(QStringLiteral("TARVEK_FIRST_PAINT_FILE"), mark);
    QProcess p;
    p.setProcessEnvironment(run.env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString outputFile = run.root + QStringLiteral("/output.txt");
    p.setStandardOutputFile(outputFile);
    const qint64 start = monotonicNs();
    p.start(QDir(bin).filePath(QString::fromLatin1(s.program)), args);
    const auto running = [&] { return p.state() == QProcess::Running; };
    std::optional<Run> r;
    const char* missing = "its first window was never painted";
    if (p.waitForStarted(10000) && waitUntil([&] { return QFileInfo(mark).size() > 0 || !running(); }, kHangMs)
        && running()) {
        const std::optional<double> atFirst = peakMb(p.processId());
        QFile f(mark);
        const qint64 painted = f.open(QIODevice::ReadOnly) ? f.readAll().toLongLong() : 0;
        missing = s.sight == Sight::Photo ? "the photo was never shown" : "the movie's first picture was never shown";
        if (waitUntil([&] { return !running() || shows(s.sight, screen); }, kHangMs) && running()) {
            const std::optional<double> atScene = peakMb(p.processId());
            QThread::msleep(kSettleMs);
            const std::optional<double> peak = running() ? peakMb(p.processId()) : std::nullopt;
            missing = "it ended or its memory could not be read";
            if (painted > start && atFirst && atScene && peak)
                r = Run{*atFirst, *atScene, *peak, (painted - start) / 1e6, {}};
        }
    }
    end(p);
    if (r) {
        r->output = outputOf(outputFile);
    } else {
        std::printf("  %s: %s; its output:\n%s\n", s.program, missing, outputOf(outputFile).constData());
    }
    return r;
}

// The bare media player on the movie with `video` output and null audio, until its first frame
// is on screen (it then stands on that frame): its peak memory in MB.
std::optional<double> mediaPlayerOnce(const QString& mpv, const QString& video, const XScreen& screen,
                                      const QString& display, const QString& movie, const QString& scratch)
{
    untilCleared(Sight::Movie, screen);
    const Session run = session(scratch, QStringLiteral("mpv"), display);
    QProcess p;
    p.setProcessEnvironment(run.env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString outputFile = run.root + QStringLiteral("/output.txt");
    p.setStandardOutputFile(outputFile);
    p.start(mpv, {QStringLiteral("--no-config"), QStringLiteral("--vo=") + video, QStringLiteral("--ao=null"),
                  QStringLiteral("--frames=1"), QStringLiteral("--keep-open=always"), movie});
    const auto running = [&] { return p.state() == QProcess::Running; };
    std::optional<double> peak;
    if (p.waitForStarted(10000) && waitUntil([&] { return !running() || shows(Sight::Movie, screen); }, kHangMs)
        && running())
        peak = peakMb(p.processId());
    end(p);
    if (!peak)
        std::printf("  mpv: its first frame was never shown; its output:\n%s\n", outputOf(outputFile).constData());
    return peak;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The video output the player settled on, from its line on the error output; else the one it
// was given, or its own choice where the display draws no GPU output.
QString videoOutputOf(const QByteArray& output)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^media: video output (\\S+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(output));
    if (m.hasMatch())
        return m.captured(1);
    const QString given = qEnvironmentVariable("TARVEK_VIDEO_OUTPUT");
    return given.isEmpty() ? QStringLiteral("x11") : given.section(QLatin1Char(','), 0, 0);
}

struct Measured {
    std::vector<Run> runs;
    bool complete() const { return runs.size() == size_t(kRuns); }
    double median(double Run::* field) const
    {
        std::vector<double> v;
        for (const Run& r : runs)
            v.push_back(r.*field);
        return ::median(v);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // QImage's JPEG writer; the programs run on their own display
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo-24mp.jpg"));
    const QString movie = dir.filePath(QStringLiteral("movie.mpg"));
    if (!makePhoto(photo, {6000, 4000})) {
        std::printf("bench_footprint: the 24 MP photo could not be made\n");
        return 1;
    }
    QProcess ff;
    ff.start(OutsidePrograms::find(QStringLiteral("ffmpeg")).path, {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=640x480:rate=25:duration=10", "-c:v", "mpeg1video", movie});
    if (!ff.waitForFinished(120000) || ff.exitCode() != 0) {
        std::printf("bench_footprint: ffmpeg could not make the movie\n");
        return 1;
    }
    const QString mpv = OutsidePrograms::find(QStringLiteral("mpv")).path;
    if (mpv.isEmpty()) {
        std::printf("bench_footprint: the mpv command-line player is not installed (scripts/deps --bench)\n");
        return 1;
    }
    Xvfb x;
    if (x.display().isEmpty()) {
        std::printf("bench_footprint: no Xvfb display could be started (scripts/deps installs xvfb)\n");
        return 1;
    }
    const XScreen screen(x.display());
    if (!screen.connected() || screen.grab().isNull()) {
        std::printf("bench_footprint: the Xvfb display %s cannot be read\n", qPrintable(x.display()));
        return 1;
    }
    const Scene scenes[] = {
        {"tarvekviewer", "24 MP photo", Sight::Photo, 80, true},
        {"cinvor", "10 s movie", Sight::Movie, 0, false},
        {"tarvekassistant", "first window", Sight::FirstWindow, 90, false},
        {"lupeon", "first window", Sight::FirstWindow, 90, false},
        {"brevant", "first window", Sight::FirstWindow, 90, false},
        {"tarvekon", "first window", Sight::FirstWindow, 0, false},
        {"navello", "first window", Sight::FirstWindow, 0, false},
    };
    const QByteArray gl = qgetenv("QT_XCB_GL_INTEGRATION");
    std::printf("Peak memory (VmHWM) and process start to first window painted, median of %d, on Xvfb%s\n", kRuns,
                gl.isEmpty() ? "" : qPrintable(QStringLiteral(" (QT_XCB_GL_INTEGRATION=%1)").arg(QString::fromLatin1(gl))));
    std::printf("  %-16s %-13s %13s %12s %11s %12s   %s\n", "program", "scene", "MB at 1st win", "MB at scene",
                "MB settled", "first paint", "goal (peak MB)");
    bool ok = true;
    // Program names as arguments measure only those; the player's goal needs the magnifier's figure.
    QStringList only = QCoreApplication::arguments().mid(1);
    if (only.contains(QStringLiteral("cinvor")) && !only.contains(QStringLiteral("lupeon")))
        only << QStringLiteral("lupeon");
    std::optional<double> player, toolkit;
    QByteArray playerOutput;
    for (const Scene& s : scenes) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(s.program)))
            continue;
        const QStringList args = s.sight == Sight::Photo ? QStringList{photo} : QStringList{};
        Measured m;
        for (int i = 0; i < kRuns; ++i)
            if (const auto r = runOnce(bin, s, args, screen, x.display(), s.sight == Sight::Movie ? movie : QString(),
                                       dir.path()))
                m.runs.push_back(*r);
        if (!m.complete()) {
            std::printf("  %-16s %-13s %13s %12s %11s %12s   FAILED: the scene did not come in every run\n", s.program,
                        s.name, "-", "-", "-", "-");
            ok = false;
            continue;
        }
        const double first = m.median(&Run::peakAtFirst);
        const double atScene = m.median(&Run::peakAtScene);
        const double peak = m.median(&Run::peak);
        QString goal = QStringLiteral("- (holds the browser engine)");
        if (s.goalMb > 0) {
            const bool met = (s.goalSettled ? peak : first) <= s.goalMb;
            ok &= met;
            goal = QStringLiteral("%1 or less %2: %3")
                       .arg(s.goalMb)
                       .arg(s.goalSettled ? "settled" : "at first window", met ? "met" : "MISSED");
        }
        if (s.sight == Sight::Movie) {
            player = atScene;
            playerOutput = m.runs.front().output;
            goal = QStringLiteral("see below");
        }
        if (QByteArrayView(s.program) == "lupeon")
            toolkit = first;
        std::printf("  %-16s %-13s %13.1f %12.1f %11.1f %9.0f ms   %s\n", s.program, s.name, first, atScene, peak,
                    m.median(&Run::firstPaint), qPrintable(goal));
    }

    if (only.isEmpty() || only.contains(QStringLiteral("cinvor"))) {
        const QString video = videoOutputOf(playerOutput);
        std::vector<double> peaks;
        for (int i = 0; i < kRuns; ++i)
            if (const auto p = mediaPlayerOnce(mpv, video, screen, x.display(), movie, dir.path()))
                peaks.push_back(*p);
        std::optional<double> bare;
        if (peaks.size() == size_t(kRuns))
            bare = median(peaks);
        const auto mb = [](const std::optional<double>& v) {
            return v ? QStringLiteral("%1 MB").arg(*v, 0, 'f', 1) : QStringLiteral("- (its scene did not come)");
        };
        std::printf("The player against the bare media player and the toolkit alone, on the same movie:\n");
        const QString mpvLine = QStringLiteral("mpv --vo=%1 --ao=null, to its first frame shown:").arg(video);
        std::printf("  %-52s %s\n", qPrintable(mpvLine), qPrintable(mb(bare)));
        std::printf("  %-52s %s\n", "lupeon (the toolkit alone), at its first window:", qPrintable(mb(toolkit)));
        std::printf("  %-52s %s\n", "cinvor, at its movie's first picture shown:", qPrintable(mb(player)));
        const bool met = player && bare && toolkit && *player <= *bare + *toolkit;
        ok &= met;
        const QString sum = bare && toolkit ? QStringLiteral(" (%1 MB)").arg(*bare + *toolkit, 0, 'f', 1) : QString();
        std::printf("  goal: cinvor no more than the two together%s: %s\n", qPrintable(sum), met ? "met" : "MISSED");
    }
    return ok ? 0 : 1;
}
