#!/usr/bin/env bash
# A run that Wine reports ended by an exception that nothing handled fails,
# saying so, also when Wine gave it status 0 (as it does in about half of
# such runs) and when the program had printed all that a passing run
# prints: in the test runner (cmake/run-gtest.sh, after GoogleTest's closing
# summary), in the batch checks (trivex/tests/batch-run.sh, after the
# script's last line) and in the scripts' runs (wine_watched_run, through
# which run.sh, demo.sh and gui.sh run their programs), here over stand-ins
# that print Wine's report and end with status 0.
#   crash-status-check.sh SOURCE-FOLDER
set -euo pipefail
root="$1"
scratch="$(mktemp -d /tmp/vorn-crash-status.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
failures=0
# check WHAT STATUS FILE: the run ended with a status other than 0, and FILE
# holds a line saying that an exception ended it.
check() {
  if [ "$2" != 0 ] && grep -q "ended by an exception that nothing handled" "$3"; then
    echo "ok: $1 failed (status $2), saying that an exception ended the program"
  else
    echo "FAILED: $1 ended with status $2 without saying that an exception ended the program:"
    sed 's/^/    /' "$3"
    failures=$((failures + 1))
  fi
}
# Wine's report, on standard error, as a crashed program's run prints it.
report='echo "wine: Unhandled page fault on write access to 0000000000000000 at address 0000000140001000 (thread 0024), starting debugger..." >&2
echo "Unhandled exception: page fault on write access to 0x0000000000000000 in 64-bit code (0x00000140001000)." >&2
echo "Backtrace:" >&2'

status=0
bash "$root/cmake/run-gtest.sh" bash -c 'echo "[==========] 1 test from 1 test suite ran. (1 ms total)"
echo "[  PASSED  ] 1 test."
'"$report"'
exit 0' >"$scratch/runner.txt" 2>&1 || status=$?
check "the test runner" "$status" "$scratch/runner.txt"

printf '#!/bin/sh\necho "  1"\n%s\nexit 0\n' "$report" >"$scratch/wine"
chmod +x "$scratch/wine"
printf 'Print 1\n' >"$scratch/script.vorn"
status=0
(
  export WINE64="$scratch/wine"
  . "$root/trivex/tests/batch-run.sh" crash "$scratch"
  vorn_batch 10 "$scratch/script.vorn" "$scratch/history.txt" "1"
) >"$scratch/batch.txt" 2>&1 || status=$?
check "the batch checks" "$status" "$scratch/batch.txt"

status=0
(
  . "$root/cmake/exit-status.sh"
  wine_watched_run crash "$scratch/wine"
) >"$scratch/scripts.txt" 2>&1 || status=$?
check "the scripts' runs" "$status" "$scratch/scripts.txt"
exit "$((failures > 0))"
