// The movie list in the player: 100,000 entries read from mplayer.txt, put in the list and the
// window painted (goal: under 1 s), and a 100 MB list file, read up to its cap (for the record).
#include "platform/TextFiles.h"
#include "player/window/frmMoviePlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {
QByteArray listOf(int entries)
{
    QByteArray data;
    for (int i = 0; i < entries; ++i)
        data += "/home/user/Pictures/Tarvek/movie " + QByteArray::number(i).rightJustified(6, '0') + ".avi\r\n";
    return data;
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
    return entries < 1000 ? 0 : 1;
}
