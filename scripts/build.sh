#!/usr/bin/env bash
# Configures (with Ninja) and builds one target tree, whole or only the
# targets named:
#   build.sh x86_64|i686 [target ...]
# A tree configured earlier for another generator (make) is configured anew
# for Ninja, which builds its objects once more; its Wine prefixes and the
# demo's and benchmark's outputs stay. Two builds of one tree never run at
# once: a second one (the demo started beside the tests) waits for the first.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
ARCH="${1:?usage: build.sh x86_64|i686 [target ...]}"
shift
BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/$ARCH"
mkdir -p "$BUILD"

exec {lock}>"$BUILD.lock"
if ! flock -n "$lock"; then
  echo "build.sh: waiting for another build of $BUILD to end" >&2
  flock "$lock"
fi

CACHE="$BUILD/CMakeCache.txt"
if [ -f "$CACHE" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$CACHE"; then
  echo "build.sh: $BUILD was configured for" \
    "$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$CACHE"); configuring it anew for Ninja" >&2
  rm -f "$CACHE"
  find "$BUILD" \( -path "$BUILD/wineprefix*" -o -path "$BUILD/trivex-native" \) -prune \
    -o -name CMakeFiles -type d -prune \
    -exec rm -rf {} +
fi
if [ ! -f "$CACHE" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-$ARCH.cmake"
fi
TARGETS=()
(($#)) && TARGETS=(--target "$@")
cmake --build "$BUILD" -j "${VORN_JOBS:-$(nproc)}" "${TARGETS[@]}"
