#!/usr/bin/env bash
# Reads the movie that ridgemovie wrote with Debian's ffprobe and ffmpeg,
# natively, and checks it as a viewer would see it:
#   check_movie.sh FILE FRAMES
# FRAMES frames of 320 x 240 at 12 per second; every pixel opaque; the
# ridge covers a good part of each frame (pixels that are not white) and
# stays whole in every frame (its edge rows and columns are white); and the
# picture turns: a quarter turn later most drawn pixels have changed.
set -euo pipefail
file="$1" frames="$2"

for tool in ffprobe ffmpeg; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup.sh installs ffmpeg" >&2; exit 1; }
done
[ -f "$file" ] || { echo "no movie at $file" >&2; exit 1; }

failed=0
expect() {
  if [ "$2" = "$3" ]; then
    echo "ok   $1: $2"
  else
    echo "FAIL $1: $2 instead of $3"
    failed=1
  fi
}
at_least() {
  if [ "$2" -ge "$3" ]; then
    echo "ok   $1: $2 (at least $3)"
  else
    echo "FAIL $1: $2, fewer than $3"
    failed=1
  fi
}

probe() { ffprobe -v error -select_streams v:0 "$@" -of default=noprint_wrappers=1:nokey=1 "$file"; }
expect "video frames" "$(probe -count_frames -show_entries stream=nb_read_frames)" "$frames"
expect "frame rate" "$(probe -show_entries stream=r_frame_rate)" "12/1"
expect "size" "$(probe -show_entries stream=width,height | tr '\n' ' ')" "320 240 "

# One frame's pixels as bytes, one decimal number per line.
frame() {
  ffmpeg -v error -i "$file" -vf "select=eq(n\\,$1)" -frames:v 1 -f rawvideo -pix_fmt "$2" - |
    od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d'
}

pixels=$((320 * 240))
expect "transparent pixels in frame 0" \
  "$(frame 0 argb | awk 'NR % 4 == 1 && $1 != 255 { n++ } END { print n + 0 }')" 0

# The frames' outermost rows and columns, every frame's in turn, as one
# decimal number per byte: the terrain touches none of them.
border() {
  ffmpeg -v error -i "$file" -vf "$1" -f rawvideo -pix_fmt rgb24 - | od -An -v -tu1 |
    tr -s ' ' '\n' | sed '/^$/d' | paste -d' ' - - -
}
for side in "bottom row:crop=320:1:0:239" "top row:crop=320:1:0:0" \
  "left column:crop=1:240:0:0" "right column:crop=1:240:319:0"; do
  expect "drawn pixels on the ${side%%:*} of any frame" \
    "$(border "${side#*:}" | awk '$1 < 250 || $2 < 250 || $3 < 250 { n++ } END { print n + 0 }')" 0
done

first="$(mktemp)" later="$(mktemp)"
trap 'rm -f "$first" "$later"' EXIT
frame 0 rgb24 | paste -d' ' - - - >"$first"
frame $((frames / 4)) rgb24 | paste -d' ' - - - >"$later"
drawn() { awk '$1 < 200 || $2 < 200 || $3 < 200 { n++ } END { print n + 0 }' "$1"; }
at_least "drawn pixels in frame 0" "$(drawn "$first")" $((pixels / 5))
at_least "drawn pixels a quarter turn later" "$(drawn "$later")" $((pixels / 5))
changed="$(paste -d' ' "$first" "$later" |
  awk '{ d = ($1 - $4) ^ 2 + ($2 - $5) ^ 2 + ($3 - $6) ^ 2; if (d > 900) n++ } END { print n + 0 }')"
at_least "pixels changed by a quarter turn" "$changed" $((pixels / 8))
exit "$failed"
