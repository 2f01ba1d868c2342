# The board's cluster on one machine, each host in a network namespace of its own on one
# bridge (10.77.0.0/24, inside a namespace too, so nothing touches the machine's network):
#   proxy 10.77.0.10 (HAProxy), app1-3 10.77.0.21-23 (brickfall-board),
#   redis1 10.77.0.31 (primary + Sentinel), redis2 .32 (replica + Sentinel),
#   sentinel3 .33 (Sentinel), client .50.
# Sourced by start.sh and run-test.sh; needs root, ip (iproute2), nft, haproxy,
# redis-server, redis-sentinel and redis-cli. Set BUILD, PREFIX (unique per run), WORK.

CLUSTER_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
NET=10.77.0
HOSTS=(proxy app1 app2 app3 redis1 redis2 sentinel3 client)
declare -A ADDR=([proxy]=$NET.10 [app1]=$NET.21 [app2]=$NET.22 [app3]=$NET.23 [redis1]=$NET.31 [redis2]=$NET.32
                 [sentinel3]=$NET.33 [client]=$NET.50)
declare -A PID=()
WRITE_CODE=${WRITE_CODE:-cluster-write-code-0123456789}
READ_CODE=${READ_CODE:-cluster-read-code-0123456789}
BOARD_URL=http://$NET.10:8080

ns() { echo "$PREFIX-$1"; }
in_ns() { local host=$1; shift; ip netns exec "$(ns "$host")" "$@"; }

