#!/usr/bin/env bash
# CPU seconds and peak memory of 10 s at rest in a real window under Xvfb: brickfall's
# idle main menu, then, in the same run, an endless game left alone (started with a
# click on ENDLESS through xdotool, the pointer then moved off the window, nothing
# fired), and beside them another SDL game at rest in its menu (Debian's lbreakout2),
# measured the same way.
#   bench/idle-cpu.sh [path/to/brickfall]      (needs xvfb-run and xdotool; lbreakout2 optional)
set -euo pipefail
game=${1:-build/brickfall}
settle=${SETTLE:-3}
span=${SPAN:-10}

cpu_seconds() {  # utime + stime of a process, in seconds
  awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$1/stat"
}

descendants() {  # every process below $1
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# name, then a command run inside the X server (DISPLAY set): reports the idle CPU and
# peak memory of the process in its tree that is not Xvfb, a shell or xdotool.
measure() {
  local name=$1; shift
  local data; data=$(mktemp -d)
  HOME=$data XDG_DATA_HOME=$data SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    xvfb-run -a -s "-screen 0 1080x1920x24" "$@" >/dev/null 2>"$data/xvfb-run.log" &
  local wrapper=$!
  sleep "$settle"
  local pid="" p
  for p in $(descendants $wrapper); do
    case "$(cat /proc/$p/comm 2>/dev/null)" in Xvfb|bash|sh|xdotool|sleep|"") ;; *) pid=$p ;; esac
  done
  if [ -z "$pid" ] || [ ! -e "/proc/$pid/stat" ]; then
    echo "$name: did not start: $(head -c 300 "$data/xvfb-run.log")"; kill $wrapper 2>/dev/null || true; return
  fi
  local before; before=$(cpu_seconds "$pid")
  sleep "$span"
  local after; after=$(cpu_seconds "$pid")
  local hwm; hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait $wrapper 2>/dev/null || true
  rm -rf "$data"
  sleep 1  # the X server's display number is free again
  awk -v n="$name" -v a="$after" -v b="$before" -v s="$span" -v m="$hwm" \
    'BEGIN {printf "%-16s cpu_seconds=%.3f over %ds (%.2f%% of a core)  peak_rss=%.1f MiB\n", n, a - b, s, (a - b) / s * 100, m / 1024}'
}

# The window is 540x960; ENDLESS is the main menu's third button (its centre at 48 % of
# the height). The click comes once the menu has faded in, well inside the settle time.
# (xvfb-run is a plain sh script, which drops exported bash functions: the steps are text.)
endless_at_rest='"$0" --window 540x960 & g=$!
  wid=$(xdotool search --sync --name "^Brickfall$" | head -1)
  sleep 1.5
  xdotool mousemove --window "$wid" 270 460 click 1
  sleep 0.3
  xdotool mousemove 1070 1910
  wait $g'

measure "brickfall menu" "$game" --window 540x960
measure "brickfall endless" bash -c "$endless_at_rest" "$game"
if command -v lbreakout2 >/dev/null || [ -x /usr/games/lbreakout2 ]; then
  measure lbreakout2 /usr/games/lbreakout2
else
  echo "lbreakout2: not installed (apt-get install lbreakout2)"
fi
