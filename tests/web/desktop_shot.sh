#!/usr/bin/env bash
# desktop_shot.sh TRIVELO TRACE OUT: the desktop game's window at its first frame, as a
# PNG, for the page's pixel comparison. The window opens at its own start size.
set -euo pipefail
TRIVELO=$1
TRACE=$2
OUT=$3
. "$(dirname "$0")/../../tools/game-window.sh"
start_display
start_game
# The first frame shows the title; give the backdrop's layers the same moment to settle.
sleep 0.3
import -window "$WID" "$OUT"
echo "$WIN_W $WIN_H"
