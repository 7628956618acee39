#!/usr/bin/env bash
# Prints the sound's figures: the mixer's CPU share; press to first sample mixed, on the
# dummy driver and on PulseAudio; a real click on the game's window (xdotool, Xvfb) to the
# first audible frame in a PulseAudio null sink's recording, beside the same for a
# minimal SDL2 program on SDL's own stream to the same sink (tools/measure/minimal_sdl.c),
# idle and under a CPU hog on the cores the machine's other work leaves idle; the game's
# first frame and the main thread's longest wait before a tick when its sound server
# takes the connection and never answers, beside the same with one that answers; chain seams
# and late onsets under the hog with the loop stalled 200 ms now and then, and across
# device losses; underruns (the server's count for the game's stream) over a long chained
# playback under the hog.
#
#   tools/measure-sound.sh [BUILD_DIR]     (default build/; LONG_SECONDS=600 for the soak,
#                                          HOG_THREADS=N for the hog's threads, BESIDE=DIR
#                                          for another build's underruns beside these)
#
# Needs pulseaudio, parec, Xvfb, xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
LONG_SECONDS=${LONG_SECONDS:-600}
SONG_SECONDS=${SONG_SECONDS:-170}
cmake --build "$BUILD" --target trivelo-measure trivelo-trace trivelo-sound-measure trivelo-bench-mixer \
    trivelo-minimal-sdl trivelo-sink-clock trivelo-first-pixel trivelo-hung-server decoded_fragments >/dev/null
TRACE=$BUILD/trivelo-trace
# Fragment 1 as the game plays it: decoded from what it carries.
FRAGMENT=$BUILD/fragments/decoded/fragm1.pcm
RINGING=$BUILD/fragments/decoded/fragm2.pcm
. tools/game-window.sh
. tools/measure/lib.sh
ROOT=$(root_space)

echo "== mixer CPU (two voices, 512-frame blocks)"
"$BUILD/bench/sound/trivelo-bench-mixer" --benchmark_min_time=1 2>/dev/null | grep mixOne |
    sed -n 's/.*core_percent=\([0-9.e+-]*\).*/mixing takes \1 % of one core (goal < 0.5 %)/p'

echo "== press to first sample mixed, dummy driver (its clock runs 5 % fast; 100 presses)"
SDL_AUDIODRIVER=dummy "$BUILD/trivelo-sound-measure" latency 100

start_pulse_recording
# A desktop's server asks RealtimeKit for real time on its sink's thread (SCHED_RR at
# priority 5) and nice -11 on the others; as root (or with RLIMIT_RTPRIO and
# RLIMIT_NICE raised) the private server takes the same itself. Said here, since a run
# without either would measure a server that falls behind more easily than a player's.
echo "== the private server's threads: $(scheduling_of "$PULSE_PID")"
export SDL_AUDIODRIVER=pulse
echo "== press to first sample mixed, PulseAudio (100 presses at random moments)"
"$BUILD/trivelo-sound-measure" latency 100

