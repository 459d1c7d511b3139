#!/usr/bin/env bash
# Fails when a tracked C or C++ source does not match .clang-format, naming
# each such file. clang-format only reads here; `clang-format -i FILE` mends.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
bad=()
while IFS= read -r -d '' f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files -z '*.c' '*.cpp' '*.h')
if ((${#bad[@]})); then
  echo "check-format: ${#bad[@]} file(s) do not match .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
