#!/usr/bin/env bash
# CPU seconds of 10 s of play in a real window under Xvfb: brickfall's bot playing the
# endless game, and beside it in the same run another SDL game in play (Debian's
# lbreakout2) driven by scripted keys and clicks, measured the same way. Each is run
# REPS times (default 3) on an X server of its own.
#   bench/play-cpu.sh [path/to/brickfall] [SHOTS_DIR]   (needs Xvfb and xdotool; lbreakout2 optional)
# The bot plays another game each run, and runs differ by far more than two builds
# do (bombs and bolts flashing over the wall cost the most): SEEDS="1 2 3" plays
# these games, one a run, so two builds can be compared game for game.
set -euo pipefail
game=${1:-build/brickfall}
shots=${2:-}
settle=${SETTLE:-4}
span=${SPAN:-10}
reps=${REPS:-3}
read -r -a seeds <<<"${SEEDS:-}"
if [ ${#seeds[@]} -gt 0 ]; then reps=${#seeds[@]}; fi

cpu_seconds() {  # utime + stime of a process, in seconds
  awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$1/stat"
}

free_display() {
  local n=90
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo $n
}

# name, driver (a function run while it plays, with DISPLAY set), command...
measure() {
  local name=$1 driver=$2; shift 2
  local data; data=$(mktemp -d)
  local d; d=$(free_display)
  Xvfb ":$d" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$d" ] && break; sleep 0.1; done
  DISPLAY=":$d" HOME=$data XDG_DATA_HOME=$data SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$@" >/dev/null 2>&1 &
  local pid=$!
  DISPLAY=":$d" "$driver" start
  sleep "$settle"
  if [ ! -e "/proc/$pid/stat" ]; then
    echo "$name: did not start"; kill $xvfb 2>/dev/null || true; return
  fi
  DISPLAY=":$d" "$driver" play "$span" &
  local drive=$!
  local before; before=$(cpu_seconds "$pid")
  sleep "$span"
  local after; after=$(cpu_seconds "$pid")
  wait $drive 2>/dev/null || true
  if [ -n "$shots" ]; then DISPLAY=":$d" import -window root "$shots/$name-in-play.png" 2>/dev/null || true; fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill $xvfb 2>/dev/null || true
  wait $xvfb 2>/dev/null || true
  rm -rf "$data"
  awk -v n="$name" -v a="$after" -v b="$before" -v s="$span" \
    'BEGIN {printf "%-12s cpu_seconds=%.3f over %ds (%.2f%% of a core)\n", n, a - b, s, (a - b) / s * 100}'
}

# The bot plays by itself.
brickfall_driver() { :; }

# lbreakout2 (a 640x480 window at the top left): "Local Game", "Start Original Set",
# then the paddle kept moving and a click to launch whenever a ball waits.
lbreakout_driver() {
  case $1 in
    start)
      sleep 3  # the menu up before the first click, or the second one lands on another item
      xdotool mousemove 180 268 click 1; sleep 1.5
      xdotool mousemove 192 280 click 1 ;;
    play)
      local end=$((SECONDS + $2)) x=300
      while [ $SECONDS -lt $end ]; do
        x=$(( (x + 137) % 520 + 60 ))
        xdotool mousemove "$x" 440 click 1 2>/dev/null || true
        sleep 0.25
      done ;;
  esac
}

peer=""
if command -v lbreakout2 >/dev/null; then peer=$(command -v lbreakout2)
elif [ -x /usr/games/lbreakout2 ]; then peer=/usr/games/lbreakout2; fi
for r in $(seq "$reps"); do
  seed=()
  if [ ${#seeds[@]} -gt 0 ]; then seed=(--seed "${seeds[$((r - 1))]}"); fi
  echo "run $r ${seed[*]}"
  measure brickfall brickfall_driver "$game" --window 540x960 --autoplay --endless "${seed[@]}"
  if [ -n "$peer" ]; then measure lbreakout2 lbreakout_driver "$peer"
  else echo "lbreakout2: not installed (apt-get install lbreakout2)"; fi
done
