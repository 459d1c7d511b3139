#!/usr/bin/env bash
# test.sh checks its selection of tests before it builds anything: a
# selection that matches no test (a typo in -R) fails, saying so, before
# anything is built and before Wine starts, both on a fresh clone (whose
# 64-bit tree it configures first, leaving the 32-bit one alone) and on
# configured trees, and without waiting for another build that holds the
# tree; a selection that ctest cannot read is named so; an option that
# ctest does not know, -R without its value, a word that no option takes,
# a value that ctest would not read where it stands (each of which would
# make ctest run every test), a second -R, -E or -I (ctest would read only
# the last) and -U with a selection that it would pass over fail before
# anything is built, naming the form to write; a listing that ctest cannot
# make (VORN_GTEST_TIMEOUT=ten) fails, showing why, with a selection or
# without one; -N lists the selected tests and builds nothing; --help
# prints test.sh's usage and does nothing else. test.sh runs from a
# scratch clone (scratch-clone.sh) whose project has one test, a
# GoogleTest program's limit (cmake/gtest-timeout), and whose build writes
# the file "built" into its tree.
#   test-selection-check.sh SOURCE-FOLDER BUILD-ROOT
set -euo pipefail
root="$1"
. "$(dirname "$0")/scratch-clone.sh"
scratch_clone "$root" "$2" test-selection <<'CMAKE'
add_test(NAME the_only_test COMMAND true)
set_property(GLOBAL APPEND PROPERTY VORN_GTESTS the_only_test)
add_custom_target(mark ALL COMMAND ${CMAKE_COMMAND} -E touch built)
add_subdirectory(cmake/gtest-timeout)
CMAKE
build="$scratch/build"

# test_sh ARGUMENTS...: runs test.sh, at most 120 s, into out.txt; its status.
test_sh() {
  local status=0
  VORN_BUILD_ROOT="$build" timeout -k 5 120 bash "$scratch/src/scripts/test.sh" "$@" \
    >"$scratch/out.txt" 2>&1 </dev/null || status=$?
  echo "$status"
}
failures=0
# fail TEXT: says that a case failed, and removes what its run may have
# made (the 32-bit tree, the 64-bit tree's build and Wine prefix), so that
# the later cases are judged by their own runs.
fail() {
  echo "FAILED: $1"
  sed 's/^/    /' "$scratch/out.txt"
  failures=$((failures + 1))
  rm -rf "$build/i686" "$build/x86_64/built" "$build/x86_64/wineprefix"
}
# What test.sh must not have done: built a tree or started Wine.
built() {
  [ -e "$build/i686/built" ] || [ -e "$build/x86_64/built" ] || [ -e "$build/x86_64/wineprefix" ]
}
# settle RUN WRONG [fresh]: the verdict on one run of test.sh (test.sh
# RUN): failed, saying WRONG, when that is not empty; else failed when it
# built a tree or started Wine (with "fresh": or configured the 32-bit
# tree); else passed, saying RUN.
settle() {
  if [ -n "$2" ]; then
    fail "$2"
  elif built || { [ "${3:-}" = fresh ] && [ -e "$build/i686/CMakeCache.txt" ]; }; then
    fail "test.sh $1 configured or built something, or started Wine"
  else
    echo "ok: test.sh $1"
  fi
}
# unlike STATUS WANT PATTERN...: nothing when the last run ended with
# status WANT and its output has a line that matches each PATTERN;
# otherwise what it did instead.
unlike() {
  local status="$1" want="$2" pattern
  shift 2
  if [ "$status" != "$want" ]; then
    echo "it ended with status $status"
    return 0
  fi
  for pattern; do
    grep -q -- "$pattern" "$scratch/out.txt" || echo "its output has no line $pattern"
  done
}
no_match() {
  [ "$1" = 1 ] &&
    grep -q "^test.sh: no test matches the selection: -R no_test_has_this_name$" "$scratch/out.txt"
}

status="$(test_sh -R no_test_has_this_name)"
if ! no_match "$status"; then
  fail "on a fresh clone, test.sh -R with a name no test has did not fail saying so (status $status)"
elif built || [ -e "$build/i686/CMakeCache.txt" ]; then
  fail "on a fresh clone, test.sh built, touched the 32-bit tree or started Wine for a selection of no test"
else
  echo "ok: on a fresh clone, test.sh -R no_test_has_this_name failed at once"
fi

for args in "-R" "--no_option_has_this_name" "-R the_only_test --no_option_has_this_name"; do
  read -r -a words <<<"$args"
  status="$(test_sh "${words[@]}")"
  wrong=""
  if [ "$status" = 0 ] || ! grep -q "^test.sh: ctest.*\(option\|value\)" "$scratch/out.txt"; then
    wrong="test.sh $args did not fail naming the option (status $status)"
  fi
  settle "$args failed at once" "$wrong" fresh
