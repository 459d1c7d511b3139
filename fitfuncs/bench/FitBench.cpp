// Evaluations per second of the Voigt kernel, of ten-peak Doniach-Sunjic
// functions, and of Tessom's fill of a whole wave of 1,000,000 points.
#include "PeakMath.h"
#include "DoniachSunjic.h"
#include "TessomShapes.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Points in all four regions of the approximation.
void BM_VoigtKernel(benchmark::State& state) {
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 64; ++i) points.push_back({0.3 * i, 0.02 + 0.1 * (i % 9)});
    for (auto _ : state) {
        for (const auto& [x, y] : points)
            benchmark::DoNotOptimize(peakmath::tessom::VoigtKernel(x, y));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_VoigtKernel);

// Ten peaks of gamma 0.4, alpha 0.1, G 0.6 spread over 10 units, evaluated
// at one x per call.
void BM_DoniachSunjic10Peaks(benchmark::State& state) {
    const auto shape = static_cast<sundrel::Shape>(state.range(0));
    std::vector<double> w;
    switch (shape) {
        case sundrel::DSGNM_BAS:  // background, shared gamma, alpha, G; h, P per peak
            w = {0.1, 0.01, 0.4, 0.1, 0.6};
            for (int k = 0; k < 10; ++k) w.insert(w.end(), {1.0 + k, 1.0 * k});
            break;
        default:  // background; gamma, alpha, G, h, P per peak
            w = {0.1, 0.01};
            for (int k = 0; k < 10; ++k) w.insert(w.end(), {0.4, 0.1, 0.6, 1.0 + k, 1.0 * k});
            break;
    }
    double x = 0;
    double value = 0;
    for (auto _ : state) {
        sundrel::Evaluate(shape, w.data(), static_cast<int32_t>(w.size()), x, 0, &value);
        benchmark::DoNotOptimize(value);
        x = x < 10 ? x + 0.37 : 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoniachSunjic10Peaks)
    ->Arg(sundrel::DSGNM_BAS)
    ->Arg(sundrel::DSGNM_BAD1)
    ->Arg(sundrel::DSGNM_BAD2)
    ->ArgName("shape");

// One call fills Y from X: 1,000,000 points of 64-bit floats.
void BM_TessomFill(benchmark::State& state) {
    const auto shape = static_cast<tessom::Shape>(state.range(0));
    constexpr int32_t n = 1000000;
    std::vector<double> x(n), y(n);
    for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = -10 + 20.0 * i / n;
    const double w[4] = {0.5, 1.2, 2.0, 0.7};
    const tessom::Coefficients c(w, tessom::kCoefficientCount[shape]);
    for (auto _ : state) {
        tessom::Fill(shape, c, x.data(), y.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TessomFill)
    ->Arg(tessom::GAUSS)
    ->Arg(tessom::LORENTZIAN)
    ->Arg(tessom::VOIGT)
    ->Arg(tessom::EMG)
    ->Arg(tessom::EXP_CONV_EXP)
    ->ArgName("shape")
    ->Unit(benchmark::kMillisecond);

}  // namespace
