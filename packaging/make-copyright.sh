#!/usr/bin/env bash
# make-copyright.sh OUT HEADER LICENSE SOUNDFONT_COPYRIGHT FONT_LICENSE...
# Writes the package's copyright file (Debian's machine-readable format) from the texts
# that hold each fact: HEADER (our paragraphs), LICENSE (our code's licence text), the
# Debian copyright file of the soundfont the music is rendered with, and the fonts'
# copyright files (assets/fonts/NAME.LICENSE beside NAME.ttf or NAME.otf). Of a font's
# file it keeps the paragraph of the font itself and the licences that it names, not
# those of the font package's Debian files.
set -euo pipefail
out=$1 header=$2 license=$3 soundfont=$4
shift 4

# A text as the indented lines of a field: a leading space, "." for an empty line.
as_field() { sed -e 's/^$/./' -e 's/^/ /'; }

{
    cat "$header"
    echo
    echo "License: Expat"
    sed -n '/^Permission is hereby granted/,$p' "$license" | as_field
    echo

    # The soundfont: its copyright holders and its licence, as its Debian file states them.
    holders=$(sed -n '/^Copyright:/,/^Contributors/s/^ *Copyright © */ /p' "$soundfont")
    [ -n "$holders" ] || { echo "make-copyright.sh: no copyright holders in $soundfont" >&2; exit 1; }
    echo "Files: assets/music/*"
    echo "Copyright: 2026 The trivelo developers"
    echo "$holders"
    echo "License: Expat and FluidR3"
    echo "Comment: The program carries the music rendered at build time from these"
    echo " scores with the FluidR3 General MIDI soundfont (Debian's fluid-soundfont-gm):"
    echo " the scores are ours, the instruments heard in the renders are the"
    echo " soundfont's samples, under the soundfont's licence."
    echo
    echo "License: FluidR3"
    text=$(sed -n '/^License:/,/^The Debian packaging/{/^License:/d;/^The Debian packaging/d;p}' "$soundfont" |
        sed -e 's/^ //' -e 's/[[:space:]]*$//' | sed -e '/./,$!d' -e :a -e '/^\n*$/{$d;N;ba' -e '}')
    [ -n "$text" ] || { echo "make-copyright.sh: no licence text in $soundfont" >&2; exit 1; }
    printf '%s\n' "$text" | as_field

    # The fonts: paragraphs are separated by empty lines.
    for font_license in "$@"; do
        base=${font_license%.LICENSE}
        font=
        for candidate in "$base".ttf "$base".otf; do
            if [ -f "$candidate" ]; then
                font=${candidate##*/}
                break
            fi
        done
        [ -n "$font" ] || { echo "make-copyright.sh: no font beside $font_license" >&2; exit 1; }
        awk -v font="assets/fonts/$font" '
            BEGIN { RS = ""; FS = "\n" }
            $1 == "Files: *" { sub(/^Files: \*/, "Files: " font); print ""; print; next }
            $1 ~ /^License: / && $0 !~ /\nFiles:/ { print ""; print }
        ' "$font_license"
    done
} >"$out.tmp"
# A licence named by several fonts is given once, at its first place.
awk 'BEGIN { RS = ""; FS = "\n"; ORS = "\n\n" }
    $1 ~ /^License: / && NF > 1 && $0 !~ /^Files:/ { if (seen[$1]++) next }
    { print }' "$out.tmp" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$out"
rm -f "$out.tmp"
