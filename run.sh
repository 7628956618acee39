#!/usr/bin/env bash
# Installs what building and playing need and is missing, builds trivelo and starts the
# game. With --web: what the web page needs too, for the page instead of the window.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = --web ]; then
    tools/install-deps.sh run web
    echo "run.sh: the web page is not part of this tree yet" >&2
    exit 1
fi
tools/install-deps.sh run
cmake -S . -B build -G Ninja -DTRIVELO_TESTS=OFF
cmake --build build --target trivelo
exec build/trivelo
