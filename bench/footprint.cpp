// Each of the seven programs started on an X display of its own (Xvfb) with the same scene: the
// viewer on a 24 MP photo made here, the player on a short movie made with ffmpeg, the others
// at their first window. Prints each program's peak memory (VmHWM of its own process) as its
// first window is painted and once its scene has settled, and its time from process start to
// its first window painted, medians of the runs. Goals: tarvekviewer with the 24 MP photo 80 MB or less; no program other than
// tarvekon and navello (which hold the browser engine) above 90 MB at its first window.
// The programs choose their graphics stack themselves; QT_XCB_GL_INTEGRATION set when this
// benchmark starts is passed on (e.g. xcb_glx to measure with the OpenGL integration loaded).
// Program names given as arguments measure only those programs.
#include "bench/Photo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

namespace {

constexpr int kRuns = 3;
constexpr int kSettleMs = 3000;        // after the first paint: the photo decoded, the movie playing
constexpr int kFirstPaintLimitMs = 60000; // the main program waits ten seconds before its window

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

// An X server on the first free display number from :90; stops with the object.
class Xvfb {
public:
    Xvfb()
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (exe.isEmpty())
            return;
        for (int n = 90; n < 190 && m_display.isEmpty(); ++n) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_server.start(exe, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (m_server.waitForStarted(5000)
                && waitUntil([&] { return QFileInfo::exists(socket) || m_server.state() == QProcess::NotRunning; }, 10000)
                && m_server.state() == QProcess::Running)
                m_display = QStringLiteral(":%1").arg(n);
            else
                m_server.kill(), m_server.waitForFinished(2000);
        }
    }
    ~Xvfb()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill(), m_server.waitForFinished(2000);
    }
    QString display() const { return m_display; }
private:
    QProcess m_server;
    QString m_display;
};

struct Scene {
    const char* program;
    QStringList args;
    double goalMb;     // 0: no goal
    bool goalSettled;  // the goal holds for the settled scene (else for the first window)
};

struct Run {
    double peakAtFirst = 0;  // MB, read as the first window is painted
    double peak = 0;         // MB, once the scene has settled
    double firstPaint = 0;   // ms
};

std::optional<Run> runOnce(const QString& bin, const Scene& s, const QString& display, const QString& movie,
                           const QString& scratch)
{
    const QString root = QDir(scratch).filePath(QString::fromLatin1(s.program) + QString::number(monotonicNs()));
    for (const char* d : {"home", "config", "data", "run", "programs"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(d));
    if (!movie.isEmpty()) {
        QFile list(root + QStringLiteral("/data/mplayer.txt"));
        if (!list.open(QIODevice::WriteOnly) || list.write((movie + QStringLiteral("\r\n")).toUtf8()) < 0)
            return std::nullopt;
    }
    const QString mark = root + QStringLiteral("/first-paint");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("TARVEK_CONFIG_DIR"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("TARVEK_DATA_DIR"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("TARVEK_RUNTIME_DIR"), root + QStringLiteral("/run"));
    // No companion is started: each program is measured alone.
    env.insert(QStringLiteral("TARVEK_PROGRAM_DIR"), root + QStringLiteral("/programs"));
    env.insert(QStringLiteral("TARVEK_AUDIO_OUTPUT"), QStringLiteral("null"));
    env.insert(QStringLiteral("TARVEK_FIRST_PAINT_FILE"), mark);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(root + QStringLiteral("/output.txt"));
    const qint64 start = monotonicNs();
    p.start(QDir(bin).filePath(QString::fromLatin1(s.program)), s.args);
    std::optional<Run> r;
    if (p.waitForStarted(10000)
        && waitUntil([&] { return QFileInfo(mark).size() > 0 || p.state() == QProcess::NotRunning; }, kFirstPaintLimitMs)
        && p.state() == QProcess::Running) {
        const std::optional<double> atFirst = peakMb(p.processId());
        QFile f(mark);
        const qint64 painted = f.open(QIODevice::ReadOnly) ? f.readAll().toLongLong() : 0;
        QThread::msleep(kSettleMs);
        const std::optional<double> peak = p.state() == QProcess::Running ? peakMb(p.processId()) : std::nullopt;
        if (painted > start && peak && atFirst)
            r = Run{*atFirst, *peak, (painted - start) / 1e6};
    }
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (!r) {
        QFile out(root + QStringLiteral("/output.txt"));
        out.open(QIODevice::ReadOnly);
        std::printf("  %s: no first window painted (or it ended); its output:\n%s\n", s.program, out.readAll().constData());
    }
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    ff.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=640x480:rate=25:duration=10", "-c:v", "mpeg1video", movie});
    if (!ff.waitForFinished(120000) || ff.exitCode() != 0) {
        std::printf("bench_footprint: ffmpeg could not make the movie\n");
        return 1;
    }
    Xvfb x;
    if (x.display().isEmpty()) {
        std::printf("bench_footprint: no Xvfb display could be started (scripts/deps installs xvfb)\n");
        return 1;
    }
    const Scene scenes[] = {
        {"tarvekviewer", {photo}, 80, true},
        {"cinvor", {}, 90, false},
        {"tarvekassistant", {}, 90, false},
        {"lupeon", {}, 90, false},
        {"brevant", {}, 90, false},
        {"tarvekon", {}, 0, false},
        {"navello", {}, 0, false},
    };
    const QByteArray gl = qgetenv("QT_XCB_GL_INTEGRATION");
    std::printf("Peak memory (VmHWM) and process start to first window painted, median of %d, on Xvfb%s\n", kRuns,
                gl.isEmpty() ? "" : qPrintable(QStringLiteral(" (QT_XCB_GL_INTEGRATION=%1)").arg(QString::fromLatin1(gl))));
    std::printf("  %-16s %-14s %14s %14s %12s   %s\n", "program", "scene", "MB at 1st win", "MB settled", "first paint",
                "goal (peak MB)");
    bool ok = true;
    // Program names as arguments measure only those.
    const QStringList only = QCoreApplication::arguments().mid(1);
    for (const Scene& s : scenes) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(s.program)))
            continue;
        const bool player = QByteArrayView(s.program) == "cinvor";
        std::vector<double> firsts, peaks, paints;
        for (int i = 0; i < kRuns; ++i)
            if (const auto r = runOnce(bin, s, x.display(), player ? movie : QString(), dir.path())) {
                firsts.push_back(r->peakAtFirst);
                peaks.push_back(r->peak);
                paints.push_back(r->firstPaint);
            }
        const char* scene = s.args.isEmpty() ? (player ? "10 s movie" : "first window") : "24 MP photo";
        if (peaks.size() != size_t(kRuns)) {
            std::printf("  %-16s %-14s %14s %14s %12s   FAILED: no first window in every run\n", s.program, scene, "-", "-", "-");
            ok = false;
            continue;
        }
        const double first = median(firsts);
        const double peak = median(peaks);
        const bool met = s.goalMb <= 0 || (s.goalSettled ? peak : first) <= s.goalMb;
        ok &= met;
        const QString goal = s.goalMb > 0
            ? QStringLiteral("%1 or less %2: %3").arg(s.goalMb).arg(s.goalSettled ? "settled" : "at first window")
                  .arg(met ? "met" : "MISSED")
            : QStringLiteral("- (holds the browser engine)");
        std::printf("  %-16s %-14s %14.1f %14.1f %9.0f ms   %s\n", s.program, scene, first, peak, median(paints),
                    qPrintable(goal));
    }
    return ok ? 0 : 1;
}
