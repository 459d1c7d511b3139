#!/usr/bin/env bash
# Sets up the machine, checks that every source is formatted, builds both
# targets and runs every test (the 64-bit build's tests under Wine).
#   test.sh [ctest options ...]   (for example -R ridgel; --help: these lines)
# A selection of tests (-R, -E, -L ...) is checked as soon as the 64-bit
# tree can list its tests (configured first when it is not yet): one that
# matches no test fails at once, before anything is built, and a typo
# neither builds for an hour nor runs nothing and passes. VORN_JOBS sets
# how many compilers the builds and how many test programs ctest run at
# once (default: one per core). A test program that ended with status 1
# before printing anything is started once more (cmake/run-gtest.sh); the
# last line then names each program that was.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
for arg in "$@"; do
  if [ "$arg" = --help ] || [ "$arg" = -h ]; then
    sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
    exit 0
  fi
done
"$ROOT/scripts/setup.sh"

BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/x86_64"
if (($#)); then
  # The configuration's output is shown only when it fails.
  mkdir -p "$BUILD"
  if ! "$ROOT/scripts/build.sh" --log "$BUILD/configure.log" --configure x86_64; then
    tail -n 30 "$BUILD/configure.log" >&2
    echo "test.sh: the 64-bit tree could not be configured (all of the output:" \
      "$BUILD/configure.log)" >&2
    exit 1
  fi
  selected="$(cd "$BUILD" && ctest -N "$@" | sed -n 's/^Total Tests: //p')"
  if [ "$selected" = 0 ]; then
    echo "test.sh: no test matches the selection: $*" >&2
    exit 1
  fi
fi
"$ROOT/scripts/check-format.sh"
"$ROOT/scripts/build.sh" i686
"$ROOT/scripts/build.sh" x86_64

. "$ROOT/scripts/wine-env.sh"
# ctest's report of this run (JUnit XML, with each test's output), read for
# the programs that run-gtest.sh started a second time: Testing/Temporary/
# LastTest.log would be another run's when two ctest runs share the tree.
report="$(mktemp)"
trap 'rm -f "$report"; wine_env_stop' EXIT
wine_env_start "$BUILD"
cd "$BUILD"
status=0
ctest --output-on-failure --no-tests=error -j "${VORN_JOBS:-$(nproc)}" --output-junit "$report" \
  "$@" || status=$?
restarted="$(awk '
  match($0, /<testcase name="[^"]*"/) { name = substr($0, RSTART + 16, RLENGTH - 17) }
  /(^|<system-out>)run-gtest: .*starting it once more$/ { print name }' "$report" |
  sort -u | paste -sd ' ')" || true
if [ -n "$restarted" ]; then
  echo "test.sh: started a second time, after a first start that ended with" \
    "status 1 before printing anything: $restarted"
fi
exit "$status"
