#!/usr/bin/env bash
# Remakes docs/screenshot.png (the README's picture and the software centres' one): the
# game under Xvfb at 1080x808 with the first twelve places of the solution set, so that
# labels, the pointer and a highlighted row show. Needs a built tree (build/).
set -euo pipefail
cd "$(dirname "$0")/.."
TRIVELO=$PWD/build/trivelo
TRACE=$PWD/build/trivelo-trace
. tools/game-window.sh
start_display
start_game
xdotool windowmove --sync "$WID" 0 0 windowsize --sync "$WID" 1080 808
eval "$(xdotool getwindowgeometry --shell "$WID")"
WIN_W=$WIDTH
WIN_H=$HEIGHT
read_target
for slot in $(seq 2 13); do
    place "${TARGET[slot - 2]}" "$slot"
done
mouse_to 270 -20
sleep 1
shot screenshot
cp "$WORK/screenshot.png" docs/screenshot.png
echo "docs/screenshot.png: $(identify -format '%wx%h' docs/screenshot.png)"
