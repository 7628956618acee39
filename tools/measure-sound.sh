#!/usr/bin/env bash
# Prints the sound's figures: the mixer's CPU share, press-to-first-sample latency, chain
# seams under a CPU hog on every core with the loop stalled 200 ms now and then, the
# game's start-up time and memory with the sounds embedded, and underruns over a long
# chained playback under the hog.
#
#   tools/measure-sound.sh [BUILD_DIR]     (default build/; LONG_SECONDS=600 for the soak)
#
# Plays into a private PulseAudio null sink, recorded from its monitor so that it runs
# in real time. Needs pulseaudio, parec, Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
LONG_SECONDS=${LONG_SECONDS:-600}
SONG_SECONDS=${SONG_SECONDS:-170}
cmake --build "$BUILD" --target trivelo trivelo-measure trivelo-sound-measure trivelo-bench-mixer >/dev/null

. tools/private-servers.sh
WORK=$(mktemp -d)
HOGS=()
GAME_PID=
cleanup() {
    for p in "${HOGS[@]}" $GAME_PID; do kill -KILL "$p" 2>/dev/null || true; done
    stop_servers
    rm -rf "$WORK"
}
trap cleanup EXIT

hog_on() {
    for _ in $(seq "$(nproc)"); do
        sh -c 'while :; do :; done' &
        HOGS+=($!)
        disown
    done
}
hog_off() {
    for p in "${HOGS[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    HOGS=()
}

echo "== mixer CPU (two voices, 512-frame blocks)"
"$BUILD/bench/sound/trivelo-bench-mixer" --benchmark_min_time=1 2>/dev/null | grep mixOne |
    awk '{ printf "%s us per second of audio = %.3f %% of one core (goal < 0.5 %%)\n", $2, $2 / 10000 }'

export SDL_AUDIODRIVER=pulse
start_pulse "$WORK" || { cat "$WORK/pulse.log" >&2; exit 1; }
record_sink /dev/null || { echo "the recorder did not connect" >&2; exit 1; }

echo "== press to first sample (100 presses at random moments)"
"$BUILD/trivelo-sound-measure" latency 100
echo "   goal: one buffer + 2 ms = 12.67 ms"

echo "== a whole solved song (${SONG_SECONDS} s) under a CPU hog on $(nproc) cores, loop stalled 200 ms every 1..3 s"
hog_on
"$BUILD/trivelo-sound-measure" song "$SONG_SECONDS" 1
hog_off

echo "== start-up and memory of the game (Xvfb, sounds embedded)"
start_xvfb "$WORK" || { echo "Xvfb did not start" >&2; exit 1; }
for run in 1 2 3; do
    start=$(date +%s%N)
    "$BUILD/trivelo-measure" 2>"$WORK/probe.err" &
    GAME_PID=$!
    wait_for 5 grep -q first-present "$WORK/probe.err" || true
    sleep 2
    present=$(sed -n 's/^probe first-present //p' "$WORK/probe.err")
    rss=$(awk '/VmHWM/ { print $2 }' "/proc/$GAME_PID/status")
    kill -KILL "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=
    echo "run $run: first frame after $(((present - start) / 1000000)) ms, peak RSS $((rss / 1024)) MB (goals < 150 ms, < 100 MB)"
done

if [ "$LONG_SECONDS" -gt 0 ]; then
    echo "== underruns over ${LONG_SECONDS} s of chained playback under the CPU hog"
    hog_on
    "$BUILD/trivelo-sound-measure" song "$LONG_SECONDS" 0
    hog_off
fi
