#!/usr/bin/env bash
# test.sh with a selection that matches no test (a typo in -R) fails and
# says so, before Wine starts, instead of running nothing and passing.
# test.sh runs from a scratch copy of the scripts, in a repository without
# sources (nothing to check for formatting), over a scratch build root
# whose two trees are a small ctest project of one test (their builds have
# nothing to do) and whose deps folder is the tree's.
#   test-selection-check.sh SOURCE-FOLDER BUILD-ROOT
set -euo pipefail
root="$1"
scratch="$(mktemp -d /tmp/vorn-test-selection.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src" "$scratch/project" "$scratch/build"
cp -r "$root/scripts" "$scratch/src/"
git -C "$scratch/src" init -q
ln -s "$(cd "$2" && pwd)/deps" "$scratch/build/deps"
cat >"$scratch/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(selection NONE)
enable_testing()
add_test(NAME the_only_test COMMAND true)
CMAKE
for arch in i686 x86_64; do
  cmake -S "$scratch/project" -B "$scratch/build/$arch" -G Ninja >/dev/null
done

status=0
VORN_BUILD_ROOT="$scratch/build" timeout -k 5 120 bash "$scratch/src/scripts/test.sh" \
  -R no_test_has_this_name >"$scratch/out.txt" 2>&1 </dev/null || status=$?
if [ "$status" != 1 ] ||
  ! grep -q "^test.sh: no test matches the selection: -R no_test_has_this_name$" "$scratch/out.txt"; then
  echo "FAILED: test.sh -R with a name no test has did not fail saying so (status $status)"
  sed 's/^/    /' "$scratch/out.txt"
  exit 1
fi
if [ -e "$scratch/build/x86_64/wineprefix" ]; then
  echo "FAILED: test.sh started Wine for a selection of no test"
  exit 1
fi
echo "ok: test.sh -R no_test_has_this_name failed at once (status $status)"
