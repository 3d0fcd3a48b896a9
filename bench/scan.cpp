// The page scan on synthetic gallery pages: time from HTML text to the filled download
// list, against gumbo's bare parse of the same text. The scan should grow linearly and stay
// within twice the bare parse; a 10,000-element page well under 100 ms. Each page's list is
// confirmed to hold every file of the page before its time counts; one that does not fails
// the benchmark.
#include "bench/Gallery.h"
#include "bench/Goals.h"
#include "engines/scan/PageScan.h"
#include "engines/scan/PageSnapshot.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <gumbo.h>

namespace {

constexpr double kRatioGoal = 2.0;     // the scan to the bare parse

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
    std::sort(sizes.begin(), sizes.end());
    const QUrl page(QStringLiteral("http://gallery.test/dir/index.html"));
    FindOptions options;
    options.junkImages = true;
    std::printf("%10s %10s %12s %12s %12s %8s %10s   %s\n", "elements", "files", "parse ms", "snapshot ms",
                "to list ms", "ratio", "us/elem", "goal: ratio 2 or less");
    ScanSizeGoals sizeGoals;
    for (int elements : sizes) {
        int expected = 0;
        const QByteArray html = gallery(elements, &expected);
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
            if (files != expected) {
                std::printf("%10d FAILED: the list holds %lld files, the page %d\n", elements,
                            static_cast<long long>(files), expected);
                return 1;
            }
        }
        const double perElement = scan * 1000.0 / elements;
        std::printf("%10d %10lld %12.2f %12.2f %12.2f %8.2f %10.3f   %s\n", elements, static_cast<long long>(files),
                    parse, snapshot, scan, scan / parse, perElement, goal(scan / parse <= kRatioGoal));
        sizeGoals.add(elements, scan);
    }
    sizeGoals.printLinear();
    return 0;
}
