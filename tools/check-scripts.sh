#!/usr/bin/env bash
# check-scripts.sh: shellcheck over every shell script of the tree, the sourced libraries
# among them: the *.sh files, and the files without a suffix that start with a shell's #!
# line (.ci/run). The tree is what git tracks or would track: .gitignore alone says what
# is no part of it (the build trees). What shellcheck leaves aside, and why, is in
# .shellcheckrc. Run by the tests (scripts.shellcheck).
set -euo pipefail
cd "$(dirname "$0")/.."
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "check-scripts.sh: not in a git checkout" >&2; exit 1; }
scripts=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue # removed from the tree, not yet from git
    case ${file##*/} in
    *.sh) scripts+=("$file") ;;
    *.*) ;;
    *)
        first=
        IFS= read -r first <"$file" || true
        if [[ $first =~ ^\#!.*[/\ ](ba)?sh$ ]]; then scripts+=("$file"); fi
        ;;
    esac
done < <(git ls-files -z --cached --others --exclude-standard)
[ ${#scripts[@]} -gt 0 ] || { echo "check-scripts.sh: no scripts found" >&2; exit 1; }
echo "shellcheck: ${#scripts[@]} scripts"
shellcheck -x "${scripts[@]}"
