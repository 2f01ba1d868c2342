/*
 * Checks the synthesised effects and menu music by measuring their samples, with no device or
 * scene involved. The helpers reduce a vector of samples to a few numbers, ClipLevels supplies
 * peak and loudness in dB, and the tests hold these against fixed limits or compare clips with one
 * another. MakeEffects() and MakeMusic() give new clips on each call, while Create() and Music()
 * hand out shared ones. The checks on repeatability and on late synthesis depend on having new
 * clips.
 */
#include "audio/SoundClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "audio/ClipLevels.h"

namespace {

// Clicks live at the ends: a sound that starts or stops away from zero, or reaches
// its full level at once instead of rising from zero and falling back to it.
void ExpectNoClickAtTheEnds(const std::vector<float>& s, int rate) {
  // Guards front() and back() against an empty clip. A failed ASSERT leaves this helper, not the
  // test that called it.
  ASSERT_GT(s.size(), 10u);
  EXPECT_LE(std::fabs(s.front()), 1e-3f) << "starts away from zero";
  EXPECT_LE(std::fabs(s.back()), 1e-3f) << "stops away from zero";
  float peak = 0, edge = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  // At 44100 samples a second this is 11 samples, scanned inwards from both ends at once. With a
  // peak of 0.5, none of them may exceed 0.05.
  auto quarterMs = static_cast<size_t>(0.00025 * rate);
  for (size_t k = 0; k < quarterMs; ++k) edge = std::max({edge, std::fabs(s[k]), std::fabs(s[s.size() - 1 - k])});
  EXPECT_LE(edge, 0.1f * peak) << "full level within a quarter millisecond of an end";
}

// Near 0 for a wave centred on zero. An empty vector gives 0/0, a NaN, which fails the caller's
// comparison.
double Mean(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += v;
  return sum / static_cast<double>(s.size());
}

// Two features a listener tells sounds apart by: how bright or noisy (zero crossings a
// second) and how long it rings (time until it stays 20 dB under its peak).
struct Character {
  double crossings, ring;
};

Character CharacterOf(const std::vector<float>& s, int rate) {
  size_t crossings = 0;
  float peak = 0;
  // Zero counts as positive, so touching zero from above is no crossing. A 440 Hz tone crosses
  // twice a cycle: half a second of it at 44100 Hz has about 440 crossings in 22050 samples, which
  // the return line scales to 880 a second.
  for (size_t k = 1; k < s.size(); ++k) crossings += (s[k - 1] < 0) != (s[k] < 0);
  for (float v : s) peak = std::max(peak, std::fabs(v));
  size_t last = 0;
  // A tenth of the peak is 20 dB below it. The last sample that loud wins, so a quiet dip in the
  // middle does not end the ring. Index 8820 at 44100 Hz gives 0.2 s, counted from the clip's
  // start.
  for (size_t k = 0; k < s.size(); ++k)
    if (std::fabs(s[k]) >= 0.1f * peak) last = k;
  return {static_cast<double>(crossings) * rate / static_cast<double>(s.size()), static_cast<double>(last) / rate};
}

}  // namespace

TEST(SoundClips, EachEffectNameHasOneShortClickFreeClipAtTheSharedLoudness) {
  const std::set<std::string> names = {"collision", "metallCollision", "crash",       "iceDestruction", "bombExplosion",
                                       "squish",    "freezing",        "electricity", "scoreCount",     "combo"};
  std::set<std::string> seen;
  // Starting values at the far ends, so that the first clip's loudness replaces both.
  double quietest = 0, loudest = -200;
  for (const auto& clip : SoundClips::MakeEffects()) {
    SCOPED_TRACE(clip->Name());
    EXPECT_TRUE(seen.insert(clip->Name()).second) << "duplicate name";
    EXPECT_EQ(clip->SampleRate(), SoundClips::SAMPLE_RATE);
    EXPECT_GE(clip->Length(), 0.04f);
    EXPECT_LE(clip->Length(), 0.8f);
    const std::vector<float>& s = clip->Samples();
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
    ClipLevels levels = ClipLevels::Measure(s, clip->SampleRate());
    EXPECT_LE(levels.peakDb, SoundClips::PEAK_CEILING_DB) << "no headroom left";
    EXPECT_GE(levels.peakDb, -18.0) << "hardly audible";
    EXPECT_NEAR(levels.loudnessDb, SoundClips::EFFECT_LOUDNESS_DB, 1.0);
    quietest = std::min(quietest, levels.loudnessDb);
    loudest = std::max(loudest, levels.loudnessDb);
    EXPECT_LE(std::fabs(Mean(s)), 0.005) << "an offset clicks when the sound starts and stops";
    ExpectNoClickAtTheEnds(s, clip->SampleRate());
  }
  EXPECT_EQ(seen, names);
  // One clip 1 dB above the target and another 1 dB below it just pass.
  EXPECT_LE(loudest - quietest, 2.0) << "one effect jumps out";
}

