# shellcheck shell=bash
# Helpers of tools/measure-desktop.sh and tools/measure-sound.sh, on top of the game's
# window (tools/game-window.sh: the work folder, the private servers, positions in root
# units, the mouse): an X server big enough for the large window, programs started side by side and
# their CPU time, a PulseAudio null sink recorded with arrival times, and the table of
# figures beside the minimal program's.
#
# Needs TRACE (trivelo-trace) and BUILD set, and tools/game-window.sh sourced first.

# The minimal program's sound: SDL's PulseAudio stream in the blocks the game falls back
# to on SDL's devices, the smallest that SDL's stream keeps fed there (BLOCK to set another).
BLOCK=${BLOCK:-$(sed -n 's/.*fallbackBufferFrames = \([0-9]*\);.*/\1/p' hosts/sound/sdl_device.hpp)}

PIDS=()
HOGS=()
measure_cleanup() {
    for p in "${HOGS[@]}" "${PIDS[@]}"; do
        kill -KILL "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    cleanup
}
trap measure_cleanup EXIT

# An X server with room for a 3240x2424 window; its pid in XVFB_PID.
start_big_display() {
    start_xvfb "$WORK" 3400x2600 || fail "Xvfb did not start"
    XVFB_PID=${SERVER_PIDS[-1]}
}

# launch NAME COMMAND...: in the background, stderr (the probe lines) in $WORK/NAME.err;
# sets LAUNCHED to its pid and LAUNCHED_ERR to that file.
launch() {
    local name=$1
    shift
    LAUNCHED_ERR=$WORK/$name.err
    "$@" >/dev/null 2>"$LAUNCHED_ERR" &
    LAUNCHED=$!
    PIDS+=("$LAUNCHED")
}

