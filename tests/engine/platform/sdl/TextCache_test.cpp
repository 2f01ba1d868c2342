// The text cache: a steady frame renders nothing, the least recently used texts go
// first when it is full, and what the frame being drawn uses is never freed under it.
#include "engine/platform/sdl/TextCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/sdl/FontFinder.h"
#include "engine/platform/sdl/WindowBackend.h"

namespace {

using engine::platform::LineAlign;
using engine::platform::TextCache;

class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::platform::WindowSettings settings;
    settings.Width = 64;
    settings.Height = 64;
    settings.Offscreen = true;
    ASSERT_TRUE(window.Open(settings)) << window.Error();
    fonts = engine::platform::FindFonts();
    ASSERT_TRUE(fonts.Error.empty()) << fonts.Error;
  }
  std::unique_ptr<TextCache> Make(std::size_t entries, std::size_t bytes = 64u << 20) {
    return std::make_unique<TextCache>(window.SdlRenderer(), fonts.Regular, fonts.Bold, entries, bytes);
  }
  engine::platform::WindowBackend window;
  engine::platform::FontFiles fonts;
};

TEST_F(TextCacheTest, RendersEachTextOnceAndDropsTheLeastRecentlyUsedWhenFull) {
  auto cache = Make(3);
  for (const char* t : {"one", "two", "three"}) {
    cache->BeginFrame();
    ASSERT_NE(cache->Get(t, 20, false, LineAlign::Center), nullptr);
  }
  EXPECT_EQ(cache->Renders(), 3u);
  cache->BeginFrame();
  cache->Get("one", 20, false, LineAlign::Center);  // "two" is now the oldest
  cache->Get("four", 20, false, LineAlign::Center);
  EXPECT_EQ(cache->Renders(), 4u);
  EXPECT_EQ(cache->EntryCount(), 3u);
  cache->BeginFrame();
  cache->Get("one", 20, false, LineAlign::Center);
  cache->Get("three", 20, false, LineAlign::Center);
  EXPECT_EQ(cache->Renders(), 4u) << "kept texts are not rendered again";
  cache->Get("two", 20, false, LineAlign::Center);
  EXPECT_EQ(cache->Renders(), 5u) << "the dropped one is";

  // Size, face and alignment are part of what is cached; the colour is not (it is
  // drawn through the vertices).
  const auto before = cache->Renders();
  cache->Get("two", 21, false, LineAlign::Center);
  cache->Get("two", 20, true, LineAlign::Center);
  cache->Get("two", 20, false, LineAlign::Left);
  EXPECT_EQ(cache->Renders(), before + 3);
  EXPECT_EQ(cache->Get("", 20, false, LineAlign::Center), nullptr);
}

TEST_F(TextCacheTest, WhatTheFrameDrawsOutlivesTheBudgetUntilTheNextFrame) {
  auto cache = Make(2);
  cache->BeginFrame();
  const TextCache::Entry* first = cache->Get("first", 20, false, LineAlign::Center);
  ASSERT_NE(first, nullptr);
  const std::uint64_t serial = first->Serial;
  for (int i = 0; i < 5; ++i) cache->Get("more " + std::to_string(i), 20, false, LineAlign::Center);
  EXPECT_EQ(cache->EntryCount(), 6u);
  EXPECT_EQ(first->Serial, serial) << "an entry of this frame was freed";
  cache->BeginFrame();
  cache->Get("next", 20, false, LineAlign::Center);
  EXPECT_EQ(cache->EntryCount(), 2u);

  // A byte budget below one text keeps just the frame's own.
  auto tight = Make(100, 1);
  for (int i = 0; i < 4; ++i) {
    tight->BeginFrame();
    tight->Get("text " + std::to_string(i), 20, false, LineAlign::Center);
    EXPECT_EQ(tight->EntryCount(), 1u);
  }
}

TEST_F(TextCacheTest, MultiLineTextIsOneTextureTallerThanALine) {
  auto cache = Make(8);
  const TextCache::Entry* one = cache->Get("LINE", 20, false, LineAlign::Center);
  ASSERT_NE(one, nullptr);
  const int oneHeight = one->Height;
  const TextCache::Entry* two = cache->Get("LINE\nLINE", 20, false, LineAlign::Center);
  ASSERT_NE(two, nullptr);
  EXPECT_GE(two->Height, 2 * oneHeight - 2);
  EXPECT_GT(cache->MeasureWidth("WIDE TEXT", 20, false), cache->MeasureWidth("W", 20, false));
}

}  // namespace
