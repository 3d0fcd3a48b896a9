// Settings reads and writes of the suite's key table against the cost of one stat of the file.
// A read is meant to cost no more than three stats. The reads are confirmed to give what was
// written, the writes to reach the file and the stats to find it; otherwise the benchmark fails.
#include "main/startup/KeyTable.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/stat.h>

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

    const int reads = 10000;
    int wrong = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < reads; ++i)
        wrong += Settings::get(nameOf(size_t(i))) != QStringLiteral("value of ") + nameOf(size_t(i)) ? 1 : 0;
    const double readNs = double(t.nsecsElapsed()) / reads;

    const int writes = 100;
    t.restart();
    for (int i = 0; i < writes; ++i)
        wrong += Settings::set(nameOf(size_t(i)), QString::number(i)) ? 0 : 1;
    const double writeNs = double(t.nsecsElapsed()) / writes;
    // The last write of a key as the file holds it.
    QFile written(QString::fromLocal8Bit(file));
    const bool onDisk = written.open(QIODevice::ReadOnly)
        && written.readAll().contains((nameOf(writes - 1) + QLatin1Char('=') + QString::number(writes - 1)).toUtf8());

    const int stats = 100000;
    int missing = 0;
    struct stat st {};
    t.restart();
    for (int i = 0; i < stats; ++i)
        missing += ::stat(file.constData(), &st) != 0 ? 1 : 0;
    const double statNs = double(t.nsecsElapsed()) / stats;

    if (wrong > 0 || missing > 0 || !onDisk) {
        std::printf("settings: FAILED, %d reads or writes went wrong, %d stats found no file, the last write %s\n", wrong,
                    missing, onDisk ? "is in the file" : "is not in the file");
        return 1;
    }
    const double ratio = readNs / statNs;
    std::printf("settings (%lld bytes, %zu keys): %.0f reads/s, %.0f writes/s, stat %.0f ns, read/stat %.2f (goal 3 or less: %s)\n",
                static_cast<long long>(st.st_size), keys.size(), 1e9 / readNs, 1e9 / writeNs, statNs, ratio,
                ratio <= 3.0 ? "met" : "MISSED");
    return ratio > 3.0 ? 1 : 0;
}
