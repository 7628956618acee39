#!/usr/bin/env bash
# The checks that need builds of their own, run by .ci/run after the main tests:
#   1. the whole test suite in a second tree built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (build-asan/), the real game's window tests and the
#      sound tests that take our PulseAudio stream through all it does (tests/audio)
#      included; any report fails it (tools/sanitizers/lsan.supp: the system libraries'
#      own leaks). The package, web and script checks stay in the main tree: they test no
#      code of ours that the main tree does not.
#   2. the fuzzers, a worker a core (tools/fuzz.sh, a clang tree in build-fuzz/), for
#      FUZZ_SECONDS in all (60 by default), at the lowest priority while the sanitized
#      suite runs: that suite mostly waits on the X server, the sound server and real
#      time, and the fuzzers take the idle cores.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

mkdir -p build-asan
# The web page is built and tested in the main tree only: no code of its own runs natively.
cmake -S . -B build-asan -G Ninja -DTRIVELO_SANITIZE=ON -DTRIVELO_WERROR=ON -DTRIVELO_WEB=OFF > build-asan/configure.log 2>&1 ||
    { cat build-asan/configure.log; exit 1; }
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0
status=0
# The fuzzers run whatever the suite finds: their findings are news of their own.
tools/fuzz.sh --build-only
nice -n 19 tools/fuzz.sh "${FUZZ_SECONDS:-60}" &
fuzzing=$!
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE '^(package|web|scripts)$' || status=1
wait $fuzzing || status=1
exit $status
