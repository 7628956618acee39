#!/usr/bin/env bash
# measure-desktop.sh [BUILD_DIR]: the desktop game measured as a user meets it, each
# figure beside the same figure of a minimal SDL2 program (tools/measure/minimal_sdl.c:
# the same window and software renderer, one clear, one present, waiting on events) run
# in the same X server in the same run, and their ratio. Prints a markdown table.
#
#   first frame       process start to the first present (median of 5)
#   CPU idle          nothing playing; the game and the X server, % of one core
#   CPU chain         a chain of six fragments playing, at 810x606 and at 3240x2424,
#                     beside the minimal program animating with whole-window presents and
#                     with only the changed rectangle sent
#   resize            810x606 to 3240x2424 until the first present at the new size
#   allocations       heap allocations of the whole process per present during a chain
#   click to sound    a real click (xdotool) to the first audible frame in a PulseAudio
#                     null sink's recording (tools/measure/sink_clock.cpp)
#   peak memory       VmHWM after the whole solved song (SONG=0 leaves the song out)
#
# FIRST_ONLY=1 measures the first frame alone (some seconds); FIRST_RUNS sets how many
# alternating starts its median is taken over (5 unless told); FIRST_OTHER=PROGRAM starts
# another build of the game in the same turns and prints its row too (a before and after
# under the same load).
#
# Sound goes to the dummy driver, then to the real PulseAudio sink. The game is
# trivelo-measure, built with a probe that reports on stderr; the game itself has no
# option for it. Not a test: it prints figures and takes about 6 minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SONG=${SONG:-1}
FIRST_ONLY=${FIRST_ONLY:-0}
FIRST_RUNS=${FIRST_RUNS:-5}
FIRST_OTHER=${FIRST_OTHER:-}
# A build tree is brought up to date; a folder of copied binaries is taken as it is.
[ ! -f "$BUILD/CMakeCache.txt" ] ||
    cmake --build "$BUILD" --target trivelo-measure trivelo-trace trivelo-minimal-sdl trivelo-sink-clock \
        trivelo-sound-measure >/dev/null
TRACE=$BUILD/trivelo-trace
GAME=$BUILD/trivelo-measure
MINIMAL=$BUILD/trivelo-minimal-sdl
FRAGMENT=$BUILD/fragments/fragm1.pcm
. tools/game-window.sh
. tools/measure/lib.sh
ROOT=$(root_space)
read_target
# The minimal program's sound device has the block the game asks for first (BLOCK to set
# another); the game's fragment 1 is what a click on slot 2 sounds.
BLOCK=${BLOCK:-$(sed -n 's/.*int bufferFrames = \([0-9]*\);.*/\1/p' hosts/sound/sdl_device.hpp)}

start_big_display
table_head

# Slots 3..7 first, then slot 2: its fragment hands on to each next one, some 30 s.
start_chain() {
    for p in 3:donkergroen 4:groen 5:donkergroen 6:groen 7:donkerblauw 2:lichtgroen; do
        place "${p#*:}" "${p%%:*}"
        sleep 0.1
    done
    sleep 0.5
}

# chain_figures NAME PID SECONDS: "CPU% X% ALLOCATIONS_PER_PRESENT PRESENTS_PER_SECOND".
chain_figures() {
    local mark cpu
    mark=$(probe_mark "$1")
    cpu=$(cpu_over "$2" "$3")
    read -r presents allocations <<<"$(probe_since "$1" "$mark")"
    awk -v c="$cpu" -v p="$presents" -v a="$allocations" -v s="$3" \
        'BEGIN { printf "%s %.0f %.1f\n", c, p ? a / p : 0, p / s }'
}

# First frames, alternating, and the last of each left running for the idle figures.
export SDL_AUDIODRIVER=dummy
: >"$WORK/first.game"
: >"$WORK/first.minimal"
: >"$WORK/first.other"
for run in $(seq "$FIRST_RUNS"); do
    launch game "$GAME"
    first_present_ms game >>"$WORK/first.game"
    game=$LAUNCHED
    launch minimal "$MINIMAL"
    first_present_ms minimal >>"$WORK/first.minimal"
    minimal=$LAUNCHED
    if [ -n "$FIRST_OTHER" ]; then
        launch other "$FIRST_OTHER"
        first_present_ms other >>"$WORK/first.other"
        sleep 0.5
        end_process "$LAUNCHED"
    fi
    if [ "$run" -lt "$FIRST_RUNS" ]; then
        sleep 0.5
        end_process "$game"
        end_process "$minimal"
    fi
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
figure "first frame, ms (median of $FIRST_RUNS)" "$(median "$WORK/first.game")" "$(median "$WORK/first.minimal")"
[ -z "$FIRST_OTHER" ] ||
    figure "first frame of $FIRST_OTHER, ms" "$(median "$WORK/first.other")" "$(median "$WORK/first.minimal")"
[ "$FIRST_ONLY" = 0 ] || exit 0

sleep 1
read -r gi gx <<<"$(cpu_over "$game" 5)"
end_process "$game"
read -r mi mx <<<"$(cpu_over "$minimal" 5)"
end_process "$minimal"
figure "CPU idle, % of one core" "$gi" "$mi"
figure "CPU idle, X server %" "$gx" "$mx"

