#!/usr/bin/env bash
# Builds the fit functions' native benchmarks with the machine's g++ and runs
# them: evaluations per second (items_per_second) of the Voigt kernel, of
# ten-peak Doniach-Sunjic functions and of Tessom's whole-wave fill.
#   bench.sh [benchmark options, e.g. --benchmark_filter=Voigt]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/native"
if [ ! -f /usr/include/benchmark/benchmark.h ]; then
  echo "bench: Google Benchmark is missing (Debian package libbenchmark-dev)" >&2
  exit 1
fi
cmake -S "$ROOT/fitfuncs/bench" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD" -j "$(nproc)"
"$BUILD/fitfuncs_bench" "$@"