# The game plays through its own stream (hosts/sound/pulse_stream.hpp).
start_display
erase_slot2() { place wit 2; }
aim_slot2() { mouse_to "$(slot_x 2)" "$(row_upper_y lichtgroen)"; }
# Fragment 2 ringing, begun from silence: a click on slot 2 then cuts it short.
ring_slot3() {
    erase_slot2
    sleep 0.3
    place donkergroen 3
}
# clicks LABEL: the game's and the minimal program's click to sink, 30 each; the click
# split where the press is handed on to the sound, and what the server holds of each
# program's stream (what a press may wait behind).
#
# Not alike on purpose: the minimal program has SDL's stream, which the server gives
# BLOCK frames in all (about 8 ms in the stream's buffer and 2.7 in the sink's); the game
# keeps several blocks queued and the sink at one (hosts/sound/pulse_stream.hpp), for a
# loaded machine's late refills, and SDL's stream cannot ask for that queue. These clicks
# come on silence, and then (the game's only) while fragment 2 rings: the game's press
# writes its sound over its queue but for the two blocks nearest the sink, over silence
# and music alike, where SDL's stream plays every new sound behind its whole queue, so
# that the minimal program's clicks on silence stand for both.
# The sink's monitor dates a block when the null sink renders it; at the game's 256-frame
# sink blocks a sound behind the whole queue was seen a whole block (5.3 ms) sooner idle
# than under the hog, the server's own latency for it the same.
clicks() {
    local gpress gsound mpress msound gbuffers gafter mbuffers
    launch game "$BUILD/trivelo-measure"
    attach trivelo
    sleep 1
    gbuffers=$(server_buffers)
    read -r gmean gmax gmissed <<<"$(click_to_sink 30 erase_slot2 aim_slot2 "$FRAGMENT" 0.5)"
    read -r gpress gsound <<<"$(press_split)"
    read -r omean omax omissed <<<"$(click_to_sink 30 ring_slot3 aim_slot2 over "$RINGING")"
    # Each press written over the queue must leave it as long as it was.
    gafter=$(server_buffers)
    end_process "$LAUNCHED"
    launch minimal "$BUILD/trivelo-minimal-sdl" --audio "$BLOCK"
    attach trivelo-minimal
    sleep 1
    mbuffers=$(server_buffers)
    read -r mmean mmax mmissed <<<"$(click_to_sink 30 true aim_centre)"
    read -r mpress msound <<<"$(press_split)"
    end_process "$LAUNCHED"
    figure "click to first audible frame, $1, mean ms" "$gmean" "$mmean" \
        "difference $(awk -v a="$gmean" -v b="$mmean" 'BEGIN { printf "%+.2f", a - b }') ms; minimal on $BLOCK-frame blocks"
    figure "click to first audible frame, $1, max ms" "$gmax" "$mmax" "missed $gmissed / $mmissed of 30"
    figure "  the game's clicks while a sound rings, mean ms" "$omean" "$mmean" \
        "difference $(awk -v a="$omean" -v b="$mmean" 'BEGIN { printf "%+.2f", a - b }') ms; max $omax, missed $omissed of 30"
    figure "  of it click to press handed on, mean ms" "$gpress" "$mpress" "X, the main thread's wake, the press's handlers"
    figure "  of it press to first audible frame, mean ms" "$gsound" "$msound" "the next block mixed, behind the queue or over its silence"
    figure "  of it queued in the server's stream buffer, ms" "${gbuffers% *}" "${mbuffers% *}" \
        "the sink's own buffer ${gbuffers#* } / ${mbuffers#* } ms, as the server says; the game's queue after its 60 clicks ${gafter% *} ms"
}
# stall NAME ENV...: the game with its probe started by trivelo-first-pixel under ENV, as
# a player starts it (SDL_AUDIODRIVER unset, no ALSA card to fall back on), for 5 s:
# "FIRST_FRAME_MS LONGEST_WAIT_MS" in STALL, the first -1 when no frame came in 10 s, the
# second the longest wait before a tick (from the first tick on), "none" when no tick ran.
stall() {
    local name=$1 pid ms
    shift
    "$BUILD/trivelo-first-pixel" env -u SDL_AUDIODRIVER ALSA_CARD=no_such_card "$@" "$BUILD/trivelo-measure" \
        >"$WORK/$name.first" 2>"$WORK/$name.err" || true
    read -r pid ms <"$WORK/$name.first" || fail "trivelo-first-pixel did not start the game"
    PIDS+=("$pid")
    sleep 5
    end_process "$pid"
    STALL="$ms $(awk '/^probe second/ { for (i = 1; i < NF; ++i) if ($i == "gap" && $(i + 1) + 0 > g + 0) g = $(i + 1) }
        END { print g == "" ? "none" : g }' "$WORK/$name.err")"
}
echo "== the main thread at start, its sound server answering or not (ms: first frame, longest wait before a tick in 5 s)"
"$BUILD/tests/audio/trivelo-hung-server" "$WORK/hung.sock" &
PIDS+=($!)
wait_for 5 test -S "$WORK/hung.sock" || fail "the hung server did not start"
stall answering
echo "a server that answers: $STALL"
stall hung PULSE_SERVER="unix:$WORK/hung.sock"
echo "one that takes the connection and never answers: $STALL"

echo "== a real click to the first audible frame at the sink"
table_head
clicks idle
hog_on
clicks "under a CPU hog ($HOG_COUNT threads beside the machine's load, $(nproc) cores)"
hog_off

hog_on
echo "== a whole solved song (${SONG_SECONDS} s) under a CPU hog ($HOG_COUNT threads), loop stalled 200 ms every 1..3 s"
"$BUILD/trivelo-sound-measure" song "$SONG_SECONDS" 1
hog_off

echo "== the song for 60 s with the device dropped every 7..10 s (as if unplugged)"
"$BUILD/trivelo-sound-measure" song 60 lose

if [ "$LONG_SECONDS" -gt 0 ]; then
    hog_on
    echo "== underruns over ${LONG_SECONDS} s of chained playback under the CPU hog ($HOG_COUNT threads)"
    # BESIDE=OTHER_BUILD_DIR: another build's figures at the same time under the same load,
    # on a private server and sink of its own (before and after a change, side by side).
    if [ -n "${BESIDE:-}" ]; then
        mkdir -p "$WORK/beside"
        (
            # Only what this side starts is this side's to stop.
            SERVER_PIDS=()
            start_pulse "$WORK/beside" && record_sink /dev/null &&
                "$BESIDE/trivelo-sound-measure" song "$LONG_SECONDS" 0 >"$WORK/beside.out" 2>&1
            stop_servers 2>/dev/null
        ) &
        beside=$!
    fi
    "$BUILD/trivelo-sound-measure" song "$LONG_SECONDS" 0
    if [ -n "${BESIDE:-}" ]; then
        wait "$beside" || true
        echo "== the same at the same time, $BESIDE"
        cat "$WORK/beside.out"
    fi
    hog_off
fi
