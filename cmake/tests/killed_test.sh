#!/usr/bin/env bash
# Checks that ctest counts a test program as passed only when it ran to its
# end. The arguments are the command line that add_vorn_test registers for
# the program KilledProgramTest.cpp builds; a ctest of its own, in a scratch
# folder, runs that command in three cases: the program runs to its end
# (passed), ends itself early with status 0 (failed), and is killed by its
# process id while it waits in its second test (failed). Under Wine that
# kill (SIGINT) ends the program with status 0, as `wineserver -k` does.
# A program that ends with status 1 before printing anything is started once
# more: it passes when the second start runs to the end, and fails when that
# start ends so too.
set -euo pipefail
scratch="$(mktemp -d "$PWD/killed-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
{
  printf 'add_test(killed_program'
  for arg in "$@"; do printf ' [==[%s]==]' "$arg"; done
  printf ')\n'
} > "$scratch/CTestTestfile.cmake"

. "$(dirname "$0")/processes.sh"
program=""
for arg in "$@"; do
  case "$arg" in *.exe) program="$arg" ;; esac
done
comm="$(basename "$program" | cut -c1-15)"
marker="$scratch/waiting"
export VORN_KILL_MARKER="Z:${marker//\//\\}"

# The id of the test program started for this check (its environment holds
# this check's marker name).
program_pid() {
  marked_processes "$comm" "VORN_KILL_MARKER=$VORN_KILL_MARKER"
}

failures=0
# check MODE EXPECTED: runs the case and compares ctest's verdict.
check() {
  local mode="$1" expected="$2" log="$scratch/$1.log" status=0 pid="" i
  export VORN_KILL_MODE="$mode"
  rm -f "$marker"
  ctest --test-dir "$scratch" --verbose > "$log" 2>&1 &
  local ctest_pid=$!
  if [ "$mode" = wait ]; then
    while [ ! -e "$marker" ] && kill -0 "$ctest_pid" 2>/dev/null; do
      sleep 0.1
    done
    pid="$(program_pid)"
    pid="${pid%%$'\n'*}"
    if [ -z "$pid" ]; then
      echo "killed_test: the waiting test program was not found" >&2
      failures=$((failures + 1))
    else
      kill -INT "$pid"
    fi
  fi
  wait "$ctest_pid" || status=$?
  local verdict=Passed
  if [ "$status" != 0 ] || ! grep -q '100% tests passed' "$log"; then verdict=Failed; fi
  if [ "$verdict" = Failed ] && ! grep -q 'did not finish' "$log"; then
    verdict="Failed without saying that the program did not finish"
  fi
  if [ "${mode#silent}" != "$mode" ] && ! grep -q 'starting it once more' "$log"; then
    verdict="$verdict without a second start"
  fi
  echo "case $mode: ctest says $verdict (expected $expected)"
  if [ "$verdict" != "$expected" ]; then
    sed 's/^/    /' "$log"
    failures=$((failures + 1))
  fi
}

check finish Passed
check exit Failed
check wait Failed
check silent-once Passed
check silent Failed
exit "$((failures > 0))"
