#!/usr/bin/env bash
# Every test of the tree has a time limit of its own, below ctest's default
# of 1,500 s, so that a test that hangs gives up its slot; and
# VORN_GTEST_TIMEOUT in the environment of a ctest run gives every
# GoogleTest program (the tests that run cmake/run-gtest.sh) that limit, and
# no other test, while a value that is no number of seconds stops ctest,
# naming it. ctest reads a copy of the tree's test files, so that this
# check's listings write nothing into the tree under the run it is part of.
#   test-timeouts-check.sh SOURCE-FOLDER TREE
set -euo pipefail
tree="$2"
scratch="$(mktemp -d /tmp/vorn-test-timeouts.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
(cd "$tree" && find . -name CTestTestfile.cmake -print0 | xargs -0 cp --parents -t "$scratch")
failures=0

# limits [VALUE]: each test's name, its time limit (or "none") and whether it
# runs a GoogleTest program, with VORN_GTEST_TIMEOUT=VALUE (or unset).
limits() {
  (cd "$scratch" && env ${1:+VORN_GTEST_TIMEOUT="$1"} ctest --show-only=json-v1) | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    command = test.get("command") or []
    gtest = any(word.endswith("/run-gtest.sh") for word in command[1:2])
    limit = properties.get("TIMEOUT")
    print(test["name"], "none" if limit is None else int(limit), "gtest" if gtest else "other")
'
}

limits >"$scratch/limits.txt"
echo "$(wc -l <"$scratch/limits.txt") tests, $(grep -c ' gtest$' "$scratch/limits.txt") of them GoogleTest programs"
unlimited="$(awk '$2 == "none" || $2 >= 1500 { print "    " $1 " (" $2 ")" }' "$scratch/limits.txt")"
if [ -n "$unlimited" ]; then
  echo "FAILED: tests without a time limit of their own below 1,500 s:"
  echo "$unlimited"
  failures=$((failures + 1))
else
  echo "ok: every test has a time limit below 1,500 s"
fi

limits 1234 >"$scratch/limits-env.txt"
changed="$(paste -d ' ' "$scratch/limits.txt" "$scratch/limits-env.txt" |
  awk '($3 == "gtest") != ($5 == "1234") { print "    " $1 " (" $2 ", with VORN_GTEST_TIMEOUT=1234: " $5 ")" }')"
if ! grep -q ' gtest$' "$scratch/limits.txt"; then
  echo "FAILED: no test runs a GoogleTest program through run-gtest.sh"
  failures=$((failures + 1))
elif [ -n "$changed" ]; then
  echo "FAILED: VORN_GTEST_TIMEOUT=1234 in the environment did not give every GoogleTest program," \
    "and no other test, that limit:"
  echo "$changed"
  failures=$((failures + 1))
else
  echo "ok: VORN_GTEST_TIMEOUT=1234 in the environment gave every GoogleTest program that limit"
fi

status=0
(cd "$scratch" && VORN_GTEST_TIMEOUT=ten ctest -N) >"$scratch/out.txt" 2>&1 || status=$?
if [ "$status" = 0 ] || ! grep -q "VORN_GTEST_TIMEOUT=ten" "$scratch/out.txt"; then
  echo "FAILED: VORN_GTEST_TIMEOUT=ten did not stop ctest, naming it (status $status):"
  head -n 20 "$scratch/out.txt" | sed 's/^/    /'
  failures=$((failures + 1))
else
  echo "ok: VORN_GTEST_TIMEOUT=ten stopped ctest, naming it"
fi
exit "$((failures > 0))"
