#!/usr/bin/env bash
# A Ctrl+C in the run that started the tests' Xvfb and wineserver ends that
# run only: another run over the prefix beside it goes on and ends with
# every program passed, and the last run still stops both. Two test.sh runs
# from a scratch clone (scratch-clone.sh) over a scratch prefix whose
# registry file marks it as made (no Windows program runs): the first one,
# in a process group of its own as a terminal's job is, runs a program that
# waits and gets SIGINT in its whole process group while the second one's
# programs ask, until after the first run has ended, whether the display
# answers and the prefix's wineserver still runs.
#   wine-interrupt-check.sh SOURCE-FOLDER BUILD-ROOT
set -euo pipefail
root="$1"
. "$(dirname "$0")/scratch-clone.sh"
scratch_clone "$root" "$2" wine-interrupt <<'CMAKE'
add_test(NAME waits COMMAND bash -c "touch waiting && exec sleep 120")
foreach(i 1 2 3)
  add_test(NAME probe_${i} COMMAND bash ${CMAKE_SOURCE_DIR}/probe.sh ${i})
endforeach()
set_tests_properties(waits probe_1 probe_2 probe_3 PROPERTIES TIMEOUT 60)
CMAKE
# A program of the second run: until the interrupted run has ended, and
# three times more after it, about each second.
cat >"$scratch/src/probe.sh" <<'PROBE'
touch "probing.$1"
after=0
while ((after < 3)); do
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "no display answers on $DISPLAY"
    exit 1
  fi
  status=0
  timeout 1 /usr/lib/wine/wineserver -w || status=$?
  if [ "$status" != 124 ]; then
    echo "the prefix's wineserver has ended"
    exit 1
  fi
  if [ -e ../interrupted ]; then after=$((after + 1)); fi
done
echo "the display and the wineserver stayed"
PROBE
build="$scratch/build"
prefix="$build/x86_64/wineprefix"
. "$(dirname "$0")/scratch-prefix.sh"
trap 'scratch_prefix_stop "$prefix"; rm -rf "$scratch"' EXIT
scratch_prefix "$prefix"
# The settings that test.sh's runs would otherwise write with Wine.
printf '"Managed"="N"\n"ShowCrashDialog"=dword:00000000\n' >"$prefix/user.reg"

# until SECONDS CONDITION...: waits, at most SECONDS, until CONDITION holds.
until_within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
# Whether each program of the second run has begun.
probing() {
  local i
  for i in 1 2 3; do [ -e "$build/x86_64/probing.$i" ] || return 1; done
}
# The first run as a terminal's job: with job control on, a process group of
# its own, where SIGINT is not ignored as it is in a shell's background
# commands (timeout would make a group of its own); its waiting program
# ends at ctest's time limit in any case.
set -m
VORN_BUILD_ROOT="$build" bash "$scratch/src/scripts/test.sh" -R "^waits$" \
  </dev/null >"$scratch/interrupted.txt" 2>&1 &
interrupted=$!
set +m
until_within 120 test -e "$build/x86_64/waiting" || true
VORN_BUILD_ROOT="$build" timeout -k 5 150 bash "$scratch/src/scripts/test.sh" -R "^probe_" \
  </dev/null >"$scratch/other.txt" 2>&1 &
other=$!
until_within 120 probing || true
kill -INT -- "-$interrupted" 2>/dev/null || true
wait "$interrupted" || true
touch "$build/interrupted"
status=0
wait "$other" || status=$?

failures=0
if [ "$status" != 0 ] || ! grep -q "100% tests passed, 0 tests failed out of 3" "$scratch/other.txt"; then
  echo "FAILED: the run beside the interrupted one did not pass every program (status $status)"
  sed 's/^/    /' "$scratch/other.txt"
  failures=$((failures + 1))
else
  echo "ok: the run beside the interrupted one passed every program"
fi
left=""
if [ -e "$prefix.display" ]; then left="the display file ($(cat "$prefix.display")) "; fi
if ! WINEPREFIX="$prefix" timeout 5 /usr/lib/wine/wineserver -w 2>/dev/null; then
  left+="the wineserver"
fi
if [ -n "$left" ]; then
  echo "FAILED: after the last run had ended, there remained $left"
  failures=$((failures + 1))
else
  echo "ok: the last run stopped the Xvfb and the wineserver"
fi
if ((failures)); then
  echo "the interrupted run's output:"
  sed 's/^/    /' "$scratch/interrupted.txt"
fi
exit "$((failures > 0))"
