#!/usr/bin/env bash
# Sets up the machine, checks that every source is formatted, builds both
# targets and runs every test (the 64-bit build's tests under Wine).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/check-format.sh"
"$ROOT/scripts/build.sh" i686
"$ROOT/scripts/build.sh" x86_64

. "$ROOT/scripts/wine-env.sh"
BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/x86_64"
wine_env_start "$BUILD"
trap wine_env_stop EXIT
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
