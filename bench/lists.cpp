// The movie list in the player: 100,000 entries read from mplayer.txt, put in the list and the
// window painted (goal: under 1 s), and a 100 MB list file, read up to its cap (for the record).
// Then the cost of one Next on a 16 MiB mplayer.txt (about 450,000 entries, none of them on
// disk, so nothing opens): with the file unchanged (goal: under 50 ms) and after a change.
#include "platform/TextFiles.h"
#include "player/window/MovieList.h"
#include "player/window/frmMoviePlayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <functional>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
QByteArray listOf(int entries)
{
    QByteArray data;
    for (int i = 0; i < entries; ++i)
        data += "/home/user/Pictures/Tarvek/movie " + QByteArray::number(i).rightJustified(6, '0') + ".avi\r\n";
    return data;
}

// Entries up to just under `bytes` (the list reader's cap), so the whole file is read.
QByteArray listUpTo(qint64 bytes)
{
    QByteArray data;
    for (int i = 0;; ++i) {
        const QByteArray line = "/home/user/Videos/movie " + QByteArray::number(i).rightJustified(6, '0') + ".avi\r\n";
        if (data.size() + line.size() > bytes)
            return data;
        data += line;
    }
}

// Median ms of one Next (the list's Click handler: load, play, re-read of the file).
double nextMs(frmMoviePlayer& w, int runs, const std::function<void()>& before = {})
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        w.cmdNext_Click();
        QApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double loadMs(frmMoviePlayer& w, const QString& file)
{
    w.List1->clear();
    w.strPlayListFile = file;
    QElapsedTimer t;
    t.start();
    w.LoadPlayList();
    w.List1->scrollToBottom();
    w.repaint();
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("mplayer.txt"));
    {
        QFile f(list);
        if (!f.open(QIODevice::WriteOnly) || f.write(listOf(100000)) < 0)
            return 1;
    }
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        const QByteArray chunk = listOf(20000);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        while (f.size() < 100 * 1000 * 1000)
            f.write(chunk);
    }
    frmMoviePlayer w;
    w.show();
    const double entries = loadMs(w, list);
    std::printf("100,000 entries loaded and painted: %.0f ms (%d in the list; goal under 1000 ms)\n", entries,
                w.List1->count());
    const double large = loadMs(w, big);
    std::printf("100 MB list file loaded and painted: %.0f ms (%d in the list, cut at %lld MiB)\n",
                large, w.List1->count(), static_cast<long long>(TextFiles::kMaxFileBytes >> 20));
    w.hide();

    // The program's own mplayer.txt, in a data folder of the benchmark's.
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    qputenv("TARVEK_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
    const QString movies = MovieList::file();
    {
        QFile f(movies);
        if (!f.open(QIODevice::WriteOnly) || f.write(listUpTo(TextFiles::kMaxFileBytes)) < 0)
            return 1;
    }
    frmMoviePlayer p;
    p.show();
    const double loaded = loadMs(p, movies);
    const qint64 bytes = QFileInfo(movies).size();
    std::printf("16 MiB list (%lld bytes, %d entries) loaded and painted: %.0f ms\n", static_cast<long long>(bytes),
                p.List1->count(), loaded);
    const double unchanged = nextMs(p, 9);
    std::printf("one Next, file unchanged: %.1f ms (median of 9; goal under 50 ms)\n", unchanged);
    const double changed = nextMs(p, 3, [&] { TextFiles::appendLines(movies, {QStringLiteral("/home/user/one more.avi")}); });
    std::printf("one Next, file changed before it: %.0f ms (median of 3; the list is read again)\n", changed);
    p.hide();
    return entries < 1000 && unchanged < 50 ? 0 : 1;
}
