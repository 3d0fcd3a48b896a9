// The movie list in the player: 100,000 entries read from mplayer.txt, put in the list and the
// window painted (goal: under 1 s), and a 100 MB list file, read up to its cap (for the record).
// Then the cost of one Next on a 16 MiB mplayer.txt (about 450,000 entries, none of them on
// disk, so nothing opens): with the file unchanged (goal: under 50 ms) and after a change.
// Each scene is confirmed before its time counts: the list holds the file's entries and was
// painted, and each Next moved to the following entry and took it (after a change, with the
// list read again); one that does not fails the benchmark.
#include "bench/Goals.h"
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
#include <optional>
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

// Entries up to just under `bytes`; a list of about the reader's cap leaves room below it for
// the lines added later, so the whole file is always read.
QByteArray listUpTo(qint64 bytes, int* entries)
{
    QByteArray data;
    for (int i = 0;; ++i) {
        const QByteArray line = "/home/user/Videos/movie " + QByteArray::number(i).rightJustified(6, '0') + ".avi\r\n";
        if (data.size() + line.size() > bytes) {
            *entries = i;
            return data;
        }
        data += line;
    }
}

// Counts the paints of a widget.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    int paints = 0;
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(o, e);
    }
};

// Median ms of one Next (the list's Click handler: load, play, re-read of the file); nothing
// when a Next did not move to the following entry and take it, or the list did not come to
// `expectedCount` entries (after `before`, which may change the file).
std::optional<double> nextMs(frmMoviePlayer& w, int runs, const std::function<int()>& before)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const int expectedCount = before();
        const int from = w.List1->currentRow();
        QElapsedTimer t;
        t.start();
        w.cmdNext_Click();
        QApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
        const int to = w.List1->currentRow();
        const QListWidgetItem* taken = w.List1->item(to);
        if (to != from + 1 || !taken || w.strCurrentFile != taken->text() || w.List1->count() != expectedCount) {
            std::printf("one Next: FAILED, from entry %d it went to %d of %d (expected %d entries), taking \"%s\"\n", from,
                        to, w.List1->count(), expectedCount, qPrintable(w.strCurrentFile));
            return std::nullopt;
        }
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Loads `file` into the list and paints the window; the ms it took, once the list's paint
// is confirmed.
std::optional<double> loadMs(frmMoviePlayer& w, const QString& file)
{
    w.List1->clear();
    w.strPlayListFile = file;
    auto* painted = new PaintCount(w.List1->viewport());
    QElapsedTimer t;
    t.start();
    w.LoadPlayList();
    w.List1->scrollToBottom();
    w.repaint();
    QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    const bool seen = painted->paints > 0;
    delete painted;
    if (!seen)
        return std::nullopt;
    return ms;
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
    const std::optional<double> entries = loadMs(w, list);
    if (!entries || w.List1->count() != 100000) {
        std::printf("100,000 entries loaded and painted: FAILED, %d in the list%s\n", w.List1->count(),
                    entries ? "" : ", the list was not painted");
        return 1;
    }
    std::printf("100,000 entries loaded and painted: %.0f ms (%d in the list; goal under 1000 ms: %s)\n", *entries,
                w.List1->count(), goal(*entries < 1000));
    // Whole lines of the big file up to the reader's cap.
    const qint64 line = listOf(1).size();
    const qint64 capped = TextFiles::kMaxFileBytes / line;
    const std::optional<double> large = loadMs(w, big);
    if (!large || w.List1->count() < capped - 1 || w.List1->count() > capped) {
        std::printf("100 MB list file loaded and painted: FAILED, %d in the list, not the %lld whole lines within the cap\n",
                    w.List1->count(), static_cast<long long>(capped));
        return 1;
    }
    std::printf("100 MB list file loaded and painted: %.0f ms (%d in the list, cut at %lld MiB)\n",
                *large, w.List1->count(), static_cast<long long>(TextFiles::kMaxFileBytes >> 20));
    w.hide();

    // The program's own mplayer.txt, in a data folder of the benchmark's.
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    qputenv("TARVEK_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
    const QString movies = MovieList::file();
    int written = 0;
    {
        QFile f(movies);
        if (!f.open(QIODevice::WriteOnly) || f.write(listUpTo(TextFiles::kMaxFileBytes - 256, &written)) < 0)
            return 1;
    }
    frmMoviePlayer p;
    p.show();
    const std::optional<double> loaded = loadMs(p, movies);
    const qint64 bytes = QFileInfo(movies).size();
    if (!loaded || p.List1->count() != written) {
        std::printf("16 MiB list: FAILED, %d of its %d entries in the list\n", p.List1->count(), written);
        return 1;
    }
    std::printf("16 MiB list (%lld bytes, %d entries) loaded and painted: %.0f ms\n", static_cast<long long>(bytes),
                p.List1->count(), *loaded);
    const std::optional<double> unchanged = nextMs(p, 9, [&] { return p.List1->count(); });
    if (!unchanged)
        return 1;
    std::printf("one Next, file unchanged: %.1f ms (median of 9; goal under 50 ms: %s)\n", *unchanged, goal(*unchanged < 50));
    const std::optional<double> changed = nextMs(p, 3, [&] {
        TextFiles::appendLines(movies, {QStringLiteral("/home/user/one more.avi")});
        return p.List1->count() + 1;
    });
    if (!changed)
        return 1;
    std::printf("one Next, file changed before it: %.0f ms (median of 3; the list is read again)\n", *changed);
    p.hide();
    return *entries < 1000 && *unchanged < 50 ? 0 : 1;
}
