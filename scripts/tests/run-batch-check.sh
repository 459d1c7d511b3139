#!/usr/bin/env bash
# run.sh runs a batch run of vorn.exe as the tests run, over the tests'
# prefix, also where $DISPLAY names a display that opens: a crash there
# ends the run at once with Wine's backtrace, where the GUI's prefix would
# show Wine's crash dialog and wait for a click. And the run fails,
# whatever status Wine gave it, its last line saying that an exception
# nothing handled ended it: ten runs, as Wine's status was 0 in about half
# of them. demo.sh fails so too when one of its programs crashes: the
# first (whose output it reads) or the batch run, after programs that end
# well. The scripts run from a scratch clone (scratch-clone.sh) whose
# vorn.exe is the crash probe of cmake/tests (it writes through a null
# pointer); the demo's first program is the probe as well, or its first
# two a test program of cmake/tests that passes. Their Wine is the tests' prefix
# that the check's environment names (test.sh's ctest runs the check in
# it, on its display), joined through links as test-restart-check.sh does.
#   run-batch-check.sh SOURCE-FOLDER BUILD-ROOT CRASH-PROBE PASSING-PROGRAM
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX" ] || [ ! -f "$WINEPREFIX.display" ] ||
  ! timeout 20 xdpyinfo >/dev/null 2>&1; then
  echo "skipped: no running tests' Wine prefix and display in the environment (test.sh runs it in one)"
  exit 77
fi
root="$1"
. "$(dirname "$0")/scratch-clone.sh"
scratch_clone "$root" "$2" run-batch <<CMAKE
add_custom_target(vorn_demo COMMAND \${CMAKE_COMMAND} -E copy $3 \${CMAKE_BINARY_DIR}/bin/vorn.exe)
CMAKE
mkdir -p "$scratch/build/x86_64"
for file in "" .lock .setup.lock .display; do
  ln -s "$WINEPREFIX$file" "$scratch/build/x86_64/wineprefix$file"
done
printf 'Print 1\n' >"$scratch/script.vorn"

# Wine gave 0 as the status of a crashed run in 6 of 10 runs on an idle
# machine: ten runs, each of which must fail.
runs=10
for ((run = 1; run <= runs; run++)); do
  start=$SECONDS
  status=0
  (cd "$scratch" && VORN_BUILD_ROOT="$scratch/build" timeout -k 5 90 \
    bash "$scratch/src/scripts/run.sh" vorn.exe --batch script.vorn) >"$scratch/out.txt" 2>&1 </dev/null ||
    status=$?
  took=$((SECONDS - start))
  failed=""
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    failed="the crashed batch run was still there after $took s"
  elif [ -e "$scratch/build/x86_64/wineprefix-gui" ]; then
    failed="the batch run used the GUI's prefix"
  elif ! grep -q "^Backtrace:" "$scratch/out.txt"; then
    failed="its output holds no backtrace"
  elif [ "$status" = 0 ]; then
    failed="the crashed batch run ended with status 0"
  elif [[ "$(tail -n 1 "$scratch/out.txt")" != "run.sh: vorn was ended by an exception that nothing handled"* ]]; then
    failed="its last line does not say that an exception ended it"
  fi
  if [ -n "$failed" ]; then
    echo "FAILED: run $run of $runs: $failed (status $status)"
    head -n 40 "$scratch/out.txt" | sed 's/^/    /'
    exit 1
  fi
  echo "ok: run $run: the crashed batch run failed after $took s (status $status), with its backtrace"
done

# demo.sh: the program named crashes, those before it end well.
bin="$scratch/build/x86_64/bin"
mkdir -p "$bin"
for crashing in cartulon_demo_data vorn; do
  case "$crashing" in
    cartulon_demo_data) cp "$3" "$bin/cartulon_demo_data.exe" ;;
    vorn) for program in cartulon_demo_data vxpwrite; do cp "$4" "$bin/$program.exe"; done ;;
  esac
  status=0
  VORN_BUILD_ROOT="$scratch/build" timeout -k 5 90 bash "$scratch/src/scripts/demo.sh" \
    >"$scratch/out.txt" 2>&1 </dev/null || status=$?
  if [ "$status" = 0 ] || [ "$status" = 124 ] || [ "$status" = 137 ] ||
    [[ "$(tail -n 1 "$scratch/out.txt")" != "demo.sh: $crashing was ended by an exception that nothing handled"* ]]; then
    echo "FAILED: the demo did not stop at the crash of $crashing, its last line saying so (status $status)"
    sed 's/^/    /' "$scratch/out.txt" | tail -n 40
    exit 1
  fi
  echo "ok: the demo stopped at the crash of $crashing (status $status), saying so"
done
