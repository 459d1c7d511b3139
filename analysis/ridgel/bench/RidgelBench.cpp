// Times of Ridgel's operations, in-process through the stand-in host:
// BoxSmooth 51 into an existing wave of the same length; BoxSmooth with a box
// of half the length over ones and over 1e308 (whose window sums overflow),
// which should take the same time; BoxSmooth 1001 over magnitudes that climb
// by 2^9 and fall by 2^33 in a ladder (the band of magnitudes moving up at
// every step of a climb, the window summed afresh at every step of a fall);
// and FindAPeak over a long noisy series
// whose only peak above the level stands near its end, so that the search
// walks nearly every point. Reports; asserts nothing beyond a check that the
// peak search found that peak.
//   ridgel_bench.exe FOLDER RUNS
#include "HostBench.h"

#include <cmath>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    hostbench::Options options;
    if (!hostbench::parseOptions(argc, argv, &options)) return 2;
    const auto module = hostbench::loadModule("ridgel.zul");
    if (!module) return 1;
    for (const hostbench::Case& c : hostbench::readManifest(
             options,
             {"boxsmooth", "boxsmooth_ones", "boxsmooth_1e308", "boxsmooth_ladder", "findapeak"})) {
        if (!hostbench::waveFromFile("series", hostbench::inputPath(options, c.field("data")))) {
            hostbench::reportError(c, "cannot read " + c.field("data"));
            continue;
        }
        if (c.name != "findapeak") {
            // The destination exists with one point; the warm-up run gives
            // it the source's length, which the timed runs keep.
            hostbench::waveOf("smoothed", {0.0});
            hostbench::timeCase(
                c, options,
                hostbench::commandRun("BoxSmooth " + c.field("box") + ", series, smoothed"));
        } else {
            const double expect = c.number("expect");
            hostbench::timeCase(
                c, options,
                hostbench::commandRun("FindAPeak " + c.field("level") + ", " + c.field("polarity") +
                                      ", " + c.field("box") + ", series"),
                [expect] {
                    const double flag = hostbench::numVar("V_Flag");
                    const double p = hostbench::numVar("V_peakP");
                    if (flag == 0 && std::fabs(p - expect) < 200) return std::string();
                    return "V_Flag " + std::to_string(flag) + ", V_peakP " + std::to_string(p);
                });
        }
    }
    return 0;
}
