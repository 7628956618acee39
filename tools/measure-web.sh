#!/usr/bin/env bash
# measure-web.sh [BUILD_DIR [load|path]]: prints how the web page does, beside two minimal
# pages in the same run (tools/measure/minimal-page; measure-web.mjs says what each does):
# the bare one (a canvas filled, an AudioContext and one buffer of music) and the texts
# one (the same, and the game's first texts drawn in the game's fonts, loaded as the game
# loads them). Not a test: figures only, about three minutes; with `load`, the load
# figures only; with `path`, what each page's way to its first frame was, from traces
# (when each file came, the wasm's compile, the fonts, the page's thread's tasks up to the
# first contentful paint; TRIVELO_CPU=4 slows the CPU).
#
#   page weight    wasm, JavaScript, page and fonts as sent (brotli), and gzip -9
#                                                                goal < 150 KB
#   music          the eleven Ogg files                          goal < 3 MB
#   load           navigation to the first frame painted (the browser's first
#                  contentful paint: on the game's page, the first frame's picture
#                  in index.html, painted before any script has come, which the
#                  canvas covers with the same frame later; and to the script's mark
#                  once its canvas is drawn), page against each minimal page:
#                  loopback, a 3G-like link (562 ms round trip, 180 KB/s), the CPU
#                  slowed 4x; on the 3G-like link also the first fragment playable
#                                                  goals: <= 1.5x the bare page
#   whole song     the solved song's ticks in the page against native trivelo-trace
#                  (and the node build), as a ratio
#   CPU            headless Chromium, all its processes, at rest 10 s, three times
#                  each in turn (against the bare minimal page: goal <= 1.5x), and while
#                  a chain plays
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
PAGE=$BUILD/web/page
DRIVERS=$BUILD/web-tests/node_modules
[ -f "$PAGE/files.js" ] && [ -d "$DRIVERS/puppeteer-core" ] ||
    { echo "build the page and its test driver first (./test.sh, or cmake --build $BUILD)" >&2; exit 2; }

kb() { awk -v b="$1" 'BEGIN { printf "%.1f KB", b / 1024 }'; }
gz() { gzip -9 -c "$1" | wc -c; }
code=0
sent=0
# What the page loads for its first frame: the page, its style, its one script, the wasm
# and the fonts (the host's modules lie beside them for the tests only).
for f in index.html $(cd "$PAGE" && ls page.*.css trivelo-page.*.js trivelo.*.wasm fonts/*.woff2); do
    code=$((code + $(gz "$PAGE/$f")))
    if [ -f "$PAGE/$f.br" ]; then sent=$((sent + $(wc -c <"$PAGE/$f.br"))); else sent=$((sent + $(wc -c <"$PAGE/$f"))); fi
done
music=$(cat "$PAGE"/music/*.ogg | wc -c)
echo "page weight without music: as sent (brotli) $(kb "$sent"), gzip -9 $(kb "$code")   goal < 150 KB"
echo "music (11 Ogg Vorbis files): $(kb "$music")   goal < 3072 KB"

TRIVELO_DRIVERS=$(realpath "$DRIVERS") node tools/measure-web.mjs "$PAGE" "$BUILD/trivelo-trace" "$BUILD/web/trivelo-trace.js" ${2:+"$2"}
