#!/usr/bin/env bash
# Runs over one prefix that start and end over each other (scripts/
# wine-env.sh): a loop of short runs, and beside it a run that starts as
# each of them begins to end. Every run finds a display that answers, at
# its start and still at its end, and once its stop has returned, the Xvfb
# it used is either still named by the prefix's display file or gone: a
# stop ends the runs' Xvfb before another run can join. The runs are real
# (the prefix's lock, Xvfb and wineserver) over a scratch prefix whose
# registry file marks it as made, so that no Windows program runs.
#   wine-overlap-check.sh SOURCE-FOLDER
# Each run is this script again:
#   wine-overlap-check.sh --run SOURCE-FOLDER NAME PREFIX [ENDING-FILE]
set -euo pipefail
if [ "$1" = --run ]; then
  . "$2/scripts/wine-env.sh"
  prefix="$4"
  wine_prefix_start "$prefix" xvfb
  read -r _ xvfb _ <"$prefix.display"
  # answers WHEN: the display answers, or the verdict says when it did not
  # and what xdpyinfo said.
  answers() {
    local said
    said="$(xdpyinfo -display "$DISPLAY" 2>&1 >/dev/null)" ||
      verdict="FAILED: no display answers on $DISPLAY $1 ($said)"
  }
  verdict=ok
  answers "at the start"
  sleep 0.2
  answers "before the stop"
  if [ -n "${5:-}" ]; then : >"$5"; fi
  wine_env_stop
  # Read at once, with the shell's builtins: the Xvfb that the display file
  # no longer names was ended by a stop that has returned.
  named=""
  read -r _ named _ 2>/dev/null <"$prefix.display" || true
  state=gone
  if [ "$named" != "$xvfb" ] && read -r state 2>/dev/null <"/proc/$xvfb/stat"; then
    state="${state##*) }"
    state="${state%% *}"
  fi
  if [ "$state" != gone ] && [ "$state" != Z ]; then
    verdict="FAILED: its Xvfb ($xvfb) still runs after the stop"
  fi
  echo "$verdict: $3 on $DISPLAY"
  exit 0
fi

root="$1"
scratch="$(mktemp -d /tmp/vorn-wine-overlap.XXXXXX)"
prefix="$scratch/prefix"
. "$(dirname "$0")/scratch-prefix.sh"
cleanup() {
  scratch_prefix_stop "$prefix"
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
scratch_prefix "$prefix"

for i in 1 2 3; do
  rm -f "$scratch/ending"
  bash "$0" --run "$root" "short run $i" "$prefix" "$scratch/ending" >>"$scratch/out.txt" 2>&1 &
  short=$!
  while [ ! -e "$scratch/ending" ] && kill -0 "$short" 2>/dev/null; do sleep 0.02; done
  bash "$0" --run "$root" "the run started as short run $i ends" "$prefix" >>"$scratch/out.txt" 2>&1 &
  wait "$short" || true
done
wait
cat "$scratch/out.txt"
! grep -q -v "^ok: " "$scratch/out.txt"
