#!/usr/bin/env bash
# Builds trivelo and runs every test: unit tests, scenario scripts, the music checks and
# the end-to-end tests of the real program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DTRIVELO_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
