#!/usr/bin/env bash
# Sets up the machine, checks that every source is formatted, builds both
# targets and runs every test (the 64-bit build's tests under Wine).
#   test.sh [ctest options ...]   (for example -R ridgel; --help: these lines)
# An option that ctest does not know, one without its value (none, or
# another option of ctest's in its place: -R -V), a word that no option
# takes (-V ridgel) and a value joined to an option that ctest reads only
# apart (-Rridgel, --tests-regex=ridgel) fail at once, with status 2 and a
# line saying why: ctest would run every test. So do the selections that
# ctest would pass over in part: a second -R, -E or -I (ctest keeps only
# the last; -R 'a|b' selects both), and -U without both -I and -R, or with
# -E, -L or -LE (ctest then keeps every test that -I selects, all of them
# when -I is not given). With -N (--show-only) the tests are only listed,
# and nothing is built. The tests are listed, with the selection given
# (-R, -E, -L ...), as soon as the 64-bit tree can list them (configured
# first when it is not yet or a CMake file changed; otherwise without
# waiting for another build of the tree): a selection that matches no
# test, or a listing that ctest cannot make (a selection it cannot read,
# VORN_GTEST_TIMEOUT=ten), fails at once, before anything is built, and a
# typo neither builds for an hour nor runs nothing and passes. VORN_JOBS
# sets how many compilers the builds and how many test programs ctest run
# at once (default: one per core). A test program that ended with status 1
# before printing anything is started once more (cmake/run-gtest.sh); the
# last line then names each program that was.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/usage.sh"
usage_on_help "$@"

# The arguments are checked before the machine is set up (which may
# install packages for minutes) whenever ctest is there to read its
# options from.
set_up=0
if ! command -v ctest >/dev/null; then
  "$ROOT/scripts/setup.sh"
  set_up=1
fi

# Each argument must be an option that ctest reads as it was meant: past
# an option it does not know, one that lacks its value, a word that no
# option takes (-V ridgel) or a value that it does not read where it
# stands, ctest goes on and runs every test. ctest (3.25) reads a value
# joined to its option only for -j (-j8) and for the forms with "=" that
# its help names (--show-only=json-v1, --no-tests=error): -Rridgel and
# --tests-regex=ridgel would select nothing, so they fail here, naming the
# form to write. The options are read from `ctest --help`, whose lines name
# each option's forms ("-R <regex>, --tests-regex <regex>", "-N,
# --show-only[=format]"): a form with more than its name takes a value,
# after a space (also "-I [...]": ctest takes the next word whenever there
# is one) or joined by "=". The forms of one line are one option, named
# here by its first form (-R for --tests-regex).
declare -A ctest_option ctest_joined ctest_first
while read -r option kind first; do
  if [ "$kind" = joined ]; then
    ctest_joined[$option]=1
    kind=flag
  fi
  ctest_option[$option]="${ctest_option[$option]:-$kind}"
  ctest_first[$option]="${ctest_first[$option]:-$first}"
