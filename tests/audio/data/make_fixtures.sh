#!/usr/bin/env bash
# Rebuilds the tiny test sounds in sounds/ (checked in, a few KB): needs sox and lame.
#   click.wav   0.1 s beep, the once-and-loop effect
#   tick.mp3    0.1 s beep, to show mp3 effects decode
#   bg.mp3      3 s hum, long enough to seek into and to watch it loop
#   broken.mp3  not a sound at all: a file that exists and cannot be decoded
set -euo pipefail
cd "$(dirname "$0")/sounds"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 11025 -c 1 -b 16 click.wav synth 0.1 sine 880 fade 0 0.1 0.02
sox -n -r 22050 -c 1 -b 16 "$tmp/tick.wav" synth 0.1 sine 660 fade 0 0.1 0.02
lame --quiet -m m -b 32 "$tmp/tick.wav" tick.mp3
sox -n -r 11025 -c 1 -b 16 "$tmp/bg.wav" synth 3 sine 220
lame --quiet -m m -b 8 "$tmp/bg.wav" bg.mp3
printf 'this is no sound\n' >broken.mp3
