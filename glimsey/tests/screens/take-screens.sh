#!/usr/bin/env bash
# Screenshots of Glimsey's windows on the test display, to be looked at: a
# player window in the stand-in's frame, one of a movie of sound alone,
# QT_GetMovieFile's open-file dialog and the compression dialog of a new
# movie.
#   take-screens.sh [BUILD_DIR [OUT_DIR]]   (after a build of x86_64)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
BUILD="${1:-$ROOT/build/x86_64}"
OUT="${2:-$BUILD/glimsey-screens}"
. "$ROOT/scripts/wine-env.sh"
wine_env_start "$BUILD"
trap wine_env_stop EXIT
mkdir -p "$OUT"
for mode in player sound open compress; do
  "$WINE64" "$BUILD/bin/glimsey_screens.exe" "$mode" 7 &
  shown=$!
  sleep 5
  import -window root "$OUT/glimsey-$mode.png"
  wait "$shown"
  echo "$OUT/glimsey-$mode.png"
done