done < <(ctest --help | awk '/^  -/ {
  sub(/ *= [A-Z].*$/, "")
  n = split(substr($0, 3), forms, ",")
  first = ""
  for (i = 1; i <= n; i++) {
    form = forms[i]
    sub(/^ +/, "", form)
    if (form !~ /^-/) continue
    match(form, /^-[^ =[<]*/)
    rest = substr(form, RLENGTH + 1)
    name = substr(form, 1, RLENGTH)
    if (first == "") first = name
    print name, (rest == "" ? "flag" : rest ~ /^\[?=/ ? "joined" : "value"), first
  }
}')
# option_kind OPTION: "value", "flag", or nothing for an option ctest does
# not know.
option_kind() {
  if [ -n "$1" ]; then echo "${ctest_option[$1]:-}"; fi
}
# A help text read wrongly (not naming -R with its value) checks nothing.
if [ "$(option_kind -R)" = value ]; then
  # Their help lines name no value, but ctest takes the next word.
  ctest_option[--test-load]=value
  ctest_option[--tests-information]=value
else
  ctest_option=()
fi
# The arguments without ctest's verbose options, which would add lines of
# their own to the list of the selected tests.
selection=()
# Whether ctest is only to list the tests (-N): nothing is built.
listing=0
# The selection options given (by their first forms), each as it was
# written with its value, for those that ctest would pass over.
declare -A given
# choose ARG [VALUE]: notes the option ARG, of the value VALUE; fails on a
# second -R, -E or -I, of which ctest would read only the last.
choose() {
  local first="${ctest_first[$1]:-$1}"
  case "$first" in
    -R | -E)
      [ -z "${given[$first]:-}" ] ||
        refuse "ctest reads only the last $first, so it would pass over ${given[$first]}:" \
          "write one, $first '${given[$first]#* }|$2'"
      ;;
    -I)
      [ -z "${given[$first]:-}" ] ||
        refuse "ctest reads only the last -I, so it would pass over ${given[$first]}:" \
          "write one -I that names every test to run"
      ;;
  esac
  if (($# > 1)); then given[$first]="$1 $2"; else given[$first]="$1"; fi
}
previous=""
for ((i = 1; i <= $#; i++)); do
  arg="${!i}"
  case "$arg" in
    -V | -VV | --verbose | --extra-verbose | --debug) ;;
    *) selection+=("$arg") ;;
  esac
  case "$arg" in -N | --show-only | --show-only=*) listing=1 ;; esac
  if ! ((${#ctest_option[@]})); then continue; fi
  name="${arg%%=*}"
  kind="$(option_kind "$arg")"
  if [ -z "$kind" ] && [ "$name" != "$arg" ] && [ -n "$(option_kind "$name")" ]; then
    # A value joined by "=".
    if [ -z "${ctest_joined[$name]:-}" ]; then
      [ "$(option_kind "$name")" = value ] ||
        refuse "ctest's option $name takes no value ($arg)"
      refuse "ctest reads no value joined to $name, so it would pass over $arg (and run every" \
        "test): write $name ${arg#*=}"
    fi
    kind=flag
  fi
  if [ -z "$kind" ] && [[ "$arg" =~ ^-j[0-9]+$ ]]; then kind=flag; fi
  if [ -z "$kind" ] && [ "${arg:0:1}" = - ]; then
    # A value joined to a short option (-Rridgel): the longest one it
    # begins with.
    for short in "${arg:0:3}" "${arg:0:2}"; do
      if [ "${#arg}" -gt "${#short}" ] && [ "$(option_kind "$short")" = value ]; then
        refuse "ctest reads no value joined to $short, so it would pass over $arg (and run every" \
          "test): write $short ${arg:${#short}}"
      fi
    done
    refuse "ctest has no option $arg"
  fi
  if [ "$kind" = value ]; then
    ((i < $#)) || refuse "ctest's option $arg needs a value"
    i=$((i + 1))
    [ -z "$(option_kind "${!i%%=*}")" ] ||
      refuse "ctest's option $arg needs a value, not the option ${!i}"
    selection+=("${!i}")
    choose "$arg" "${!i}"
    previous=""
  elif [ -n "$kind" ]; then
    choose "$arg"
    previous="$arg"
  elif [ -n "$previous" ]; then
    refuse "ctest's option $previous takes no value, so ctest would not read $arg and" \
      "would run every test (a selection is -R $arg)"
  else
    refuse "$arg is no option of ctest's (a selection is -R $arg)"
  fi
done
# -U gives the union of the tests of -I and those of -R, and ctest applies
# -E, -L and -LE to -R's only: without -I every test is taken, and without
# -R every test joins -I's.
if [ -n "${given[-U]:-}" ]; then
  for first in -I -R; do
    [ -n "${given[$first]:-}" ] ||
      refuse "${given[-U]} without $first would select every test (ctest joins those of -I" \
        "to those of -R, every test where one is not given): leave out ${given[-U]}"
  done
  for first in -E -L -LE; do
    [ -z "${given[$first]:-}" ] ||
      refuse "with ${given[-U]}, ctest would pass over ${given[$first]} for the tests of" \
        "${given[-I]}, keeping them all: leave out ${given[-U]}, or select by -R alone"
  done
fi

((set_up)) || "$ROOT/scripts/setup.sh"

BUILD="${VORN_BUILD_ROOT:-$ROOT/build}/x86_64"
# Whether the 64-bit tree can list its tests as it is: configured (for
# Ninja) and no CMake file of the project changed since. Then they are
# listed without the build's lock, which another build of the tree may
# hold for an hour.
configured() {
  local trees
  trees="$(cd "$BUILD/.." && pwd)"
  [ -f "$BUILD/build.ninja" ] && [ -f "$BUILD/CTestTestfile.cmake" ] &&
    [ -z "$(find "$ROOT" \( -path "$ROOT/.git" -o -path "$ROOT/build" -o -path "$trees" \) -prune \
      -o \( -name CMakeLists.txt -o -name '*.cmake' \) -newer "$BUILD/build.ninja" -print -quit)" ]
}
# The tests are listed before anything is built, also when no selection is
# given: a listing that fails (VORN_GTEST_TIMEOUT=ten) would otherwise
# fail the run only after both builds.
mkdir -p "$BUILD"
# The configuration's output is shown only when it fails.
if ! configured && ! "$ROOT/scripts/build.sh" --log "$BUILD/configure.log" --configure x86_64; then
  tail -n 30 "$BUILD/configure.log" >&2
  echo "test.sh: the 64-bit tree could not be configured (all of the output:" \
    "$BUILD/configure.log)" >&2
  exit 1
fi
# ctest may fail to read the tests at all (VORN_GTEST_TIMEOUT=ten).
listed="$(cd "$BUILD" && ctest -N "${selection[@]}" 2>&1)" || {
  echo "test.sh: ctest could not list the tests:" >&2
  sed 's/^/  /' <<<"$listed" >&2
  exit 1
}
if [ "$(sed -n 's/^Total Tests: //p' <<<"$listed")" = 0 ]; then
  # Lines of ctest's beyond its list say why nothing was selected (a
  # regular expression it cannot read).
  said="$(grep -v -e '^Test project ' -e '^Total Tests: ' -e '^ *Test *#' -e '^ *$' <<<"$listed")" || true
  if [ -n "$said" ]; then
    echo "test.sh: ctest cannot use the selection $*:" >&2
    sed 's/^/  /' <<<"$said" >&2
  elif (($#)); then
    echo "test.sh: no test matches the selection: $*" >&2
  else
    echo "test.sh: the 64-bit tree has no test" >&2
  fi
  exit 1
fi
# A list of the tests (-N) needs no build.
if ((listing)); then
  cd "$BUILD"
  exec ctest "$@"
fi
"$ROOT/scripts/check-format.sh"
"$ROOT/scripts/build.sh" i686
"$ROOT/scripts/build.sh" x86_64

. "$ROOT/scripts/wine-env.sh"
# ctest's report of this run (JUnit XML, with each test's output), read for
# the programs that run-gtest.sh started a second time: Testing/Temporary/
# LastTest.log would be another run's when two ctest runs share the tree.
report="$(mktemp)"
trap 'rm -f "$report"; wine_env_stop' EXIT
wine_env_start "$BUILD"
cd "$BUILD"
status=0
ctest --output-on-failure --no-tests=error -j "${VORN_JOBS:-$(nproc)}" --output-junit "$report" \
  "$@" || status=$?
restarted="$(awk '
  match($0, /<testcase name="[^"]*"/) { name = substr($0, RSTART + 16, RLENGTH - 17) }
  /(^|<system-out>)run-gtest: .*starting it once more$/ { print name }' "$report" |
  sort -u | paste -sd ' ')" || true
if [ -n "$restarted" ]; then
  echo "test.sh: started a second time, after a first start that ended with" \
    "status 1 before printing anything: $restarted"
fi
exit "$status"
