#!/usr/bin/env bash
# The cluster test: the whole topology (topology.sh) under a bounded load of adds and reads
# from the client host while the Redis primary is killed just after its replica fell
# behind (the primary comes back as a replica), a
# service host is cut off for 3 s and another service is restarted. Passes when every
# acknowledged add is on the board afterwards and reads never failed for longer than the
# failover took. Cleans up its namespaces and processes however it ends.
#   server/cluster/run-test.sh [BUILD_DIR]     (LOAD_SECONDS=24, MAX_ADDS=40000)
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
PREFIX=bfc-$$
# One client host stands for many players here: no per-address limit on adds.
SERVICE_ARGS="--add-limit 0 ${EXTRA_SERVICE_ARGS:-}"  # more for experiments, such as --replicas 0
WORK=$(mktemp -d /tmp/brickfall-cluster-XXXXXX)
source "$(dirname "$0")/topology.sh"
check_machine || exit 1
finish() {
  local rc=$?
  stop_topology
  if [ $rc -ne 0 ]; then
    echo "cluster: failed; logs:"
    tail -n 5 "$WORK"/*.log "$WORK"/*/*.log "$WORK"/*/*/*.log 2>/dev/null || true
  fi
  [ -n "${KEEP_WORK:-}" ] && echo "cluster: files kept in $WORK" || rm -rf "$WORK"
  exit $rc
}
trap finish EXIT
trap 'exit 130' INT TERM
ms() { date +%s%3N; }

t0=$(ms)
start_topology
echo "cluster: topology up in $(( $(ms) - t0 )) ms ($PREFIX-*: proxy, app1-3, redis1-2, 3 Sentinels, client)"

load_seconds=${LOAD_SECONDS:-24}
ip netns exec "$(ns client)" "$BUILD/server/brickfall-board-cluster-load" "$BOARD_URL" "$WRITE_CODE" "$READ_CODE" \
  "$load_seconds" "${MAX_ADDS:-40000}" "$WORK/acknowledged.txt" >"$WORK/load.out" 2>"$WORK/load.err" &
load=$!
PID[load]=$load
start=$(ms)
at() { local wait=$(( $1 * 1000 - ($(ms) - start) )); [ $wait -gt 0 ] && sleep "$(awk -v m=$wait 'BEGIN {print m / 1000}')"; true; }

at 4
# The primary's host dies: cut off, and its Redis killed, so that nothing it still had
# to send reaches the replica. The replica fell behind just before (its host cut off for
# half a second): only WAIT keeps the adds the primary took meanwhile from being
# acknowledged.
echo "cluster: cutting redis2 off for 0.5 s, then cutting redis1 off and killing its Redis (the primary) with SIGKILL"
partition redis2 on
sleep 0.5
partition redis1 on
kill -9 "${PID[redis-redis1]}"
killed=$(ms)
partition redis2 off
failed_over() {  # redis2 is the primary, and says so, and the Sentinels name it
  [ "$(in_ns client redis-cli -h "${ADDR[redis2]}" role | head -1)" = master ] && [ "$(primary_address)" = "${ADDR[redis2]}" ]
}
wait_for 30 failed_over ||
  { echo "cluster: no failover within 30 s"; exit 1; }
failover=$(( $(ms) - killed ))
echo "cluster: failover to redis2 took $failover ms"
partition redis1 off
start_redis redis1 "${ADDR[redis2]}" || { echo "cluster: redis1 did not come back"; exit 1; }
wait_for 20 replica_linked redis1 || { echo "cluster: redis1 did not become a replica"; exit 1; }
echo "cluster: redis1 back as a replica $(( $(ms) - killed )) ms after the kill"

at 12
echo "cluster: cutting app2 off for 3 s"
partition app2 on
sleep 3
partition app2 off

at 17
echo "cluster: restarting app3"
kill "${PID[service-app3]}"
wait "${PID[service-app3]}" 2>/dev/null || true
start_service app3 || { echo "cluster: app3 did not come back"; exit 1; }

rc=0
wait "$load" || rc=$?
cat "$WORK/load.out"
acknowledged=$(awk '/^acknowledged/ {print $2}' "$WORK/load.out")
found=$(awk '/^found/ {print $2}' "$WORK/load.out")
outage=$(awk '/^read outage longest/ {print $4}' "$WORK/load.out")
for h in app1 app2 app3; do kill -0 "${PID[service-$h]}" 2>/dev/null || { echo "cluster: the service on $h died"; rc=1; }; done
echo "cluster: acknowledged $acknowledged, found $found after the faults, longest read outage $outage ms" \
  "(failover $failover ms), whole test $(( $(ms) - t0 )) ms"
if [ "$rc" -ne 0 ] || [ -z "$acknowledged" ] || [ "$acknowledged" -eq 0 ] || [ "$found" != "$acknowledged" ]; then
  grep MISSING "$WORK/acknowledged.txt" | head -5 || true
  echo "cluster: FAILED (acknowledged adds missing, no adds acknowledged, or a service died)"; exit 1
fi
if [ "$outage" -gt "$failover" ]; then echo "cluster: FAILED (reads failed for longer than the failover took)"; exit 1; fi
echo "cluster: passed"
