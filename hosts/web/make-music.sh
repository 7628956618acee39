#!/usr/bin/env bash
# make-music.sh PCM OGG: one render (s16le, stereo, 48 kHz) as Ogg Vorbis for the page.
# The same bytes every time: bit-exact mode leaves out the encoder's version and takes a
# fixed stream serial, and no metadata goes in. Vorbis keeps the length to the frame.
set -euo pipefail
ffmpeg -hide_banner -loglevel error -y -f s16le -ar 48000 -ac 2 -i "$1" \
    -c:a libvorbis -q:a 4 -fflags +bitexact -flags:a +bitexact -map_metadata -1 "$2"
