#!/usr/bin/env bash
# build.sh's own options: --help and -h print its usage, and a tree other
# than x86_64 and i686, an option it does not know, a missing tree or
# --log without its file end it at once with status 2 and a line saying
# why, before it configures or makes anything: the scratch build root
# stays empty and no log file is written. Only cmake's absence would let a
# run that went on fail by itself, so the scratch root is checked, not the
# status alone. The scratch root's deps folder is the tree's, so that a
# run that did configure would fetch nothing.
#   build-options-check.sh SOURCE-FOLDER BUILD-ROOT
set -euo pipefail
root="$1"
scratch="$(mktemp -d /tmp/vorn-build-options.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/root"
ln -s "$(cd "$2" && pwd)/deps" "$scratch/root/deps"

# build ARGUMENTS...: runs build.sh over the scratch root, at most 20 s,
# into out.txt; its status.
build() {
  local status=0
  VORN_BUILD_ROOT="$scratch/root" VORN_JOBS=1 timeout -k 5 20 \
    bash "$root/scripts/build.sh" "$@" >"$scratch/out.txt" 2>&1 </dev/null || status=$?
  echo "$status"
}
failed=0
fail() {
  echo "FAILED: $1"
  sed 's/^/    /' "$scratch/out.txt"
  failed=1
}
# made: what the run left in the scratch root besides the deps link.
made() { find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name deps -printf '%f ' || true; }

for args in "--help" "-h" "--log $scratch/root/b.log --help" "x86_64 -h"; do
  # shellcheck disable=SC2086 # the words are the arguments
  status="$(build $args)"
  if [ "$status" != 0 ] ||
    ! grep -qxF '  build.sh [--log FILE] [--configure] x86_64|i686 [target ...]' "$scratch/out.txt" ||
    ! grep -q -- '--help (or -h) prints these lines' "$scratch/out.txt"; then
    fail "build.sh $args did not print its usage (status $status)"
  elif [ -n "$(made)" ]; then
    fail "build.sh $args made $(made)"
  else
    echo "ok: build.sh $args"
  fi
  find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name deps -exec rm -rf {} +
done

# Each refused form: the word the line names, status 2, nothing made.
while IFS='|' read -r args named; do
  # shellcheck disable=SC2086 # the words are the arguments
  status="$(build $args)"
  if [ "$status" != 2 ] || ! grep -q "^build.sh: .*$named" "$scratch/out.txt"; then
    fail "build.sh $args did not end at once saying why (status $status)"
  elif [ -n "$(made)" ]; then
    fail "build.sh $args made $(made)"
  else
    echo "ok: build.sh $args refused"
  fi
  find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name deps -exec rm -rf {} +
done <<TABLE
--helpp|unknown option --helpp
x86|no target tree 'x86'
arm64 vorn_demo|no target tree 'arm64'
--configure i386|no target tree 'i386'
--log $scratch/root/b.log win32|no target tree 'win32'
--verbose x86_64|unknown option --verbose
x86_64 trivex --verbose|unknown option --verbose
|no target tree given
--configure|no target tree given
--log|--log needs a file
TABLE
exit "$failed"
