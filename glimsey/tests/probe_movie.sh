#!/usr/bin/env bash
# Reads the movie that glimsey_test wrote with Debian's ffprobe, natively,
# and checks what the Windows test put into it:
#   probe_movie.sh FILE VIDEO_FRAMES FRAME_RATE AUDIO_SAMPLES CHANNELS SAMPLE_RATE
set -euo pipefail
file="$1" frames="$2" rate="$3" samples="$4" channels="$5" sampleRate="$6"

if ! command -v ffprobe >/dev/null; then
  echo "ffprobe is missing: scripts/setup.sh installs ffmpeg" >&2
  exit 1
fi
[ -f "$file" ] || { echo "no movie at $file" >&2; exit 1; }

probe() { ffprobe -v error "$@" -of default=noprint_wrappers=1:nokey=1 "$file"; }

failed=0
expect() {
  if [ "$2" = "$3" ]; then
    echo "ok   $1: $2"
  else
    echo "FAIL $1: $2 instead of $3"
    failed=1
  fi
}

expect "video frames" "$(probe -select_streams v:0 -count_frames -show_entries stream=nb_read_frames)" "$frames"
expect "frame rate" "$(probe -select_streams v:0 -show_entries stream=r_frame_rate)" "$rate"
expect "audio samples" "$(probe -select_streams a:0 -show_entries frame=nb_samples | awk '{ n += $1 } END { print n + 0 }')" "$samples"
expect "channels" "$(probe -select_streams a:0 -show_entries stream=channels)" "$channels"
expect "sample rate" "$(probe -select_streams a:0 -show_entries stream=sample_rate)" "$sampleRate"
exit "$failed"
