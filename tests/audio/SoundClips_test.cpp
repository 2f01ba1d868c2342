#include "audio/SoundClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

TEST(SoundClips, OneShortAudibleClipUnderEachEffectName) {
  const std::set<std::string> names = {"collision", "metallCollision", "crash",       "iceDestruction",
                                       "bombExplosion", "squish",       "freezing",    "electricity",
                                       "scoreCount",    "combo"};
  auto clips = SoundClips::Create();
  std::set<std::string> seen;
  for (const auto& clip : clips) {
    SCOPED_TRACE(clip->Name());
    EXPECT_TRUE(seen.insert(clip->Name()).second) << "duplicate name";
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_GE(clip->Length(), 0.05f);
    EXPECT_LE(clip->Length(), 0.6f);
    float peak = 0;
    bool finite = true;
    for (float s : clip->Samples()) {
      finite = finite && std::isfinite(s);
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_TRUE(finite);
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.1f) << "audible";
  }
  EXPECT_EQ(seen, names);
}

TEST(SoundClips, SameSamplesEveryTime) {
  auto a = SoundClips::Create();
  auto b = SoundClips::Create();
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k]->Samples(), b[k]->Samples()) << a[k]->Name();
}
