#!/usr/bin/env bash
# measure-desktop.sh [BUILD_DIR]: prints how the desktop game does on a private X server.
#
#   first frame    process start to the first present          goal < 150 ms
#   CPU idle       10 s with nothing playing                    goal < 2 % of one core
#   CPU chain      10 s while a chain of six fragments plays    goal < 5 % of one core
#   peak RSS       VmHWM at the end                              goal < 60 MB
#   ticks          per second over a minute                      goal 40, none skipped or doubled
#
# It runs trivelo-measure, the game built with a probe that reports its first present and
# its ticks on stderr; the game itself has no option for it. Sound goes to
# SDL_AUDIODRIVER (dummy unless set). Not a test: it prints figures and takes ~75 s.
set -euo pipefail
BUILD=${1:-build}
GAME=$BUILD/trivelo-measure
TRACE=$BUILD/trivelo-trace
[ -x "$GAME" ] && [ -x "$TRACE" ] || { echo "build $GAME and $TRACE first" >&2; exit 2; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The e2e tests' private X server, window and mouse helpers; the game is started here,
# so that its probe's report and its start time are this script's.
. "$(dirname "$0")/../tests/e2e/lib.sh"
start_display

cpu_jiffies() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }
percent() { awk -v j="$1" -v hz="$(getconf CLK_TCK)" -v s="$2" 'BEGIN { printf "%.2f", 100 * j / hz / s }'; }

start_ns=$(date +%s%N)
"$GAME" 2>"$WORK/probe" &
GAME_PID=$!
for _ in $(seq 200); do grep -q '^probe first-present' "$WORK/probe" && break; sleep 0.01; done
first_ns=$(sed -n 's/^probe first-present //p' "$WORK/probe")
[ -n "$first_ns" ] || { echo "the game showed no frame" >&2; exit 1; }
echo "first frame:  $(( (first_ns - start_ns) / 1000000 )) ms after process start (goal < 150)"

WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^trivelo$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$WID")"
WIN_W=$WIDTH
WIN_H=$HEIGHT
ROOT=$(root_space)
read_target

sleep 1
a=$(cpu_jiffies); sleep 10; b=$(cpu_jiffies)
echo "CPU idle:     $(percent $((b - a)) 10) % of one core over 10 s (goal < 2)"

# The target's slots 3..7 first, then slot 2: its fragment hands on to each next one,
# some 30 s.
for slot in 3 4 5 6 7 2; do
    place "${TARGET[slot - 2]}" "$slot"
    sleep 0.1
done
sleep 0.5
a=$(cpu_jiffies); sleep 10; b=$(cpu_jiffies)
echo "CPU chain:    $(percent $((b - a)) 10) % of one core over 10 s (goal < 5)"

# The probe reports each whole second since the first tick; wait for the 61st.
for _ in $(seq 1200); do grep -q '^probe second 61 ' "$WORK/probe" && break; sleep 0.05; done
echo "peak RSS:     $(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$GAME_PID/status") MB (goal < 60)"
awk '/^probe second/ && $3 >= 1 && $3 <= 60 { n++; t += $5; if (min == "" || $5 < min) min = $5; if ($5 > max) max = $5; irr = $7 }
     END { printf "ticks:        %d in 60 s = %.2f per second (per second %d..%d), %d skipped or doubled (goal 40, 0)\n", t, t / 60, min, max, irr }' \
    "$WORK/probe"
