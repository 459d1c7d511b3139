#!/usr/bin/env bash
# Sets up the machine, builds the 64-bit target and runs the demo script
# through the stand-in host, printing its history. The files the script loads
# through Cartulon are generated first; their folder is the symbolic path
# "cartdemo". A packed experiment file for the browser's Browse Expt button
# is written beside the program (bin/demo.vxp).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" x86_64

. "$ROOT/scripts/wine-env.sh"
BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/x86_64"
wine_env_start "$BUILD"
trap wine_env_stop EXIT
BIN="$BUILD/bin"
CARTDEMO="$("$WINE64" "$BIN/cartulon_demo_data.exe" | tr -d '\r')"
"$WINE64" "$BIN/vxpwrite.exe" "$ROOT/tools/vxpwrite/demo-experiment.txt" "$BIN/demo.vxp"
echo "A packed experiment to browse with Vistrel's Browse Expt: $BIN/demo.vxp"
"$WINE64" "$BIN/vorn.exe" --plugins "$BIN/plugins" --path "cartdemo=$CARTDEMO" \
  --batch "$ROOT/demo/startup.vorn" "$@"
