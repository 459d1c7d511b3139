#!/usr/bin/env bash
# The private Xvfb that the runs over a prefix share (scripts/wine-env.sh):
# the first run starts it and a second one takes the same; the last one
# stops it, but only while the display file still names that Xvfb, and it
# keeps every connection while clients come and go. A file
# whose process id has gone to another process since (a plain program, or
# another Xvfb) leaves that process alone, and a new run starts an Xvfb of
# its own rather than taking the other one, and one whose process has ended
# is passed over without a word. Over a scratch prefix name; no Wine runs.
#   wine-display-check.sh SOURCE-FOLDER
set -euo pipefail
root="$1"
scratch="$(mktemp -d /tmp/vorn-wine-display.XXXXXX)"
others=()
cleanup() {
  local pid
  for pid in "${others[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
. "$root/scripts/wine-env.sh"
export WINEPREFIX="$scratch/prefix"
file="$WINEPREFIX.display"
failures=0
check() {  # check DESCRIPTION CONDITION...
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }
displayed() { xdpyinfo -display "$1" >/dev/null 2>&1; }

# Two runs share one Xvfb; the last stop ends it.
wine_shared_display
read -r display pid _ <"$file"
first="$DISPLAY"
check "the first run's Xvfb answers on $first" displayed "$first"
# Clients that connect and leave, two at a time, as the runs' programs do:
# the display must not reset as its last client leaves, which drops a
# connection that another client is making meanwhile.
clients=()
for client in 1 2; do
  (
    lost=0
    for ((i = 0; i < 300; i++)); do displayed "$first" || lost=$((lost + 1)); done
    echo "$lost" >"$scratch/lost.$client"
  ) &
  clients+=($!)
done
wait "${clients[@]}"
lost=$(($(cat "$scratch/lost.1") + $(cat "$scratch/lost.2")))
check "600 connections that come and go lose none ($lost lost)" test "$lost" = 0
wine_shared_display
check "a second run takes the same display" test "$DISPLAY" = "$first"
wine_display_stop "$file"
wait "$pid" 2>/dev/null || true
check "the last stop ends the runs' Xvfb" gone "$pid"
check "the last stop removes the display file" test ! -e "$file"

# A stale file whose process id now names a plain program.
sleep 600 &
others+=($!)
echo "$display ${others[0]} $(process_start_time "${others[0]}")" >"$file"
wine_display_stop "$file"
check "a stop leaves a program that is not an Xvfb alone" alive "${others[0]}"

# A stale file whose process id now names another Xvfb (started later than
# the file says), as the old two-word files do too.
Xvfb -displayfd 3 -nolisten tcp 3>"$scratch/other" </dev/null >/dev/null 2>&1 &
others+=($!)
while [ ! -s "$scratch/other" ] && alive "${others[1]}"; do sleep 0.1; done
other=":$(head -n1 "$scratch/other")"
for stale in "$(head -n1 "$scratch/other") ${others[1]} 1" "$(head -n1 "$scratch/other") ${others[1]}"; do
  echo "$stale" >"$file"
  wine_shared_display
  check "a run does not take another's Xvfb ($stale)" test "$DISPLAY" != "$other"
  read -r _ pid _ <"$file"
  wine_display_stop "$file"
  wait "$pid" 2>/dev/null || true
  check "a stop leaves another's Xvfb alone ($stale)" alive "${others[1]}"
  check "the run's own Xvfb ends ($stale)" gone "$pid"
done

# A file that names an Xvfb which has ended but was not yet reaped (its
# parent, here a process that never waits, still holds it as a zombie).
(
  Xvfb -displayfd 3 -nolisten tcp 3>"$scratch/dead" </dev/null >/dev/null 2>&1 &
  exec sleep 600
) &
others+=($!)
while [ ! -s "$scratch/dead" ]; do sleep 0.1; done
dead_pid="$(pgrep -P "${others[2]}" -x Xvfb)"
echo "$(head -n1 "$scratch/dead") $dead_pid $(process_start_time "$dead_pid")" >"$file"
kill "$dead_pid"
while [ "$(process_stat "$dead_pid" | cut -d' ' -f1)" != Z ]; do sleep 0.05; done
wine_shared_display
check "a run does not take an Xvfb that has ended" displayed "$DISPLAY"
read -r _ pid _ <"$file"
wine_display_stop "$file"
wait "$pid" 2>/dev/null || true

# A file that names a process which has ended and been reaped: a run passes
# it over without a word.
sleep 0 &
ended=$!
wait "$ended"
echo "5 $ended 1" >"$file"
said="$(wine_display_xvfb "$file" 2>&1)"
check "a file naming an ended process is passed over without a word${said:+ (said: $said)}" test -z "$said"
exit "$((failures > 0))"
