#!/usr/bin/env bash
# Speed of the analysis plug-ins' computations, built natively (the machine's
# own compiler, optimised) and timed with Google Benchmark: points per second
# appear as items_per_second. Ridgel's BoxSmooth and FindAPeak run over
# 10,000,000 points; Interpolate's kernels follow through its own script.
# Extra arguments go to each benchmark program (for example
# --benchmark_filter=BoxSmooth).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/bench-analysis"

if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q 'install ok installed' ||
   ! command -v g++ >/dev/null 2>&1 || ! command -v cmake >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    g++ cmake libbenchmark-dev >/dev/null
fi

cmake -S "$ROOT/analysis/ridgel/bench" -B "$BUILD/ridgel" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$BUILD/ridgel" -j "$(nproc)" >/dev/null
echo "== Ridgel"
"$BUILD/ridgel/ridgel_bench" --benchmark_counters_tabular=true "$@"

echo "== Interpolate"
bash "$ROOT/scripts/bench-interpolate.sh" "$@"
