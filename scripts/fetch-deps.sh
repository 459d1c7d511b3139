#!/usr/bin/env bash
# Fetches the source packages the suite builds from (GCTP for Cartulon's
# projections, gl2ps for Trivex's EPS and PDF export) into the build tree's
# deps folder and unpacks their upstream tarballs. Nothing fetched here is
# ever committed. Safe to run again: with the sources unpacked it only
# checks.
#   fetch-deps.sh [DEPS_DIR]   (default: $VORN_BUILD_ROOT/deps or build/deps)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DEPS="${1:-${VORN_BUILD_ROOT:-$ROOT/build}/deps}"
mkdir -p "$DEPS"
DEPS="$(cd "$DEPS" && pwd)"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# A deb-src entry beside the machine's deb entry, so that apt-get source
# finds the package. Written once, in a file of its own.
ensure_source_entries() {
  local list=/etc/apt/sources.list.d/vorn-src.sources
  [ -f "$list" ] && return 1
  local main=/etc/apt/sources.list.d/debian.sources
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
    }' "$main" | $SUDO tee "$list" >/dev/null
  echo "fetch-deps: wrote $list"
  return 0
}

# check_tarball DIR: the tarball's SHA-256 must be the one the .dsc lists.
check_tarball() {
  local dir="$1" tarball name want have
  tarball="$(ls "$dir"/*.orig.tar.* | head -n 1)"
  name="$(basename "$tarball")"
  want="$(awk -v f="$name" '/^Checksums-Sha256:/ { on = 1; next }
                            /^[^ ]/ { on = 0 }
                            on && $3 == f { print $1 }' "$dir"/*.dsc 2>/dev/null | head -n 1)"
  [ -z "$want" ] && return 0
  have="$(sha256sum "$tarball" | cut -d' ' -f1)"
  if [ "$want" != "$have" ]; then
    echo "fetch-deps: $name does not match its checksum; removed" >&2
    rm -f "$tarball"
    exit 1
  fi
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
      $SUDO apt-get update
    fi
    # Only the upstream tarball is needed: a missing Debian packaging
    # archive is not an error as long as the tarball arrived.
    (cd "$dir" && apt-get source --download-only "$pkg") || true
  fi
  if ! ls "$dir"/*.orig.tar.* >/dev/null 2>&1; then
    echo "fetch-deps: no upstream tarball of $pkg could be fetched" >&2
    exit 1
  fi
  check_tarball "$dir"
  local tarball
  tarball="$(ls "$dir"/*.orig.tar.* | head -n 1)"
  rm -rf "$dir/src" "$dir/unpack"
  mkdir -p "$dir/unpack"
  tar -xf "$tarball" -C "$dir/unpack"
  # The tarball holds one top folder; it becomes src.
  local top
  top="$(find "$dir/unpack" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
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
