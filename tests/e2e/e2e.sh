#!/usr/bin/env bash
# e2e.sh CASE TRIVELO TRIVELO_TRACE: one end-to-end case against the real program.
# Positions come from trivelo-trace's `bounds`, so a change of layout moves the tests too.
set -euo pipefail
CASE=$1
TRIVELO=$2
TRACE=$3
. "$(dirname "$0")/lib.sh"

# The target arrangement, slot 2 to 21.
TARGET=(lichtgroen donkergroen groen donkergroen groen donkerblauw lichtblauw donkerblauw lichtblauw rood
    lila rood lila donkergroen groen donkergeel zandgeel bruin bruin lichtroze)

case_title() {
    start_display
    start_game
    area_has dark "$(bounds titel)" || fail "no title text"
}

# A placement shows in the slot's label: the blank outline becomes the motif's card.
case_placement() {
    start_display
    start_game
    shot before
    crop before tekstframes.tekstframe7 label_before
    place rood 7
    changed() {
        shot after
        crop after tekstframes.tekstframe7 label_after
        [ "$(pixels_differing label_before label_after)" -gt 200 ]
    }
    wait_for 5 changed || fail "placing a motif did not change its slot's label"
    # The neighbouring slot is left alone.
    crop before tekstframes.tekstframe8 next_before
    crop after tekstframes.tekstframe8 next_after
    [ "$(pixels_differing next_before next_after)" -eq 0 ] || fail "the next slot's label changed too"
}

# The SOLVED! box: the text exists only while the arrangement is solved, so the trace
# tool places the target arrangement before it is asked.
solved_box() {
    {
        echo tick
        for i in "${!TARGET[@]}"; do
            echo "press motieven.${TARGET[$i]} $(slot_x $((i + 2)))"
            echo "release - $(slot_x $((i + 2)))"
            echo tick
        done
        echo tick
        echo bounds solved.solvedtekst
    } | "$TRACE" | sed -n 's/^solved.solvedtekst=//p'
}

case_solve() {
    start_display
    local box
    box=$(solved_box)
    [ -n "$box" ] || fail "trivelo-trace found no SOLVED! box"
    start_game
    area_lacks red "$box" || fail "SOLVED! shows before anything is placed"
    for i in "${!TARGET[@]}"; do
        place "${TARGET[$i]}" $((i + 2))
    done
    wait_for 5 area_has red "$box" || fail "the target arrangement did not show SOLVED!"
    # Erasing one place undoes it.
    click_at "$(slot_x 12)" "$(row_upper_y wit)"
    wait_for 5 area_lacks red "$box" || fail "SOLVED! stayed after erasing a place"
}

# Dragging the knob changes the level shown beside it.
case_slider() {
    start_display
    start_game
    shot before
    crop before slider.textInput.displaylevel level_before
    read -r kx ky kw kh <<<"$(bounds slider.knop)"
    local x y
    x=$(awk -v a="$kx" -v b="$kw" 'BEGIN { print a + b / 2 }')
    y=$(awk -v a="$ky" -v b="$kh" 'BEGIN { print a + b / 2 }')
    press_at "$x" "$y"
    mouse_to "$(awk -v a="$x" 'BEGIN { print a + 20 }')" "$y"
    release_at "$(awk -v a="$x" 'BEGIN { print a + 35 }')" "$y"
    changed() {
        shot after
        crop after slider.textInput.displaylevel level_after
        [ "$(pixels_differing level_before level_after)" -gt 20 ]
    }
    wait_for 5 changed || fail "dragging the knob did not change the level text"
}

# A click on the quit button ends the program with status 0; a press on it released
# elsewhere does not.
case_quit() {
    start_display
    read -r qx qy qw qh <<<"$(bounds einde.eindeknop)"
    local x y
    x=$(awk -v a="$qx" -v b="$qw" 'BEGIN { print a + b / 2 }')
    y=$(awk -v a="$qy" -v b="$qh" 'BEGIN { print a + b / 2 }')

    start_game
    press_at "$x" "$y"
    release_at 270 400
    ! wait_game_exit 1 || fail "a press on quit released elsewhere ended the program"
    end_game

    start_game
    click_at "$x" "$y"
    wait_game_exit 5 || fail "the quit button did not end the program"
    [ "$EXIT_STATUS" -eq 0 ] || fail "quit ended with status $EXIT_STATUS"
}

# Without a display: one line on stderr and status 1, for no display at all and for a
# display that does not exist.
case_no_display() {
    local runtime="$WORK/runtime"
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    for display in "" ":987"; do
        local status=0
        if [ -z "$display" ]; then
            env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy \
                timeout -s KILL 10 "$TRIVELO" >"$WORK/out" 2>"$WORK/err" || status=$?
        else
            env -u WAYLAND_DISPLAY DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy \
                timeout -s KILL 10 "$TRIVELO" >"$WORK/out" 2>"$WORK/err" || status=$?
        fi
        [ "$status" -eq 1 ] || fail "display '$display': status $status, not 1"
        [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "display '$display': stderr is not one line: $(cat "$WORK/err")"
        grep -q '^trivelo: cannot open a window: ' "$WORK/err" || fail "display '$display': $(cat "$WORK/err")"
    done
}

"case_$CASE"
echo "ok: $CASE"
