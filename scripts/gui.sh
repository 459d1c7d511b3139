#!/usr/bin/env bash
# Sets up the machine, builds the 64-bit target and opens the stand-in's
# frame with every plug-in module on the display that $DISPLAY names, under
# Wine with a prefix of its own (build/x86_64/wineprefix-gui, made at the
# first start). When the frame is closed, the Wine server and the service
# processes started for it are stopped.
#   gui.sh [vorn.exe options ...]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/wine-env.sh"
wine_gui_check
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" x86_64

BUILD="$(cd "${VORN_BUILD_ROOT:-$ROOT/build}/x86_64" && pwd)"
trap wine_env_stop EXIT
trap 'exit 130' INT TERM HUP
wine_gui_start "$BUILD"
"$WINE64" "$BUILD/bin/vorn.exe" "$@"
