# Sourced by the checks that run the real vorn.exe --batch
# (check-batch-*.sh BINARY-FOLDER), as
#   . "$(dirname "$0")/batch-run.sh" NAME "$@"
# Sets bin (the binary folder), wine, work (the fresh folder bin/NAME of the
# check) and winpath (a path as Wine's drive Z: names it), and gives
# vorn_batch. ctest runs the checks side by side: each run keeps the
# modules' preferences in work/prefs, not in the bin folder's shared
# Preferences, where one check's plot preferences would become another's.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../cmake/exit-status.sh"
bin="$2"
wine="${WINE64:-/usr/lib/wine/wine64}"
work="$bin/$1"
rm -rf "$work"
mkdir -p "$work/prefs"
winpath() { echo "Z:$(realpath "$1" | tr '/' '\\')"; }

# vorn_batch SECONDS SCRIPT HISTORY DONE [vorn.exe options ...]: runs the
# script, at most SECONDS, with the check's preferences folder; the
# history (without carriage returns) goes to HISTORY, which must hold the
# line DONE. The check ends, failed, when the run does not end, fails, was
# ended by an exception that nothing handled (whatever status Wine gave
# it) or does not get to DONE, or when its modules kept their preferences
# elsewhere.
vorn_batch() {
  local seconds="$1" script="$2" history="$3" done="$4" status=0
  shift 4
  timeout "$seconds" "$wine" "$bin/vorn.exe" --preferences "$(winpath "$work/prefs")" "$@" \
    --batch "$(winpath "$script")" >"$history.out" 2>&1 || status=$?
  tr -d '\r' <"$history.out" >"$history"
  rm -f "$history.out"
  if [ "$status" = 124 ]; then
    echo "vorn.exe --batch $(basename "$script") did not end"
    tail -40 "$history"
    exit 1
  fi
  if wine_crashed "$history"; then
    echo "vorn.exe --batch $(basename "$script") was ended by an exception that nothing" \
      "handled (status $status from Wine):"
    cat "$history"
    exit 1
  fi
  if [ "$status" != 0 ] || ! grep -qxF "  $done" "$history"; then
    echo "vorn.exe --batch $(basename "$script") failed ($(exit_status_words "$status")):"
    cat "$history"
    exit 1
  fi
  if [ -z "$(ls -A "$work/prefs")" ]; then
    echo "vorn.exe --batch $(basename "$script") kept no preferences in $work/prefs"
    exit 1
  fi
}
