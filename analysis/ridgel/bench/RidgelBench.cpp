// Points per second of BoxSmooth's and FindAPeak's computations over
// 10,000,000 points, for several box widths and both float types.
#include "RidgelCore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int64_t kPoints = 10'000'000;

// A slow wave with noise on it, in the requested type.
template <typename T>
std::vector<T> signal() {
    std::vector<T> v(static_cast<size_t>(kPoints));
    uint32_t s = 12345;
    for (size_t i = 0; i < v.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        const double noise = static_cast<double>(s >> 8) / 16777216.0 - 0.5;
        v[i] = static_cast<T>(std::sin(static_cast<double>(i) * 1e-5) + 0.1 * noise);
    }
    return v;
}

template <typename T>
constexpr ridgel::FloatType typeOf() {
    return sizeof(T) == 4 ? ridgel::FLOAT32 : ridgel::FLOAT64;
}

template <typename T>
void BM_BoxSmooth(benchmark::State& state) {
    std::vector<T> source = signal<T>();
    std::vector<T> dest(source.size());
    const ridgel::FloatArray from{source.data(), typeOf<T>(), kPoints};
    const ridgel::FloatArray to{dest.data(), typeOf<T>(), kPoints};
    for (auto _ : state) {
        ridgel::SmoothSeries(from, to, state.range(0), nullptr);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_BoxSmoothInPlace(benchmark::State& state) {
    std::vector<double> data = signal<double>();
    const ridgel::FloatArray same{data.data(), ridgel::FLOAT64, kPoints};
    std::vector<double> held(
        static_cast<size_t>(ridgel::ScratchForSmoothing(kPoints, state.range(0))));
    for (auto _ : state) {
        ridgel::SmoothSeries(same, same, state.range(0), held.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// A search that finds nothing walks every point: a level no point reaches.
template <typename T>
void BM_FindAPeak(benchmark::State& state) {
    std::vector<T> source = signal<T>();
    const ridgel::FloatArray from{source.data(), typeOf<T>(), kPoints};
    ridgel::PeakQuery query;
    query.minAmp = 10;
    query.boxWidth = state.range(0);
    query.start = 0;
    query.end = kPoints - 1;
    for (auto _ : state) {
        const ridgel::PeakResult r = ridgel::SearchPeak(from, ridgel::FloatArray{}, query, {});
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// The same walk with a baseline and the abort test asked at every point, as
// the module runs it.
bool neverAbort(void*) {
    return false;
}

void BM_FindAPeakWithBaseline(benchmark::State& state) {
    std::vector<double> source = signal<double>();
    std::vector<float> base(source.size(), 0.25f);
    ridgel::PeakQuery query;
    query.minAmp = 10;
    query.boxWidth = state.range(0);
    query.start = 0;
    query.end = kPoints - 1;
    const ridgel::FloatArray from{source.data(), ridgel::FLOAT64, kPoints};
    const ridgel::FloatArray under{base.data(), ridgel::FLOAT32, kPoints};
    for (auto _ : state) {
        const ridgel::PeakResult r = ridgel::SearchPeak(from, under, query, {neverAbort, nullptr});
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

}  // namespace

BENCHMARK(BM_BoxSmooth<double>)->Arg(3)->Arg(51)->Arg(1001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxSmooth<float>)->Arg(3)->Arg(51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxSmoothInPlace)->Arg(3)->Arg(1001)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAPeak<double>)->Arg(1)->Arg(5)->Arg(51)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAPeak<float>)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAPeakWithBaseline)->Arg(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
