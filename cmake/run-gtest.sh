#!/usr/bin/env bash
# Runs a GoogleTest program (the arguments are its command line, the
# emulator first) for ctest, passing its output through as it comes. The
# test passes only when the program ended with status 0 after GoogleTest's
# closing summary ("[==========] N tests from M test suites ran."): a
# program killed part way has printed no summary, and under Wine it may
# still end with status 0 (a process ended by `wineserver -k` does).
set -uo pipefail
"$@" 2>&1 | awk '
  { print; fflush() }
  /^\[==========\] [0-9]+ tests? from [0-9]+ test (suites?|cases?) ran\./ { finished = 1 }
  END { exit !finished }'
status=("${PIPESTATUS[@]}")
if [ "${status[1]}" != 0 ]; then
  echo "run-gtest: the test program did not finish: it was killed or ended before" \
    "GoogleTest's closing summary (exit status ${status[0]})"
  exit 1
fi
exit "${status[0]}"
