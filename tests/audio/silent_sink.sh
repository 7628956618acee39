#!/usr/bin/env bash
# silent_sink.sh TRIVELO_MEASURE TRIVELO_TRACE: the game on a sink that nobody reads
# (PulseAudio's null sink with no recorder, which takes its samples in 2-second blocks, as
# a stalled Bluetooth or HDMI output may). The ticks run on time from the start whatever
# the device does: the level shows "50" with the first frames, the ticks keep to 40 a
# second, and the stream is never torn down for being slow. TRIVELO_MEASURE is the game
# with a probe that reports its ticks once a second.
#
# Exits 77 (skipped) only when PulseAudio cannot start at all.
set -euo pipefail
TRIVELO_MEASURE=$1
# shellcheck disable=SC2034 # game-window.sh asks it for the bounds of elements
TRACE=$2
. "$(dirname "$0")/../../tools/game-window.sh"

if ! start_pulse "$WORK"; then
    echo "SKIP: pulseaudio does not start:" >&2
    cat "$WORK/pulse.log" >&2
    exit 77
fi
start_display
# game-window.sh starts "$TRIVELO" with the dummy driver; this wrapper puts PulseAudio back.
cat >"$WORK/trivelo-pulse" <<WRAP
#!/bin/sh
SDL_AUDIODRIVER=pulse exec "$TRIVELO_MEASURE"
WRAP
chmod +x "$WORK/trivelo-pulse"
TRIVELO=$WORK/trivelo-pulse start_game

# (Waiting on this device, the game ran one tick in its first second, and the level showed
# only once it gave the stream up; the count of ticks below tells that.)
level_shown_soon

streams() { pactl list short sink-inputs | awk '{ print $1 }' | tr '\n' ' '; }
first=$(streams)
[ -n "$first" ] || fail "the game has no stream on the sink: $(cat "$WORK/game.err")"
# Four whole seconds of ticks; the stream is looked at all the while.
seconds() { grep -c '^probe second' "$WORK/game.err" || true; }
same_stream() {
    [ "$(streams)" = "$first" ] || fail "the stream went from $first to '$(streams)': the slow device was taken for lost
$(grep '^probe second' "$WORK/game.err")"
    [ "$(seconds)" -ge 4 ]
}
wait_for 10 same_stream || fail "the game reported fewer than four seconds of ticks: $(cat "$WORK/game.err")"
grep '^probe second' "$WORK/game.err"
# Waiting on such a device gave 1 tick in the first second.
ticks_on_time
echo ok
