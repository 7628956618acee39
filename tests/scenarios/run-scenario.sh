#!/usr/bin/env bash
# Runs one scenario file through trivelo-trace and compares what it prints.
#
# A scenario is a trace script, then "--- output" and the expected standard output.
# Optional further sections: "--- status N" (the expected exit status, 0 if absent) and
# "--- stderr" with the expected standard error.
set -euo pipefail
trace=$1 scenario=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v dir="$work" '
    /^--- output$/ { part = "output"; next }
    /^--- stderr$/ { part = "stderr"; next }
    /^--- status / { print $3 > (dir "/status"); part = "none"; next }
    { print > (dir "/" (part ? part : "script")) }
' "$scenario"
touch "$work/script" "$work/output"
[ -f "$work/status" ] || echo 0 > "$work/status"

status=0
"$trace" < "$work/script" > "$work/got.out" 2> "$work/got.err" || status=$?
ok=1
if ! diff -u "$work/output" "$work/got.out"; then ok=0; fi
if [ -f "$work/stderr" ] && ! diff -u "$work/stderr" "$work/got.err"; then ok=0; fi
if [ "$status" != "$(cat "$work/status")" ]; then
    echo "exit status $status, expected $(cat "$work/status")"; cat "$work/got.err"; ok=0
fi
[ $ok = 1 ]
