#!/usr/bin/env bash
# Runs one program of the 64-bit build under Wine with the project's
# settings, from the current folder (so file names may be given relative to
# it, or as absolute paths):
#   run.sh PROGRAM [arguments ...]
# PROGRAM names a program in bin/ of the 64-bit tree, with or without
# bin/ and .exe: vorn.exe, bin/vxpwrite.exe, glimsey_screens ... Its target
# is built first (for vorn.exe, the plug-in modules too): quick when it is up
# to date, and the build's output is shown only when it fails (a wait for
# another build of the tree is shown as it begins). When
# $DISPLAY names a display that opens, the program's windows open there and
# Wine runs over the GUI's prefix (build/x86_64/wineprefix-gui, as
# scripts/gui.sh does); otherwise on a private Xvfb display over the tests'
# prefix (build/x86_64/wineprefix, as the tests). A batch run (vorn.exe
# --batch) always runs as the tests do: no one answers it, and in the
# tests' prefix a crash ends it at once with its backtrace instead of
# waiting for Wine's crash dialog. Either prefix is made at its first use
# (about 20 s), and other runs over it are left alone. The status is the
# program's, but a run that an exception nothing handled ended (Wine's
# report of it on standard error) fails in any case, saying so in the last
# line, also where Wine gave it status 0.
# Only the words before PROGRAM are the script's own: --help or -h prints
# these lines, and any other option, or no PROGRAM, ends it at once with
# status 2 and a line saying why, before anything is set up or built. The
# words after PROGRAM are the program's (run.sh vorn.exe --help).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/usage.sh"
own=()
while (($#)) && [[ "$1" == -* ]]; do
  own+=("$1")
  shift
done
usage_on_help "${own[@]}"
((${#own[@]} == 0)) || refuse "unknown option ${own[0]}: the program's own options follow its name"
(($#)) || refuse "no program given"
name="${1#bin/}"
name="${name%.exe}"
[[ -n "$name" && "$name" != */* ]] ||
  refuse "no program '$1': a name in bin/ of the 64-bit tree (vorn.exe, bin/vxpwrite.exe ...)"
shift
target="$name"
[ "$name" = vorn ] && target=vorn_demo

BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/x86_64"
mkdir -p "$BUILD"
LOG="$BUILD/run-build.log"
"$ROOT/scripts/setup.sh" >&2
if ! "$ROOT/scripts/build.sh" --log "$LOG" x86_64 "$target"; then
  if grep -q "unknown target '$target'" "$LOG"; then
    echo "run.sh: the build has no program $name (see $BUILD/bin)" >&2
    exit 2
  fi
  tail -n 30 "$LOG" >&2
  echo "run.sh: $name could not be built (all of the output: $LOG)" >&2
  exit 1
fi
BUILD="$(cd "$BUILD" && pwd)"

. "$ROOT/scripts/wine-env.sh"
. "$ROOT/cmake/exit-status.sh"
trap wine_env_stop EXIT
trap 'exit 130' INT TERM HUP
batch=0
if [ "$name" = vorn ]; then
  for arg in "$@"; do [ "$arg" != --batch ] || batch=1; done
fi
if ((!batch)) && [ -n "${DISPLAY:-}" ] && timeout 20 xdpyinfo >/dev/null 2>&1; then
  wine_gui_start "$BUILD"
else
  wine_env_start "$BUILD"
fi
status=0
wine_watched_run "$name" "$WINE64" "$BUILD/bin/$name.exe" "$@" || status=$?
exit "$status"
