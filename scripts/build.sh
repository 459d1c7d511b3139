#!/usr/bin/env bash
# Configures and builds one target tree: build.sh x86_64 | i686
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
ARCH="${1:?usage: build.sh x86_64|i686}"
BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/$ARCH"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$ARCH.cmake"
fi
cmake --build "$BUILD" -j "${VORN_JOBS:-$(nproc)}"
