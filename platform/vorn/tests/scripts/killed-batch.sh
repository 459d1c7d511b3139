#!/usr/bin/env bash
# Runs vorn.exe --batch in the background, waits (at most a minute) until
# its output holds the echo of the script's line that never ends, kills the
# run by its process id and prints what the run had printed:
#   killed-batch.sh EMULATOR VORN.EXE MARKER [ARGUMENTS ...]
set -u
emulator="$1" vorn="$2" marker="$3"
shift 3
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$emulator" "$vorn" "$@" >"$out" 2>&1 &
pid=$!
for ((i = 0; i < 600; ++i)); do
  grep -qF -- "$marker" "$out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
tr -d '\r' <"$out"
