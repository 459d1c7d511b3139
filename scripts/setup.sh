#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, and only
# what is missing. Safe to run again: with everything present it only checks.
#   setup.sh [further packages a caller needs ...]
# --help or -h prints these lines; an option, or a word that is no Debian
# package name, ends the script at once with status 2 and a line saying
# why, before anything is installed.
set -euo pipefail
. "$(dirname "$0")/usage.sh"
usage_on_help "$@"
for p; do
  [[ "$p" != -* ]] || refuse "unknown option $p"
  # Debian's names: lower case letters, digits, "+", "-" and ".", from
  # two characters on, beginning with a letter or digit; ":ARCH" may follow.
  [[ "$p" =~ ^[a-z0-9][a-z0-9+.-]+(:[a-z0-9-]+)?$ ]] || refuse "no package name: '$p'"
done

PACKAGES=(
  cmake make g++
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  ninja-build
  wine64 xvfb libgl1-mesa-dri fonts-liberation
  # xdpyinfo: the GUI scripts check that the user's display opens
  x11-utils
  # Liberation 2.1 beside 1.07: Trivex's glyph tests run under each
  fonts-liberation2
  # Wine renders OpenGL into memory bitmaps (Trivex's captures) through OSMesa
  libosmesa6
  googletest
  # Mesa's GL and GLU headers: the native build of Trivex's host-free parts
  # reads the GL constant table's numbers from them
  libgl-dev libglu1-mesa-dev
  # The test script checks every source against .clang-format
  clang-format
  # Ghostscript reads the EPS and PDF files that Trivex's tests write
  ghostscript
  # ffprobe checks the movies that Glimsey's tests write
  ffmpeg
  # GDAL and OGR read the SDTS transfers that Cartulon's loaders are
  # compared with
  gdal-bin python3-gdal
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  . "$(dirname "$0")/apt.sh"
  apt_get update
  DEBIAN_FRONTEND=noninteractive apt_get install -y --no-install-recommends "${missing[@]}"
fi

# Dependencies built from Debian's source packages (GCTP).
bash "$(dirname "$0")/fetch-deps.sh"
