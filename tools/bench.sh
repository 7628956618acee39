#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and prints their figures as a table,
# with the machine's core count. Extra arguments go to the benchmark binaries.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build-bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release > build-bench/configure.log 2>&1 || { cat build-bench/configure.log; exit 1; }
# The core's benchmarks are trivelo-bench; the sound's (bench/sound/) and the desktop
# renderer's (bench/desktop/) trivelo-bench-*.
mapfile -t targets < <(ninja -C build-bench -t targets all | sed -n 's/^\(trivelo-bench[-a-z0-9_]*\): .*/\1/p')
cmake --build build-bench --target "${targets[@]}" > /dev/null
mkdir -p build-bench/results
for bin in build-bench/bench/trivelo-bench build-bench/bench/sound/trivelo-bench-* build-bench/bench/desktop/trivelo-bench-*; do
    [ -x "$bin" ] || continue
    "$bin" --benchmark_format=json --benchmark_out="build-bench/results/$(basename "$bin").json" \
        --benchmark_out_format=json "$@" > /dev/null
done
python3 - "$(nproc)" build-bench/results/*.json <<'PY'
import json, sys
cores, files = sys.argv[1], sys.argv[2:]
print(f"trivelo benchmarks, Release, {cores} cores")
print(f"{'benchmark':<28}{'time':>14}{'iterations':>14}  counters")
for path in files:
    for b in json.load(open(path))["benchmarks"]:
        t = f"{b['real_time']:.3f} {b['time_unit']}"
        skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index", "label"}
        counters = "  ".join(f"{k}={v:g}" for k, v in b.items() if k not in skip)
        print(f"{b['name']:<28}{t:>14}{b['iterations']:>14}  {counters}")
PY
