#!/usr/bin/env bash
# Prints the loudness of each rendered fragment and of the finished song, measured as EBU
# R128 by ffmpeg's ebur128 filter: integrated loudness (LUFS), loudness range (LU) and true
# peak (dBTP); and each fragment's sample peak and RMS level (dBFS), measured with sox.
#
#   tools/render-fragments/measure.sh [build directory, default build]
#
# The song is the renders laid at the target's twenty slots by the build's mix-song.
# pipefail, and every figure taken into a variable first: a failing ffmpeg or sox stops
# the script instead of printing an empty row.
set -euo pipefail
build=${1:-build}
dir=$build/fragments
mixer=$build/tools/render-fragments/mix-song
[ -x "$mixer" ] || { echo "measure.sh: no $mixer (build the mix-song target)" >&2; exit 1; }
for tool in sox ffmpeg; do
    command -v "$tool" >/dev/null || { echo "measure.sh: $tool is not installed" >&2; exit 1; }
done
raw=(-t raw -r 48000 -e signed -b 16 -c 2 -L)

# "I LRA TP" of a raw stream on stdin.
r128() {
    ffmpeg -hide_banner -nostats -f s16le -ar 48000 -ac 2 -i - -af ebur128=peak=true -f null - 2>&1 |
        awk '/Summary:/ { s = 1 } s && $1 == "I:" { i = $2 } s && $1 == "LRA:" { l = $2 } s && $1 == "Peak:" { p = $2 }
             END { print i, l, p }'
}

printf '%-10s %8s %7s %7s %10s %10s %8s\n' fragment LUFS "LRA LU" dBTP "peak dBFS" "RMS dBFS" seconds
for n in 1 2 3 4 5 6 7 8 9 10 11; do
    f="$dir/fragm$n.pcm"
    [ -f "$f" ] || { echo "measure.sh: no $f (build the fragment_renders target)" >&2; exit 1; }
    frames=$(( $(wc -c <"$f") / 4 ))
    loudness=$(r128 <"$f")
    read -r i l p <<<"$loudness"
    # sox stats: the "Overall" column of the "Pk lev dB" and "RMS lev dB" rows.
    stats=$(sox "${raw[@]}" "$f" -n stats 2>&1)
    awk -v name="fragm$n" -v frames="$frames" -v i="$i" -v l="$l" -v p="$p" '
        /^Pk lev dB/  { peak = $4 }
        /^RMS lev dB/ { rms = $4 }
        END { printf "%-10s %8s %7s %7s %10s %10s %8.3f\n", name, i, l, p, peak, rms, frames / 48000 }' <<<"$stats"
done

song=$(mktemp)
trap 'rm -f "$song"' EXIT
"$mixer" "$dir" "$song"
loudness=$(r128 <"$song")
read -r i l p <<<"$loudness"
printf '%-10s %8s %7s %7s %10s %10s %8.3f\n' song "$i" "$l" "$p" - - "$(awk -v b="$(wc -c <"$song")" 'BEGIN { print b / 192000 }')"
