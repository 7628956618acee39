#!/usr/bin/env bash
# same_as_native.sh KIND NATIVE WASM [FILE]: runs one input through the native program and
# its WebAssembly build under node, and fails unless both give the same bytes.
#   scenario: a scenario's script; standard output, standard error and exit status
#   replay:   the replay helper's hashes for the seeds of the replay test
#   wav:      a scenario's script with --wav; the WAV file and the printed starts
# and, with SOURCE MADE RENDERS ENCODER for NATIVE WASM FILE:
#   assets:   every font and music file of the page, made again (the music by the game's
#             encoder), equals the built one (as made, before the page names it by its content)
set -euo pipefail
kind=$1 native=$2 wasm=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script part of a scenario file: everything before "--- output".
script_of() { sed '/^--- output$/,$d' "$1"; }

both() {
    local tag=$1; shift
    local status=0
    "$native" "$@" < "$work/in" > "$work/native.$tag.out" 2> "$work/native.$tag.err" || status=$?
    echo "$status" > "$work/native.$tag.status"
    status=0
    node "$wasm" "$@" < "$work/in" > "$work/wasm.$tag.out" 2> "$work/wasm.$tag.err" || status=$?
    echo "$status" > "$work/wasm.$tag.status"
    for part in out err status; do
        cmp "$work/native.$tag.$part" "$work/wasm.$tag.$part" \
            || { diff -u "$work/native.$tag.$part" "$work/wasm.$tag.$part" | head -20; exit 1; }
    done
}

case $kind in
scenario)
    script_of "$4" > "$work/in"
    both run
    ;;
replay)
    : > "$work/in"
    # The seeds and length of the replay test (tests/robustness/replay_test.cpp).
    for seed in 7 1234567 3737844653; do both "seed$seed" "$seed" 4000; done
    [ "$(wc -l < "$work/native.seed7.out")" -gt 1000 ] || { echo "too few hashes"; exit 1; }
    ;;
wav)
    script_of "$4" > "$work/in"
    # The two programs write their own file; the names differ, so the printed lines may not
    # carry them.
    "$native" --wav "$work/native.wav" < "$work/in" > "$work/native.out"
    node "$wasm" --wav "$work/wasm.wav" < "$work/in" > "$work/wasm.out"
    cmp "$work/native.out" "$work/wasm.out"
    cmp "$work/native.wav" "$work/wasm.wav"
    [ "$(stat -c %s "$work/native.wav")" -gt 100000 ] || { echo "the render is too short to tell"; exit 1; }
    ;;
assets)
    source=$2 page=$3 renders=$4 encoder=$5
    for font in "$source"/assets/fonts/*.ttf "$source"/assets/fonts/*.otf; do
        stem=$(basename "${font%.*}")
        "$source/hosts/web/make-font.sh" "$font" "$work/$stem.woff2"
        cmp "$work/$stem.woff2" "$page/fonts/$stem.woff2"
    done
    for pcm in "$renders"/fragm*.pcm; do
        stem=$(basename "${pcm%.pcm}")
        "$encoder" "$pcm" "$work/$stem.ogg"
        cmp "$work/$stem.ogg" "$page/music/$stem.ogg"
    done
    ;;
*) echo "unknown kind $kind"; exit 2 ;;
esac
