#!/usr/bin/env bash
# host_cases.sh CASE NATIVE [PAGE]: one host case through the headless host (NATIVE) and
# the page's module under node (PAGE, when the web build is there); each must print the
# expected output. A case is a script, then "--- output" and what it prints.
set -euo pipefail
case_file=$1 native=$2 page=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed '/^--- output$/,$d' "$case_file" > "$work/script"
sed '1,/^--- output$/d' "$case_file" > "$work/expected"

ok=1
check() {
    local name=$1; shift
    if ! "$@" < "$work/script" > "$work/$name.out" 2> "$work/$name.err"; then
        echo "$name: failed: $(cat "$work/$name.err")"; ok=0; return
    fi
    diff -u --label expected --label "$name" "$work/expected" "$work/$name.out" || ok=0
}
check headless "$native"
[ -z "$page" ] || check page node "$page"
[ $ok = 1 ]
