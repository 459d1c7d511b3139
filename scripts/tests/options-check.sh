#!/usr/bin/env bash
# Every script's own words, before it installs, fetches, configures or makes
# anything: --help and -h print its usage on standard output with status 0
# (a file that is only sourced too), and a word it cannot take (an option it
# does not know or that lacks its value, a tree, module or package that is
# none, a second folder) ends it with status 2 and one line on standard
# error saying why. A table gives each script's words, the status and the
# first line. run.sh reads only the words before its program: the words
# after it go on to the program.
# The scripts run over a scratch build root (its deps folder is the
# tree's, so that nothing is fetched; it holds an earlier run's demo
# picture, which must stay, and in place of each Wine prefix a file, which
# Wine refuses at once) from an empty scratch folder, with stand-ins for
# the commands that install, fetch, configure, build or start a display or
# a server (apt-get, apt-cache, sudo, cmake, ninja, clang-format, Xvfb,
# xdpyinfo, setsid) first on the PATH: each notes that it was called and
# fails. A run passes when it called none, and left the scratch root and
# folder as they were.
#   options-check.sh SOURCE-FOLDER BUILD-ROOT
set -euo pipefail
root="$1"
scratch="$(mktemp -d /tmp/vorn-options.XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/here" "$scratch/root"
ln -s "$(cd "$2" && pwd)/deps" "$scratch/root/deps"
# scratch_tree: the 64-bit tree of the scratch root as each run finds it.
scratch_tree() {
  mkdir -p "$scratch/root/x86_64/demo-out"
  echo "an earlier picture" >"$scratch/root/x86_64/demo-out/earlier.bmp"
  : >"$scratch/root/x86_64/wineprefix"
  : >"$scratch/root/x86_64/wineprefix-gui"
}
scratch_tree
for tool in apt-get apt-cache sudo cmake ninja clang-format Xvfb xdpyinfo setsid; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$scratch" >"$scratch/bin/$tool"
  chmod +x "$scratch/bin/$tool"
done
# The scratch root and folder as they must stay.
state() { find "$scratch/root" "$scratch/here" | sort; }
before="$(state)"

# run SCRIPT WORDS...: runs scripts/SCRIPT from the scratch folder, at most
# 20 s, into out.txt and err.txt; its status.
run() {
  local status=0 script="$1"
  shift
  (cd "$scratch/here" && PATH="$scratch/bin:$PATH" VORN_BUILD_ROOT="$scratch/root" VORN_JOBS=1 \
    timeout -k 5 20 bash "$root/scripts/$script" "$@" \
    >"$scratch/out.txt" 2>"$scratch/err.txt" </dev/null) || status=$?
  echo "$status"
}
failed=0
# fail TEXT: says that a case failed, with what its run printed and did,
# and removes what the run made, so that the next cases are judged by their
# own runs.
fail() {
  echo "FAILED: $1"
  sed -n '1,5s/^/    out: /p' "$scratch/out.txt"
  sed -n '1,5s/^/    err: /p' "$scratch/err.txt"
  if [ -f "$scratch/called" ]; then sed 's/^/    called: /' "$scratch/called"; fi
  failed=1
  rm -rf "$scratch/called" "$scratch/here" "$scratch/root/x86_64"
  find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name deps -exec rm -rf {} +
  mkdir -p "$scratch/here"
  scratch_tree
}
# What the last run did beyond its answer: nothing, or which stand-ins it
# called and what it made or removed.
did() {
  {
    if [ -f "$scratch/called" ]; then echo "it called $(cut -d' ' -f1 "$scratch/called" | sort -u | paste -sd' ')"; fi
    diff <(echo "$before") <(state) | sed -n "s|^\\([<>]\\) $scratch/|\\1 |p" || true
  } | paste -sd' '
}

