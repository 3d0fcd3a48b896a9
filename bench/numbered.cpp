// NextNumberedName over folders of 25,000 to 100,000 files: the time must grow linearly and
// stay under 0.1 s at 100,000 files.
#include "shared/NextNumberedName.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
void fill(const QString& dir, int from, int to)
{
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
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) ::close(fd);
    }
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
        fill(dir, have, n);
        have = n;
        double best = 1e9;
        QString result;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            result = NextNumberedName(QStringLiteral("_"), pattern);
            best = std::min(best, t.nsecsElapsed() / 1e9);
        }
        if (n == 25000) perFile25 = best / n;
        std::printf("numbered %6d files: %.3f s (%.2f us per file, x%.2f of the per-file time at 25,000) -> %s\n", n,
                    best, best / n * 1e6, (best / n) / perFile25, qPrintable(result));
        last = best;
    }
    const bool ok = last < 0.1;
    std::printf("numbered 100000 files: %.3f s (%s, limit 0.1 s)\n", last, ok ? "ok" : "too slow");
    return ok ? 0 : 1;
}
