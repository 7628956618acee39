#!/usr/bin/env bash
# e2e.sh CASE TRIVELO TRIVELO_TRACE: one end-to-end case against the real program.
# Positions come from trivelo-trace's `bounds` and the solution from its `target`, so a
# change of layout or of the target arrangement moves the tests too.
set -euo pipefail
CASE=$1
TRIVELO=$2
TRACE=$3
. "$(dirname "$0")/../../tools/game-window.sh"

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
    read_target
    local box
    box=$(solved_box)
    [ -n "$box" ] || fail "trivelo-trace found no SOLVED! box"
    start_game
    area_lacks red "$box" || fail "SOLVED! shows before anything is placed"
    shot before
    for i in "${!TARGET[@]}"; do
        place "${TARGET[$i]}" $((i + 2))
    done
    wait_for 5 area_has red "$box" || fail "the target arrangement did not show SOLVED!"
    # No background and no border: around the box only the ink's own pixels change.
    local around ink changed
    around=$(grown "$box" 4)
    shot solved
    crop_area before "$around" around_before
    crop_area solved "$around" around_solved
    ink=$(convert "$WORK/around_solved.png" -fx 'r > 0.85 && g < 0.25 && b < 0.25 ? 1 : 0' -format '%@' info:)
    changed=$(convert "$WORK/around_before.png" "$WORK/around_solved.png" -compose difference -composite \
        -threshold 1% -format '%@' info:)
    within "$changed" "$ink" 2 || fail "SOLVED! changed $changed around its ink $ink: a box behind it"
    # Erasing one place undoes it.
    click_at "$(slot_x 12)" "$(row_upper_y wit)"
    wait_for 5 area_lacks red "$box" || fail "SOLVED! stayed after erasing a place"
}

# The palette shows what a press does. The highlighted row lies on the lower half of its
# motif's row and plays: only that half changes when it appears, while the upper half,
# which still places, keeps the row's look. The strip left of the grid takes no press
# and is bare panel, one colour.
case_palette() {
    start_display
    start_game
    local x y w h top bottom
    read -r _ top _ _ <<<"$(bounds motieven.wit)"
    read -r _ bottom _ _ <<<"$(bounds motieven.bruin)"
    local strip
    strip="2.5 $top 7 $(awk -v t="$top" -v b="$bottom" 'BEGIN { print b - t }')"
    read -r x y w h <<<"$(bounds motieven.lichtblauw)"
    local upper lower
    upper="$x $y $w $(awk -v h="$h" 'BEGIN { print h / 2 - 0.5 }')"
    lower="$x $(awk -v y="$y" -v h="$h" 'BEGIN { print y + h / 2 }') $w $(awk -v h="$h" 'BEGIN { print h / 2 }')"
    [ "$(colours_in "$strip")" -eq 1 ] || fail "the strip left of the grid is not bare panel"
    shot before
    place lichtblauw 9
    shown() {
        shot after
        crop_area before "$lower" lower_before
        crop_area after "$lower" lower_after
        [ "$(pixels_differing lower_before lower_after)" -gt 200 ]
    }
    wait_for 5 shown || fail "the highlighted row did not show on the lower half"
    crop_area before "$upper" upper_before
    crop_area after "$upper" upper_after
    [ "$(pixels_differing upper_before upper_after)" -eq 0 ] || fail "the highlight reaches the upper half, which places"
}

# Dragging the knob changes the level shown beside it.
case_slider() {
    start_display
    start_game
    shot before
    crop before slider.textInput.displaylevel level_before
    local x y
    read -r x y <<<"$(centre_of slider.knop)"
    press_at "$x" "$y"
    mouse_to "$(shifted "$x" 20)" "$y"
    release_at "$(shifted "$x" 35)" "$y"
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
    local x y away_x away_y
    read -r x y <<<"$(centre_of einde.eindeknop)"
    read -r away_x away_y <<<"$(nowhere)"

    start_game
    press_at "$x" "$y"
    release_at "$away_x" "$away_y"
    ! wait_game_exit 1 || fail "a press on quit released elsewhere ended the program"
    end_game

    start_game
    click_at "$x" "$y"
    wait_game_exit 5 || fail "the quit button did not end the program"
    [ "$EXIT_STATUS" -eq 0 ] || fail "quit ended with status $EXIT_STATUS"
}

# A press acts where and when it happened, also after the window system lost a release:
# one press sent straight to the window, whose release never comes, leaves the game and
# SDL taking the button for held. Once the game has found the release lost (the quit
# button under the pointer shows its hover, which a held press elsewhere does not), a
# press on the red row at slot 5 released at slot 7 fills slot 5 alone, and a press on
# the row released over the quit button does not quit.
lose_a_release() {
    local x y
    read -r x y <<<"$(nowhere)"
    mouse_to "$x" "$y"
    xdotool mousedown --window "$WID" 1
    shot rest
    crop rest einde.eindeknop quit_rest
    read -r x y <<<"$(centre_of einde.eindeknop)"
    mouse_to "$x" "$y"
    found_lost() {
        shot found
        crop found einde.eindeknop quit_found
        [ "$(pixels_differing quit_rest quit_found)" -gt 20 ]
    }
    wait_for 5 found_lost || fail "the lost release was never found"
}

