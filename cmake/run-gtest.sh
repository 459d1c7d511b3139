#!/usr/bin/env bash
# Runs a GoogleTest program (the arguments are its command line, the
# emulator first) for ctest, passing its output through as it comes. The
# test passes only when the program ended with status 0 after GoogleTest's
# closing summary ("[==========] N tests from M test suites ran."): a
# program killed part way has printed no summary, and under Wine it may
# still end with status 0 (a process ended by `wineserver -k` does).
#
# A program that ended with status 1 before printing a single byte never
# reached GoogleTest's first line: under a heavily loaded Wine a test
# program once ended so, 0.1 s after its start. It is started once more,
# and the log says so; a program that fails so again fails.
set -uo pipefail

# Runs the program once; sets `program_status` and `output`: "finished"
# (the closing summary came), "partial" (output, but no summary) or "none".
run_once() {
  "$@" 2>&1 | awk '
    { print; fflush() }
    /^\[==========\] [0-9]+ tests? from [0-9]+ test (suites?|cases?) ran\./ { finished = 1 }
    END { exit finished ? 0 : (NR ? 1 : 2) }'
  local status=("${PIPESTATUS[@]}")
  program_status="${status[0]}"
  case "${status[1]}" in
    0) output=finished ;;
    1) output=partial ;;
    *) output=none ;;
  esac
}

run_once "$@"
if [ "$output" = none ] && [ "$program_status" = 1 ]; then
  echo "run-gtest: the test program ended with status 1 before printing" \
    "anything (it did not start); starting it once more"
  run_once "$@"
fi
if [ "$output" != finished ]; then
  echo "run-gtest: the test program did not finish: it was killed or ended before" \
    "GoogleTest's closing summary (exit status $program_status)"
  exit 1
fi
exit "$program_status"
