#!/usr/bin/env bash
# Fails when a tracked C or C++ source does not match .clang-format, naming
# each such file. clang-format only reads here; `clang-format -i FILE` mends.
# The files are checked in batches over all cores; a batch that fails is
# checked again file by file, to name the files that fail.
#   check-format.sh   (--help or -h: these lines; it takes no other word)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/usage.sh"
usage_on_help "$@"
(($# == 0)) || refuse "takes no argument: $1"
cd "$ROOT"
bad="$(git ls-files -z '*.c' '*.cpp' '*.h' \
  | xargs -0 -r -n 32 -P "$(nproc)" bash -c '
      clang-format --dry-run --Werror "$@" >/dev/null 2>&1 && exit 0
      for f; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || printf "%s\n" "$f"
      done' check-format | sort)"
if [ -n "$bad" ]; then
  echo "check-format: $(wc -l <<< "$bad") file(s) do not match .clang-format:" >&2
  printf '%s\n' "$bad" | sed 's/^/  /' >&2
  exit 1
fi
