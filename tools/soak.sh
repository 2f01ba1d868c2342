#!/usr/bin/env bash
# A million frames of play, first under the address and undefined-behaviour sanitizers,
# then in the normal build with the memory measured at the start and the end:
# - bot play: for each of SOAK_SEEDS, autoplay runs (endless and puzzle levels, one
#   after another on the store the last one left) until SOAK_BOT_FRAMES frames;
# - random play: the game soak test (taps, buttons, back key, bot stretches, process
#   ends) for SOAK_RANDOM_FRAMES frames on each of its six seeds.
# In the normal build the soak test's process reads its resident memory after its
# first seed and at its end, and its growth is bounded by SOAK_GROWTH_LIMIT_KB.
# SOAK_BUILDS picks the builds (default: the sanitizer build, then the normal one).
#   tools/soak.sh BUILD_DIR ASAN_BUILD_DIR
set -uo pipefail
cd "$(dirname "$0")/.."
normal=${1:?build dir}
asan=${2:?sanitizer build dir}
seeds=${SOAK_SEEDS:-1 2 3 4}
bot_frames=${SOAK_BOT_FRAMES:-200000}
random_frames=${SOAK_RANDOM_FRAMES:-35000}
limit_kb=${SOAK_GROWTH_LIMIT_KB:-16384}
export ALSOFT_DRIVERS=null
failed=0

builds=${SOAK_BUILDS:-"$asan $normal"}
if [[ " $builds " == *" $asan "* ]]; then
  cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DBRICKFALL_SANITIZE=ON -DBRICKFALL_TESTS=ON >/dev/null
  cmake --build "$asan" -j "$(nproc)" --target brickfall game_tests >/dev/null || exit 1
fi

# Bot play on one store until `frames` frames; prints the frames played.
bot_soak() {
  local build=$1 seed=$2 frames=$3 data
  data=$(mktemp -d)
  local played=0 run=0 mode out
  while [ "$played" -lt "$frames" ]; do
    if [ $((run % 2)) -eq 0 ]; then mode=(--endless --frames $((frames - played))); else mode=(--levels 1-30); fi
    out=$("$build/brickfall" --headless --autoplay --continue --data-dir "$data" --seed $((seed * 1000 + run)) \
      "${mode[@]}" 2>"$data/stderr") || { echo "seed $seed run $run failed: $(tail -3 "$data/stderr")"; rm -rf "$data"; return 1; }
    played=$((played + $(echo "$out" | grep -o '"frames":[0-9]*' | head -1 | grep -o '[0-9]*$')))
    run=$((run + 1))
  done
  rm -rf "$data"
  echo "seed $seed: $played bot frames in $run runs"
}

for build in $builds; do
  start=$(date +%s)
  echo "== $build"
  pids=()
  for seed in $seeds; do
    bot_soak "$build" "$seed" "$bot_frames" > "$build/soak-bot-$seed.log" 2>&1 &
    pids+=($!)
  done
  growth=""
  [ "$build" = "$normal" ] && growth=$limit_kb
  env BRICKFALL_SOAK_FRAMES="$random_frames" ${growth:+BRICKFALL_SOAK_GROWTH_LIMIT_KB=$growth} \
    "$build/game_tests" --gtest_filter='GameSoakTest.*' > "$build/soak-random.log" 2>&1 &
  random=$!
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  wait "$random" || failed=1
  cat "$build"/soak-bot-*.log
  grep -h "^soak:" "$build/soak-random.log"
  grep -A8 Failure "$build/soak-random.log" | grep -v '^\[info\]' | head -30
  echo "== $build: $(( $(date +%s) - start )) s"
done
exit $failed
