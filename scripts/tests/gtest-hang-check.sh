#!/usr/bin/env bash
# A GoogleTest program that hangs is cut by the time limit that add_vorn_gtest
# (cmake/Vorn.cmake) gives it, and its log in ctest's output holds its lines
# up to the test it hung in, passed on by cmake/run-gtest.sh as they came.
# A scratch ctest project registers a script that prints GoogleTest's first
# lines and then sleeps, with the limit set to 3 s (VORN_GTEST_TIMEOUT).
#   gtest-hang-check.sh SOURCE-FOLDER
set -euo pipefail
root="$1"
scratch="$(mktemp -d /tmp/vorn-gtest-hang.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/hangs.sh" <<'PROGRAM'
#!/usr/bin/env bash
echo "[==========] Running 2 tests from 1 test suite."
echo "[ RUN      ] Suite.Hangs"
exec sleep 120
PROGRAM
chmod +x "$scratch/hangs.sh"
cat >"$scratch/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(gtest_hang NONE)
enable_testing()
include($root/cmake/Vorn.cmake)
add_executable(hangs IMPORTED)
set_target_properties(hangs PROPERTIES IMPORTED_LOCATION $scratch/hangs.sh)
add_vorn_gtest(hangs hangs)
CMAKE
cmake -S "$scratch" -B "$scratch/build" -DVORN_GTEST_TIMEOUT=3 >"$scratch/configure.txt" 2>&1 || {
  echo "FAILED: the scratch project could not be configured"
  sed 's/^/    /' "$scratch/configure.txt"
  exit 1
}
start=$SECONDS
status=0
(cd "$scratch/build" && timeout -k 5 60 ctest --output-on-failure) >"$scratch/out.txt" 2>&1 || status=$?
took=$((SECONDS - start))
if [ "$status" = 124 ] || ! grep -q "\*\*\*Timeout" "$scratch/out.txt"; then
  echo "FAILED: the hanging program was not cut by its time limit of 3 s (ctest's status $status, ${took} s)"
  sed 's/^/    /' "$scratch/out.txt"
  exit 1
fi
if ! grep -qxF "[ RUN      ] Suite.Hangs" "$scratch/out.txt"; then
  echo "FAILED: the log of the program cut by its time limit does not show the test it hung in"
  sed 's/^/    /' "$scratch/out.txt"
  exit 1
fi
echo "ok: the hanging program was cut after ${took} s, its log showing the test it hung in"
