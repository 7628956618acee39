#!/usr/bin/env bash
# package.sh CASE CPACK_CONFIG OUT_DIR VERSION TRIVELO_TRACE APP_ID: one check of the Debian
# package. `make` makes it into OUT_DIR; the other cases read what `make` left there.
set -euo pipefail
CASE=$1
CPACK_CONFIG=$2
OUT=$3
VERSION=$4
TRACE=$5
HERE=$(cd "$(dirname "$0")" && pwd)
DEB=$OUT/trivelo_${VERSION}_$(dpkg --print-architecture).deb
APP_ID=$6
. "$HERE/../../tools/game-window.sh"

case_make() {
    rm -rf "$OUT"
    cpack --config "$CPACK_CONFIG" -B "$OUT" >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack failed"; }
    [ -f "$DEB" ] || fail "no $(basename "$DEB") in $OUT: $(ls "$OUT")"
    echo "$(basename "$DEB"): $(stat -c %s "$DEB") bytes"
}

# The files are the expected ones; the control fields name the package properly and its
# dependencies come from the binary (dpkg-shlibdeps), with versions.
case_contents() {
    dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { print $6 }' | sort >"$WORK/got"
    grep -v '^#' "$HERE/contents.txt" | sort >"$WORK/want"
    diff "$WORK/want" "$WORK/got" || fail "the package's files differ from contents.txt (- expected, + found)"
    local field
    for field in "Package: trivelo" "Version: $VERSION" "Section: games" "Priority: optional"; do
        dpkg-deb -f "$DEB" "${field%%:*}" | grep -qx "${field#*: }" || fail "control lacks '$field'"
    done
    local depends
    depends=$(dpkg-deb -f "$DEB" Depends)
    for lib in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libstdc++6 libvorbisfile3; do
        [[ ", $depends" == *", $lib (>= "* ]] || fail "Depends lacks a versioned $lib: $depends"
    done
    [ "$(dpkg-deb -f "$DEB" Description | wc -l)" -ge 3 ] || fail "no long description"
    # The music travels compressed (some 2 MB with the rest); its renders as they are would
    # make the package eight times that.
    local size
    size=$(stat -c %s "$DEB")
    [ "$size" -le $((4 * 1024 * 1024)) ] || fail "the package is $size bytes, more than 4 MiB: is the music in it uncompressed?"
    # The copyright file carries the licence of every part that is shipped.
    dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./usr/share/doc/trivelo/copyright >"$WORK/copyright"
    for licence in "License: Expat" "License: FluidR3" "License: OFL-1.1" "License: SIL-OFL-1.1" "License: Apache-2.0"; do
        grep -qx "$licence" "$WORK/copyright" || fail "copyright lacks '$licence'"
    done
}

# Errors and warnings fail; what lintian says besides is shown.
case_lintian() {
    local status=0
    lintian --fail-on error,warning --display-info "$DEB" >"$WORK/lintian" 2>&1 || status=$?
    grep -v '^running with root privileges' "$WORK/lintian" || true
    [ "$status" -eq 0 ] || fail "lintian reports errors or warnings"
}

unpack() {
    mkdir -p "$WORK/root"
    dpkg-deb -x "$DEB" "$WORK/root"
}

case_validate() {
    unpack
    desktop-file-validate "$WORK/root/usr/share/applications/$APP_ID.desktop" || fail "the desktop entry is not valid"
    appstreamcli validate --no-net "$WORK/root/usr/share/metainfo/$APP_ID.metainfo.xml" || fail "the metainfo is not valid"
}

# The window's icon, as the window manager reads it: _NET_WM_ICON's width, height and
# ARGB pixels, against the installed icon of that size.
window_icon_matches() {
    local root=$1
    xprop -id "$WID" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//; s/, */\n/g' >"$WORK/icon.window"
    local w
    w=$(head -n1 "$WORK/icon.window")
    [ -n "$w" ] && [ "$w" -gt 0 ] || fail "the window has no icon"
    local png="$root/usr/share/icons/hicolor/${w}x${w}/apps/$APP_ID.png"
    [ -f "$png" ] || fail "the window's icon is ${w}x${w}, a size the package does not install"
    {
        echo "$w"
        echo "$w"
        convert "$png" -depth 8 rgba:- | od -An -v -tu1 | tr -s ' ' '\n' | grep -v '^$' |
            awk '{ c[NR % 4] = $1 } NR % 4 == 0 { printf "%.0f\n", c[0] * 16777216 + c[1] * 65536 + c[2] * 256 + c[3] }'
    } >"$WORK/icon.png"
    cmp -s "$WORK/icon.window" "$WORK/icon.png" || fail "the window's icon is not the installed icon $png"
}

# The game at PROGRAM starts, shows its window with the title and icon, and its quit
# button ends it with status 0.
start_and_quit() {
    TRIVELO=$1
    start_display
    start_game
    [ "$(xdotool getwindowname "$WID")" = trivelo ] || fail "the window's title is '$(xdotool getwindowname "$WID")'"
    window_icon_matches "$2"
    local x y
    read -r x y <<<"$(centre_of einde.eindeknop)"
    click_at "$x" "$y"
    wait_game_exit 5 || fail "the quit button did not end $TRIVELO"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$TRIVELO ended with status $EXIT_STATUS"
}

case_unpacked() {
    unpack
    start_and_quit "$WORK/root/usr/games/trivelo" "$WORK/root"
}

# In CI only, as it changes the machine: install with apt-get, play from the installed
# path, remove, and nothing of the package is left.
case_installed() {
    [ "${CI:-}" = true ] || { echo "skipped: installs into the system, so it runs in CI only"; exit 77; }
    # One such check at a time on a machine, whichever tree it runs from.
    exec 9>/tmp/trivelo-package-installed.lock
    flock -w 120 9 || fail "another package check held the install lock for two minutes"
    if dpkg-query -W -f='${Status}' trivelo 2>/dev/null | grep -q 'install ok installed'; then
        fail "trivelo is installed already; this check needs a machine without it"
    fi
    trap 'apt-get remove --purge -y -qq trivelo >/dev/null 2>&1 || true; cleanup' EXIT
    DEBIAN_FRONTEND=noninteractive apt-get install -o DPkg::Lock::Timeout=120 -y -qq --no-install-recommends "$DEB" >"$WORK/apt.log" 2>&1 ||
        { cat "$WORK/apt.log"; fail "apt-get install failed"; }
    dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >"$WORK/files"
    start_and_quit /usr/games/trivelo /
    DEBIAN_FRONTEND=noninteractive apt-get remove -o DPkg::Lock::Timeout=120 --purge -y -qq trivelo >"$WORK/apt.log" 2>&1 ||
        { cat "$WORK/apt.log"; fail "apt-get remove failed"; }
    local left
    left=$(while read -r f; do [ ! -e "$f" ] || echo "$f"; done <"$WORK/files")
    [ -z "$left" ] || fail "removing the package left: $left"
    [ ! -e /usr/share/doc/trivelo ] || fail "removing the package left /usr/share/doc/trivelo"
}

"case_$CASE"
echo "ok: $CASE"
