#!/usr/bin/env bash
# Configures (with Ninja) and builds one target tree, whole or only the
# targets named:
#   build.sh [--log FILE] [--configure] x86_64|i686 [target ...]
# A tree configured earlier for another generator (make) is configured anew
# for Ninja, which builds its objects once more; its Wine prefixes and the
# demo's and benchmark's outputs stay. Two builds of one tree never run at
# once: a second one (the demo started beside the tests) waits for the first.
# VORN_JOBS sets the number of compiler jobs (default: one per core).
# With --log the configuration's and the compilers' output goes into FILE
# (written anew), and only this script's own lines (the wait for another
# build, a new configuration) are shown, on standard error. With
# --configure the tree is only configured, when it has not been yet or its
# CMake files changed since, and nothing is built: then ctest can list its
# tests.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
USAGE="usage: build.sh [--log FILE] [--configure] x86_64|i686 [target ...]"
LOG=""
CONFIGURE_ONLY=0
while :; do
  case "${1:-}" in
    --log)
      LOG="${2:?$USAGE}"
      exec 3>&2 >"$LOG" 2>&1
      shift 2
      ;;
    --configure)
      CONFIGURE_ONLY=1
      shift
      ;;
    *) break ;;
  esac
done
# say TEXT: a line of this script's own, on standard error (with --log, in
# the log too).
say() {
  echo "build.sh: $*" >&2
  if [ -n "$LOG" ]; then echo "build.sh: $*" >&3; fi
}
ARCH="${1:?$USAGE}"
shift
BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/$ARCH"
mkdir -p "$BUILD"

exec {lock}>"$BUILD.lock"
if ! flock -n "$lock"; then
  say "waiting for another build of $BUILD to end"
  flock "$lock"
fi

CACHE="$BUILD/CMakeCache.txt"
if [ -f "$CACHE" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$CACHE"; then
  say "$BUILD was configured for" \
    "$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$CACHE"); configuring it anew for Ninja"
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
# Ninja's build.ninja is out of date when a CMake file changed: building it
# runs the configuration again.
((CONFIGURE_ONLY)) && TARGETS=(--target build.ninja)
cmake --build "$BUILD" -j "${VORN_JOBS:-$(nproc)}" "${TARGETS[@]}"
