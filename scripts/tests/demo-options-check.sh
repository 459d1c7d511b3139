#!/usr/bin/env bash
# demo.sh's own options: --help prints the demo's usage, and an option that
# neither the demo nor vorn.exe knows (a typo) ends the demo at once, before
# it sets up, builds or deletes anything: the pictures of an earlier run
# stay. And --help of gui.sh (with vorn.exe's options) and of bench.sh
# prints the usage at once, building nothing. The scripts run over a
# scratch build root, so that one that did run would neither touch the
# tree under test nor fetch anything (its deps folder is the tree's).
#   demo-options-check.sh SOURCE-FOLDER BUILD-ROOT
set -euo pipefail
root="$1"
scratch="$(mktemp -d /tmp/vorn-demo-options.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
ln -s "$(cd "$2" && pwd)/deps" "$scratch/deps"
mkdir -p "$scratch/x86_64/demo-out"
echo "an earlier picture" >"$scratch/x86_64/demo-out/earlier.bmp"

# script NAME ARGUMENTS...: runs scripts/NAME.sh, at most 20 s, into
# out.txt; its status.
script() {
  local status=0 name="$1"
  shift
  VORN_BUILD_ROOT="$scratch" VORN_JOBS=1 timeout -k 5 20 bash "$root/scripts/$name.sh" "$@" \
    >"$scratch/out.txt" 2>&1 </dev/null || status=$?
  echo "$status"
}
demo() { script demo "$@"; }
fail() {
  echo "FAILED: $1"
  sed 's/^/    /' "$scratch/out.txt"
}

# Each case stops the check when it fails: a demo that did not stop at once
# has started to build in the scratch root.
status="$(demo --help)"
if [ "$status" != 0 ] || ! grep -q '^  demo.sh \[--gui | --refresh-docs\] \[vorn.exe options \.\.\.\]$' \
  "$scratch/out.txt" || grep -q "vorn.exe \[--plugins" "$scratch/out.txt"; then
  fail "demo.sh --help did not print the demo's usage (status $status)"
  exit 1
fi
echo "ok: demo.sh --help"
for args in "--guii" "--gui --refresh-docs" "--path" "--batch other.vorn"; do
  # shellcheck disable=SC2086 # the words are the arguments
  status="$(demo $args)"
  if [ "$status" != 2 ] || ! grep -q "^demo.sh: " "$scratch/out.txt"; then
    fail "demo.sh $args did not end at once saying why (status $status)"
  elif [ ! -e "$scratch/x86_64/demo-out/earlier.bmp" ] || [ -e "$scratch/x86_64/CMakeCache.txt" ]; then
    fail "demo.sh $args built or deleted something"
  else
    echo "ok: demo.sh $args"
    continue
  fi
  exit 1
done

# NAME.sh --help: its usage line (and for gui.sh, vorn.exe's), printed
# before anything is set up or built (the scratch tree holds only the
# earlier run's demo-out).
while IFS='|' read -r name usage; do
  status="$(script "$name" --help)"
  if [ "$status" != 0 ] || ! grep -qF -- "$usage" "$scratch/out.txt" ||
    { [ "$name" = gui ] && ! grep -q '^vorn\.exe \[--plugins FOLDER\]' "$scratch/out.txt"; }; then
    fail "$name.sh --help did not print its usage (status $status)"
    exit 1
  elif [ "$(ls "$scratch/x86_64")" != demo-out ]; then
    fail "$name.sh --help set up or built something in the build tree: $(ls "$scratch/x86_64" | paste -sd ' ')"
    exit 1
  fi
  echo "ok: $name.sh --help"
done <<'TABLE'
gui|  gui.sh [vorn.exe options ...]
bench|  bench.sh [cartulon|interpolate|ridgel|fitfuncs|trivex|vistrel ...]
TABLE
