#!/usr/bin/env bash
# measure-web.sh [BUILD_DIR]: prints how the web page does. Not a test: figures only,
# about a minute.
#
#   page weight    wasm, JavaScript, page and fonts, gzip -9    goal < 150 KB
#   music          the eleven Ogg files                          goal < 3 MB
#   first frame    navigation to the first drawn frame over loopback, median of 15
#                                                                goal < 150 ms
#   whole song     the solved song's ticks in the page against native trivelo-trace
#                  (and the node build), as a ratio
#   CPU            headless Chromium, all its processes, idle 10 s and while a chain plays
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
PAGE=$BUILD/web/page
DRIVER=$BUILD/web-tests/node_modules/playwright-core/index.mjs
[ -f "$PAGE/trivelo.wasm" ] && [ -f "$DRIVER" ] ||
    { echo "build the page and its test driver first (./test.sh, or cmake --build $BUILD)" >&2; exit 2; }

kb() { awk -v b="$1" 'BEGIN { printf "%.1f KB", b / 1024 }'; }
gz() { gzip -9 -c "$1" | wc -c; }
code=0
for f in trivelo.wasm trivelo.js host.js canvas.js sound.js files.js calls.js index.html $(cd "$PAGE" && ls fonts/*.woff2); do
    code=$((code + $(gz "$PAGE/$f")))
done
music=$(cat "$PAGE"/music/*.ogg | wc -c)
echo "page weight (gzip -9, without music): $(kb "$code")   goal < 150 KB"
echo "music (11 Ogg Vorbis files): $(kb "$music")   goal < 3072 KB"

TRIVELO_PLAYWRIGHT=$(realpath "$DRIVER") node tools/measure-web.mjs "$PAGE" "$BUILD/trivelo-trace" "$BUILD/web/trivelo-trace.js"
