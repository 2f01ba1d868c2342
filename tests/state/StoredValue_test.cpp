/*
 * Checks the typed wrappers that make a key in the scene's store read and assign like a plain
 * variable. Each test makes a scene current first, since the wrappers are built from a key and an
 * optional default and are never handed a store. Values are then written through one side, wrapper
 * or store, and read through the other.
 */
#include "state/StoredValue.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "state/SaveKeys.h"

namespace {
// The key constants are string views, which do not convert to std::string implicitly.
std::string Key(std::string_view k) { return std::string(k); }
}  // namespace

TEST(StoredValue, BooleansReadTrueOnlyAboveZero) {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  StoredBool sound(Key(SaveKeys::SOUND));
  struct Case {
    int stored;
    bool expected;
  };
  for (const Case& c : {Case{5, true}, Case{1, true}, Case{0, false}, Case{-1, false}}) {
    scene.Store().SetInt(SaveKeys::SOUND, c.stored);
    EXPECT_EQ(sound.Get(), c.expected) << "stored " << c.stored;
  }
  sound = true;
  // The fallback -7 is neither 0 nor 1, so a missing write could not pass for a stored boolean.
  EXPECT_EQ(scene.Store().GetInt(SaveKeys::SOUND, -7), 1);
  sound = false;
  EXPECT_EQ(scene.Store().GetInt(SaveKeys::SOUND, -7), 0);
}

TEST(StoredValue, AbsentKeysReadTheirDefaults) {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  // Nothing has been stored yet: a default given at construction is returned, otherwise 0 or
  // false.
  EXPECT_EQ(StoredInt(Key(SaveKeys::MAX_LEVEL), SaveKeys::MAX_LEVEL_DEFAULT), 1);
  EXPECT_EQ(StoredInt(Key(SaveKeys::CURRENT_LEVEL)), 0);
  EXPECT_FALSE(StoredBool(Key(SaveKeys::CONTINUE_PUZZLE)));
  EXPECT_TRUE(StoredBool("flag", true));
  EXPECT_EQ(StoredFloat(Key(SaveKeys::SOUND_VOLUME), SaveKeys::VOLUME_DEFAULT), 1.f);
  EXPECT_EQ(StoredString("name", "Player1").Get(), "Player1");
  EXPECT_FALSE(scene.Store().HasKey(SaveKeys::MAX_LEVEL));  // reading writes nothing
}

// No copy is kept: writes from elsewhere are seen at once, and the store used is
// the current scene's at each access.
TEST(StoredValue, EveryAccessGoesToTheCurrentStore) {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  StoredInt score(Key(SaveKeys::PUZZLE_SCORE));
  StoredInt sameKey(Key(SaveKeys::PUZZLE_SCORE));
  StoredFloat volume(Key(SaveKeys::MUSIC_VOLUME), 1.f);
  StoredString name(Key(SaveKeys::PLAYER_NAME));

  score = 40;
  // Reads 40 from the store, adds 20 and writes 60 back, which the second wrapper on the same key
  // then sees.
  score += 20;
  EXPECT_EQ(sameKey, 60);
  scene.Store().SetInt(SaveKeys::PUZZLE_SCORE, 70);
  EXPECT_EQ(score, 70);
  // 0.25, 0.5 and their sum are exact in binary, so comparing with plain equality holds.
  volume = 0.25f;
  volume += 0.5f;
  EXPECT_EQ(scene.Store().GetFloat(SaveKeys::MUSIC_VOLUME), 0.75f);
  name = "Ann";
  EXPECT_EQ(scene.Store().GetString(SaveKeys::PLAYER_NAME), "Ann");
  // A key holding another type reads as the default.
  scene.Store().SetString(SaveKeys::MUSIC_VOLUME, "loud");
  EXPECT_EQ(volume, 1.f);

  {
    engine::Scene next;  // with its own empty store
    engine::Scene::CurrentScope nested(next);
    // The same wrapper object now finds no value under its key and falls back to 0, though 70 is
    // still held in the outer scene.
    EXPECT_EQ(score, 0);
    score = 5;
    EXPECT_EQ(next.Store().GetInt(SaveKeys::PUZZLE_SCORE), 5);
  }
  // Leaving the block makes the outer scene current again, and the 5 written inside never reached
  // its store.
  EXPECT_EQ(score, 70);
}
