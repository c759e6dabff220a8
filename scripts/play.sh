#!/usr/bin/env bash
# `make play`: the game in a window on the demo content. Without a display it says so, plays the
# bundled demo script headless and prints where the screenshots went.
#   usage: scripts/play.sh [PROGRAM] [escape options...]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/release/escape}"
[[ $# -gt 0 ]] && shift
content="$root/content"
shots="$root/build/play-screenshots"

headless() {
  echo "play: $1; running headless with the demo script ($content/demo.script)"
  shift
  rm -rf "$shots"
  "$program" --headless --content "$content" --script "$content/demo.script" --screenshot-dir "$shots" "$@"
  local rc=$?
  if [[ $rc -eq 0 ]]; then
    echo "play: screenshots written to $shots:"
    ls "$shots"
  fi
  return $rc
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