while IFS='|' read -r script args want line; do
  [ -n "$script" ] || continue
  read -r -a words <<<"$args"
  status="$(run "$script" "${words[@]}")"
  if [ "$want" = 0 ]; then
    said="$(head -n 1 "$scratch/out.txt")"
    other="$(cat "$scratch/err.txt")"
  else
    said="$(cat "$scratch/err.txt")"
    other="$(cat "$scratch/out.txt")"
  fi
  wrong=""
  [ "$status" = "$want" ] || wrong="status $status, not $want"
  [ "$said" = "$line" ] || wrong="${wrong:+$wrong; }its $([ "$want" = 0 ] && echo first line || echo line) is not: $line"
  [ -z "$other" ] || wrong="${wrong:+$wrong; }it wrote on its other stream"
  effects="$(did)"
  [ -z "$effects" ] || wrong="${wrong:+$wrong; }$effects"
  if [ -n "$wrong" ]; then
    fail "$script $args: $wrong"
  else
    echo "ok: $script $args: $status, $said"
  fi
done <<'TABLE'
apt.sh|--help|0|Sourced by setup.sh and fetch-deps.sh. apt_get runs apt-get (through sudo
apt.sh|-h|0|Sourced by setup.sh and fetch-deps.sh. apt_get runs apt-get (through sudo
apt.sh|update|2|apt.sh: only sourced by the other scripts: run by itself it does nothing (apt.sh --help: the usage)
bench.sh|--help|0|Speed of the modules as they ship, side by side with the reference tools
bench.sh|trivex -h|0|Speed of the modules as they ship, side by side with the reference tools
bench.sh|--runs 3|2|bench.sh: unknown option --runs (bench.sh --help: the usage)
bench.sh|trivx|2|bench.sh: no benchmark for 'trivx': one of cartulon interpolate ridgel fitfuncs trivex vistrel (bench.sh --help: the usage)
build.sh|--help|0|Configures (with Ninja) and builds one target tree, whole or only the
build.sh|-h|0|Configures (with Ninja) and builds one target tree, whole or only the
build.sh|--log b.log --help|0|Configures (with Ninja) and builds one target tree, whole or only the
build.sh|x86_64 -h|0|Configures (with Ninja) and builds one target tree, whole or only the
build.sh|--log --configure x86_64|2|build.sh: --log needs a file, not the option --configure (build.sh --help: the usage)
build.sh|--log|2|build.sh: --log needs a file (build.sh --help: the usage)
build.sh|--helpp|2|build.sh: unknown option --helpp (build.sh --help: the usage)
build.sh|--verbose x86_64|2|build.sh: unknown option --verbose (build.sh --help: the usage)
build.sh|x86_64 trivex --verbose|2|build.sh: unknown option --verbose (targets follow the tree; options come before it) (build.sh --help: the usage)
build.sh|x86|2|build.sh: no target tree 'x86': x86_64 or i686 (build.sh --help: the usage)
build.sh|arm64 vorn_demo|2|build.sh: no target tree 'arm64': x86_64 or i686 (build.sh --help: the usage)
build.sh|--configure i386|2|build.sh: no target tree 'i386': x86_64 or i686 (build.sh --help: the usage)
build.sh|--log b.log win32|2|build.sh: no target tree 'win32': x86_64 or i686 (build.sh --help: the usage)
build.sh||2|build.sh: no target tree given: x86_64 or i686 (build.sh --help: the usage)
build.sh|--configure|2|build.sh: no target tree given: x86_64 or i686 (build.sh --help: the usage)
check-format.sh|--help|0|Fails when a tracked C or C++ source does not match .clang-format, naming
check-format.sh|-h|0|Fails when a tracked C or C++ source does not match .clang-format, naming
check-format.sh|--fix|2|check-format.sh: takes no argument: --fix (check-format.sh --help: the usage)
demo.sh|--help|0|Sets up the machine, builds what the demo runs in the 64-bit tree (the
demo.sh|--gui -h|0|Sets up the machine, builds what the demo runs in the 64-bit tree (the
demo.sh|--guii|2|demo.sh: unknown option --guii (demo.sh --help: the usage)
demo.sh|--gui --refresh-docs|2|demo.sh: --gui and --refresh-docs do not go together (demo.sh --help: the usage)
demo.sh|--path|2|demo.sh: --path needs NAME=FOLDER (demo.sh --help: the usage)
demo.sh|--macros --stop-on-error|2|demo.sh: --macros needs a file, not the option --stop-on-error (demo.sh --help: the usage)
demo.sh|--batch other.vorn|2|demo.sh: the demo runs its own batch script: --batch is not its option (demo.sh --help: the usage)
fetch-deps.sh|--help|0|Fetches the source packages the suite builds from (GCTP for Cartulon's
fetch-deps.sh|-h|0|Fetches the source packages the suite builds from (GCTP for Cartulon's
fetch-deps.sh|--deps d|2|fetch-deps.sh: unknown option --deps (fetch-deps.sh --help: the usage)
fetch-deps.sh|d1 d2|2|fetch-deps.sh: one folder at most, not 2: d1 d2 (fetch-deps.sh --help: the usage)
gui.sh|--help|0|Sets up the machine, builds what the stand-in runs in the 64-bit tree
gui.sh|-h|0|Sets up the machine, builds what the stand-in runs in the 64-bit tree
gui.sh|--plugin x|2|gui.sh: unknown option --plugin (gui.sh --help: the usage)
gui.sh|--path --macros m|2|gui.sh: --path needs NAME=FOLDER, not the option --macros (gui.sh --help: the usage)
run.sh|--help|0|Runs one program of the 64-bit build under Wine with the project's
run.sh|-h|0|Runs one program of the 64-bit build under Wine with the project's
run.sh|-h vorn.exe|0|Runs one program of the 64-bit build under Wine with the project's
run.sh||2|run.sh: no program given (run.sh --help: the usage)
run.sh|--build vorn.exe|2|run.sh: unknown option --build: the program's own options follow its name (run.sh --help: the usage)
run.sh|build/x86_64/bin/vorn.exe|2|run.sh: no program 'build/x86_64/bin/vorn.exe': a name in bin/ of the 64-bit tree (vorn.exe, bin/vxpwrite.exe ...) (run.sh --help: the usage)
setup.sh|--help|0|Installs what the build and the tests need on a Debian machine, and only
setup.sh|-h|0|Installs what the build and the tests need on a Debian machine, and only
setup.sh|--yes|2|setup.sh: unknown option --yes (setup.sh --help: the usage)
setup.sh|Python3-GDAL|2|setup.sh: no package name: 'Python3-GDAL' (setup.sh --help: the usage)
test.sh|--help|0|Sets up the machine, checks that every source is formatted, builds both
test.sh|-h|0|Sets up the machine, checks that every source is formatted, builds both
test.sh|--no_option_has_this_name|2|test.sh: ctest has no option --no_option_has_this_name (test.sh --help: the usage)
test.sh|-R -V|2|test.sh: ctest's option -R needs a value, not the option -V (test.sh --help: the usage)
usage.sh|--help|0|Sourced first by every script here: what each says of its own words
usage.sh||2|usage.sh: only sourced by the other scripts: run by itself it does nothing (usage.sh --help: the usage)
wine-env.sh|-h|0|Sourced by the test, demo, benchmark, run and GUI scripts. wine_env_start:
wine-env.sh|start|2|wine-env.sh: only sourced by the other scripts: run by itself it does nothing (wine-env.sh --help: the usage)
TABLE

# Each script is in the table.
for file in "$root"/scripts/*.sh; do
  grep -q "^$(basename "$file")|" "$0" || {
    echo "FAILED: $(basename "$file") has no case in the table"
    failed=1
  }
done

# gui.sh --help names vorn.exe's options too, read from the README.
run gui.sh --help >/dev/null
if grep -q '^vorn\.exe \[--plugins FOLDER\]' "$scratch/out.txt"; then
  echo "ok: gui.sh --help names vorn.exe's options"
else
  fail "gui.sh --help did not name vorn.exe's options"
fi

# The words after run.sh's program are the program's: with --help after
# vorn.exe, run.sh goes on to set up and build vorn.exe (the stand-ins
# fail it there), printing no usage of its own.
status="$(run run.sh vorn.exe --help)"
if grep -q "Runs one program" "$scratch/out.txt" "$scratch/err.txt" || [ ! -f "$scratch/called" ]; then
  fail "run.sh vorn.exe --help took --help for its own (status $status)"
else
  echo "ok: run.sh vorn.exe --help went on to set up and build vorn.exe ($(did))"
fi
exit "$failed"
