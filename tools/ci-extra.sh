#!/usr/bin/env bash
# The checks that need builds of their own, run by .ci/run after the main tests:
#   1. the whole test suite in a second tree built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (build-asan/); any report fails it;
#   2. each fuzzer for 60 s (tools/fuzz.sh, a clang tree in build-fuzz/).
# Tests labelled e2e, display or audio need a window or a sound device, which the
# sanitized tree does not get, and those labelled package check the package that is
# shipped, made from the main tree; they run in the main tree only. The web page is
# WebAssembly, which the sanitizers do not reach: the main tree builds and tests it.
# About 2.5 minutes on 2 cores: the sanitized build, its suite, then 60 s of fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

mkdir -p build-asan
cmake -S . -B build-asan -G Ninja -DTRIVELO_SANITIZE=ON -DTRIVELO_WERROR=ON -DTRIVELO_WEB=OFF > build-asan/configure.log 2>&1 ||
    { cat build-asan/configure.log; exit 1; }
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE '^(e2e|display|audio|package)$' || status=1

# The fuzzers run also when the suite failed: their findings are news of their own.
tools/fuzz.sh 60 || status=1
exit $status
