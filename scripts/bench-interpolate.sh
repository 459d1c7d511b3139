#!/usr/bin/env bash
# Speed of Interpolate's kernels: linear, cubic spline and smoothing spline
# interpolation of 1,000,000 points, built natively with Google Benchmark.
# Reports points per second (items_per_second) for each.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SRC="$ROOT/analysis/interpolate"
OUT="${VORN_BUILD_ROOT:-$ROOT/build}/bench-analysis/interpolate"

if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q 'install ok installed'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends g++ cmake libbenchmark-dev
fi

cmake -S "$SRC/bench" -B "$OUT" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$OUT" -j "$(nproc)" >/dev/null
"$OUT/interpolate_bench" --benchmark_counters_tabular=true "$@"
