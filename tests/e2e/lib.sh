# shellcheck shell=bash
# The end-to-end tests drive the game with the helpers that the tools share
# (tools/game-window.sh); they live with the tools so that no tool sources a test.
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/game-window.sh"