end_process() {
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# first_frame NAME COMMAND...: starts COMMAND under trivelo-first-pixel (stderr, the probe
# lines, in $WORK/NAME.err), appends the milliseconds to its first frame on the X screen
# to $WORK/first.NAME and leaves it running, its pid in LAUNCHED.
first_frame() {
    local name=$1 ms
    shift
    "$BUILD/trivelo-first-pixel" "$@" >"$WORK/$name.first" 2>"$WORK/$name.err" || fail "$name showed no frame"
    read -r LAUNCHED ms <"$WORK/$name.first"
    PIDS+=("$LAUNCHED")
    echo "$ms" >>"$WORK/first.$name"
}

# The window titled exactly TITLE: WID, WIN_W, WIN_H.
attach() {
    WID=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || fail "no window $1"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WIN_W=$WIDTH
    WIN_H=$HEIGHT
}

# Nanoseconds on a processor, all threads of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }

# cpu_over PID SECONDS: "P X", the percent of one core that PID and the X server took.
cpu_over() {
    local a x b y
    a=$(cpu_ns "$1")
    x=$(cpu_ns "$XVFB_PID")
    sleep "$2"
    b=$(cpu_ns "$1")
    y=$(cpu_ns "$XVFB_PID")
    awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" -v s="$2" 'BEGIN { printf "%.2f %.2f\n", (b - a) / s / 1e7, (y - x) / s / 1e7 }'
}

# Probe lines so far, and "PRESENTS ALLOCATIONS" summed over the whole seconds since.
probe_mark() { wc -l <"$WORK/$1.err"; }
probe_since() {
    awk -v from="$2" 'NR > from && /^probe second/ { p += $9; a += $11 } END { printf "%d %d\n", p, a }' "$WORK/$1.err"
}

# resize_ms NAME W H: resizes the attached window, milliseconds until NAME presents at the
# new size.
resize_ms() {
    local before t0
    before=$(grep -c "^probe size $2 $3 " "$WORK/$1.err" || true)
    t0=$(date +%s%N)
    xdotool windowsize "$WID" "$2" "$3"
    wait_for 20 bash -c "[ \$(grep -c '^probe size $2 $3 ' '$WORK/$1.err') -gt $before ]" || fail "$1 never drew at $2x$3"
    grep "^probe size $2 $3 " "$WORK/$1.err" | tail -n1 | awk -v t0="$t0" '{ printf "%.0f\n", ($5 - t0) / 1e6 }'
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WIN_W=$WIDTH
    WIN_H=$HEIGHT
}

# Peak resident memory (VmHWM), and the anonymous and file-backed parts resident now, in MB.
memory_of() {
    awk '/^(VmHWM|RssAnon|RssFile):/ { printf "%s %.1f ", $1, $2 / 1024 } END { print "" }' "/proc/$1/status"
}
peak_mb() { awk '/^VmHWM:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/status"; }

# The private PulseAudio null sink, recorded from its monitor by trivelo-sink-clock into
# $WORK/rec.raw with arrival times in $WORK/rec.map.
start_pulse_recording() {
    start_pulse "$WORK" || fail "pulseaudio does not start: $(cat "$WORK/pulse.log")"
    # shellcheck disable=SC2034 # measure-sound.sh reports its scheduling
    PULSE_PID=${SERVER_PIDS[-1]}
    mkfifo "$WORK/rec.fifo"
    "$BUILD/trivelo-sink-clock" record "$WORK/rec.raw" "$WORK/rec.map" <"$WORK/rec.fifo" &
    PIDS+=($!)
    record_sink "$WORK/rec.fifo" 2>>"$WORK/pulse.log" || fail "the recorder did not connect"
}

# How each thread of process PID is scheduled: "NAME POLICY [PRIORITY] nice N; ...".
scheduling_of() {
    local t
    for t in /proc/"$1"/task/*; do
        # Past the command's name (which may hold spaces): nice, real-time priority, policy.
        awk -v name="$(cat "$t/comm")" '{ sub(/^.*\) /, "")
            split("OTHER FIFO RR BATCH ISO IDLE DEADLINE", policies, " ")
            printf "%s SCHED_%s%s nice %d; ", name, policies[$39 + 1], $38 ? " " $38 : "", $17 }' "$t/stat"
    done
    echo
}

# click_to_sink N PREPARE AIM [FRAGMENT GAIN | over RINGING]: N times, PREPARE (silence,
# or RINGING's sound begun from silence), AIM (the pointer over the target), then a real
# click; "MEAN MAX MISSED" in ms from the click to the first audible frame of its sound in
# the sink's recording (see trivelo-sink-clock). Each click's "MS PRESS" in
# $WORK/latencies, PRESS the ms from the click to the launched program's "probe press"
# line (its sound handed on), "-" without one.
click_to_sink() {
    local n=$1 prepare=$2 aim=$3 i t0 ms press
    : >"$WORK/latencies"
    for ((i = 0; i < n; ++i)); do
        $prepare
        sleep "0.$((3 + RANDOM % 4))"
        $aim
        sleep 0.05
        t0=$(date +%s%N)
        xdotool click 1
        sleep 0.6
        if [ "${4:-}" = over ]; then
            ms=$("$BUILD/trivelo-sink-clock" over "$WORK/rec.raw" "$WORK/rec.map" "$t0" "$5") || ms=missed
        else
            ms=$("$BUILD/trivelo-sink-clock" onset "$WORK/rec.raw" "$WORK/rec.map" "$t0" ${4:+"$4" "$5"}) || ms=missed
        fi
        press=$(awk -v t0="$t0" '$1 == "probe" && $2 == "press" && $3 >= t0 { printf "%.2f", ($3 - t0) / 1e6; found = 1; exit }
            END { if (!found) print "-" }' "$LAUNCHED_ERR")
        echo "$ms $press" >>"$WORK/latencies"
    done
    awk '$1 == "missed" { m++; next } { s += $1; n++; if (n == 1 || $1 > x) x = $1 }
         END { printf "%.2f %.2f %d\n", n ? s / n : -1, x, m }' "$WORK/latencies"
}

# Means over the clicks of the last click_to_sink that were heard: "PRESS SOUND", ms from
# the click to the press handed on, and from there to the first audible frame.
press_split() {
    awk '$1 != "missed" && $2 != "-" { p += $2; s += $1 - $2; n++ } END { if (n) printf "%.2f %.2f\n", p / n, s / n; else print "- -" }' \
        "$WORK/latencies"
}

# What the server holds of the one playback stream on the sink, as it says: "QUEUED SINK",
# the ms queued in the stream's buffer (a mean of 10 looks 0.1 s apart) and the sink's
# own buffer, as configured for it.
server_buffers() {
    local _ queued
    queued=$(for _ in 1 2 3 4 5 6 7 8 9 10; do
        LANG=C pactl list sink-inputs
        sleep 0.1
    done | awk '/Buffer Latency:/ { q += $3; n++ } END { if (n) printf "%.1f", q / n / 1000; else print "-" }')
    echo "$queued $(LANG=C pactl list sinks | awk '/^[[:space:]]*Latency:.*configured/ { printf "%.1f", $(NF - 1) / 1000; exit }')"
}

# The cores busy over the last second (all but idle and waiting for I/O), from /proc/stat.
busy_cores() {
    local a b
    a=$(head -n1 /proc/stat)
    sleep 1
    b=$(head -n1 /proc/stat)
    awk -v a="$a" -v b="$b" -v n="$(nproc)" 'BEGIN {
        split(a, x); split(b, y)
        for (i = 2; i <= 9; ++i) total += y[i] - x[i]
        idle = y[5] - x[5] + y[6] - x[6]
        printf "%d\n", (total > 0 ? (total - idle) / total * n + 0.5 : 0) }'
}

# A CPU hog at nice 0 on the cores that the machine's other work leaves idle (those busy
# over the second before are taken as the others'), so that every core is busy without
# taking a shared machine from the others; HOG_THREADS to set the count. (Not the load
# average: a minute after an earlier hog it still counts that hog's threads as others'.)
hog_on() {
    local threads=${HOG_THREADS:-$(($(nproc) - $(busy_cores)))}
    [ "$threads" -ge 1 ] || threads=1
    # shellcheck disable=SC2034 # measure-sound.sh says how many
    HOG_COUNT=$threads
    for _ in $(seq "$threads"); do
        sh -c 'while :; do :; done' &
        HOGS+=($!)
    done
}
hog_off() {
    for p in "${HOGS[@]}"; do end_process "$p"; done
    HOGS=()
}

# figure LABEL TRIVELO MINIMAL [NOTE]: one row of the table, with the ratio.
figure() {
    local ratio
    ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else print "-" }')
    printf '| %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$ratio" "${4:-}" | tee -a "$WORK/table"
}
table_head() { printf '| figure | trivelo | minimal SDL2 | ratio | note |\n|---|---|---|---|---|\n'; }

# The mouse to the middle of the window, where the minimal program takes a click.
aim_centre() { xdotool mousemove --window "$WID" $((WIN_W / 2)) $((WIN_H / 2)); }