done

# Selections that ctest 3.25 passes over, running every test or others
# than those asked for: a word after an option that takes none, a value
# joined to an option that ctest reads only apart (it reads -j8 so, and no
# other), a second -R, -E or -I (it reads the last), and -U (the union of
# -I's tests and -R's) without both or with -E, -L or -LE, which it applies
# to -R's tests only.
while IFS='|' read -r args hint; do
  read -r -a words <<<"$args"
  status="$(test_sh "${words[@]}")"
  wrong=""
  if [ "$status" != 2 ] || ! grep -qF -- "$hint" "$scratch/out.txt"; then
    wrong="test.sh $args did not fail saying: $hint (status $status)"
  fi
  settle "$args failed at once: $(head -n 1 "$scratch/out.txt")" "$wrong" fresh
done <<'TABLE'
-V the_only_test|option -V takes no value, so ctest would not read the_only_test
--output-on-failure the_only_test|option --output-on-failure takes no value
-R the_only_test extra|extra is no option of ctest's
-Rthe_only_test|write -R the_only_test
-Ethe_only_test|write -E the_only_test
-Lname|write -L name
-LEname|write -LE name
--tests-regex=the_only_test|write --tests-regex the_only_test
--exclude-regex=x|write --exclude-regex x
-R no_test_has_this_name -R the_only_test|write one, -R 'no_test_has_this_name|the_only_test'
-E x --exclude-regex y|write one, -E 'x|y'
-I 1,1 --tests-information 1,1|write one -I
-U -R no_test_has_this_name|leave out -U
-R no_test_has_this_name --union|leave out --union
--union -I 1,1|leave out --union
-U -I 1,1 -R the_only_test -E the_only_test|leave out -U
TABLE

status="$(test_sh --help)"
wrong=""
if [ "$status" != 0 ] || ! grep -q '^  test.sh \[ctest options \.\.\.\]' "$scratch/out.txt"; then
  wrong="test.sh --help did not print the usage (status $status)"
fi
settle "--help printed the usage" "$wrong" fresh

cmake -S "$scratch/src" -B "$build/i686" -G Ninja >/dev/null
status="$(test_sh -R no_test_has_this_name)"
if ! no_match "$status"; then
  fail "on configured trees, test.sh -R with a name no test has did not fail saying so (status $status)"
elif built; then
  fail "on configured trees, test.sh built or started Wine for a selection of no test"
else
  echo "ok: on configured trees, test.sh -R no_test_has_this_name failed at once"
fi
status="$(test_sh -R '(')"
if [ "$status" != 1 ] || ! grep -q "^test.sh: ctest cannot use the selection -R (:" "$scratch/out.txt"; then
  fail "test.sh -R '(' did not fail saying that ctest cannot use the expression (status $status)"
else
  echo "ok: test.sh -R '(' failed saying that ctest cannot use the expression"
fi

# -N lists the selected tests, reading a value joined to -j, and builds
# nothing.
status="$(test_sh -N -j2 -R the_only)"
wrong="$(unlike "$status" 0 "^ *Test *#1: the_only_test$" "^Total Tests: 1$")"
settle "-N -j2 -R the_only listed the test and built nothing" \
  "${wrong:+test.sh -N -j2 -R the_only did not list the_only_test: $wrong}"

# ctest cannot read the tests (a time limit that is no number): test.sh
# fails, showing why, before anything is built, with a selection and
# without one.
for args in "-R the_only_test" ""; do
  read -r -a words <<<"$args"
  status="$(VORN_GTEST_TIMEOUT=ten test_sh "${words[@]}")"
  wrong="$(unlike "$status" 1 "^test.sh: ctest could not list the tests:" "VORN_GTEST_TIMEOUT=ten")"
  settle "${args:-with no argument} failed showing why ctest could not read the tests" \
    "${wrong:+VORN_GTEST_TIMEOUT=ten test.sh${args:+ $args} did not fail showing why ctest could not read the tests: $wrong}"
done

# Another build holds the 64-bit tree (as build.sh does) until the check ends.
holder="$scratch/holding"
(flock 9 && : >"$holder" && exec sleep 300) 9>"$build/x86_64.lock" &
holding=$!
while [ ! -e "$holder" ]; do sleep 0.05; done
start=$SECONDS
status=0
VORN_BUILD_ROOT="$build" timeout -k 5 30 bash "$scratch/src/scripts/test.sh" -R no_test_has_this_name \
  >"$scratch/out.txt" 2>&1 </dev/null || status=$?
kill "$holding"
if ! no_match "$status"; then
  fail "beside another build, test.sh -R with a name no test has did not fail at once (status $status, $((SECONDS - start)) s)"
else
  echo "ok: beside another build, test.sh -R no_test_has_this_name failed at once"
fi
exit "$((failures > 0))"
