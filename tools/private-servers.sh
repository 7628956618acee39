# shellcheck shell=bash
# Sourced, not run: a private X server and a private PulseAudio daemon with a null sink,
# for the end-to-end tests and the measuring scripts. Each start_* takes the caller's
# working folder (which the caller removes) and notes its process in SERVER_PIDS;
# stop_servers ends them all.

SERVER_PIDS=()

# Polls a command until it succeeds or the seconds run out.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}

# Xvfb on a free display number (so that runs may go side by side), exported as DISPLAY;
# its screen 1280x1024 unless a size is given. -noreset: by default the server resets when
# its last client goes, and a client that connects meanwhile is cut off ("Can't open
# display"); a test that ends the game and starts it again must not race that.
start_xvfb() {
    local work=$1 screen=${2:-1280x1024}
    exec 5>"$work/display"
    Xvfb -displayfd 5 -screen 0 "${screen}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    SERVER_PIDS+=($!)
    exec 5>&-
    wait_for 10 test -s "$work/display" || return 1
    local display
    display=$(head -n1 "$work/display")
    export DISPLAY=":$display"
}

# PulseAudio with one null sink, trivelo_test, at the game's 48 kHz s16 stereo, so that
# nothing is resampled between the mixer and the sink. HOME, XDG_RUNTIME_DIR and
# PULSE_SERVER send every client to it. Fails, its log in WORK/pulse.log, when it does
# not answer.
start_pulse() {
    local work=$1
    mkdir -p "$work/home" "$work/run"
    chmod 700 "$work/run"
    export HOME=$work/home XDG_RUNTIME_DIR=$work/run PULSE_SERVER=unix:$work/pulse.sock
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
        -L "module-null-sink sink_name=trivelo_test rate=48000 format=s16le channels=2" \
        -L "module-native-protocol-unix socket=$work/pulse.sock auth-anonymous=1" >"$work/pulse.log" 2>&1 &
    SERVER_PIDS+=($!)
    wait_for 10 pactl info >/dev/null 2>&1
}

# Records the sink's monitor, raw 48 kHz s16 stereo, into FILE; the recording keeps the
# sink running in real time.
record_sink() {
    parec -d trivelo_test.monitor --raw --format=s16le --rate=48000 --channels=2 --latency-msec=10 >"$1" &
    SERVER_PIDS+=($!)
    wait_for 5 bash -c "pactl list short source-outputs | grep -q ." || return 1
    # A fresh null sink runs in 2-second blocks until it has been suspended and resumed.
    pactl suspend-sink trivelo_test 1
    pactl suspend-sink trivelo_test 0
}

# Last started first, so that the recorder does not see its server go.
stop_servers() {
    local i
    for ((i = ${#SERVER_PIDS[@]} - 1; i >= 0; --i)); do
        kill -KILL "${SERVER_PIDS[i]}" 2>/dev/null || true
        wait "${SERVER_PIDS[i]}" 2>/dev/null || true
    done
    SERVER_PIDS=()
}
