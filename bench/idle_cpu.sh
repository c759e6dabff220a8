#!/usr/bin/env bash
# CPU share of an idle screen in a real window on a virtual X display: starts the game with an
# input script that shows the screen and waits, then reads the process's user+system time over
# MEASURE seconds once SETTLE seconds have passed.
# usage: bench/idle_cpu.sh GAME title|room|journal [SETTLE] [MEASURE]
set -euo pipefail
game=$1 what=$2 settle=${3:-3} measure=${4:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
total=$((settle + measure + 5))
case $what in
  title) printf 'wait %d\n' "$total" > "$tmp/s.script" ;;
  # The library (its weather is the default clear sky with drifting clouds), reached as
  # content/playthrough_1.script reaches it.
  room|journal)
        sed -n 1,46p "$here/content/playthrough_1.script" | grep -v '^screenshot' > "$tmp/s.script"
        # The journal open on its first diary page, over the library.
        [ "$what" = journal ] && printf 'tap Canvas/Inventory/Handle\nwait 0.8\ntap Canvas/Inventory/Page0/Diary\nwait 1.5\n' >> "$tmp/s.script"
        printf 'wait %d\n' "$total" >> "$tmp/s.script"
        settle=$((settle + $(awk '$1 == "wait" { s += $2 } END { printf "%d", s + 1 }' "$tmp/s.script") - total)) ;;
  *) echo "title, room or journal" >&2; exit 2 ;;
esac
cat > "$tmp/run.sh" <<RUN
"$game" --content "$here/content" --data-dir "$tmp/data" --script "$tmp/s.script" > "$tmp/log" 2>&1 &
pid=\$!
sleep $settle
read -r -a a < /proc/\$pid/stat
sleep $measure
read -r -a b < /proc/\$pid/stat
hz=\$(getconf CLK_TCK)
ticks=\$(( (b[13] + b[14]) - (a[13] + a[14]) ))
awk -v t=\$ticks -v hz=\$hz -v s=$measure 'BEGIN { printf "%.1f %% of a core over %d s\n", 100 * t / hz / s, s }'
kill \$pid; wait \$pid 2>/dev/null || true
RUN
xvfb-run -a -s '-screen 0 1280x800x24' bash "$tmp/run.sh"
