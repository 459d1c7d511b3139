// Time of Interpolate2's natural cubic spline, in-process through the
// stand-in host: nodes in increasing x (as a measured series comes) through
// /T=2/E=2 to as many evenly spaced points, written to an X and a Y
// destination. Reports; asserts nothing beyond a check of the destinations'
// length and ends.
//   interpolate_bench.exe FOLDER RUNS
#include "HostBench.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    hostbench::Options options;
    if (!hostbench::parseOptions(argc, argv, &options)) return 2;
    const auto module = hostbench::loadModule("interpolate.zul");
    if (!module) return 1;
    for (const hostbench::Case& c : hostbench::readManifest(options, {"spline"})) {
        const WaveHandle x =
            hostbench::waveFromFile("nodeX", hostbench::inputPath(options, c.field("x")));
        if (!x || !hostbench::waveFromFile("nodeY", hostbench::inputPath(options, c.field("y")))) {
            hostbench::reportError(c, "cannot read the nodes");
            continue;
        }
        const int32_t points = static_cast<int32_t>(c.number("points"));
        const double* nodes = reinterpret_cast<const double*>(vorn::waveData(x));
        const double first = nodes[0], last = nodes[vorn::wavePoints(x) - 1];
        hostbench::timeCase(
            c, options,
            hostbench::commandRun("Interpolate2/T=2/E=2/N=" + c.field("points") +
                                  "/X=splineX/Y=splineY nodeX, nodeY"),
            [points, first, last] {
                const vorn::data::Wave* dx = vorn::data::findWave(vorn::data::current(), "splineX");
                const vorn::data::Wave* dy = vorn::data::findWave(vorn::data::current(), "splineY");
                if (!dx || !dy || vorn::wavePoints(dx->handle) != points ||
                    vorn::wavePoints(dy->handle) != points)
                    return std::string("the destinations are missing or of another length");
                const double* xs = reinterpret_cast<const double*>(vorn::waveData(dx->handle));
                if (xs[0] != first || std::abs(xs[points - 1] - last) > 1e-6 * std::abs(last))
                    return std::string("the destination X does not span the nodes");
                return std::string();
            });
    }
    return 0;
}
