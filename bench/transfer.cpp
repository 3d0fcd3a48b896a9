// The transfer engine against the curl command-line tool on the same loopback server: 200 files
// of 100 KB and 5 files of 200 MB, each set fetched one file after another; the tool fetches a
// whole set in one process, so it reuses its connection as the engine does. Each of five rounds
// times the engine and the tool back to back; prints the median of the rounds' times and of
// their ratios per set; the goal is a median ratio of 1.0 or less. Each round's files are
// confirmed to have arrived whole (size, first and last bytes) before its time counts; a round
// whose files do not arrive fails the benchmark.
#include "bench/Goals.h"
#include "engines/transfer/CurlTransfer.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/LoopbackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr double kGoal = 1.0;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Set {
    const char* name;
    int count;
    qint64 size;
};

bool makeFile(const QString& path, qint64 size, int seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + seed * 7) & 0xFF);
    for (qint64 left = size; left > 0; left -= block.size())
        if (f.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    return true;
}

double timeEngine(CurlTransfer& transfer, const QList<QUrl>& urls, const QString& out)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < urls.size(); ++i) {
        TransferRequest r;
        r.address = urls[i];
        r.target = out + QStringLiteral("/%1.bin").arg(i);
        r.sizeCap = qint64(1) << 32;
        const TransferResult result = transfer.fetch(r);
        if (!result.ok()) {
            std::fprintf(stderr, "engine: %s: %s\n", qPrintable(urls[i].toString()), qPrintable(result.reason));
            return -1;
        }
    }
    return t.nsecsElapsed() / 1e9;
}

double timeTool(const QString& curl, const QList<QUrl>& urls, const QString& out)
{
    QStringList args = {QStringLiteral("-sS"), QStringLiteral("--fail"), QStringLiteral("-A"),
                        QString::fromLatin1(CurlTransfer::userAgent())};
    for (int i = 0; i < urls.size(); ++i)
        args << QStringLiteral("-o") << out + QStringLiteral("/%1.bin").arg(i) << urls[i].toString();
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(curl, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "curl failed (%d)\n", p.exitCode());
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

// The files fetched into `out` (0.bin, 1.bin, ...) are the sources: the same size, beginning and end.
bool arrived(const QStringList& sources, const QString& out)
{
    constexpr qint64 kSample = 64 * 1024;
    for (int i = 0; i < sources.size(); ++i) {
        QFile a(sources[i]), b(out + QStringLiteral("/%1.bin").arg(i));
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size()) {
            std::printf("transfer: %s did not arrive whole\n", qPrintable(b.fileName()));
            return false;
        }
        for (const qint64 at : {qint64(0), std::max<qint64>(0, a.size() - kSample)})
            if (!a.seek(at) || !b.seek(at) || a.read(kSample) != b.read(kSample)) {
                std::printf("transfer: %s differs from what was served\n", qPrintable(b.fileName()));
                return false;
            }
    }
    return true;
}

void empty(const QString& dir)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString curl = OutsidePrograms::find(QStringLiteral("curl")).path;
    if (curl.isEmpty()) {
        std::printf("transfer: the curl tool is not installed (scripts/deps --bench)\n");
        return 1;
    }
    QTemporaryDir tmp;
    const QString out = tmp.path() + QStringLiteral("/out");
    LoopbackServer server;
    CurlTransfer transfer;
    const Set sets[] = {{"200 x 100 KB", 200, 100 * 1024}, {"5 x 200 MB", 5, qint64(200) << 20}};
    bool ok = true;
    // An argument picks one set by its file count (200 or 5).
    const int only = argc > 1 ? std::atoi(argv[1]) : 0;
    for (const Set& set : sets) {
        if (only && set.count != only)
            continue;
        QList<QUrl> urls;
        QStringList sources;
        for (int i = 0; i < set.count; ++i) {
            const QString path = tmp.path() + QStringLiteral("/%1-%2.bin").arg(set.count).arg(i);
            if (!makeFile(path, set.size, i)) {
                std::printf("transfer: cannot make the test files\n");
                return 1;
            }
            const QString route = QStringLiteral("/%1/%2.bin").arg(set.count).arg(i);
            server.serve(route, LoopbackServer::file(path));
            urls << server.url(route);
            sources << path;
        }
        std::vector<double> engine, tool, ratio;
        for (int round = 0; round < kRounds; ++round) {
            empty(out);
            const double e = timeEngine(transfer, urls, out);
            if (e < 0 || !arrived(sources, out)) {
                std::printf("transfer %-13s FAILED: the engine's files did not arrive\n", set.name);
                return 1;
            }
            empty(out);
            const double c = timeTool(curl, urls, out);
            if (c < 0 || !arrived(sources, out)) {
                std::printf("transfer %-13s FAILED: curl's files did not arrive\n", set.name);
                return 1;
            }
            engine.push_back(e);
            tool.push_back(c);
            ratio.push_back(e / c);
        }
        empty(out);
        const double r = median(ratio);
        const bool fast = r <= kGoal;
        ok = ok && fast;
        std::printf("transfer %-13s median of %d rounds: engine %.3f s, curl %.3f s, ratio %.2f (goal %.1f or less: %s)\n",
                    set.name, kRounds, median(engine), median(tool), r, kGoal, goal(fast));
    }
    return ok ? 0 : 1;
}
