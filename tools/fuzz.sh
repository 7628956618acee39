#!/usr/bin/env bash
# Builds the libFuzzer targets in a clang tree (build-fuzz/) and runs each for a fixed
# budget, both at once: tools/fuzz.sh [SECONDS] (60 by default). Fails on any finding;
# the input that found it is kept in build-fuzz/findings/<target>/ and should become a
# scenario in tests/scenarios/ once understood.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=${1:-60}
export CC=${CC:-clang-14} CXX=${CXX:-clang++-14}
targets=(input_stream trace_script)
# An input stream's runs of ticks make long inputs slow; a short one already holds a game.
declare -A max_len=([input_stream]=1024 [trace_script]=4096)

mkdir -p build-fuzz
cmake -S . -B build-fuzz -G Ninja -DTRIVELO_WERROR=ON > build-fuzz/configure.log 2>&1 || { cat build-fuzz/configure.log; exit 1; }
cmake --build build-fuzz --target "${targets[@]/#/trivelo-fuzz-}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
pids=()
for t in "${targets[@]}"; do
    work=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
    mkdir -p "$work" "$findings"
    # New inputs go to the working corpus; the seeds in fuzz/corpus stay as written.
    build-fuzz/fuzz/trivelo-fuzz-$t "$work" "fuzz/corpus/$t" -max_total_time="$budget" -max_len="${max_len[$t]}" \
        -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        > "build-fuzz/$t.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$t.log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "build-fuzz/$t.log")
        echo "fuzz $t: ${runs:-?} inputs in ${budget} s (${rate:-?}/s), no finding"
    else
        echo "fuzz $t: FINDING, see build-fuzz/$t.log and build-fuzz/findings/$t/"
        grep -E "ERROR|broken rule|status|SUMMARY" "build-fuzz/$t.log" | head -20
        failed=1
    fi
done
exit $failed
