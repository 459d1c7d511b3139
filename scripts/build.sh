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
# tests. --help (or -h) prints these lines. A tree other than x86_64 and
# i686, an option it does not know or --log without its file (none, or
# an option in its place) end the script at once with status 2 and a line
# saying why, before anything is configured or made.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/usage.sh"
usage_on_help "$@"
LOG=""
CONFIGURE_ONLY=0
while (($#)); do
  case "$1" in
    --log)
      needs_value "a file" "$@"
      LOG="$2"
      shift 2
      ;;
    --configure)
      CONFIGURE_ONLY=1
      shift
      ;;
    -*) refuse "unknown option $1" ;;
    *) break ;;
  esac
done
(($#)) || refuse "no target tree given: x86_64 or i686"
case "$1" in
  x86_64 | i686) ;;
  *) refuse "no target tree '$1': x86_64 or i686" ;;
esac
ARCH="$1"
shift
for target in "$@"; do
  case "$target" in
    -*) refuse "unknown option $target (targets follow the tree; options come before it)" ;;
  esac
done
if [ -n "$LOG" ]; then exec 3>&2 >"$LOG" 2>&1; fi
# say TEXT: a line of this script's own, on standard error (with --log, in
# the log too).
say() {
  echo "build.sh: $*" >&2
  if [ -n "$LOG" ]; then echo "build.sh: $*" >&3; fi
}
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
