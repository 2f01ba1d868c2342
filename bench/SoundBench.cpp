// What a sound costs the first time it is heard: the synthesis of every effect and of
// the menu music (each runs once per process, on its first play through a device).
#include <benchmark/benchmark.h>

#include "audio/SoundClips.h"

namespace {

void BM_SynthesiseAllEffects(benchmark::State& state) {
  for (auto _ : state) {
    size_t samples = 0;
    for (const auto& clip : SoundClips::MakeEffects()) samples += clip->Samples().size();
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(BM_SynthesiseAllEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesiseMenuMusic(benchmark::State& state) {
  for (auto _ : state) {
    size_t samples = 0;
    for (const auto& clip : SoundClips::MakeMusic()) samples += clip->Samples().size();
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(BM_SynthesiseMenuMusic)->Unit(benchmark::kMillisecond);

// The clip list as a scene takes it, which a headless start pays.
void BM_EffectClipListForAScene(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SoundClips::Create());
}
BENCHMARK(BM_EffectClipListForAScene)->Unit(benchmark::kMicrosecond);

}  // namespace
