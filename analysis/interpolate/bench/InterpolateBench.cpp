// Speed of the interpolation kernels on a million points: linear, cubic
// spline and smoothing spline, each from 1,000,000 nodes to 1,000,000
// destination points. Built natively by scripts/bench-interpolate.sh.
#include "NodeMath.h"
#include "SplineMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kPoints = 1000000;

struct Data {
    std::vector<double> x, y, sd, destX, destY;
    // Uniform noise of amplitude 0.1 and its standard deviation: smoothing
    // factor 1 then asks the residual to be that of the noise.
    Data()
        : x(kPoints),
          y(kPoints),
          sd(kPoints, 0.1 / std::sqrt(3.0)),
          destX(kPoints),
          destY(kPoints) {
        uint32_t state = 1;
        for (int32_t i = 0; i < kPoints; ++i) {
            state = state * 1664525u + 1013904223u;
            const double noise = (static_cast<double>(state >> 8) / 8388608.0 - 1.0) * 0.1;
            x[i] = i + 0.25 * std::sin(0.37 * i);
            y[i] = std::sin(x[i] / 50.0) + noise;
        }
        const double step = (x[kPoints - 1] - x[0]) / (kPoints - 1);
        for (int32_t i = 0; i < kPoints; ++i) destX[i] = x[0] + i * step;
    }
};

Data& data() {
    static Data d;
    return d;
}

void BM_Linear(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        interp::LinearInterpolate(kPoints, d.x.data(), d.y.data(), d.destX.data(), kPoints,
                                  d.destY.data());
        benchmark::DoNotOptimize(d.destY.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_CubicSpline(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        interp::CubicSplineInterpolate(true, kPoints, d.x.data(), d.y.data(), kPoints,
                                       d.destX.data(), d.destY.data());
        benchmark::DoNotOptimize(d.destY.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_SmoothingSpline(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        interp::SmoothingSplineInterpolate(static_cast<double>(kPoints), kPoints, d.x.data(),
                                           d.y.data(), d.sd.data(), kPoints, d.destX.data(),
                                           d.destY.data());
        benchmark::DoNotOptimize(d.destY.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

}  // namespace

BENCHMARK(BM_Linear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CubicSpline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothingSpline)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
