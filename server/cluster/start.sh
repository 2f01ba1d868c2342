#!/usr/bin/env bash
# The board's whole cluster (topology.sh) on this machine, until Ctrl+C; the proxy answers
# at http://10.77.0.10:8080 inside the namespaces, for example:
#   ip netns exec bfc-<pid>-client curl http://10.77.0.10:8080/<read code>/pipe
#   server/cluster/start.sh [BUILD_DIR]
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
PREFIX=bfc-$$
WORK=$(mktemp -d /tmp/brickfall-cluster-XXXXXX)
source "$(dirname "$0")/topology.sh"
check_machine || exit 1
trap 'stop_topology; rm -rf "$WORK"' EXIT
trap 'exit 0' INT TERM
start_topology
echo "cluster: up; client namespace $(ns client); board $BOARD_URL/$READ_CODE/pipe (write code $WRITE_CODE); logs in $WORK"
while true; do sleep 1; done
