#!/usr/bin/env bash
# run.sh while another build holds the tree: it says at once that it waits
# for that build (its own build's output stays in the log unless the build
# fails), then goes on once the other build has ended. The check holds the
# 64-bit tree's build lock as build.sh does and runs run.sh with a program
# the build does not have, which ends it right after its build step.
#   run-waiting-check.sh SOURCE-FOLDER BUILD-ROOT
set -euo pipefail
root="$1"
build_root="$(cd "$2" && pwd)"
scratch="$(mktemp -d /tmp/vorn-run-waiting.XXXXXX)"
run=""
cleanup() {
  if [ -n "$run" ]; then kill "$run" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

exec {lock}>"$build_root/x86_64.lock"
flock "$lock"
VORN_BUILD_ROOT="$build_root" bash "$root/scripts/run.sh" no_such_program_of_this_check \
  >"$scratch/out.txt" 2>&1 </dev/null {lock}>&- &
run=$!
shown=0
for _ in $(seq 600); do
  if grep -q "^build.sh: waiting for another build of .*x86_64 to end$" "$scratch/out.txt"; then
    shown=1
    break
  fi
  kill -0 "$run" 2>/dev/null || break
  sleep 0.1
done
flock -u "$lock"
status=0
wait "$run" || status=$?
run=""
failed=0
if [ "$shown" != 1 ]; then
  echo "FAILED: run.sh did not show that it waits for the other build"
  failed=1
elif [ "$status" != 2 ] || ! grep -q "^run.sh: the build has no program no_such_program_of_this_check" \
  "$scratch/out.txt"; then
  echo "FAILED: run.sh did not go on once the other build had ended (status $status)"
  failed=1
else
  echo "ok: run.sh showed the wait and went on (status $status)"
fi
[ "$failed" = 0 ] || sed 's/^/    /' "$scratch/out.txt"
exit "$failed"
