#!/usr/bin/env bash
# measure-desktop.sh [BUILD_DIR]: the desktop game measured as a user meets it, each
# figure beside the same figure of a minimal SDL2 program (tools/measure/minimal_sdl.c)
# run in the same X server in the same run, and their ratio. Prints a markdown table.
# What each side does, figure by figure:
#
#   first frame       both started by trivelo-first-pixel: process start to the first
#                     change of the pixels in the middle of the X screen, where both
#                     windows show (median of 5 alternating starts). Both on SDL's dummy
#                     sound driver, both without Xlib's compose table (the game sets
#                     XCOMPOSEFILE=/dev/null itself, the minimal program is given it). The
#                     game: its whole start-up, first tick and first drawn frame; the
#                     minimal program: the same window and software renderer, one clear,
#                     one present.
#   CPU idle          nothing playing, % of one core: the game (every thread) plus the X
#                     server, beside the minimal program waiting on events plus the X
#                     server.
#   CPU chain         a chain of six fragments playing to the PulseAudio null sink, at
#                     810x606 and at 3240x2424: the game (every thread: the loop, the
#                     drawing, the sound stream's) plus the X server, beside the minimal
#                     program animating a pointer-sized square 25 times a second and sending
#                     only the changed rectangle, playing silence through SDL's own
#                     PulseAudio stream (512-frame blocks), plus the X server. The note
#                     gives each process alone and the minimal program that presents the
#                     whole window.
#   resize            810x606 to 3240x2424 until the first present at the new size (each
#                     program's own report of its present)
#   allocations       heap allocations of the whole process per present during a chain
#   click to sound    a real click (xdotool) to the first audible frame in the null sink's
#                     recording (tools/measure/sink_clock.cpp): the game's placement on its
#                     own PulseAudio stream, the minimal program's tone on SDL's stream in
#                     512-frame blocks
#   peak memory       VmHWM after the whole solved song (SONG=0 leaves the song out), beside
#                     the minimal program's after its 30 clicks, animating
#
# FIRST_ONLY=1 measures the first frame alone (some seconds); FIRST_RUNS sets how many
# alternating starts its median is taken over (5 unless told); FIRST_OTHER=PROGRAM starts
# another build of the game in the same turns and prints its row too (a before and after
# under the same load).
#
# The game is trivelo-measure, built with a probe that reports on stderr; the game itself
# has no option for it. Not a test: it prints figures and takes about 6 minutes.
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
        trivelo-first-pixel decoded_fragments >/dev/null
TRACE=$BUILD/trivelo-trace
GAME=$BUILD/trivelo-measure
MINIMAL=$BUILD/trivelo-minimal-sdl
# Fragment 1 as the game plays it: decoded from what it carries.
FRAGMENT=$BUILD/fragments/decoded/fragm1.pcm
. tools/game-window.sh
. tools/measure/lib.sh
ROOT=$(root_space)
read_target
# The game's fragment 1 is what a click on slot 2 sounds.

start_big_display
start_pulse_recording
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
    first_frame game "$GAME"
    game=$LAUNCHED
    first_frame minimal env XCOMPOSEFILE=/dev/null "$MINIMAL"
    minimal=$LAUNCHED
    if [ -n "$FIRST_OTHER" ]; then
        first_frame other "$FIRST_OTHER"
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
figure "first frame on the X screen, ms (median of $FIRST_RUNS)" "$(median "$WORK/first.game")" \
    "$(median "$WORK/first.minimal")" "both without the compose table, on the dummy sound driver"
[ -z "$FIRST_OTHER" ] ||
    figure "first frame of $FIRST_OTHER, ms" "$(median "$WORK/first.other")" "$(median "$WORK/first.minimal")"
[ "$FIRST_ONLY" = 0 ] || exit 0

sleep 1
read -r gi gx <<<"$(cpu_over "$game" 5)"
end_process "$game"
read -r mi mx <<<"$(cpu_over "$minimal" 5)"
end_process "$minimal"
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a + b }'; }
figure "CPU idle, program + X server, % of one core" "$(plus "$gi" "$gx")" "$(plus "$mi" "$mx")" \
    "programs alone $gi / $mi, X $gx / $mx"

# From here on both play to the PulseAudio null sink.
export SDL_AUDIODRIVER=pulse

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
# chain_rows SIZE small|large: the rows of the game's chain figures (c x apr pps) just taken.
chain_rows() {
    local m mx
    m=$(mdirty "$2" 2)
    mx=$(mdirty "$2" 3)
    figure "CPU chain $1, program + X server, % of one core" "$(plus "$c" "$x")" "$(plus "$m" "$mx")" \
        "programs alone $c / $m, X $x / $mx; whole-window minimal + X $(plus "$(mfull "$2" 2)" "$(mfull "$2" 3)")"
    figure "heap allocations per present, chain $1" "$apr" "$(mdirty "$2" 4)" "$pps presents/s"
}

launch game "$GAME"
game=$LAUNCHED
attach trivelo
start_chain
read -r c x apr pps <<<"$(chain_figures game "$game" 10)"
chain_rows 810x606 small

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
chain_rows 3240x2424 large
end_process "$game"

# The click to the sink, then the whole song for the peak memory.
launch game "$GAME"
game=$LAUNCHED
attach trivelo
sleep 1
erase_slot2() { place wit 2; }
aim_slot2() { mouse_to "$(slot_x 2)" "$(row_upper_y lichtgroen)"; }
read -r gmean gmax gmissed <<<"$(click_to_sink 30 erase_slot2 aim_slot2 "$FRAGMENT" 0.5)"
start_chain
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
mpeak=$(peak_mb "$LAUNCHED")
end_process "$LAUNCHED"

figure "click to first audible frame at the sink, mean ms" "$gmean" "$mmean" \
    "difference $(awk -v a="$gmean" -v b="$mmean" 'BEGIN { printf "%+.2f", a - b }') ms; $BLOCK-frame blocks"
figure "click to first audible frame at the sink, max ms" "$gmax" "$mmax" "missed $gmissed / $mmissed of 30"
if [ "$SONG" != 0 ]; then
    figure "peak memory after the whole song, MB" "$gpeak" "$mpeak" "game now: $gmem"
else
    figure "peak memory after a chain (SONG=0), MB" "$gpeak" "$mpeak" "game now: $gmem"
fi

