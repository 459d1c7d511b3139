#!/usr/bin/env bash
# Checks that a test program which crashes fails within seconds, its log
# holding Wine's account of the exception and the backtrace, instead of
# waiting for a click on Wine's crash dialog (on the tests' private display
# no one clicks) until ctest's time limit. The arguments are the command
# line that add_vorn_test registers for the program CrashProbeTest.cpp
# builds, which writes through a null pointer. The run is given 60 s; a run
# that takes them leaves the program and Wine's debugger waiting, and those
# two (found by an environment entry of this check's own) are killed.
set -euo pipefail
scratch="$(mktemp -d "$PWD/crash-test.XXXXXX")"
export VORN_CRASH_MARKER="$scratch"
. "$(dirname "$0")/processes.sh"
program=""
for arg in "$@"; do
  case "$arg" in *.exe) program="$(basename "$arg" | cut -c1-15)" ;; esac
done

# Ends the processes of this check's run that wait on the crash: the test
# program and Wine's debugger.
end_waiting() {
  local name pid
  for name in "$program" winedbg winedbg.exe; do
    for pid in $(marked_processes "$name" "VORN_CRASH_MARKER=$scratch"); do
      kill -KILL "$pid" 2>/dev/null || true
    done
  done
}
trap 'end_waiting; rm -rf "$scratch"' EXIT

start=$SECONDS
status=0
timeout -k 5 60 "$@" >"$scratch/log" 2>&1 || status=$?
took=$((SECONDS - start))
head -n 40 "$scratch/log" | sed 's/^/    /'
failed=""
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
  failed="the crashed program was still there after $took s"
elif [ "$status" = 0 ]; then
  failed="the crashed program passed"
elif ! grep -qE "Unhandled exception: page fault on write access to 0x0+ " "$scratch/log" ||
  ! grep -q "^Backtrace:" "$scratch/log"; then
  failed="the log holds no exception and backtrace"
fi
if [ -n "$failed" ]; then
  echo "FAILED: $failed (status $status)"
  exit 1
fi
echo "ok: the crashed program failed after $took s (status $status), its log holding the exception"
