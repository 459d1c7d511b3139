#!/usr/bin/env bash
# A program that ends by abort() (status 3 under Wine) is named so in the
# line that reports it: the test runner's (cmake/run-gtest.sh) and the batch
# checks' (trivex/tests/batch-run.sh, here over a stand-in for Wine that
# ends so); and the test runner says that the hang watch of Vistrel's tests
# ended a program that ended with its status (86).
#   abort-status-check.sh SOURCE-FOLDER
set -euo pipefail
root="$1"
scratch="$(mktemp -d /tmp/vorn-abort-status.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
failures=0
# check WHAT FILE PATTERN MEANING: FILE holds a line that matches PATTERN,
# saying MEANING.
check() {
  if grep -q "$3" "$2"; then
    echo "ok: $1 says that $4"
  else
    echo "FAILED: $1 does not say that $4:"
    sed 's/^/    /' "$2"
    failures=$((failures + 1))
  fi
}
aborted="status 3.*abort()\|(3: .*abort()"

bash "$root/cmake/run-gtest.sh" bash -c 'echo "[ RUN      ] Suite.Aborts"; exit 3' \
  >"$scratch/runner.txt" 2>&1 || true
check "the test runner" "$scratch/runner.txt" "$aborted" "the program called abort()"

printf '#!/bin/sh\nexit 3\n' >"$scratch/wine"
chmod +x "$scratch/wine"
printf 'Print 1\n' >"$scratch/script.vorn"
(
  export WINE64="$scratch/wine"
  . "$root/trivex/tests/batch-run.sh" abort "$scratch"
  vorn_batch 10 "$scratch/script.vorn" "$scratch/history.txt" "1"
) >"$scratch/batch.txt" 2>&1 || true
check "the batch checks' report" "$scratch/batch.txt" "$aborted" "the program called abort()"

bash "$root/cmake/run-gtest.sh" bash -c 'echo "[ RUN      ] Suite.Hangs"; exit 86' \
  >"$scratch/watch.txt" 2>&1 || true
check "the test runner" "$scratch/watch.txt" "status 86: the test's hang watch ended it" \
  "the hang watch ended the program (status 86)"
exit "$((failures > 0))"