case_lost_release() {
    start_display
    local row x y
    row=$(row_upper_y rood)

    start_game
    lose_a_release
    shot before
    crop before tekstframes.tekstframe5 slot5_before
    press_at "$(slot_x 5)" "$row"
    release_at "$(slot_x 7)" "$row"
    # Events are handled in order: once the hover over quit shows again, the release has been.
    read -r x y <<<"$(nowhere)"
    mouse_to "$x" "$y"
    hover_quit on
    crop hover_after tekstframes.tekstframe5 slot5_after
    crop before tekstframes.tekstframe7 slot7_before
    crop hover_after tekstframes.tekstframe7 slot7_after
    [ "$(pixels_differing slot5_before slot5_after)" -gt 200 ] || fail "the press at slot 5 placed nothing there"
    [ "$(pixels_differing slot7_before slot7_after)" -eq 0 ] || fail "the release at slot 7 placed there"
    end_game

    start_game
    lose_a_release
    press_at "$(slot_x 5)" "$row"
    read -r x y <<<"$(centre_of einde.eindeknop)"
    mouse_to "$x" "$y"
    shot held
    crop held einde.eindeknop quit_held
    xdotool mouseup 1
    released() {
        game_running || return 0
        shot released
        crop released einde.eindeknop quit_released
        [ "$(pixels_differing quit_held quit_released)" -gt 20 ]
    }
    wait_for 5 released || fail "the release over quit was never handled"
    game_running || fail "a press on the row released over quit ended the program"
}

# Texts are selectable, not editable. A press-drag over the title puts the characters it
# covers on the clipboard, whichever way it runs; keys typed afterwards change nothing.
# SDL serves the clipboard only while the game runs, so it is read before the game ends.
clipboard() { timeout 2 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }
# Some of "trivelo", not all of it: a prefix or a suffix.
clipboard_is_part() {
    local got
    got=$(clipboard) || return 1
    [ -n "$got" ] && [ "$got" != trivelo ] || return 1
    case $1 in
    prefix) [ "$got" = "$(printf %s trivelo | head -c ${#got})" ] ;;
    suffix) [ "$got" = "$(printf %s trivelo | tail -c ${#got})" ] ;;
    esac
}

# Drags the left button along a row of window pixels.
drag_window() {
    xdotool mousemove --window "$WID" "$1" "$3" mousedown 1
    xdotool mousemove --window "$WID" $((($1 + $2) / 2)) "$3"
    xdotool mousemove --window "$WID" "$2" "$3" mouseup 1
}

# Events are handled in order, so once a hover that follows them shows (or ends), every
# earlier event has been handled and drawn. $1: on or off the quit button.
hover_quit() {
    shot hover_before
    crop hover_before einde.eindeknop quit_before
    local x y
    if [ "$1" = on ]; then
        read -r x y <<<"$(centre_of einde.eindeknop)"
    else
        read -r x y <<<"$(nowhere)"
    fi
    mouse_to "$x" "$y"
    hover_shown() {
        shot hover_after
        crop hover_after einde.eindeknop quit_after
        [ "$(pixels_differing quit_before quit_after)" -gt 20 ]
    }
    wait_for 5 hover_shown || fail "moving $1 the quit button changed nothing"
}

case_select() {
    start_display
    start_game
    local geometry cw ch cx cy
    geometry=$(crop_of "$(bounds titel)")
    IFS='x+' read -r cw ch cx cy <<<"$geometry"
    # The ink's columns within the box, so that a drag to their middle ends inside the word.
    shot plain
    local ink ink_w ink_x
    ink=$(convert "$WORK/plain.png" -crop "$geometry" +repage -colorspace Gray -threshold 35% -format '%@' info:)
    IFS='x+' read -r ink_w _ ink_x _ <<<"$ink"
    local left=$cx right=$((cx + cw - 1)) middle=$((cx + ink_x + ink_w / 2)) row=$((cy + ch / 2))

    drag_window "$left" "$right" "$row"
    wait_for 5 clipboard_is trivelo || fail "a drag over the whole title copied '$(clipboard || true)'"
    drag_window "$left" "$middle" "$row"
    wait_for 5 clipboard_is_part prefix || fail "a drag to the title's middle copied '$(clipboard || true)'"
    local prefix suffix
    prefix=$(clipboard)
    drag_window "$right" "$middle" "$row"
    wait_for 5 clipboard_is_part suffix || fail "a drag back to the middle copied '$(clipboard || true)'"
    suffix=$(clipboard)
    # Both drags end at the same point, so they split the word there.
    [ "$prefix$suffix" = trivelo ] || fail "drags to one point copied '$prefix' and '$suffix'"

    hover_quit on
    cp "$WORK/hover_after.png" "$WORK/selected.png"
    crop plain titel title_plain
    crop selected titel title_selected
    [ "$(pixels_differing title_plain title_selected)" -gt 20 ] || fail "the selection is not highlighted"

    xdotool windowfocus --sync "$WID"
    [ "$(xdotool getwindowfocus)" = "$WID" ] || fail "the window did not take the keyboard focus"
    xdotool type --delay 1 "xyz 123"
    xdotool key BackSpace Delete Return ctrl+x ctrl+v
    hover_quit off
    crop hover_after titel title_typed
    [ "$(pixels_differing title_selected title_typed)" -eq 0 ] || fail "typing changed the title"
    clipboard_is "$suffix" || fail "typing changed the clipboard to '$(clipboard || true)'"
    game_running || fail "typing ended the game"
}

