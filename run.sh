#!/usr/bin/env bash
# Installs what building and playing need and is missing, builds trivelo and starts the
# game. With --web: what the web page needs too, for the page instead of the window.
set -euo pipefail
cd "$(dirname "$0")"
case "$*" in
    '' | --web) ;;
    *) echo "usage: ./run.sh [--web]   (the game in a window, or as a web page on 127.0.0.1)" >&2; exit 2 ;;
esac
if [ "${1:-}" = --web ]; then
    tools/install-deps.sh run web
    cmake -S . -B build -G Ninja -DTRIVELO_TESTS=OFF
    # The native build renders the music first; the page is made from it in build/web.
    cmake --build build --target trivelo_web
    NODE_PATH=/usr/share/nodejs exec node tools/serve-web.mjs build/web/page
fi
tools/install-deps.sh run
cmake -S . -B build -G Ninja -DTRIVELO_TESTS=OFF
cmake --build build --target trivelo
exec build/trivelo
