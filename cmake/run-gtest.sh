#!/usr/bin/env bash
# Runs a GoogleTest program (the arguments are its command line, the
# emulator first) for ctest, passing its output through as it comes. The
# test passes only when the program ended with status 0 after GoogleTest's
# closing summary ("[==========] N tests from M test suites ran.") and
# without Wine's report of an exception that nothing handled: a program
# killed part way has printed no summary, and under Wine it may still end
# with status 0 (a process ended by `wineserver -k` does, and so may one
# that crashed, even after its summary, in a destructor run at its exit).
#
# A program that ended with status 1 before printing a single byte never
# reached GoogleTest's first line: under a heavily loaded Wine a test
# program once ended so, 0.1 s after its start. It is started once more,
# and the log says so; a program that fails so again fails.
set -uo pipefail
. "$(dirname "$0")/exit-status.sh"

# A copy of the program's output, read once the program has ended.
copy="$(mktemp)"
trap 'rm -f "$copy"' EXIT

# Runs the program once; sets `program_status` and `output`: "finished"
# (the closing summary came), "partial" (output, but no summary) or "none".
# tee passes each piece of the output on as it comes, so that a program cut
# by ctest's time limit leaves its lines up to the test it hung in (a filter
# such as Debian's mawk may read its input in blocks and hold them back).
run_once() {
  "$@" 2>&1 | tee "$copy"
  program_status="${PIPESTATUS[0]}"
  if grep -qE '^\[==========\] [0-9]+ tests? from [0-9]+ test (suites?|cases?) ran\.' "$copy"; then
    output=finished
  elif [ -s "$copy" ]; then
    output=partial
  else
    output=none
  fi
}

run_once "$@"
if [ "$output" = none ] && [ "$program_status" = 1 ]; then
  echo "run-gtest: the test program ended with status 1 before printing" \
    "anything (it did not start); starting it once more"
  run_once "$@"
fi
if wine_crashed "$copy"; then
  echo "run-gtest: the test program was ended by an exception that nothing handled" \
    "(exit status $(exit_status_words "$program_status"))"
  exit 1
fi
if [ "$output" != finished ]; then
  echo "run-gtest: the test program did not finish: it was killed or ended before" \
    "GoogleTest's closing summary (exit status $(exit_status_words "$program_status"))"
  exit 1
fi
exit "$program_status"
