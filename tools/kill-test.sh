#!/usr/bin/env bash
# The kill -9 test at length: KILLS kills in all, over KILL_JOBS stores played side by
# side (each its own run of KillRestartTest with its own draw of the moments).
#   tools/kill-test.sh BUILD_DIR KILLS
set -uo pipefail
build=${1:?build dir}
kills=${2:?kills}
jobs=${KILL_JOBS:-4}
start=$(date +%s)
pids=()
for j in $(seq 1 "$jobs"); do
  BRICKFALL_KILLS=$(( (kills + jobs - 1) / jobs )) BRICKFALL_KILL_SEED=$j ALSOFT_DRIVERS=null \
    nice "$build/game_tests" --gtest_filter='KillRestartTest.*' > "$build/kill-test-$j.log" 2>&1 &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for j in $(seq 1 "$jobs"); do
  grep -h "^kills:" "$build/kill-test-$j.log" || { echo "store $j failed:"; grep -v '^\[info\]' "$build/kill-test-$j.log" | grep -A8 Failure; }
done
echo "kill test: $(( $(date +%s) - start )) s"
exit $failed
