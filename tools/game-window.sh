# shellcheck shell=bash
# Sourced, not run: the game under a private X server, its window, the mouse in root
# coordinates, and screenshots read by area; the end-to-end tests drive the game with it,
# and so do the tools that need its window (screenshot.sh, the measuring scripts).
#
# Every wait polls with a deadline. The game is always ended with SIGKILL: SDL turns
# SIGTERM into a quit that exits 0, which would make a hung game look like a success.

set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/private-servers.sh"

WORK=$(mktemp -d)
GAME_PID=
WID=
WIN_W=0
WIN_H=0

# What a sanitized build of the game reported on its stderr (AddressSanitizer, leaks at
# exit, UndefinedBehaviorSanitizer), its first lines; nothing from a clean run.
sanitizer_report() {
    [ -f "$WORK/game.err" ] || return 0
    grep -m 4 -E '^==[0-9]+==ERROR: |^SUMMARY: [A-Za-z]+Sanitizer|runtime error: ' "$WORK/game.err" || true
}

stop_game() {
    if [ -n "$GAME_PID" ]; then
        kill -KILL "$GAME_PID" 2>/dev/null || true
        wait "$GAME_PID" 2>/dev/null || true
    fi
    GAME_PID=
}

end_game() {
    stop_game
    local report
    report=$(sanitizer_report)
    [ -z "$report" ] || fail "the game reported: $report"
}

cleanup() {
    stop_game
    stop_servers
    local report
    report=$(sanitizer_report)
    rm -rf "$WORK"
    if [ -n "$report" ]; then
        echo "FAIL: the game reported: $report" >&2
        exit 1
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_display() {
    start_xvfb "$WORK" || fail "Xvfb did not start"
}

start_game() {
    SDL_AUDIODRIVER=dummy "$TRIVELO" >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
    WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^trivelo$' | head -n1) || fail "no window"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WIN_W=$WIDTH
    WIN_H=$HEIGHT
    ROOT=$(root_space)
    # Ready once the first frame is on screen: the title's box holds its text.
    wait_for 10 area_has_text "$(bounds titel)" || fail "the first frame never showed"
}

# The level's number ("50") on screen with the first frames: the game draws it on its
# second tick, 25 ms after the first. Fails with what the probe said so far.
level_shown_soon() {
    local level _
    level=$(bounds slider.textInput.displaylevel)
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        area_has_text "$level" && return 0
        sleep 0.05
    done
    fail "the level was not shown with the first frames: $(grep '^probe' "$WORK/game.err" || true)"
}

# Every second that the game's probe (trivelo-measure) has reported ran 30 to 50 ticks:
# 40 is on time, and the bounds are loose for a busy machine.
ticks_on_time() {
    awk '/^probe second/ && ($5 < 30 || $5 > 50) { bad = bad " second " $3 ": " $5 " ticks" }
         END { if (bad) { print "FAIL: off time:" bad > "/dev/stderr"; exit 1 } }' "$WORK/game.err"
}

game_running() {
    kill -0 "$GAME_PID" 2>/dev/null
}

# Waits for the game to end; its exit status in EXIT_STATUS.
wait_game_exit() {
    wait_for "$1" bash -c "! kill -0 $GAME_PID 2>/dev/null" || return 1
    set +e
    wait "$GAME_PID"
    # shellcheck disable=SC2034 # read by the caller
    EXIT_STATUS=$?
    set -e
    GAME_PID=
    local report
    report=$(sanitizer_report)
    [ -z "$report" ] || fail "the game reported: $report"
}

# An element's area in root coordinates, as "x y w h", after the start-up tick.
bounds() {
    printf 'tick\nbounds %s\n' "$1" | "$TRACE" | sed -n "s/^$1=//p"
}

# The centre of PATH's area in root coordinates: "X Y".
centre_of() {
    bounds "$1" | awk '{ print $1 + $3 / 2, $2 + $4 / 2 }'
}

# A root point over no element, "X Y": across the middle, between the labels' bottom and
# the root space's.
nowhere() {
    local ly lh rx ry rw rh
    read -r _ ly _ lh <<<"$(bounds tekstframes.tekstframe2)"
    read -r rx ry rw rh <<<"$(root_space)"
    awk -v ly="$ly" -v lh="$lh" -v rx="$rx" -v ry="$ry" -v rw="$rw" -v rh="$rh" \
        'BEGIN { print rx + rw / 2, (ly + lh + ry + rh) / 2 }'
}

# x + dx, in root units.
shifted() { awk -v x="$1" -v d="$2" 'BEGIN { print x + d }'; }

# The target arrangement by motif name, slot 2 to 21, into the array TARGET.
read_target() {
    read -ra TARGET <<<"$(printf 'target\n' | "$TRACE" | sed -n 's/^target=//p')"
    [ "${#TARGET[@]}" -eq 20 ] || fail "trivelo-trace gave no target arrangement"
}

root_space() {
    printf 'tick\nbounds\n' | "$TRACE" | sed -n 's/^root=//p'
}

# Root coordinates to window pixels, with the program's letterbox rule: the root space
# scaled by the smaller of the two ratios, centred.
to_window() {
    read -r rx ry rw rh <<<"$ROOT"
    awk -v x="$1" -v y="$2" -v rx="$rx" -v ry="$ry" -v rw="$rw" -v rh="$rh" -v ww="$WIN_W" -v wh="$WIN_H" 'BEGIN {
        s = ww / rw; if (wh / rh < s) s = wh / rh
        ox = (ww - rw * s) / 2; oy = (wh - rh * s) / 2
        printf "%d %d\n", ox + (x - rx) * s, oy + (y - ry) * s }'
}

