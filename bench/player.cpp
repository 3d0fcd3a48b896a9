// Opening a 1-minute 720p movie and reaching "playing" through the player's command layer,
// against the mpv command-line player reaching its first frame on the same file (null
// outputs both). Prints the ratio; the goal is 1.2 or less.
#include "engines/media/MediaDevice.h"
#include "player/mci/DeviceMci.h"
#include "player/mci/MediaCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("bench.mpg"));
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc=size=1280x720:rate=25:duration=60", "-f", "lavfi", "-i",
                                        "sine=duration=60", "-c:v", "mpeg1video", "-b:v", "2M", "-c:a", "mp2", movie});
    if (!ff.waitForFinished(600000) || ff.exitCode() != 0) {
        std::printf("bench_player: ffmpeg could not make the movie\n");
        return 1;
    }
    const int runs = 7;
    std::vector<double> ours;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        DeviceMci mci([](quintptr) { return makeMpvDevice(MediaOutputs{}); }, false);
        MciService::setInstance(&mci);
        OpenMedia(movie, QStringLiteral("zelvideo"), QStringLiteral("MPG"), 0);
        int16_t indR = 0;
        PlayMedia(QStringLiteral("zelvideo"), false, indR);
        while (!IsPlayingMedia(QStringLiteral("zelvideo")) && t.elapsed() < 20000)
            QThread::usleep(200);
        ours.push_back(t.nsecsElapsed() / 1e6);
        CloseMedia(QStringLiteral("zelvideo"));
        MciService::setInstance(nullptr);
    }
    const double ourMs = median(ours);
    std::printf("command layer, open to playing: %.1f ms (median of %d)\n", ourMs, runs);

    const QString mpv = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    if (mpv.isEmpty()) {
        std::printf("mpv command-line player not installed (scripts/deps --bench): no ratio\n");
        return 0;
    }
    std::vector<double> theirs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(mpv, {"--no-config", "--really-quiet", "--vo=null", "--ao=null", "--frames=1", movie});
        p.waitForFinished(20000);
        theirs.push_back(t.nsecsElapsed() / 1e6);
    }
    const double theirMs = median(theirs);
    std::printf("mpv, start to first frame: %.1f ms (median of %d)\n", theirMs, runs);
    std::printf("ratio: %.2f (goal 1.2 or less)\n", ourMs / theirMs);
    return 0;
}
