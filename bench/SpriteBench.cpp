// Painting the pictures the game draws in code, at the sizes it asks for: the main
// menu's (the title's bricks, the sound button's three) come before the first frame.
#include <benchmark/benchmark.h>

#include <string>

#include "GamePictures.h"

namespace {

void BM_PaintSprite(benchmark::State& state, const std::string& name) {
  engine::PictureRecipe recipe;
  for (const auto& [n, r] : brickfall::GamePictures())
    if (n == name) recipe = r;
  if (!recipe.Paint) {
    state.SkipWithError("no such picture");
    return;
  }
  for (auto _ : state) {
    engine::PixelPicture picture = recipe.Paint(recipe.Size);
    benchmark::DoNotOptimize(picture.Rgba.data());
  }
}

BENCHMARK_CAPTURE(BM_PaintSprite, title_bricks, std::string("title_bricks"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSprite, speaker, std::string("speaker"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSprite, banner_brickfall, std::string("banner_brickfall"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSprite, ring, std::string("ring"))->Unit(benchmark::kMillisecond);

}  // namespace
