#!/usr/bin/env bash
# sound_e2e.sh CASE TRIVELO TRIVELO_TRACE FIND_ONSETS FRAGMENT_DIR TRIVELO_MEASURE HUNG_SERVER:
# the real game under Xvfb playing into a private PulseAudio null sink, recorded from the
# sink's monitor. TRIVELO_MEASURE is the same game with a probe that reports its ticks and
# the times the server found its stream dry; a dry stream fails the test, whatever else it
# shows. HUNG_SERVER is a socket that takes connections and never answers.
# Waits are on the recording's own clock (frames recorded), not on fixed sleeps.
#
# Exits 77 (skipped) only when PulseAudio cannot start at all.
set -euo pipefail
CASE=$1
TRIVELO_REAL=$2
TRACE=$3
FIND_ONSETS=$4
FRAGMENTS=$5
TRIVELO_MEASURE=$6
HUNG_SERVER=$7
. "$(dirname "$0")/../../tools/game-window.sh"

# The frames recorded so far, and a wait until N more than FROM are in.
recorded() { echo $(($(stat -c %s "$WORK/rec.raw") / 4)); }
recorded_past() { [ "$(recorded)" -ge "$1" ]; }
wait_recorded() { wait_for 10 recorded_past $(($1 + $2)) || fail "the recording stopped at frame $(recorded)"; }

# The loudest left/right sample of frames [from, to) of the recording.
peak_between() {
    od -An -v -t d2 -w4 -j $(($1 * 4)) -N $((($2 - $1) * 4)) "$WORK/rec.raw" |
        awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}

# Places lichtgroen in slot 2 and prints the loudest sample of the second that follows.
peak_after_placing() {
    local before
    before=$(recorded)
    place lichtgroen 2
    wait_recorded "$before" 48000
    peak_between "$before" $((before + 48000))
}

# Something louder than silence recorded from frame FROM on.
sounded_since() { [ "$(peak_between "$1" "$(recorded)")" -gt 0 ]; }

start_game_with_sound() {
    # lib.sh starts "$TRIVELO" with the dummy driver; this wrapper puts PulseAudio back.
    cat >"$WORK/trivelo-pulse" <<WRAP
#!/bin/sh
SDL_AUDIODRIVER=pulse exec "${1:-$TRIVELO_REAL}"
WRAP
    chmod +x "$WORK/trivelo-pulse"
    TRIVELO=$WORK/trivelo-pulse
    start_game
    grep -q "no sound device" "$WORK/game.err" && fail "the game found no sound device: $(cat "$WORK/game.err")"
    return 0
}

setup() {
    if ! start_pulse "$WORK"; then
        echo "SKIP: pulseaudio does not start:" >&2
        cat "$WORK/pulse.log" >&2
        exit 77
    fi
    start_display
    record_sink "$WORK/rec.raw" || fail "the recorder did not connect"
    start_game_with_sound "$@"
    wait_for 5 has_stream || fail "the game has no stream on the sink"
}

# The game's stream into the sink, by its number: a new number means a new device.
sink_input() { pactl list short sink-inputs | awk '{ print $1 }' | tr '\n' ' '; }
has_stream() { [ -n "$(sink_input)" ]; }

# A press on a palette row sounds its fragment: silence before, sound after. On silence
# the press's sound goes in over what the stream has queued: it must come whole, from its
# first frame.
case_press() {
    setup
    [ "$(peak_between 0 "$(recorded)")" -eq 0 ] || fail "not silent before the press"
    local near peak out
    near=$(recorded)
    peak=$(peak_after_placing)
    echo "peak after the press: $peak"
    [ "$peak" -gt 1000 ] || fail "the press made no sound (peak $peak)"
    out=$("$FIND_ONSETS" "$WORK/rec.raw" 0.5 "$near" "$FRAGMENTS/fragm1.pcm")
    echo "$out"
    read -r err start < <(echo "$out" | tr '=\n' '  ' | awk '{ print $4, $7 }')
    awk -v e="$err" 'BEGIN { exit !(e < 50) }' || fail "fragment 1 not found in the recording"
    awk -v s="$start" 'BEGIN { exit !(s < 2) }' || fail "fragment 1 came with its start cut (error $start there)"
}

# Output frames from fragment 1's start to the start of fragment 2 that it hands off to,
# as trivelo-trace renders the same two placements.
handoff_gap() {
    printf 'tick\npress motieven.donkergroen %s\npress motieven.lichtgroen %s\ntick 200\n' "$(slot_x 3)" "$(slot_x 2)" |
        "$TRACE" --wav "$WORK/gap.wav" |
        awk -F 'sample=' '/^@sound start/ { s[n++] = $2 } END { if (n >= 2) print s[n - 1] - s[n - 2] }'
}

# The game's underruns so far, from its probe (TRIVELO_MEASURE): read from a report made
# after this call, so that the count covers the sound played up to it.
underruns_now() {
    local lines
    lines=$(grep -c '^probe second' "$WORK/game.err" || true)
    wait_for 3 bash -c "[ \$(grep -c '^probe second' '$WORK/game.err') -gt $lines ]" || fail "the probe stopped reporting"
    awk '/^probe second/ { for (i = 1; i < NF; ++i) if ($i == "underruns") u = $(i + 1) } END { print u + 0 }' "$WORK/game.err"
}

