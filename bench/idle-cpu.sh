#!/usr/bin/env bash
# CPU seconds and peak memory of 10 s of an idle main menu in a real window under
# Xvfb, for brickfall and, beside it in the same run, for another SDL game at rest
# in its menu (Debian's lbreakout2), measured the same way.
#   bench/idle-cpu.sh [path/to/brickfall]      (needs xvfb-run; lbreakout2 optional)
set -euo pipefail
game=${1:-build/brickfall}
settle=${SETTLE:-3}
span=${SPAN:-10}

cpu_seconds() {  # utime + stime of a process, in seconds
  awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$1/stat"
}

measure() {  # name, command...: starts it on its own X server, reports idle CPU and peak memory
  local name=$1; shift
  local data; data=$(mktemp -d)
  HOME=$data XDG_DATA_HOME=$data SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    xvfb-run -a -s "-screen 0 1080x1920x24" "$@" >/dev/null 2>&1 &
  local wrapper=$!
  sleep "$settle"
  # xvfb-run starts the X server and the program as two children of its own.
  local pid="" child
  for child in $(pgrep -P $wrapper); do
    [ "$(cat /proc/$child/comm 2>/dev/null)" != Xvfb ] && pid=$child
  done
  if [ -z "$pid" ] || [ ! -e "/proc/$pid/stat" ]; then
    echo "$name: did not start"; kill $wrapper 2>/dev/null || true; return
  fi
  local before; before=$(cpu_seconds "$pid")
  sleep "$span"
  local after; after=$(cpu_seconds "$pid")
  local hwm; hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait $wrapper 2>/dev/null || true
  rm -rf "$data"
  awk -v n="$name" -v a="$after" -v b="$before" -v s="$span" -v m="$hwm" \
    'BEGIN {printf "%-12s cpu_seconds=%.3f over %ds (%.2f%% of a core)  peak_rss=%.1f MiB\n", n, a - b, s, (a - b) / s * 100, m / 1024}'
}

measure brickfall "$game" --window 540x960
if command -v lbreakout2 >/dev/null || [ -x /usr/games/lbreakout2 ]; then
  measure lbreakout2 /usr/games/lbreakout2
else
  echo "lbreakout2: not installed (apt-get install lbreakout2)"
fi
