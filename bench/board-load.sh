#!/usr/bin/env bash
# brickfall-board under wrk on loopback, beside brickfall-board-constant (the same HTTP
# layer answering a constant body of the board reply's size) in the same run: reads and
# adds, SQLite and Redis (adds acknowledged by a replica), 1,000 and 100,000 players,
# kept-alive and new connections. Prints one line per case: requests per second, the
# share of the constant-body bound, p99 latency and errors. First, the constant body from
# each HTTP layer that was considered (libmicrohttpd, cpp-httplib, Boost.Beast).
#   bench/board-load.sh [BUILD_DIR]    (SECONDS_PER_RUN=5 CONNECTIONS=32 THREADS=4 WRK_THREADS=2)
set -euo pipefail
build=${1:-build}
secs=${SECONDS_PER_RUN:-5}
conns=${CONNECTIONS:-32}
threads=${THREADS:-4}
wrk_threads=${WRK_THREADS:-2}
board=$build/server/brickfall-board
constant=$build/server/brickfall-board-constant
for t in "$board" "$constant" wrk redis-server redis-cli sqlite3 curl; do
  command -v "$t" >/dev/null || [ -x "$t" ] || { echo "board-load: $t is missing (make build; tools/install-deps.sh)"; exit 1; }
done

dir=$(mktemp -d /tmp/brickfall-board-load-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

W=bench-write-0123456789 R=bench-read-0123456789
port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$1/" && return 0; sleep 0.05; done; echo "port $1 never answered"; exit 1; }

cat >"$dir/adds.lua" <<'LUA'
local code, players = os.getenv("W"), tonumber(os.getenv("PLAYERS"))
local n, seed = 0, 0
function setup(thread) seed = seed + 1; thread:set("seed", seed) end
function init() math.randomseed(seed * 7919); n = seed * 1000003 end
function request()
  n = n + 1
  return wrk.format("GET", string.format("/%s/add-pipe/p%d/%d", code, n % players, math.random(1, 100000000)))
end
LUA

# run NAME URL [wrk options]: "requests/s p99_ms errors"
run() {
  local name=$1 url=$2; shift 2
  local out
  out=$(wrk -t"$wrk_threads" -c"$conns" -d"${secs}s" --latency "$@" "$url" 2>&1)
  local rps p99 errs
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  errs=$(awk '/Non-2xx|Socket errors/ {s=s $0 "; "} END {print (s=="" ? "0" : s)}' <<<"$out")
  printf '%-44s %10s req/s  p99 %-9s errors %s\n' "$name" "$rps" "$p99" "$errs"
  echo "$rps" >"$dir/last"
}
share() { awk -v a="$(cat "$dir/last")" -v b="$1" 'BEGIN {printf "    = %.2f x the constant-body bound\n", a / b}'; }

fill_sqlite() {  # FILE N: N players straight into the file, as the service lays it out
  python3 - "$1" "$2" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1]); n = int(sys.argv[2])
db.execute("CREATE TABLE IF NOT EXISTS scores (name TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL) WITHOUT ROWID")
db.execute("CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (score DESC, name DESC)")
db.executemany("INSERT OR REPLACE INTO scores VALUES (?, ?)", (("p%d" % i, 1 + i * 37 % 90000000) for i in range(n)))
db.commit()
PY
}
fill_redis() {  # PORT N
  python3 - "$2" <<'PY' | redis-cli -p "$1" --pipe >/dev/null
import sys
n = int(sys.argv[1]); key = b"brickfall-board:endless"; out = sys.stdout.buffer
for i in range(n):
    parts = [b"ZADD", key, str(1 + i * 37 % 90000000).encode(), b"p%d" % i]
    out.write(b"*%d\r\n" % len(parts) + b"".join(b"$%d\r\n%s\r\n" % (len(p), p) for p in parts))
PY
}

echo "brickfall-board load on $(nproc) cores: wrk -t$wrk_threads -c$conns -d${secs}s, server --threads $threads"
# The HTTP layers considered for the service, each serving the same 15,000-byte body.
for layer in mhd httplib beast; do
  cp=$(port)
  "$constant" --port "$cp" --bytes 15000 --threads "$threads" --layer "$layer" & cpid=$!; pids+=($cpid)
  wait_port "$cp"
  run "layer $layer, constant body, kept alive" "http://127.0.0.1:$cp/"
  run "layer $layer, constant body, new connections" "http://127.0.0.1:$cp/" -H "Connection: close"
  kill "$cpid"; wait "$cpid" 2>/dev/null || true
  pids=()
done
for players in 1000 100000; do
  for store in sqlite redis; do
    args=(--write-code "$W" --read-code "$R" --add-limit 0 --threads "$threads" --max-entries $((players * 2)))
    if [ "$store" = sqlite ]; then
      rm -f "$dir"/board.db*
      fill_sqlite "$dir/board.db" "$players"
      args+=(--db "$dir/board.db")
    else
      rp=$(port) rr=$(port)
      redis-server --port "$rp" --bind 127.0.0.1 --dir "$dir" --save '' --appendonly no --daemonize no >/dev/null & pids+=($!)
      redis-server --port "$rr" --bind 127.0.0.1 --dir "$dir" --save '' --appendonly no --replicaof 127.0.0.1 "$rp" \
        --daemonize no >/dev/null & pids+=($!)
      until redis-cli -p "$rp" ping >/dev/null 2>&1 && redis-cli -p "$rr" ping >/dev/null 2>&1; do sleep 0.05; done
      # Another program may have taken a port between the probe and the start: then the
      # answer came from its server, never to be written to.
      for p in "$rp:${pids[-2]}" "$rr:${pids[-1]}"; do
        [ "$(redis-cli -p "${p%%:*}" info server | tr -d '\r' | awk -F: '$1 == "process_id" {print $2}')" = "${p##*:}" ] ||
          { echo "board-load: port ${p%%:*} was taken by another server; run again"; exit 1; }
      done
      fill_redis "$rp" "$players"
      until redis-cli -p "$rr" info replication | grep -q 'master_link_status:up'; do sleep 0.1; done
      args+=(--redis "127.0.0.1:$rp" --replicas 1)
    fi
    bp=$(port)
    "$board" --port "$bp" "${args[@]}" 2>"$dir/board.log" & bpid=$!; pids+=($bpid)
    wait_port "$bp"
    bytes=$(curl -s "http://127.0.0.1:$bp/$R/pipe" | wc -c)
    cp=$(port)
    "$constant" --port "$cp" --bytes "$bytes" --threads "$threads" & cpid=$!; pids+=($cpid)
    wait_port "$cp"
    echo "-- $store, $players players, reply $bytes bytes"
    run "constant body, kept alive" "http://127.0.0.1:$cp/"; bound=$(cat "$dir/last")
    run "reads, kept alive" "http://127.0.0.1:$bp/$R/pipe"; share "$bound"
    run "constant body, new connections" "http://127.0.0.1:$cp/" -H "Connection: close"; nbound=$(cat "$dir/last")
    run "reads, new connections" "http://127.0.0.1:$bp/$R/pipe" -H "Connection: close"; share "$nbound"
    W=$W PLAYERS=$players run "adds, kept alive$([ $store = redis ] && echo ', replica acknowledged')" \
      "http://127.0.0.1:$bp/" -s "$dir/adds.lua"
    W=$W PLAYERS=$players run "adds, new connections" "http://127.0.0.1:$bp/" -s "$dir/adds.lua" -H "Connection: close"
    kill "$bpid" "$cpid"; wait "$bpid" "$cpid" 2>/dev/null || true
    if [ "$store" = redis ]; then for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; fi
    pids=()
  done
done
