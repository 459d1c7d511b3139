#!/usr/bin/env bash
# Sets up the machine, checks that every source is formatted, builds both
# targets and runs every test (the 64-bit build's tests under Wine).
#   test.sh [ctest options ...]   (for example -R ridgel)
# A selection of tests (-R, -E, -L ...) that matches no test fails, before
# Wine starts: a typo must not run nothing and pass. VORN_JOBS sets how many
# compilers the builds and how many test programs ctest run at once
# (default: one per core).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/check-format.sh"
"$ROOT/scripts/build.sh" i686
"$ROOT/scripts/build.sh" x86_64

BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/x86_64"
if (($#)); then
  selected="$(cd "$BUILD" && ctest -N "$@" | sed -n 's/^Total Tests: //p')"
  if [ "$selected" = 0 ]; then
    echo "test.sh: no test matches the selection: $*" >&2
    exit 1
  fi
fi

. "$ROOT/scripts/wine-env.sh"
wine_env_start "$BUILD"
trap wine_env_stop EXIT
cd "$BUILD"
ctest --output-on-failure --no-tests=error -j "${VORN_JOBS:-$(nproc)}" "$@"
