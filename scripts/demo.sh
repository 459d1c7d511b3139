#!/usr/bin/env bash
# Sets up the machine, builds what the demo runs in the 64-bit tree (the
# target vorn_demo: vorn.exe, the plug-in modules and the demo's tools, not
# the tests) and runs the demo script through the stand-in host, printing its
# history. The files the script loads
# through Cartulon are generated first; their folder is the symbolic path
# "cartdemo". A packed experiment file for the browser's Browse Expt button
# is written beside the program (bin/demo.vxp). The plots' exported
# pictures, and the movie that bin/ridgemovie.exe then writes through
# Glimsey, land in demo-out/ of the build tree (the symbolic path
# "demoout"); nothing outside the build tree is written. The modules keep
# their preferences in demo-preferences/ of the build tree, apart from those
# of vorn.exe started by hand (bin/Preferences), so that the windows the demo
# opens do not come back when the user starts the stand-in.
#   demo.sh [--gui | --refresh-docs] [vorn.exe options ...]
# --gui runs the same script in the stand-in's frame instead (loaded as a
# saved experiment is), on the display of $DISPLAY with the GUI's own Wine
# prefix (as scripts/gui.sh does), and leaves the frame open until it is
# closed; its pictures replace the batch run's, and the movie of an earlier
# batch run stays. --refresh-docs runs the demo and then makes its surface
# picture the README's, docs/demo-ridge.png. --help prints these lines.
# The vorn.exe options go to vorn.exe after the demo's own: --path
# NAME=FOLDER, --macros FILE, --stop-on-error, --plugins FOLDER,
# --preferences FOLDER and MODULE.zul (the README describes them). Any other
# option, or one of these without its value, ends the demo at once with
# status 2 and a line saying why, before anything is set up, built or
# deleted.
# Wine runs over the tests' prefix (build/x86_64/wineprefix), which a test
# run beside the demo keeps using: the demo stops its Wine server only when
# no other run uses the prefix. A program of the demo that an exception
# nothing handled ended (Wine's report, which run.sh watches for too) ends
# the demo, failing, its last line saying so, also where Wine gave it
# status 0.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/usage.sh"
usage_on_help "$@"
GUI=0
REFRESH_DOCS=0
VORN_ARGS=()
while (($#)); do
  case "$1" in
    --gui) GUI=1 ;;
    --refresh-docs) REFRESH_DOCS=1 ;;
    --batch) refuse "the demo runs its own batch script: --batch is not its option" ;;
    *)
      vorn_option "$@"
      VORN_ARGS+=("${@:1:VORN_OPTION_WORDS}")
      shift $((VORN_OPTION_WORDS - 1))
      ;;
  esac
  shift
done
if [ "$GUI" = 1 ] && [ "$REFRESH_DOCS" = 1 ]; then
  refuse "--gui and --refresh-docs do not go together"
fi
. "$ROOT/scripts/wine-env.sh"
. "$ROOT/cmake/exit-status.sh"
"$ROOT/scripts/setup.sh"
[ "$GUI" = 1 ] && wine_gui_check
"$ROOT/scripts/build.sh" x86_64 vorn_demo

BUILD="$(cd "${VORN_BUILD_ROOT:-$ROOT/build}/x86_64" && pwd)"
trap wine_env_stop EXIT
trap 'exit 130' INT TERM HUP
if [ "$GUI" = 1 ]; then
  wine_gui_start "$BUILD"
else
  wine_env_start "$BUILD"
fi
BIN="$BUILD/bin"
# run_bin PROGRAM [ARGUMENT ...]: runs bin/PROGRAM.exe under Wine, failing
# the demo, saying so, when an exception that nothing handled ended it.
run_bin() {
  local program="$1"
  shift
  wine_watched_run "$program" "$WINE64" "$BIN/$program.exe" "$@"
}
CARTDEMO="$(run_bin cartulon_demo_data | tr -d '\r')"
run_bin vxpwrite "$ROOT/tools/vxpwrite/demo-experiment.txt" "$BIN/demo.vxp"
echo "A packed experiment to browse with Vistrel's Browse Expt: $BIN/demo.vxp"

OUT="$BUILD/demo-out"
mkdir -p "$OUT"
[ "$GUI" = 1 ] || rm -f "$OUT"/*.bmp "$OUT"/*.pdf "$OUT"/*.mov
# A folder as Wine's drive Z: (the root of the file system) names it.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
OUTWIN="$(winpath "$OUT")\\"
PATHS=(--plugins "$BIN/plugins" --preferences "$(winpath "$BUILD/demo-preferences")"
  --path "cartdemo=$CARTDEMO" --path "demoout=$OUTWIN")

if [ "$GUI" = 1 ]; then
  run_bin vorn "${PATHS[@]}" --macros "$ROOT/demo/startup.vorn" "${VORN_ARGS[@]}"
  exit 0
fi

run_bin vorn "${PATHS[@]}" --batch "$ROOT/demo/startup.vorn" "${VORN_ARGS[@]}"

echo
echo "Glimsey: the ridge turning, written frame by frame through its exports"
run_bin ridgemovie "${OUTWIN}ridge-turning.mov" | tr -d '\r'
echo "ffprobe reads it: $(ffprobe -v error -select_streams v:0 -count_frames \
  -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames \
  -of default=noprint_wrappers=1 "$OUT/ridge-turning.mov" | tr '\n' ' ')"

echo
echo "The demo's pictures and movie, in $OUT:"
ls -l "$OUT"
if [ "$REFRESH_DOCS" = 1 ]; then
  ffmpeg -v error -y -i "$OUT/ridge-surface.bmp" "$ROOT/docs/demo-ridge.png"
  echo "The README's picture, made anew from ridge-surface.bmp: $ROOT/docs/demo-ridge.png"
fi
