// Settings reads and writes of the suite's key table against the cost of one stat of the file.
// A read is meant to cost no more than three stats.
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
    // A file of normal size: the table's keys, hand-over keys and the viewer's section.
    for (const KeyTable::Key& k : keys)
        Settings::set(QString::fromLatin1(k.name), KeyTable::defaultOf(QString::fromLatin1(k.name)));
    for (int n = 1; n <= 10; ++n)
        Settings::set(QStringLiteral("Category%1").arg(n), QStringLiteral("Category %1").arg(n));
    Settings::write(QStringLiteral("Tarvek32"), QStringLiteral("MoviePlayerSettings"), QStringLiteral("Volume"),
                    QStringLiteral("50"));
    const QByteArray file = QFile::encodeName(Settings::fileOf(kSuiteApp));

    const int reads = 10000;
    QElapsedTimer t;
    t.start();
    qsizetype sink = 0;
    for (int i = 0; i < reads; ++i)
        sink += Settings::get(QString::fromLatin1(keys[i % keys.size()].name)).size();
    const double readNs = double(t.nsecsElapsed()) / reads;

    const int writes = 100;
    t.restart();
    for (int i = 0; i < writes; ++i)
        Settings::set(QString::fromLatin1(keys[i % keys.size()].name), QString::number(i));
    const double writeNs = double(t.nsecsElapsed()) / writes;

    const int stats = 100000;
    struct stat st {};
    t.restart();
    for (int i = 0; i < stats; ++i)
        sink += ::stat(file.constData(), &st);
    const double statNs = double(t.nsecsElapsed()) / stats;

    const double ratio = readNs / statNs;
    std::printf("settings (%lld bytes, %zu keys): %.0f reads/s, %.0f writes/s, stat %.0f ns, read/stat %.2f (%s)\n",
                static_cast<long long>(st.st_size), keys.size(), 1e9 / readNs, 1e9 / writeNs, statNs, ratio,
                ratio <= 3.0 ? "ok" : "too slow");
    return sink < 0 || ratio > 3.0 ? 1 : 0;
}