check_machine() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "cluster: needs root to make network namespaces (run as root, or with sudo)"; return 1
  fi
  local missing=()
  for t in ip nft haproxy redis-server redis-sentinel redis-cli; do command -v "$t" >/dev/null || missing+=("$t"); done
  for t in "$BUILD/server/brickfall-board" "$BUILD/server/brickfall-board-cluster-load"; do
    [ -x "$t" ] || missing+=("$t")
  done
  if [ ${#missing[@]} -gt 0 ]; then echo "cluster: missing ${missing[*]} (tools/install-deps.sh --cluster; make build)"; return 1; fi
  if ! ip netns add "$PREFIX-probe" 2>/dev/null; then echo "cluster: this machine cannot make network namespaces"; return 1; fi
  ip netns del "$PREFIX-probe"
}

fill() {  # TEMPLATE OUT key=value...
  local template=$1 out=$2; shift 2
  local text; text=$(cat "$template")
  for kv in "$@"; do text=${text//@${kv%%=*}@/${kv#*=}}; done
  printf '%s\n' "$text" >"$out"
}

make_network() {
  local sw; sw=$(ns switch)
  ip netns add "$sw"
  ip -n "$sw" link add br0 type bridge
  ip -n "$sw" link set br0 up
  local i=0
  for h in "${HOSTS[@]}"; do
    i=$((i + 1))
    ip netns add "$(ns "$h")"
    ip -n "$sw" link add "p$i" type veth peer name eth0 netns "$(ns "$h")"
    ip -n "$sw" link set "p$i" master br0 up
    ip -n "$(ns "$h")" addr add "${ADDR[$h]}/24" dev eth0
    ip -n "$(ns "$h")" link set eth0 up
    ip -n "$(ns "$h")" link set lo up
  done
}

wait_for() {  # SECONDS COMMAND...: true once COMMAND succeeds
  local until=$((SECONDS + $1)); shift
  while ! "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $until ] && return 1
    sleep 0.1
  done
}

start_redis() {  # HOST [PRIMARY_ADDR]: a replica when a primary is given
  local h=$1 dir=$WORK/$1
  mkdir -p "$dir"
  fill "$CLUSTER_DIR/redis.conf" "$dir/redis.conf" ADDR="${ADDR[$h]}" DIR="$dir"
  [ -n "${2:-}" ] && echo "replicaof $2 6379" >>"$dir/redis.conf"
  # Not through in_ns: $! must be the server itself, for the test's kill -9.
  ip netns exec "$(ns "$h")" redis-server "$dir/redis.conf" >"$dir/redis.log" 2>&1 &
  PID[redis-$h]=$!
  wait_for 10 in_ns "$h" redis-cli -h "${ADDR[$h]}" ping
}

start_sentinel() {
  local h=$1 dir=$WORK/$1/sentinel
  mkdir -p "$dir"
  fill "$CLUSTER_DIR/sentinel.conf" "$dir/sentinel.conf" ADDR="${ADDR[$h]}" DIR="$dir" PRIMARY="${ADDR[redis1]}"
  ip netns exec "$(ns "$h")" redis-sentinel "$dir/sentinel.conf" >"$dir/sentinel.log" 2>&1 &
  PID[sentinel-$h]=$!
}

start_service() {
  local h=$1
  ip netns exec "$(ns "$h")" "$BUILD/server/brickfall-board" --bind "${ADDR[$h]}" --port 8080 \
    --write-code "$WRITE_CODE" --read-code "$READ_CODE" \
    --sentinel "${ADDR[redis1]}:26379" --sentinel "${ADDR[redis2]}:26379" --sentinel "${ADDR[sentinel3]}:26379" \
    --replicas 1 --max-entries 1000000 --reply-lines 100000 --trust-proxy "${ADDR[proxy]}" ${SERVICE_ARGS:-} \
    >>"$WORK/$h.log" 2>&1 &
  PID[service-$h]=$!
  wait_for 10 in_ns "$h" bash -c "exec 3<>/dev/tcp/${ADDR[$h]}/8080"  # a plain bash: only its own words
}

start_proxy() {
  local services=""
  for h in app1 app2 app3; do services+="  server $h ${ADDR[$h]}:8080"$'\n'; done
  fill "$CLUSTER_DIR/haproxy.cfg" "$WORK/haproxy.cfg" PROXY="${ADDR[proxy]}" SERVICES="$services"
  ip netns exec "$(ns proxy)" haproxy -db -f "$WORK/haproxy.cfg" >"$WORK/haproxy.log" 2>&1 &
  PID[proxy]=$!
  wait_for 10 in_ns client bash -c "exec 3<>/dev/tcp/${ADDR[proxy]}/8080"
}

primary_address() {  # what a Sentinel names as the primary now
  in_ns client redis-cli -h "${ADDR[sentinel3]}" -p 26379 sentinel get-master-addr-by-name brickfall 2>/dev/null | head -1
}

sentinels_agree() {  # every Sentinel knows the two others
  local h
  for h in redis1 redis2 sentinel3; do
    [ "$(in_ns client redis-cli -h "${ADDR[$h]}" -p 26379 sentinel master brickfall |
      awk 'prev == "num-other-sentinels" {print; exit} {prev = $0}')" = 2 ] || return 1
  done
}

replica_linked() {  # HOST: its replication link to the primary is up
  in_ns "$1" redis-cli -h "${ADDR[$1]}" info replication | grep -q 'master_link_status:up'
}

start_topology() {
  make_network
  start_redis redis1 || { echo "cluster: redis1 did not start"; return 1; }
  start_redis redis2 "${ADDR[redis1]}" || { echo "cluster: redis2 did not start"; return 1; }
  wait_for 15 replica_linked redis2 || { echo "cluster: the replica did not link"; return 1; }
  for h in redis1 redis2 sentinel3; do start_sentinel "$h"; done
  wait_for 20 sentinels_agree || { echo "cluster: the Sentinels did not find each other"; return 1; }
  for h in app1 app2 app3; do start_service "$h" || { echo "cluster: $h did not start"; return 1; }; done
  start_proxy || { echo "cluster: the proxy did not start"; return 1; }
}

partition() {  # HOST on|off: drop every packet of HOST's, or stop dropping
  if [ "$2" = on ]; then
    in_ns "$1" nft -f - <<NFT
table inet partition {
  chain in { type filter hook input priority 0; policy drop; iif lo accept; }
  chain out { type filter hook output priority 0; policy drop; oif lo accept; }
}
NFT
  else
    in_ns "$1" nft delete table inet partition
  fi
}

stop_topology() {
  local p
  for p in "${PID[@]}"; do kill "$p" 2>/dev/null || true; done
  sleep 0.2
  # Whatever is still running inside the run's own namespaces, and only there.
  for h in "${HOSTS[@]}"; do
    for p in $(ip netns pids "$(ns "$h")" 2>/dev/null); do kill -9 "$p" 2>/dev/null || true; done
  done
  for p in "${PID[@]}"; do wait "$p" 2>/dev/null || true; done
  for h in "${HOSTS[@]}" switch; do ip netns del "$(ns "$h")" 2>/dev/null || true; done
}
