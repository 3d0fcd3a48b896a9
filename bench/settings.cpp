// Settings reads and writes of the suite's key table against the cost of one stat of the file.
// A read is meant to cost no more than three stats. Reads and stats are timed in alternate
// blocks and compared by their median blocks, so a busy machine weighs on both alike. The reads
// are confirmed to give what was written, the writes to reach the file and the stats to find
// it; otherwise the benchmark fails.
#include "bench/Goals.h"
#include "main/startup/KeyTable.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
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
    QTemporaryDir dir;
    qputenv("TARVEK_CONFIG_DIR", dir.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    const auto& keys = KeyTable::keys();
    const auto nameOf = [&](size_t i) { return QString::fromLatin1(keys[i % keys.size()].name); };
    // A file of normal size: the table's keys, hand-over keys and the viewer's section.
    for (const KeyTable::Key& k : keys)
        if (!Settings::set(QString::fromLatin1(k.name), QStringLiteral("value of ") + QLatin1String(k.name))) {
            std::printf("settings: FAILED, the file cannot be written\n");
            return 1;
        }
    for (int n = 1; n <= 10; ++n)
        Settings::set(QStringLiteral("Category%1").arg(n), QStringLiteral("Category %1").arg(n));
    Settings::write(QStringLiteral("Tarvek32"), QStringLiteral("MoviePlayerSettings"), QStringLiteral("Volume"),
                    QStringLiteral("50"));
    const QByteArray file = QFile::encodeName(Settings::fileOf(kSuiteApp));

    // The names and the values they should give, made before the clock runs.
    QStringList names, values;
    for (size_t i = 0; i < keys.size(); ++i) {
        names << nameOf(i);
        values << QStringLiteral("value of ") + nameOf(i);
    }
    const int blocks = 41, perBlock = 1000;
    int wrong = 0, missing = 0;
    std::vector<double> readBlocks, statBlocks;
    struct stat st {};
    QElapsedTimer t;
    for (int b = 0; b < blocks; ++b) {
        t.start();
        for (int i = 0; i < perBlock; ++i) {
            const int k = (b * perBlock + i) % int(keys.size());
            wrong += Settings::get(names[k]) != values[k] ? 1 : 0;
        }
        readBlocks.push_back(double(t.nsecsElapsed()) / perBlock);
        t.start();
        for (int i = 0; i < perBlock; ++i)
            missing += ::stat(file.constData(), &st) != 0 ? 1 : 0;
        statBlocks.push_back(double(t.nsecsElapsed()) / perBlock);
    }
    const double readNs = median(readBlocks);
    const double statNs = median(statBlocks);

    const int writes = 100;
    t.restart();
    for (int i = 0; i < writes; ++i)
        wrong += Settings::set(nameOf(size_t(i)), QString::number(i)) ? 0 : 1;
    const double writeNs = double(t.nsecsElapsed()) / writes;
    // The last write of a key as the file holds it.
    QFile written(QString::fromLocal8Bit(file));
    const bool onDisk = written.open(QIODevice::ReadOnly)
        && written.readAll().contains((nameOf(writes - 1) + QLatin1Char('=') + QString::number(writes - 1)).toUtf8());

    missing += ::stat(file.constData(), &st) != 0 ? 1 : 0;

    if (wrong > 0 || missing > 0 || !onDisk) {
        std::printf("settings: FAILED, %d reads or writes went wrong, %d stats found no file, the last write %s\n", wrong,
                    missing, onDisk ? "is in the file" : "is not in the file");
        return 1;
    }
    const double ratio = readNs / statNs;
    std::printf("settings (%lld bytes, %zu keys): %.0f reads/s, %.0f writes/s, stat %.0f ns, read/stat %.2f (goal 3 or less: %s)\n",
                static_cast<long long>(st.st_size), keys.size(), 1e9 / readNs, 1e9 / writeNs, statNs, ratio,
                goal(ratio <= 3.0));
    return ratio > 3.0 ? 1 : 0;
}