# The minimal program animating with the same sound device, at 810x606 or 3240x2424.
minimal_chain() {
    local size=$1 kind
    for kind in full dirty; do
        launch minimal "$MINIMAL" --animate "$kind" --audio "$BLOCK"
        attach trivelo-minimal
        [ "$size" = small ] || resize_ms minimal 3240 2424 >/dev/null
        sleep 1
        read -r c x a _ <<<"$(chain_figures minimal "$LAUNCHED" 10)"
        echo "$kind $c $x $a" >>"$WORK/minimal.$size"
        end_process "$LAUNCHED"
    done
}
: >"$WORK/minimal.small"
: >"$WORK/minimal.large"
minimal_chain small
minimal_chain large
mfull() { awk -v f="$2" '$1 == "full" { print $f }' "$WORK/minimal.$1"; }
mdirty() { awk -v f="$2" '$1 == "dirty" { print $f }' "$WORK/minimal.$1"; }

launch game "$GAME"
game=$LAUNCHED
attach trivelo
start_chain
read -r c x apr pps <<<"$(chain_figures game "$game" 10)"
figure "CPU chain 810x606, % (dirty-rectangle minimal)" "$c" "$(mdirty small 2)" "whole-window minimal $(mfull small 2)"
figure "CPU chain 810x606, X server %" "$x" "$(mdirty small 3)" "whole-window minimal $(mfull small 3)"
figure "heap allocations per present, chain" "$apr" "$(mdirty small 4)" "$pps presents/s"

# Resizes, both ways twice; the figure is the median growth. resize_growths WHO PAUSE
# writes the three growths' times to $WORK/resize.WHO.
resize_growths() {
    : >"$WORK/resize.$1"
    for _ in 1 2; do
        resize_ms "$1" 3240 2424 >>"$WORK/resize.$1"
        sleep "$2"
        resize_ms "$1" 810 606 >/dev/null
        sleep "$2"
    done
    resize_ms "$1" 3240 2424 >>"$WORK/resize.$1"
}
resize_growths game 1
sleep 1
launch minimal "$MINIMAL"
attach trivelo-minimal
resize_growths minimal 0.3
end_process "$LAUNCHED"
figure "resize to 3240x2424 until drawn, ms (median of 3)" "$(median "$WORK/resize.game")" "$(median "$WORK/resize.minimal")"

attach trivelo
start_chain
read -r c x apr pps <<<"$(chain_figures game "$game" 10)"
figure "CPU chain 3240x2424, % (dirty-rectangle minimal)" "$c" "$(mdirty large 2)" "whole-window minimal $(mfull large 2)"
figure "CPU chain 3240x2424, X server %" "$x" "$(mdirty large 3)" "whole-window minimal $(mfull large 3)"
figure "heap allocations per present, chain 3240x2424" "$apr" "$(mdirty large 4)" "$pps presents/s"
end_process "$game"

# The real sink. The minimal program gets the block that the game's sound device keeps to
# on it (it leaves the small blocks where the device runs dry with them).
start_pulse_recording
export SDL_AUDIODRIVER=pulse
BLOCK=$("$BUILD/trivelo-sound-measure" latency 5 | sed -n 's/.*blocks of \([0-9]*\) frames.*/\1/p')
launch game "$GAME"
game=$LAUNCHED
attach trivelo
sleep 1
erase_slot2() { place wit 2; }
aim_slot2() { mouse_to "$(slot_x 2)" "$(row_upper_y lichtgroen)"; }
read -r gmean gmax gmissed <<<"$(click_to_sink 30 erase_slot2 aim_slot2 "$FRAGMENT" 0.5)"
start_chain
read -r c x apr pps <<<"$(chain_figures game "$game" 10)"
if [ "$SONG" != 0 ]; then
    # Slots 3..21, then slot 2 starts the chain through all of them.
    for i in $(seq 1 19) 0; do place "${TARGET[$i]}" $((i + 2)); sleep 0.1; done
    sleep 155
fi
gpeak=$(peak_mb "$game")
gmem=$(memory_of "$game")
end_process "$game"

launch minimal "$MINIMAL" --audio "$BLOCK" --animate dirty
attach trivelo-minimal
sleep 1
read -r mmean mmax mmissed <<<"$(click_to_sink 30 true aim_centre)"
read -r mc mx ma _ <<<"$(chain_figures minimal "$LAUNCHED" 10)"
mpeak=$(peak_mb "$LAUNCHED")
end_process "$LAUNCHED"

figure "click to first audible frame at the sink, mean ms" "$gmean" "$mmean" \
    "difference $(awk -v a="$gmean" -v b="$mmean" 'BEGIN { printf "%+.2f", a - b }') ms; $BLOCK-frame blocks"
figure "click to first audible frame at the sink, max ms" "$gmax" "$mmax" "missed $gmissed / $mmissed of 30"
figure "CPU chain 810x606 on PulseAudio, % (dirty minimal with audio)" "$c" "$mc"
figure "CPU chain 810x606 on PulseAudio, X server %" "$x" "$mx"
figure "heap allocations per present, chain on PulseAudio" "$apr" "$ma"
if [ "$SONG" != 0 ]; then
    figure "peak memory after the whole song, MB" "$gpeak" "$mpeak" "game now: $gmem"
else
    figure "peak memory after a chain (SONG=0), MB" "$gpeak" "$mpeak" "game now: $gmem"
fi

