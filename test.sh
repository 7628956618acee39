#!/usr/bin/env bash
# Builds trivelo and runs every test: unit tests, scenario scripts, the music checks, the
# end-to-end tests of the real program under Xvfb, the checks of its Debian package and
# the web build against the native one.
# Installs first what building and testing need and is missing (the test tools come on
# top of what playing needs).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh run test package web
cmake -S . -B build -G Ninja -DTRIVELO_WERROR=ON -DTRIVELO_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
