#!/usr/bin/env bash
# Speed of Interpolate's kernels: linear, cubic spline and smoothing spline
# interpolation of 1,000,000 points, built natively with Google Benchmark.
# Reports points per second (items_per_second) for each.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SRC="$ROOT/analysis/interpolate"
OUT="${VORN_BUILD_ROOT:-$ROOT/build}/native-bench"

if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q 'install ok installed'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends g++ libbenchmark-dev
fi

mkdir -p "$OUT"
g++ -std=c++20 -O2 -Wall -Wextra -I"$SRC" \
  "$SRC/bench/InterpolateBench.cpp" "$SRC/SplineMath.cpp" "$SRC/NodeMath.cpp" \
  "$SRC/RunRules.cpp" "$SRC/WorkMemory.cpp" \
  -o "$OUT/interpolate_bench" -lbenchmark -lpthread
"$OUT/interpolate_bench" --benchmark_counters_tabular=true "$@"