# A root area to a window crop geometry WxH+X+Y, shrunk by a pixel on each side so that
# anti-aliased edges of neighbours stay out.
crop_of() {
    read -r x y w h <<<"$1"
    read -r x0 y0 <<<"$(to_window "$x" "$y")"
    read -r x1 y1 <<<"$(to_window "$(awk -v a="$x" -v b="$w" 'BEGIN{print a+b}')" "$(awk -v a="$y" -v b="$h" 'BEGIN{print a+b}')")"
    echo "$((x1 - x0 - 2))x$((y1 - y0 - 2))+$((x0 + 1))+$((y0 + 1))"
}

# A root area ("x y w h") grown by D units on each side.
grown() {
    read -r x y w h <<<"$1"
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v d="$2" 'BEGIN { print x - d, y - d, w + 2 * d, h + 2 * d }'
}

# Whether the box WxH+X+Y lies within the box INNER grown by D pixels on each side.
within() {
    local w h x y iw ih ix iy
    IFS='x+' read -r w h x y <<<"$1"
    IFS='x+' read -r iw ih ix iy <<<"$2"
    [ "$x" -ge $((ix - $3)) ] && [ "$y" -ge $((iy - $3)) ] &&
        [ $((x + w)) -le $((ix + iw + $3)) ] && [ $((y + h)) -le $((iy + ih + $3)) ]
}

shot() {
    import -window "$WID" "$WORK/$1.png" 2>/dev/null
}

# Crops a screenshot to an element's area, or to a root area ("x y w h").
crop() {
    crop_area "$1" "$(bounds "$2")" "$3"
}
crop_area() {
    convert "$WORK/$1.png" -crop "$(crop_of "$2")" +repage "$WORK/$3.png"
}

# How many colours a root area of the window shows now.
colours_in() {
    shot probe
    convert "$WORK/probe.png" -crop "$(crop_of "$1")" +repage -format '%k' info:
}

# The share of pixels in a root area ("x y w h") that are of a kind: dark (text), red.
share_in() {
    local kind=$1 box=$2
    shot probe
    convert "$WORK/probe.png" -crop "$(crop_of "$box")" +repage "$WORK/probe_area.png"
    case $kind in
    dark) convert "$WORK/probe_area.png" -colorspace Gray -threshold 35% -negate -format '%[fx:mean]' info: ;;
    red) convert "$WORK/probe_area.png" -fx 'r > 0.85 && g < 0.25 && b < 0.25 ? 1 : 0' -colorspace Gray \
            -format '%[fx:mean]' info: ;;
    esac
}

area_has() {
    awk -v s="$(share_in "$1" "$2")" 'BEGIN { exit !(s > 0.02) }'
}

# Dark text on the light backdrop in a root area: some dark pixels, though far from all,
# as a window that was never drawn on shows all black.
area_has_text() {
    awk -v s="$(share_in dark "$1")" 'BEGIN { exit !(s > 0.02 && s < 0.5) }'
}

area_lacks() {
    awk -v s="$(share_in "$1" "$2")" 'BEGIN { exit !(s < 0.001) }'
}

# How many pixels differ between two crops of the same size.
pixels_differing() {
    compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 || true
}

# The mouse, at root coordinates.
mouse_to() {
    read -r wx wy <<<"$(to_window "$1" "$2")"
    xdotool mousemove --window "$WID" "$wx" "$wy"
}
press_at() { mouse_to "$1" "$2"; xdotool mousedown 1; }
release_at() { mouse_to "$1" "$2"; xdotool mouseup 1; }
click_at() { press_at "$1" "$2"; xdotool mouseup 1; }

# The centre of slot P's column (its label's), and a point in the upper half of a motif's
# row: the lower half may be the highlighted row, which plays instead of placing.
slot_x() {
    read -r x _ <<<"$(centre_of "tekstframes.tekstframe$1")"
    echo "$x"
}
row_upper_y() {
    read -r _ y _ h <<<"$(bounds "motieven.$1")"
    awk -v y="$y" -v h="$h" 'BEGIN { print y + h / 4 }'
}
place() {
    click_at "$(slot_x "$2")" "$(row_upper_y "$1")"
}