# Places donkergroen in slot 3, then lichtgroen in slot 2 (fragments 2 and 1): the press
# on slot 2 plays fragment 1, which hands off to fragment 2 at its hand-off frame, some
# 3.7 s later. Fails unless fragment 2 begins on that tick's frame, and on any dropout in
# the recording or underrun of the game's stream meanwhile: either moves all that follows,
# and either is a click that a player hears.
check_chain_on_grid() {
    local before after measured=0
    before=$(underruns_now)
    measure_chain || measured=1
    # A dropout or an underrun is named first: it explains a chain off the grid.
    [ -z "$DROPOUT" ] || fail "the recording dropped out at frame $DROPOUT"
    after=$(underruns_now)
    [ "$after" -eq "$before" ] || fail "the server found the game's stream dry $((after - before)) times during the chain"
    [ "$measured" -eq 0 ] || fail "$CHAIN_PROBLEM"
}

# The first run of 64 or more silent frames in frames [from, to) of the recording.
dropout_between() {
    od -An -v -t d2 -w4 -j $(($1 * 4)) -N $((($2 - $1) * 4)) "$WORK/rec.raw" |
        awk -v from="$1" '$1 == 0 && $2 == 0 { if (++n == 64) { print from + NR - 64; exit } next } { n = 0 }'
}

measure_chain() {
    local gap out
    DROPOUT=
    gap=$(handoff_gap)
    [ -n "$gap" ] || fail "trivelo-trace rendered no hand-off"
    local near
    near=$(recorded)
    place donkergroen 3
    wait_for 5 sounded_since "$near" || fail "the placement on slot 3 made no sound"
    near=$(recorded)
    place lichtgroen 2
    # Fragment 1 and the start of fragment 2, and a second to find it in.
    wait_recorded "$near" $((gap + 48000))
    out=$("$FIND_ONSETS" "$WORK/rec.raw" 0.5 "$near" "$FRAGMENTS/fragm1.pcm" "$FRAGMENTS/fragm2.pcm" "$gap")
    echo "$out"
    read -r a aerr b berr < <(echo "$out" | tr '=\n' '  ' | awk '{ print $2, $4, $6, $8 }')
    CHAIN_PROBLEM="fragment 1 not found in the recording"
    awk -v e="$aerr" 'BEGIN { exit !(e < 50) }' || return 1
    # Half a second in, fragment 1 sounds without a silent moment up to fragment 2.
    DROPOUT=$(dropout_between $((a + 24000)) $((a + gap)))
    CHAIN_PROBLEM="fragment 2 not found in the recording"
    awk -v e="$berr" 'BEGIN { exit !(e < 50) }' || return 1
    local off=$((b - a - gap))
    echo "onset spacing off the tick grid by $off frames"
    CHAIN_PROBLEM="fragment 2 began $off frames off the grid"
    # Within 3 ms.
    [ "${off#-}" -le 144 ]
}

case_chain() {
    setup "$TRIVELO_MEASURE"
    check_chain_on_grid
}

# The game stopped for 3 s mid-fragment (a debugger, a suspend, kill -STOP): it goes on
# where it was. The same stream plays on (the device was not taken for lost), the sound
# comes back with the process, the ticks do not burst to make up for the time away, and
# a chain after it is on the grid.
case_pause() {
    setup "$TRIVELO_MEASURE"
    local stream
    stream=$(sink_input)
    [ -n "$stream" ] || fail "the game has no stream on the sink"
    local from
    from=$(recorded)
    place donkergroen 3
    wait_for 5 sounded_since "$from" || fail "the placement made no sound"
    # A second of the fragment, then the pause itself (the 3 s are what is tested).
    wait_recorded "$from" 48000
    kill -STOP "$GAME_PID"
    sleep 3
    local resumed
    resumed=$(recorded)
    kill -CONT "$GAME_PID"
    wait_recorded "$resumed" 24000
    [ "$(sink_input)" = "$stream" ] || fail "the stream changed from $stream to $(sink_input): the device was reopened"
    local peak
    peak=$(peak_between "$resumed" "$(recorded)")
    echo "peak in the half second after the pause: $peak"
    [ "$peak" -gt 1000 ] || fail "no sound right after the pause (peak $peak)"
    check_chain_on_grid
    [ "$(sink_input)" = "$stream" ] || fail "the stream changed after the pause: the device was reopened"
    local most
    most=$(awk '/^probe second/ { if ($5 > m) m = $5 } END { print m + 0 }' "$WORK/game.err")
    echo "most ticks in one second: $most"
    # 40 a second; a second may hold a few more where the loop caught up after a wait.
    [ "$most" -le 46 ] || fail "$most ticks in one second: the ticks burst after the pause"
}

