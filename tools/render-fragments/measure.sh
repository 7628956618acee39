#!/bin/sh
# Prints peak and RMS level (dBFS) and length of each rendered fragment, measured with sox.
#
#   tools/render-fragments/measure.sh [directory of fragm*.pcm, default build/fragments]
set -eu
dir=${1:-build/fragments}
command -v sox >/dev/null || { echo "measure.sh: sox is not installed" >&2; exit 1; }

printf '%-12s %10s %10s %10s %9s\n' fragment "peak dBFS" "RMS dBFS" frames seconds
for n in 1 2 3 4 5 6 7 8 9 10 11; do
    f="$dir/fragm$n.pcm"
    [ -f "$f" ] || { echo "measure.sh: no $f (build the fragment_renders target)" >&2; exit 1; }
    frames=$(( $(wc -c <"$f") / 4 ))
    # sox stats: the "Overall" column of the "Pk lev dB" and "RMS lev dB" rows.
    sox -t raw -r 48000 -e signed -b 16 -c 2 -L "$f" -n stats 2>&1 | awk -v name="fragm$n" -v frames="$frames" '
        /^Pk lev dB/  { peak = $4 }
        /^RMS lev dB/ { rms = $4 }
        END { printf "%-12s %10s %10s %10d %9.3f\n", name, peak, rms, frames, frames / 48000 }'
done