# The whole game from the keyboard: the focus ring shows only once a key is used; the
# target arrangement placed with the arrow keys and Return shows SOLVED!; End takes the
# knob to the end of its track; Return on the quit button ends the program with status 0.
# A row's place in the palette is its rank by height among the rows of the target and wit.
row_rank() {
    local y n=0 other
    read -r _ y _ _ <<<"$(bounds "motieven.$1")"
    for other in "${ROW_Y[@]}"; do
        awk -v a="$other" -v b="$y" 'BEGIN { exit !(a < b) }' && n=$((n + 1))
    done
    echo "$n"
}

# Up or Down, Left or Right, the count of each between two places.
moves() {
    local from=$1 to=$2 back=$3 on=$4
    while [ "$from" -lt "$to" ]; do KEYS+=("$on"); from=$((from + 1)); done
    while [ "$from" -gt "$to" ]; do KEYS+=("$back"); from=$((from - 1)); done
}

case_keys() {
    start_display
    read_target
    local box
    box=$(solved_box)
    [ -n "$box" ] || fail "trivelo-trace found no SOLVED! box"
    local name y
    ROW_Y=()
    for name in wit $(printf '%s\n' "${TARGET[@]}" | sort -u); do
        read -r _ y _ _ <<<"$(bounds "motieven.$name")"
        ROW_Y+=("$y")
    done
    start_game
    xdotool windowfocus --sync "$WID"
    shot before
    crop before motieven.wit row_before
    xdotool key Tab
    ring() {
        shot ring
        crop ring motieven.wit row_ring
        [ "$(pixels_differing row_before row_ring)" -gt 20 ]
    }
    wait_for 5 ring || fail "Tab showed no focus on the palette's first row"

    KEYS=()
    local row=0 slot=2 i rank
    for ((i = ${#TARGET[@]} - 1; i >= 0; i--)); do
        rank=$(row_rank "${TARGET[$i]}")
        moves "$row" "$rank" Up Down
        moves "$slot" $((i + 2)) Left Right
        KEYS+=(Return)
        row=$rank
        slot=$((i + 2))
    done
    xdotool key --delay 4 "${KEYS[@]}"
    wait_for 10 area_has red "$box" || fail "the target arrangement placed from the keys did not show SOLVED!"

    # After a placement: the playing half, the knob, the quit button.
    crop ring slider.textInput.displaylevel level_before
    xdotool key Tab Tab End
    level() {
        shot level
        crop level slider.textInput.displaylevel level_after
        [ "$(pixels_differing level_before level_after)" -gt 20 ]
    }
    wait_for 5 level || fail "End on the knob did not change the level"
    xdotool key Tab Return
    wait_game_exit 5 || fail "Return on the quit button did not end the program"
    [ "$EXIT_STATUS" -eq 0 ] || fail "quit from the keys ended with status $EXIT_STATUS"
}

# Without a display: one line on stderr and status 1, for no display at all and for a
# display that cannot exist: display numbers are numbers, so no X server can hold
# ':no_such_display', while any number may belong to a server of another run.
case_no_display() {
    local runtime="$WORK/runtime"
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    for display in "" ":no_such_display"; do
        local status=0
        if [ -z "$display" ]; then
            # No runtime folder either, as on a bare console: nothing else may print.
            env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy \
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

# No sound device at all: the window opens and the game plays silently, and of the sound
# libraries' complaints only our one line reaches stderr. ALSA's default card and the
# PulseAudio server are ones that do not exist, whatever this machine has.
case_no_sound() {
    start_display
    cat >"$WORK/trivelo-no-sound" <<WRAP
#!/bin/sh
unset SDL_AUDIODRIVER
ALSA_CARD=no_such_card PULSE_SERVER="unix:$WORK/no-such-server" exec "$TRIVELO" "\$@"
WRAP
    chmod +x "$WORK/trivelo-no-sound"
    TRIVELO=$WORK/trivelo-no-sound start_game
    end_game
    [ "$(wc -l <"$WORK/game.err")" -eq 1 ] || fail "stderr is not one line: $(cat "$WORK/game.err")"
    grep -q '^trivelo: no sound device (.*); playing silently$' "$WORK/game.err" || fail "stderr: $(cat "$WORK/game.err")"
}

"case_$CASE"
echo "ok: $CASE"
