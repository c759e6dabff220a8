#!/usr/bin/env bash
# `make play`: the game in a window on the demo content. Without a display it says so and plays
# the demo headless instead: the main menu's screens (content/demo.script), then the whole game
# from the title to the ending credits in two starts (content/playthrough_1.script stops in the
# library, content/playthrough_2.script resumes there), and prints where the screenshots went.
#   usage: scripts/play.sh [PROGRAM] [escape options...]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/release/escape}"
[[ $# -gt 0 ]] && shift
content="$root/content"
shots="$root/build/play-screenshots"
# Headless runs keep their saves here, never in the player's own data folder.
data="$root/build/play-data"

run() {
  local dir="$1" script="$2"
  shift 2
  echo "play: $script"
  "$program" --headless --content "$content" --data-dir "$dir" --seed 5 --script "$content/$script" \
    --screenshot-dir "$shots" "$@"
}

headless() {
  echo "play: $1; playing the demo headless"
  shift
  rm -rf "$shots" "$data"
  run "$data/menu" demo.script "$@" || return $?
  run "$data/game" playthrough_1.script "$@" || return $?
  run "$data/game" playthrough_2.script "$@" || return $?
  echo "play: screenshots written to $shots:"
  ls "$shots"
}

if [[ "$(uname -s)" != Darwin && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  headless "no display found" "$@"
  exit $?
fi
"$program" --content "$content" "$@"
rc=$?
# 3: the window could not be opened (a display variable without a usable display).
if [[ $rc -eq 3 ]]; then
  headless "the window could not be opened" "$@"
  exit $?
fi
exit $rc
