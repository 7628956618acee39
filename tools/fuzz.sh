#!/usr/bin/env bash
# Builds the libFuzzer targets in a clang tree (build-fuzz/) and fuzzes them, one target
# after the other, each with WORKERS processes on one shared working corpus:
#
#   tools/fuzz.sh [SECONDS [WORKERS]]   SECONDS in all (90 by default), three quarters for
#                                       the input streams, the rest for trace scripts;
#                                       WORKERS processes at once (the cores, by default)
#   tools/fuzz.sh --keep [SECONDS]      fuzzes as above, then adds what the run found that
#                                       is new to the corpus kept in fuzz/grown/ (commit it)
#   tools/fuzz.sh --build-only          builds the fuzzers and stops
#
# Each worker starts from the seeds (fuzz/corpus/) and the grown corpus (fuzz/grown/) and
# takes up what the others find. Fails on any finding, and stops the other workers then;
# the input that found it is kept in build-fuzz/findings/<target>/ and should become a
# scenario in tests/scenarios/ once understood.
set -euo pipefail
cd "$(dirname "$0")/.."
keep=0 build_only=0
case ${1:-} in
--keep) keep=1 && shift ;;
--build-only) build_only=1 ;;
esac
budget=${1:-90}
workers=${2:-$(nproc)}
export CC=${CC:-clang-14} CXX=${CXX:-clang++-14}
targets=(input_stream trace_script)
declare -A share=([input_stream]=3 [trace_script]=1)
# An input stream's runs of ticks make long inputs slow; a short one already holds a game.
declare -A max_len=([input_stream]=1024 [trace_script]=4096)

mkdir -p build-fuzz
cmake -S . -B build-fuzz -G Ninja -DTRIVELO_WERROR=ON -DTRIVELO_WEB=OFF > build-fuzz/configure.log 2>&1 || { cat build-fuzz/configure.log; exit 1; }
cmake --build build-fuzz --target "${targets[@]/#/trivelo-fuzz-}"
[ $build_only -eq 0 ] || exit 0

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
total_share=0
for t in "${targets[@]}"; do total_share=$((total_share + share[$t])); done

# Fuzzes target $1 for $2 seconds with the workers; fails on a finding.
fuzz_target() {
    local t=$1 seconds=$2 work=build-fuzz/corpus/$1 findings=build-fuzz/findings/$1
    mkdir -p "$work" "$findings" "fuzz/grown/$t"
    local pids=() i
    for ((i = 0; i < workers; ++i)); do
        # New inputs go to the working corpus; the seeds and the grown corpus stay as kept.
        "build-fuzz/fuzz/trivelo-fuzz-$t" "$work" "fuzz/corpus/$t" "fuzz/grown/$t" -max_total_time="$seconds" \
            -max_len="${max_len[$t]}" -timeout=20 -rss_limit_mb=2048 -reload=1 -print_final_stats=1 \
            -artifact_prefix="$findings/" >"build-fuzz/$t.$i.log" 2>&1 &
        pids+=($!)
    done
    local failed=0 runs=0
    # The workers are this shell's only children now: each wait takes the next to end.
    for ((i = 0; i < workers; ++i)); do
        if ! wait -n; then
            failed=1
            break
        fi
    done
    if [ $failed -eq 1 ]; then
        kill "${pids[@]}" 2>/dev/null || true
        wait "${pids[@]}" 2>/dev/null || true
        local log
        log=$(grep -l -E "ERROR|broken rule" "build-fuzz/$t".*.log | head -n1)
        echo "fuzz $t: FINDING after $((SECONDS - started)) s, see $log and $findings/"
        grep -E "ERROR|broken rule|SUMMARY" "$log" | head -20
        return 1
    fi
    for ((i = 0; i < workers; ++i)); do
        runs=$((runs + $(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$t.$i.log")))
    done
    echo "fuzz $t: $workers workers, $runs inputs in $seconds s, no finding"
}

status=0
for t in "${targets[@]}"; do
    started=$SECONDS
    fuzz_target "$t" $((budget * share[$t] / total_share)) || status=1
done

if [ $keep -eq 1 ] && [ $status -eq 0 ]; then
    for t in "${targets[@]}"; do
        before=$(find "fuzz/grown/$t" -type f | wc -l)
        "build-fuzz/fuzz/trivelo-fuzz-$t" -merge=1 -max_len="${max_len[$t]}" "fuzz/grown/$t" "build-fuzz/corpus/$t" \
            >"build-fuzz/$t.merge.log" 2>&1
        echo "fuzz/grown/$t: $before inputs, now $(find "fuzz/grown/$t" -type f | wc -l)"
    done
fi
exit $status
