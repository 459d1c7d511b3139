// Times of fit functions called through their parameter blocks at the
// addresses that message 15 answers, in-process through the stand-in host,
// as Vorn's curve fitter calls them:
// - the Voigt peak functions over a series of x values: Brevand's VoigtFit
//   once per point (f(coefficient wave, x)), and Tessom's BRVXVoigtPeak once
//   for the whole wave (f(coefficient wave, Y, X)). The peak is centred at 0
//   with unit width factor and the manifest's shape, so both compute the
//   Voigt profile of width ratio `shape` at each x;
// - Sundrel's dsgn and Kessaly's thread-safe copy of it: one Doniach-Sunjic
//   line of the manifest's widths, height 1 at 0, `calls` calls over +-2
//   (one call at 0).
// Reports; asserts nothing beyond a check that the Voigt functions agree at
// the centre and that the line's values are finite and positive.
//   fitfuncs_bench.exe FOLDER RUNS
#include "FitShell.h"
#include "HostBench.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using ExternalProc = int(ZUL_CDECL*)(void*);

// A function of a loaded module by name, at the address message 15 gives;
// null when the module offers none of that name.
ExternalProc functionNamed(const std::string& name) {
    int index = -1;
    vorn::ZulModule* module = vorn::ZulModule::findFunction(name, index);
    if (!module) return nullptr;
    return reinterpret_cast<ExternalProc>(
        module->sendMessage(MSG_FUNCTION_ADDRESS, {static_cast<ZULItem>(index)}));
}

std::string failed(const char* what, int code) {
    return std::string(what) + " returned " + std::to_string(code);
}

// The Doniach-Sunjic cases: Sundrel's functions take the plain block,
// Kessaly's the block with Vorn's slot.
void timeLineCalls(const hostbench::Options& options) {
    for (const hostbench::Case& c : hostbench::readManifest(
             options,
             {"dsgn_ordinary", "dsgn_line_2e-8", "dsgn_line_1e-6", "kessaly_wide_gauss"})) {
        const std::string name = c.field("function");
        const ExternalProc f = functionNamed(name);
        if (!f) {
            hostbench::reportError(c, name + " is missing");
            continue;
        }
        const bool threadSafe = c.field("module") == "kessaly.zul";
        // background 0, 0; gamma, alpha, G; height 1 at 0
        const WaveHandle coefs = hostbench::waveOf(
            "lineCoefs", {0, 0, c.number("gamma"), c.number("alpha"), c.number("fwhm"), 1, 0});
        const int32_t calls = static_cast<int32_t>(c.number("calls"));
        std::vector<double> y(static_cast<size_t>(calls));
        const auto xAt = [calls](int32_t i) {
            return calls == 1 ? 0.0 : -2 + 4.0 * i / (calls - 1);
        };
        hostbench::timeCase(
            c, options,
            [&] {
                for (int32_t i = 0; i < calls; ++i) {
                    double result;
                    int code;
                    if (threadSafe) {
                        fitshell::SafeWaveXBlock block{xAt(i), coefs, 0, 0.0};
                        code = f(&block);
                        result = block.result;
                    } else {
                        fitshell::WaveXBlock block{xAt(i), coefs, 0.0};
                        code = f(&block);
                        result = block.result;
                    }
                    if (code) return failed(name.c_str(), code);
                    y[static_cast<size_t>(i)] = result;
                }
                return std::string();
            },
            [&] {
                for (double v : y)
                    if (!(v > 0) || !std::isfinite(v)) return name + " gives " + std::to_string(v);
                return std::string();
            });
    }
}

}  // namespace

int main(int argc, char** argv) {
    hostbench::Options options;
    if (!hostbench::parseOptions(argc, argv, &options)) return 2;
    const auto brevand = hostbench::loadModule("brevand.zul");
    const auto tessom = hostbench::loadModule("tessom.zul");
    const auto sundrel = hostbench::loadModule("sundrel.zul");
    const auto kessaly = hostbench::loadModule("kessaly.zul");
    if (!brevand || !tessom || !sundrel || !kessaly) return 1;
    const ExternalProc voigtFit = functionNamed("VoigtFit");
    const ExternalProc voigtPeak = functionNamed("BRVXVoigtPeak");
    if (!voigtFit || !voigtPeak) {
        std::fprintf(stderr, "VoigtFit or BRVXVoigtPeak is missing\n");
        return 1;
    }
    for (const hostbench::Case& c : hostbench::readManifest(options, {"voigt_fit", "voigt_peak"})) {
        const WaveHandle xw =
            hostbench::waveFromFile("voigtX", hostbench::inputPath(options, c.field("x")));
        if (!xw) {
            hostbench::reportError(c, "cannot read " + c.field("x"));
            continue;
        }
        const int32_t n = vorn::wavePoints(xw);
        const double shape = c.number("shape");
        const double* xs = reinterpret_cast<const double*>(vorn::waveData(xw));
        // The value at the centre, for the check.
        WaveHandle centre = hostbench::waveOf("centreCoefs", {0, 1, 1, 0, shape});
        fitshell::WaveXBlock at0{0.0, centre, 0.0};
        const int centreCode = voigtFit(&at0);
        const double atCentre = at0.result;

        if (c.name == "voigt_fit") {
            // baseline, then amplitude, width factor, position, shape
            const WaveHandle coefs = hostbench::waveOf("fitCoefs", {0, 1, 1, 0, shape});
            std::vector<double> y(static_cast<size_t>(n));
            hostbench::timeCase(
                c, options,
                [&] {
                    for (int32_t i = 0; i < n; ++i) {
                        fitshell::WaveXBlock block{xs[i], coefs, 0.0};
                        if (const int code = voigtFit(&block)) return failed("VoigtFit", code);
                        y[static_cast<size_t>(i)] = block.result;
                    }
                    return std::string();
                },
                [&] {
                    if (centreCode || !(atCentre > 0)) return failed("VoigtFit at 0", centreCode);
                    return std::string();
                });
        } else {
            // position, width factor, amplitude, shape
            const WaveHandle coefs = hostbench::waveOf("peakCoefs", {0, 1, 1, shape});
            const WaveHandle yw =
                hostbench::waveOf("voigtY", std::vector<double>(static_cast<size_t>(n)));
            hostbench::timeCase(
                c, options,
                [&] {
                    fitshell::AllAtOnceBlock block{xw, yw, coefs, 0.0};
                    if (const int code = voigtPeak(&block)) return failed("BRVXVoigtPeak", code);
                    return std::string();
                },
                [&] {
                    // Tessom's value at the x nearest 0 against Brevand's at 0.
                    int32_t k = 0;
                    for (int32_t i = 1; i < n; ++i)
                        if (std::fabs(xs[i]) < std::fabs(xs[k])) k = i;
                    const double y = reinterpret_cast<const double*>(vorn::waveData(yw))[k];
                    if (std::fabs(y - atCentre) > 1e-3 * std::fabs(atCentre) + std::fabs(xs[k]))
                        return "BRVXVoigtPeak gives " + std::to_string(y) + " near 0, VoigtFit " +
                               std::to_string(atCentre);
                    return std::string();
                });
        }
    }
    timeLineCalls(options);
    return 0;
}
