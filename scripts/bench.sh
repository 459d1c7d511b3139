#!/usr/bin/env bash
# Speed of the modules as they ship, side by side with the reference tools
# on the same input, in one run:
#   bench.sh [cartulon|interpolate|ridgel|fitfuncs|trivex|vistrel ...]   (default: all)
#   bench.sh --help   (these lines; nothing is built or run)
# Any other option, or a word that names no module, ends it at once with
# status 2 and a line saying why, before anything is installed or built.
#
# 1. Installs what it needs (the build's packages through setup.sh, and
#    Debian's GDAL, SciPy, NumPy, scikit-image and VTK for Python 3).
# 2. Builds the modules and their benchmark programs in the 64-bit tree of
#    build.sh (build/x86_64, RelWithDebInfo with the project's flags: what
#    ships). The 32-bit tree cannot be timed: this machine's kernel runs no
#    32-bit code.
# 3. Writes the inputs once into build/x86_64/bench/inputs (tools/bench/
#    inputs.py: DEMs written by GDAL's USGS DEM writer, the same with a line
#    end after every record, SDTS transfers of the same grids, and the
#    numeric series from a fixed seed), each at a full size and a quarter
#    of it.
# 4. Times ours: each module's benchmark program loads the real .zul into
#    the stand-in host under Wine, reads the inputs into waves and runs the
#    command (or calls the function through its parameter block); a warm-up
#    run, then the median of BENCH_RUNS runs (default 7; fewer for a case
#    whose runs would take more than about 40 s, never fewer than 3).
# 5. Times the reference on the same files with the same number of runs,
#    right after ours of each module (tools/bench/reference.py, run by
#    Debian's /usr/bin/python3: a python3 earlier on the PATH may lack
#    Debian's modules), twice: as Python runs it by default, and with the C
#    library keeping freed memory for the next call.
# 6. Prints the table (tools/bench/table.py) and keeps it, with both sides'
#    raw lines, in build/x86_64/bench/.
# The machine may be shared: the build runs at low priority, and both sides
# compute on one thread. Wine runs over the tests' prefix, which a test run
# beside the benchmark keeps using (its Wine server is stopped only by the
# last run over the prefix).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/x86_64"
OUT="$BUILD/bench"
INPUTS="$OUT/inputs"
RUNS="${BENCH_RUNS:-7}"
PYTHON=/usr/bin/python3

. "$ROOT/scripts/usage.sh"
usage_on_help "$@"
ALL=(cartulon interpolate ridgel fitfuncs trivex vistrel)
MODULES=("$@")
((${#MODULES[@]})) || MODULES=("${ALL[@]}")
for m in "${MODULES[@]}"; do
  [[ "$m" != -* ]] || refuse "unknown option $m"
  [[ " ${ALL[*]} " == *" $m "* ]] || refuse "no benchmark for '$m': one of ${ALL[*]}"
done

# 1. What the build and the reference need.
"$ROOT/scripts/setup.sh" python3-gdal python3-scipy python3-numpy python3-skimage python3-vtk9

# 2. The modules and the benchmark programs, as build.sh builds them.
mkdir -p "$OUT"
# The benchmark programs of a module word.
programs() {
  case "$1" in
    trivex) echo trivex_bench trivex_iso_bench trivex_export_bench ;;
    *) echo "${1}_bench" ;;
  esac
}
targets=()
for m in "${MODULES[@]}"; do targets+=($(programs "$m")); done
echo "bench: building ${targets[*]}" >&2
if ! nice bash "$ROOT/scripts/build.sh" --log "$OUT/build.log" x86_64 "${targets[@]}"; then
  tail -n 40 "$OUT/build.log" >&2
  exit 1
fi

# 3. The inputs (written again only when inputs.py has changed).
"$PYTHON" "$ROOT/tools/bench/inputs.py" "$INPUTS"
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# 4 and 5. Ours under Wine, then the reference on the same inputs, module
# by module, so that both sides of a case are timed close together.
. "$ROOT/scripts/wine-env.sh"
# Set first: the Xvfb and the wineserver that the start may leave run in a
# session of their own, which a Ctrl+C in this terminal does not end.
trap wine_env_stop EXIT
wine_env_start "$BUILD"
OURS="$OUT/ours.tsv"
REF="$OUT/reference.tsv"
: > "$OURS"
: > "$REF"
if [[ " ${MODULES[*]} " == *" cartulon "* ]]; then
  "$WINE64" "$BUILD/bin/cartulon_bench.exe" --write-sdts "$(winpath "$INPUTS")" </dev/null
fi
for m in "${MODULES[@]}"; do
  echo "bench: timing ${m}" >&2
  : > "$OUT/ours-$m.tsv"
  for p in $(programs "$m"); do
    "$WINE64" "$BUILD/bin/${p}.exe" "$(winpath "$INPUTS")" "$RUNS" </dev/null | tr -d '\r' \
      >> "$OUT/ours-$m.tsv" || echo "bench: ${p}.exe failed" >&2
  done
  cat "$OUT/ours-$m.tsv" >&2
  cat "$OUT/ours-$m.tsv" >> "$OURS"
  echo "bench: timing the reference for ${m}" >&2
  "$PYTHON" "$ROOT/tools/bench/reference.py" "$INPUTS" "$OUT/ours-$m.tsv" | tee -a "$REF" >&2
  rm -f "$OUT/ours-$m.tsv"
done
wine_env_stop
trap - EXIT

# 6. The table.
echo
"$PYTHON" "$ROOT/tools/bench/table.py" "$OURS" "$REF" "$OUT/table.tsv"
