#!/usr/bin/env bash
# check-scripts.sh: shellcheck over every shell script of the tree, the sourced libraries
# among them: the *.sh files, and the files without a suffix that start with a shell's #!
# line (.ci/run). What it leaves aside, and why, is in .shellcheckrc. Run by the tests
# (scripts.shellcheck).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts=()
while IFS= read -r -d '' file; do
    case ${file##*/} in
    *.sh) scripts+=("$file") ;;
    *.*) ;;
    *)
        first=
        IFS= read -r first <"$file" || true
        if [[ $first =~ ^\#!.*[/\ ](ba)?sh$ ]]; then scripts+=("$file"); fi
        ;;
    esac
done < <(find . \( -name .git -o -name 'build*' -o -name node_modules -o -path ./fuzz \) -prune -o -type f -print0)
[ ${#scripts[@]} -gt 0 ] || { echo "check-scripts.sh: no scripts found" >&2; exit 1; }
echo "shellcheck: ${#scripts[@]} scripts"
shellcheck -x "${scripts[@]}"
