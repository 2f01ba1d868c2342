#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each: first over the inputs that
# once broke it (fuzz/regressions/NAME, each must pass), then fuzzing from its seed
# corpus (fuzz/corpus/NAME, read only) and a working corpus kept in the build.
# FUZZ_JOBS targets run at once (default 1); FUZZ_FLAGS adds libFuzzer flags. Prints one summary line per target and
# exits 1 when any target found a crash or failed a regression input.
#   tools/run-fuzzers.sh BUILD_DIR SECONDS [NAME...]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build dir}
seconds=${2:?seconds}
shift 2
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(level_loader level_play saved_cells store options input_field board_text)
jobs=${FUZZ_JOBS:-1}
out="$build/fuzz-runs"
mkdir -p "$out"

run_one() {
  local name=$1 exe="$build/fuzz/${name}_fuzz" work="$build/fuzz-corpus/$name" log="$out/$name.log"
  mkdir -p "$work" "$out/$name-crashes"
  if [ -d "fuzz/regressions/$name" ] && [ -n "$(ls -A "fuzz/regressions/$name")" ]; then
    if ! "$exe" -runs=1 fuzz/regressions/"$name"/* >"$out/$name-regressions.log" 2>&1; then
      echo "$name: a regression input fails (see $out/$name-regressions.log)"
      return 1
    fi
    echo "$name: $(ls fuzz/regressions/"$name" | wc -l) regression inputs pass"
  fi
  # Small inputs keep the level and store targets fast; a slow input is a finding too.
  # shellcheck disable=SC2086
  nice "$exe" ${FUZZ_FLAGS:-} -max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=4096 -max_len=4096 \
    -artifact_prefix="$out/$name-crashes/" "$work" "fuzz/corpus/$name" >"$log" 2>&1
  local rc=$?
  local execs cov ft
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  local findings
  findings=$(ls "$out/$name-crashes" | wc -l)
  echo "$name: ${execs:-0} executions in ${seconds} s, cov ${cov:-0}, ft ${ft:-0}, corpus $(ls "$work" | wc -l), findings $findings (exit $rc)"
  [ "$rc" -eq 0 ] && [ "$findings" -eq 0 ]
}

failed=0
pids=()
for name in "${names[@]}"; do
  run_one "$name" > "$out/$name.summary" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
for name in "${names[@]}"; do
  cat "$out/$name.summary"
  grep -q 'findings 0 (exit 0)' "$out/$name.summary" || failed=1
done
exit $failed
