#!/usr/bin/env bash
# Fetches the source packages the suite builds from (GCTP for Cartulon's
# projections, gl2ps for Trivex's EPS and PDF export) into the build tree's
# deps folder and unpacks their upstream tarballs. Nothing fetched here is
# ever committed. Safe to run again: with the sources unpacked it only
# checks.
#   fetch-deps.sh [DEPS_DIR]   (default: $VORN_BUILD_ROOT/deps or build/deps)
# --help or -h prints these lines; an option or a second folder ends the
# script at once with status 2 and a line saying why, before anything is
# made or fetched.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/usage.sh"
usage_on_help "$@"
for arg; do [[ "$arg" != -* ]] || refuse "unknown option $arg"; done
(($# <= 1)) || refuse "one folder at most, not $#: $*"
DEPS="${1:-${VORN_BUILD_ROOT:-$ROOT/build}/deps}"
mkdir -p "$DEPS"
DEPS="$(cd "$DEPS" && pwd)"
# One fetch at a time: a second run (the demo started beside the tests)
# waits, then finds the sources unpacked.
exec {lock}>"$DEPS/.fetch.lock"
flock "$lock"

. "$ROOT/scripts/apt.sh"

# A deb-src entry beside the machine's deb entry, so that apt-get source
# finds the package. Written once, in a file of its own, in apt's folder of
# source lists (/etc/apt/sources.list.d/, unless apt's configuration names
# another).
ensure_source_entries() {
  local PARTS=/etc/apt/sources.list.d/
  eval "$(apt-config shell PARTS Dir::Etc::sourceparts/d)"
  local list="${PARTS%/}/vorn-src.sources"
  [ -f "$list" ] && return 1
  local main="${PARTS%/}/debian.sources"
  if [ ! -f "$main" ]; then
    echo "fetch-deps: $main not found; add a deb-src entry for Debian by hand" >&2
    exit 1
  fi
  # Copy every "Types: deb" stanza with its type changed; comments dropped.
  awk '
    BEGIN { RS = ""; ORS = "\n\n" }
    {
      n = split($0, lines, "\n"); out = ""; isdeb = 0
      for (i = 1; i <= n; i++) {
        if (lines[i] ~ /^#/) continue
        if (lines[i] ~ /^Types:/) {
          if (lines[i] ~ /(^|[ \t])deb([ \t]|$)/) isdeb = 1
          lines[i] = "Types: deb-src"
        }
        out = out lines[i] "\n"
      }
      if (isdeb) printf "%s\n", out
    }' "$main" | $APT_SUDO tee "$list" >/dev/null
  echo "fetch-deps: wrote $list"
  return 0
}

# fetch PACKAGE: downloads the source package and unpacks its upstream
# tarball into $DEPS/PACKAGE/src.
fetch() {
  local pkg="$1"
  local dir="$DEPS/$pkg"
  if [ -f "$dir/src/.unpacked" ]; then
    return 0
  fi
  mkdir -p "$dir"
  if ! ls "$dir"/*.orig.tar.* >/dev/null 2>&1; then
    if ensure_source_entries || ! apt-cache showsrc "$pkg" >/dev/null 2>&1 \
        || [ -z "$(apt-cache showsrc "$pkg" 2>/dev/null)" ]; then
      apt_get update
    fi
    # Only the upstream tarball is fetched (not the .dsc nor Debian's
    # packaging archive), checked against the SHA-256 that apt lists for it.
    local uri name _size hash
    read -r uri name _size hash < <(apt-get source --print-uris "$pkg" 2>/dev/null \
      | grep -E "^'[^']*\.orig\.tar\.[a-z0-9]+' " | head -n 1) || true
    if [ -n "${hash:-}" ]; then
      # As root apt would hand the download to its user _apt, who may not
      # write here; it then warns and downloads as root.
      local sandbox=()
      [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
      /usr/lib/apt/apt-helper "${sandbox[@]}" download-file "${uri//\'/}" "$dir/$name.part" "$hash" \
        && mv "$dir/$name.part" "$dir/$name"
      rm -f "$dir/$name.part"
    fi
  fi
  if ! ls "$dir"/*.orig.tar.* >/dev/null 2>&1; then
    echo "fetch-deps: no upstream tarball of $pkg could be fetched" >&2
    exit 1
  fi
  local tarballs=("$dir"/*.orig.tar.*)
  local tarball="${tarballs[0]}"
  rm -rf "$dir/src" "$dir/unpack"
  mkdir -p "$dir/unpack"
  tar -xf "$tarball" -C "$dir/unpack"
  # The tarball holds one top folder; it becomes src.
  local top
  top="$(find "$dir/unpack" -mindepth 1 -maxdepth 1 -type d -print -quit)"
  if [ -z "$top" ]; then
    top="$dir/unpack"
  fi
  mv "$top" "$dir/src"
  rm -rf "$dir/unpack"
  touch "$dir/src/.unpacked"
  echo "fetch-deps: $pkg unpacked in $dir/src"
}

fetch libgctp
fetch gl2ps
