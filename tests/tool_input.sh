#!/usr/bin/env bash
# tool_input.sh TRIVELO_TRACE TRIVELO_SOAK: the developer tools refuse what is not input
# (status 2 and a message naming it) instead of running on it.
set -uo pipefail
TRACE=$1
SOAK=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failed=0

# expect STATUS MESSAGE-PART COMMAND...: stderr (stdout on status 0) must hold MESSAGE-PART.
expect() {
    local status=$1 message=$2
    shift 2
    "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
    local got=$? said=$WORK/err
    [ "$status" -eq 0 ] && said=$WORK/out
    if [ "$got" -ne "$status" ] || ! grep -qF -- "$message" "$said"; then
        echo "FAIL: $* gave status $got (want $status), stderr: $(head -c 300 "$WORK/err")"
        failed=1
    fi
}
trace_from() { "$TRACE" <"$1"; }

expect 2 "cannot read the script on standard input: Is a directory" trace_from "$WORK"
expect 2 "bad tick count: '1e7'" "$SOAK" 1e7
expect 2 "bad tick count: 'abc'" "$SOAK" abc
expect 2 "bad tick count: '-5'" "$SOAK" -5
expect 2 "bad tick count: '0'" "$SOAK" 0
expect 2 "bad seed: 'x'" "$SOAK" 10 x
expect 2 "one argument too many: '3'" "$SOAK" 10 1 3
expect 0 "usage: trivelo-soak" "$SOAK" --help
exit $failed