# A private PulseAudio server with its recorder, for the cases that start and stop it;
# their processes in PULSE_PID and RECORDER_PID, and in ANSWERED_AT the nanoseconds when
# the server first answered.
start_recorded_pulse() {
    if ! start_pulse "$WORK"; then
        echo "SKIP: pulseaudio does not start:" >&2
        cat "$WORK/pulse.log" >&2
        exit 77
    fi
    ANSWERED_AT=$(date +%s%N)
    PULSE_PID=${SERVER_PIDS[-1]}
    record_sink "$WORK/rec.raw" || fail "the recorder did not connect"
    RECORDER_PID=${SERVER_PIDS[-1]}
}
stop_recorded_pulse() {
    kill -KILL "$RECORDER_PID" "$PULSE_PID"
    wait "$RECORDER_PID" "$PULSE_PID" 2>/dev/null || true
    local keep=() p
    for p in "${SERVER_PIDS[@]}"; do [ "$p" = "$RECORDER_PID" ] || [ "$p" = "$PULSE_PID" ] || keep+=("$p"); done
    SERVER_PIDS=("${keep[@]}")
}

# A player expects the game's sound within about a second of a server answering: the
# game's stream on the sink by then, polled. Prints the milliseconds it took.
SOUND_BACK_MS=1000
stream_back() {
    local ms
    until has_stream; do
        ms=$((($(date +%s%N) - ANSWERED_AT) / 1000000))
        [ "$ms" -lt "$SOUND_BACK_MS" ] || fail "the game had no stream on the sink $ms ms after $1"
        sleep 0.01
    done
    echo "the game's stream on the sink $((($(date +%s%N) - ANSWERED_AT) / 1000000)) ms after $1"
}

# The game, with the sound server's address on $WORK/pulse.sock and no ALSA card whatever
# this machine has: the server there is the only way out.
start_game_on_pulse_socket() {
    cat >"$WORK/trivelo-on-socket" <<WRAP
#!/bin/sh
unset SDL_AUDIODRIVER
PULSE_SERVER=unix:$WORK/pulse.sock ALSA_CARD=no_such_card exec "$TRIVELO_MEASURE"
WRAP
    chmod +x "$WORK/trivelo-on-socket"
    TRIVELO=$WORK/trivelo-on-socket start_game
}

# The game started before the sound server, as early in a login session: silent at
# first, it finds the server once it is up and plays on the grid from then on. Then the
# server is killed and started again (a crash, a restart): the game finds it again as
# soon, and plays on the grid again.
case_late_server() {
    start_display
    start_game_on_pulse_socket
    grep -q "no sound device" "$WORK/game.err" || fail "the game found a sound device before the server ran"
    # Silent for over a second of ticks, so past a look for a device that found none.
    wait_for 5 grep -q '^probe second 1 ' "$WORK/game.err" || fail "the game did not tick without a sound device"
    start_recorded_pulse
    stream_back "the server started"
    check_chain_on_grid
    stop_recorded_pulse
    wait_for 5 bash -c "! pactl info >/dev/null 2>&1" || fail "the killed server still answers"
    start_recorded_pulse
    stream_back "the server started again"
    check_chain_on_grid
}

# The game started while its sound server's address leads to a server that takes the
# connection and never answers (a hung one, a stale socket that another process holds):
# the first frame shows, the level with it, and the ticks run on time, silent. Then a
# server that answers takes the address, while the hung one still holds what it took:
# the game plays on it soon after.
case_hung_server() {
    start_display
    "$HUNG_SERVER" "$WORK/pulse.sock" &
    SERVER_PIDS+=($!)
    wait_for 5 test -S "$WORK/pulse.sock" || fail "the hung server did not start"
    start_game_on_pulse_socket
    level_shown_soon
    # Past a second, so past a look left unanswered and made afresh.
    wait_for 5 grep -q '^probe second 1 ' "$WORK/game.err" || fail "the game did not tick: $(cat "$WORK/game.err")"
    rm "$WORK/pulse.sock"
    start_recorded_pulse
    # A look made just before the server came is given up a second after it began.
    SOUND_BACK_MS=2500 stream_back "the server that answers started"
    local peak
    peak=$(peak_after_placing)
    echo "peak after the press: $peak"
    [ "$peak" -gt 1000 ] || fail "the press made no sound (peak $peak)"
    grep '^probe second' "$WORK/game.err"
    ticks_on_time
}

# The slider's knob all the way left (level 0): a placement sounds nothing.
case_mute() {
    setup
    local cx cy
    read -r cx cy <<<"$(centre_of slider.knop)"
    press_at "$cx" "$cy"
    mouse_to "$(shifted "$cx" -30)" "$cy"
    release_at "$(shifted "$cx" -80)" "$cy"
    # The volume follows the knob a tick late: four ticks of the stream that clocks them.
    wait_recorded "$(recorded)" 4800
    local peak
    peak=$(peak_after_placing)
    echo "peak after the press at level 0: $peak"
    [ "$peak" -eq 0 ] || fail "level 0 still sounds (peak $peak)"
}

"case_$CASE"
echo "ok"
