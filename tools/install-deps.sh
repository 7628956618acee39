#!/usr/bin/env bash
# install-deps.sh LIST...: installs the Debian packages of tools/packages/LIST.txt that
# are missing (run, test, package, web), and does nothing when all are there. Before it
# installs anything it says which packages, for what, and why each is needed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here"/packages/*.txt)
lists=("${lists[@]##*/}")
[ $# -gt 0 ] || { echo "usage: $0 LIST... (lists: ${lists[*]%.txt})" >&2; exit 2; }

missing=()
for list in "$@"; do
    # A list is a bare name in tools/packages/, never a path.
    [[ $list =~ ^[a-z]+$ ]] || { echo "install-deps.sh: '$list' is not a list name" >&2; exit 2; }
    file="$here/packages/$list.txt"
    [ -f "$file" ] || { echo "install-deps.sh: no package list '$list'" >&2; exit 2; }
    lines=()
    while read -r name why; do
        case $name in '' | '#'*) continue ;; esac
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' && continue
        missing+=("$name")
        lines+=("$(printf '  %-19s %s' "$name" "$why")")
    done <"$file"
    [ ${#lines[@]} -eq 0 ] && continue
    echo "For $(sed -n 's/^# For: //p' "$file"), these Debian packages are missing:"
    printf '%s\n' "${lines[@]}"
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing them with apt-get${sudo:+ through sudo}, with what they depend on and no recommended extras."
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
