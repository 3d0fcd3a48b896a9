// The page scan on synthetic gallery pages: time from HTML text to the filled download
// list, against gumbo's bare parse of the same text. The scan should grow linearly and stay
// within twice the bare parse; a 10,000-element page well under 100 ms.
#include "bench/Gallery.h"
#include "engines/scan/PageScan.h"
#include "engines/scan/PageSnapshot.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <gumbo.h>

namespace {


// Milliseconds one call of f takes.
template <typename F>
double timed(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Sizes may be given on the command line (e.g. to profile one size).
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};
    const QUrl page(QStringLiteral("http://gallery.test/dir/index.html"));
    FindOptions options;
    options.junkImages = true;
    std::printf("%10s %10s %12s %12s %12s %8s %10s\n", "elements", "files", "parse ms", "snapshot ms",
                "to list ms", "ratio", "us/elem");
    for (int elements : sizes) {
        const QByteArray html = gallery(elements);
        const int runs = elements >= 100000 ? 5 : 20;
        // The three measures take turns, so a busy machine slows them alike; the best of
        // each counts.
        double parse = 1e18, snapshot = 1e18, scan = 1e18;
        qsizetype files = 0;
        for (int r = 0; r < runs; ++r) {
            parse = std::min(parse, timed([&] {
                GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, html.constData(),
                                                            static_cast<size_t>(html.size()));
                gumbo_destroy_output(&kGumboDefaultOptions, out);
            }));
            snapshot = std::min(snapshot, timed([&] { (void)PageSnapshot::fromHtml(html, page); }));
            scan = std::min(scan, timed([&] {
                const ScanResult result = PageScan::scan(PageSnapshot::fromHtml(html, page), options);
                files = result.fileLines.size();
            }));
        }
        std::printf("%10d %10lld %12.2f %12.2f %12.2f %8.2f %10.3f\n", elements, static_cast<long long>(files),
                    parse, snapshot, scan, scan / parse, scan * 1000.0 / elements);
    }
    return 0;
}
