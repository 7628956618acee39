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

WORK=$(mktemp -d)
PIDS=()
HOGS=()
cleanup() {
    for p in "${HOGS[@]}" "${PIDS[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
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

mkdir -p "$WORK/home" "$WORK/run"
chmod 700 "$WORK/run"
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run PULSE_SERVER=unix:$WORK/pulse.sock SDL_AUDIODRIVER=pulse
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    -L "module-null-sink sink_name=trivelo_test rate=48000 format=s16le channels=2" \
    -L "module-native-protocol-unix socket=$WORK/pulse.sock auth-anonymous=1" >"$WORK/pulse.log" 2>&1 &
PIDS+=($!)
disown
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
parec -d trivelo_test.monitor --raw --format=s16le --rate=48000 --channels=2 --latency-msec=10 >/dev/null &
PIDS+=($!)
disown
sleep 0.5
# A fresh null sink runs in 2-second blocks until suspended and resumed once.
pactl suspend-sink trivelo_test 1
pactl suspend-sink trivelo_test 0

echo "== press to first sample (100 presses at random moments)"
"$BUILD/trivelo-sound-measure" latency 100
echo "   goal: one buffer + 2 ms = 12.67 ms"

echo "== a whole solved song (${SONG_SECONDS} s) under a CPU hog on $(nproc) cores, loop stalled 200 ms every 1..3 s"
hog_on
"$BUILD/trivelo-sound-measure" song "$SONG_SECONDS" 1
hog_off

echo "== start-up and memory of the game (Xvfb, sounds embedded)"
exec 5>"$WORK/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
disown
exec 5>&-
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"
for run in 1 2 3; do
    start=$(date +%s%N)
    "$BUILD/trivelo-measure" 2>"$WORK/probe.err" &
    game=$!
    PIDS+=($game)
    for _ in $(seq 100); do grep -q first-present "$WORK/probe.err" && break; sleep 0.05; done
    sleep 2
    present=$(sed -n 's/^probe first-present //p' "$WORK/probe.err")
    rss=$(awk '/VmHWM/ { print $2 }' "/proc/$game/status")
    kill -KILL "$game"
    wait "$game" 2>/dev/null || true
    echo "run $run: first frame after $(((present - start) / 1000000)) ms, peak RSS $((rss / 1024)) MB (goals < 150 ms, < 100 MB)"
done

if [ "$LONG_SECONDS" -gt 0 ]; then
    echo "== underruns over ${LONG_SECONDS} s of chained playback under the CPU hog"
    hog_on
    "$BUILD/trivelo-sound-measure" song "$LONG_SECONDS" 0
    hog_off
fi
