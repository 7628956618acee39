#!/usr/bin/env bash
# make-font.sh FONT WOFF2: a face cut down to printable ASCII, the characters the game
# shows, as a web font. The same bytes every time: the subsetter keeps the file's own
# dates, and brotli has no clock.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pyftsubset "$1" --unicodes=U+0020-007E --no-hinting --output-file="$work/face.ttf" 2>/dev/null
woff2_compress "$work/face.ttf" > /dev/null
mv "$work/face.woff2" "$2"
