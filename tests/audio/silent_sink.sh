#!/usr/bin/env bash
# silent_sink.sh TRIVELO_MEASURE: the game on a sink that nobody reads (PulseAudio's null
# sink with no recorder, which takes its samples in 2-second blocks, as a stalled
# Bluetooth or HDMI output may). The ticks run on time from the start whatever the device
# does, and the stream is never torn down for being slow. TRIVELO_MEASURE is the game with
# a probe that reports its ticks once a second.
#
# Exits 77 (skipped) only when PulseAudio cannot start at all.
set -euo pipefail
TRIVELO_MEASURE=$1
. "$(dirname "$0")/../e2e/lib.sh"

if ! start_pulse "$WORK"; then
    echo "SKIP: pulseaudio does not start:" >&2
    cat "$WORK/pulse.log" >&2
    exit 77
fi
start_display
SDL_AUDIODRIVER=pulse "$TRIVELO_MEASURE" >"$WORK/game.out" 2>"$WORK/game.err" &
# shellcheck disable=SC2034 # lib.sh's cleanup ends the game by it
GAME_PID=$!
streams() { pactl list short sink-inputs | awk '{ print $1 }' | tr '\n' ' '; }
wait_for 10 bash -c "[ -n \"\$(pactl list short sink-inputs)\" ]" || fail "the game opened no stream: $(cat "$WORK/game.err")"
first=$(streams)
# Four whole seconds of ticks; the stream is looked at all the while.
seconds() { grep -c '^probe second' "$WORK/game.err" || true; }
same_stream() {
    [ "$(streams)" = "$first" ] || fail "the stream went from $first to '$(streams)': the slow device was taken for lost
$(grep '^probe second' "$WORK/game.err")"
    [ "$(seconds)" -ge 4 ]
}
wait_for 10 same_stream || fail "the game reported fewer than four seconds of ticks: $(cat "$WORK/game.err")"
grep '^probe second' "$WORK/game.err"
# 40 a second; loose, for a busy machine: waiting on such a device gave 1 in the first.
awk '/^probe second/ && ($5 < 30 || $5 > 50) { bad = bad " second " $3 ": " $5 " ticks" } END { if (bad) { print "FAIL: off time:" bad > "/dev/stderr"; exit 1 } }' "$WORK/game.err"
echo ok
