#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs every test (the 64-bit
# build's tests under Wine).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" i686
"$ROOT/scripts/build.sh" x86_64

. "$ROOT/scripts/wine-env.sh"
wine_env_start "$ROOT/build/x86_64"
trap wine_env_stop EXIT
cd "$ROOT/build/x86_64"
ctest --output-on-failure -j "$(nproc)" "$@"
