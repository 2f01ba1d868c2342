// Painting the pictures the game draws in code, at the sizes it asks for: the main
// menu's (the title's bricks, the sound button's three) come before the first frame.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/sdl/SpriteBook.h"

namespace {

void BM_PaintSprite(benchmark::State& state, const std::string& name, int size) {
  for (auto _ : state) {
    SDL_Surface* surface = engine::platform::SpriteBook::Paint(name, size);
    if (!surface) {
      state.SkipWithError("no such picture");
      return;
    }
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
  }
}

BENCHMARK_CAPTURE(BM_PaintSprite, title_bricks, std::string("title_bricks"), 128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSprite, speaker, std::string("speaker"), 128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSprite, banner_brickfall, std::string("banner_brickfall"), 128)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSprite, ring, std::string("ring"), 256)->Unit(benchmark::kMillisecond);

}  // namespace
