#!/usr/bin/env bash
# Installs what is missing, builds trivelo and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target trivelo
exec build/trivelo
