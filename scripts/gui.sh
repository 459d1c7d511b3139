#!/usr/bin/env bash
# Sets up the machine, builds what the stand-in runs in the 64-bit tree
# (vorn.exe and the plug-in modules) and opens the stand-in's frame with
# every plug-in module on the display that $DISPLAY names, under Wine with a
# prefix of its own (build/x86_64/wineprefix-gui, made at the first start).
# When the frame is closed, the Wine server and the service processes
# started for it are stopped, unless another session still uses them: each
# session's frame stays until it is closed itself. A frame that an
# exception nothing handled ended (Wine's report, after its crash dialog)
# fails the script, its last line saying so, as run.sh does.
#   gui.sh [vorn.exe options ...]    (gui.sh --help: these lines and vorn.exe's)
# An option that vorn.exe does not know, or one without its value, ends the
# script at once with status 2 and a line saying why, before anything is
# set up or built.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/usage.sh"
if help_asked "$@"; then
  usage
  # vorn.exe --help prints the README's usage line (platform/vorn makes
  # it from the README): read here, it needs no build.
  echo "vorn.exe's options:"
  sed -n 's/^`\(vorn\.exe \[.*\)`$/\1/p' "$ROOT/README.md"
  exit 0
fi
for ((i = 1; i <= $#; i += VORN_OPTION_WORDS)); do vorn_option "${@:i}"; done
. "$ROOT/scripts/wine-env.sh"
. "$ROOT/cmake/exit-status.sh"
"$ROOT/scripts/setup.sh"
wine_gui_check
"$ROOT/scripts/build.sh" x86_64 vorn_demo

BUILD="$(cd "${VORN_BUILD_ROOT:-$ROOT/build}/x86_64" && pwd)"
trap wine_env_stop EXIT
trap 'exit 130' INT TERM HUP
wine_gui_start "$BUILD"
wine_watched_run vorn "$WINE64" "$BUILD/bin/vorn.exe" "$@"