TEST(SoundClips, NoTwoEffectsSoundAlike) {
  auto clips = SoundClips::MakeEffects();
  std::vector<Character> c;
  for (const auto& clip : clips) c.push_back(CharacterOf(clip->Samples(), clip->SampleRate()));
  for (size_t a = 0; a < clips.size(); ++a)
    for (size_t b = a + 1; b < clips.size(); ++b) {
      // Larger over smaller, so the order of the pair does not matter. Differing in one feature is
      // enough: 2000 against 1600 crossings is 1.25 and passes even if both ring equally long.
      double brighter = std::max(c[a].crossings, c[b].crossings) / std::min(c[a].crossings, c[b].crossings);
      double longer = std::max(c[a].ring, c[b].ring) / std::min(c[a].ring, c[b].ring);
      EXPECT_TRUE(brighter > 1.15 || longer > 1.25)
          << clips[a]->Name() << " and " << clips[b]->Name() << ": crossings " << c[a].crossings << "/"
          << c[b].crossings << " a second, ring " << c[a].ring << "/" << c[b].ring << " s";
    }
}

TEST(SoundClips, SameSamplesEveryTime) {
  // Two separate sets on purpose: Create() would return the same clips twice, and comparing those
  // would prove nothing.
  auto a = SoundClips::MakeEffects();
  auto b = SoundClips::MakeEffects();
  for (const auto& track : SoundClips::MakeMusic()) a.push_back(track);
  for (const auto& track : SoundClips::MakeMusic()) b.push_back(track);
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k]->Samples(), b[k]->Samples()) << a[k]->Name();
}

TEST(SoundClips, MadeOncePerProcessAndOnlyWhenFirstHeard) {
  auto first = SoundClips::Create();
  EXPECT_EQ(SoundClips::Create(), first) << "the same clip objects for every scene";
  EXPECT_EQ(SoundClips::Music(), SoundClips::Music());

  // New clips, because another test in this process may already have had the shared ones
  // synthesised.
  auto fresh = SoundClips::MakeEffects();
  int before = engine::AudioClip::SynthesisCount();
  for (const auto& clip : fresh) {
    EXPECT_FALSE(clip->Synthesised()) << clip->Name();
    EXPECT_GT(clip->Length(), 0) << clip->Name() << ": the length is known without the samples";
  }
  EXPECT_EQ(engine::AudioClip::SynthesisCount(), before);
  // This first read makes the samples. The reference is kept so that the address of a second read
  // can be compared with it.
  const std::vector<float>& samples = fresh[0]->Samples();
  EXPECT_EQ(samples.size(), fresh[0]->SampleCount());
  EXPECT_EQ(&fresh[0]->Samples(), &samples) << "read twice, made once";
  EXPECT_TRUE(fresh[0]->Synthesised());
  EXPECT_EQ(engine::AudioClip::SynthesisCount(), before + 1);
}

TEST(SoundClips, MenuMusicIsACalmSeamlessLoopUnderTheEffects) {
  auto tracks = SoundClips::MakeMusic();
  ASSERT_EQ(tracks.size(), 1u);
  const engine::AudioClip& loop = *tracks[0];
  EXPECT_EQ(loop.Name(), SoundClips::MENU_MUSIC);
  EXPECT_GE(loop.Length(), 8.0f) << "a few bars, not a jingle";
  const std::vector<float>& s = loop.Samples();
  ClipLevels levels = ClipLevels::Measure(s, loop.SampleRate());
  EXPECT_LE(levels.peakDb, SoundClips::PEAK_CEILING_DB);
  EXPECT_NEAR(levels.loudnessDb, SoundClips::MUSIC_LOUDNESS_DB, 1.0);
  EXPECT_LT(levels.loudnessDb, SoundClips::EFFECT_LOUDNESS_DB - 3) << "the effects stay on top";

  // Played looping, the last sample is followed by the first. A tune that is smooth
  // there bends no more sharply than anywhere inside it (the second difference: a note
  // cut off at the end, or a step, shows as a kink far beyond the tune's own).
  auto bend = [&](size_t before, size_t at, size_t after) { return std::fabs(s[after] - 2 * s[at] + s[before]); };
  // The tune sets its own limit. Samples 0.1, 0.2, 0.3 lie on a line and bend by 0, while 0.1,
  // 0.2, 0.0 bend by 0.3.
  float sharpest = 0;
  for (size_t k = 1; k + 1 < s.size(); ++k) sharpest = std::max(sharpest, bend(k - 1, k, k + 1));
  // This triple and the next are the two that straddle the join, wrapping from the last sample to
  // the first.
  EXPECT_LE(bend(s.size() - 2, s.size() - 1, 0), sharpest) << "a kink at the loop point";
  EXPECT_LE(bend(s.size() - 1, 0, 1), sharpest) << "a kink at the loop point";
  // Without this, a tune that fades to silence at both ends would pass the bend checks, though it
  // pauses on each round.
  EXPECT_GT(std::fabs(s.back()) + std::fabs(s.front()), 1e-4f) << "the tune plays on through the loop point";
  auto window = static_cast<size_t>(0.05 * loop.SampleRate());
  // Level in dB of one window of 50 ms: ten times the log of the mean square, so a steady 0.1
  // gives -20. A window of pure zeros gives minus infinity and fails the limit below. The caller
  // keeps the window inside the clip.
  auto rms = [&](size_t from) {
    double sum = 0;
    for (size_t k = from; k < from + window; ++k) sum += static_cast<double>(s[k]) * s[k];
    return 10 * std::log10(sum / static_cast<double>(window));
  };
  // The tune is not silent anywhere it loops through (a gap would be heard as a break).
  for (size_t from = 0; from + window <= s.size(); from += window)
    ASSERT_GT(rms(from), SoundClips::MUSIC_LOUDNESS_DB - 20) << "a gap at " << from / double(loop.SampleRate()) << " s";
}
