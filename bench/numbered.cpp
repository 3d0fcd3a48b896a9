// NextNumberedName over folders of 25,000 to 100,000 files: the time must grow linearly and
// stay under 0.1 s at 100,000 files. Each folder is confirmed to hold all its files and the
// name found to be one above the highest number among them before a time is read; otherwise
// the benchmark fails.
#include "shared/NextNumberedName.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Makes files number `from` to `to` - 1; how many were made.
int fill(const QString& dir, int from, int to)
{
    int made = 0;
    for (int i = from; i < to; ++i) {
        // A mix of the forms the finder meets: numbered prefixes, trailing numbers, plain names.
        QString name;
        switch (i % 4) {
        case 0: name = QStringLiteral("%1_picture.jpg").arg(i); break;
        case 1: name = QStringLiteral("img%1.jpg").arg(i % 100000); break;
        case 2: name = QStringLiteral("holiday_%1.png").arg(i); break;
        default: name = QStringLiteral("file%1").arg(i); break;
        }
        const QByteArray path = (dir + QLatin1Char('/') + name).toLocal8Bit();
        const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd >= 0) {
            ::close(fd);
            ++made;
        }
    }
    return made;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    const QString pattern = dir + QStringLiteral("/*.*");
    int have = 0;
    double last = 0;
    double perFile25 = 0;
    for (int n : {25000, 50000, 100000}) {
        if (fill(dir, have, n) != n - have) {
            std::printf("numbered %6d files: FAILED, the folder could not be filled\n", n);
            return 1;
        }
        have = n;
        // The highest number in the folder is that of img<n-3>.jpg (the numbered prefixes end
        // at n-4): the name found is numbered one above it.
        const QString expected = QString::number(n - 2) + QLatin1Char('_');
        double best = 1e9;
        QString result;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            result = NextNumberedName(QStringLiteral("_"), pattern);
            best = std::min(best, t.nsecsElapsed() / 1e9);
        }
        if (result != expected) {
            std::printf("numbered %6d files: FAILED, found %s instead of %s\n", n, qPrintable(result), qPrintable(expected));
            return 1;
        }
        if (n == 25000) perFile25 = best / n;
        std::printf("numbered %6d files: %.3f s (%.2f us per file, x%.2f of the per-file time at 25,000) -> %s\n", n,
                    best, best / n * 1e6, (best / n) / perFile25, qPrintable(result));
        last = best;
    }
    const bool ok = last < 0.1;
    const double growth = (last / 100000) / perFile25;
    std::printf("numbered 100000 files: %.3f s (goal under 0.1 s: %s)\n", last, ok ? "met" : "MISSED");
    std::printf("numbered growth: the per-file time at 100,000 is x%.2f of that at 25,000 (goal linear, x1.5 or less: %s)\n",
                growth, growth <= 1.5 ? "met" : "MISSED");
    return ok ? 0 : 1;
}
