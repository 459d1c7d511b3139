#!/usr/bin/env bash
# test.sh's last line names each test program that run-gtest.sh started a
# second time, after a first start that ended with status 1 before printing
# anything, whether the second start passed or not, and no other program.
# test.sh runs from a scratch clone (scratch-clone.sh) whose three tests
# run a shell command through run-gtest.sh: one that prints GoogleTest's
# closing summary, one that ends so at its first start only, and one that
# ends so at every start. Its Wine is the tests' prefix that the check's
# environment names (test.sh's ctest runs the check in it), joined through
# links to the prefix and to its lock and display files, so that no prefix
# is made and the running one is stopped only as any run would stop it.
#   test-restart-check.sh SOURCE-FOLDER BUILD-ROOT
set -euo pipefail
# A prefix made by this run has no system.reg yet: its wineserver, which
# runs on, writes the registry out later; the prefix's folder and display
# file tell that it is running.
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX" ] || [ ! -f "$WINEPREFIX.display" ]; then
  echo "skipped: no running tests' Wine prefix in the environment (test.sh runs it in one)"
  exit 77
fi
root="$1"
. "$(dirname "$0")/scratch-clone.sh"
scratch_clone "$root" "$2" test-restart <<'CMAKE'
set(run bash ${CMAKE_SOURCE_DIR}/cmake/run-gtest.sh bash -c)
set(summary "echo '[==========] 1 test from 1 test suite ran.'")
add_test(NAME runs_once COMMAND ${run} "${summary}")
add_test(NAME starts_twice COMMAND ${run} "if [ -e started ]; then ${summary}; else touch started; exit 1; fi")
add_test(NAME never_starts COMMAND ${run} "exit 1")
CMAKE
mkdir -p "$scratch/build/x86_64"
for file in "" .lock .setup.lock .display; do
  ln -s "$WINEPREFIX$file" "$scratch/build/x86_64/wineprefix$file"
done

status=0
VORN_BUILD_ROOT="$scratch/build" timeout -k 5 120 bash "$scratch/src/scripts/test.sh" \
  >"$scratch/out.txt" 2>&1 </dev/null || status=$?
expected="test.sh: started a second time, after a first start that ended with status 1"
expected+=" before printing anything: never_starts starts_twice"
if [ "$status" = 0 ] || [ "$(tail -n 1 "$scratch/out.txt")" != "$expected" ]; then
  echo "FAILED: test.sh's last line does not name the programs started twice (status $status)"
  sed 's/^/    /' "$scratch/out.txt"
  exit 1
fi
echo "ok: test.sh named the programs started twice (status $status)"
