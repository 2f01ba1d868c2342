// A value that lives in the persistent store under one key. Every read and write
// goes to the current scene's store, with no copy kept here, so any two
// properties on the same key (in any class) always agree.
//
//   StoredInt MaxLevel{std::string(SaveKeys::MAX_LEVEL), SaveKeys::MAX_LEVEL_DEFAULT};
//   if (level + 1 > MaxLevel) MaxLevel = level + 1;
//
// Booleans are stored as the ints 0 and 1 and read as true when the stored int is
// greater than 0. A key holding another type reads as the number it holds, if any
// (see KeyValueStore), else as the default; reads are clamped to the type's range.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "state/Saturating.h"
#include "state/SaveKeys.h"

template <class T>
class StoredValue {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, float> ||
                    std::is_same_v<T, std::string>,
                "stored values are int, bool, float or std::string");

 public:
  /// Binds the property to `key`; `defaultValue` is read while the key is absent.
  explicit StoredValue(std::string key, T defaultValue = T{})
      : key_(std::move(key)), defaultValue_(std::move(defaultValue)) {}
  StoredValue(const StoredValue&) = default;
  /// Deleted: `a = b` would look like copying a value but would rebind the key.
  StoredValue& operator=(const StoredValue&) = delete;

  /// The stored value, or the default when the key is absent.
  T Get() const {
    const engine::KeyValueStore& store = Store();
    if constexpr (std::is_same_v<T, int>)
      return store.GetInt(key_, defaultValue_);
    else if constexpr (std::is_same_v<T, bool>)
      return store.GetInt(key_, defaultValue_ ? 1 : 0) > 0;
    else if constexpr (std::is_same_v<T, float>)
      return store.GetFloat(key_, defaultValue_);
    else
      return store.GetString(key_, defaultValue_);
  }
  /// Writes the value through to the store.
  void Set(const T& value) {
    engine::KeyValueStore& store = Store();
    if constexpr (std::is_same_v<T, int>)
      store.SetInt(key_, value);
    else if constexpr (std::is_same_v<T, bool>)
      store.SetInt(key_, value ? 1 : 0);
    else if constexpr (std::is_same_v<T, float>)
      store.SetFloat(key_, value);
    else
      store.SetString(key_, value);
  }

  /// Reads, as Get.
  operator T() const { return Get(); }
  /// Writes, as Set.
  StoredValue& operator=(const T& value) {
    Set(value);
    return *this;
  }
  /// Adds to the stored number (an int stops at the ends of its range).
  StoredValue& operator+=(const T& delta) requires(std::is_same_v<T, int> || std::is_same_v<T, float>) {
    if constexpr (std::is_same_v<T, int>)
      Set(SaturatingAdd(Get(), delta));
    else
      Set(Get() + delta);
    return *this;
  }

  const std::string& Key() const { return key_; }
  const T& Default() const { return defaultValue_; }

 private:
  // The scene's store is looked up on each access: the scene (or its store) may be
  // replaced between two accesses.
  static engine::KeyValueStore& Store() { return engine::Scene::Current()->Store(); }

  std::string key_;
  T defaultValue_;
};

using StoredInt = StoredValue<int>;
using StoredBool = StoredValue<bool>;
using StoredFloat = StoredValue<float>;
using StoredString = StoredValue<std::string>;

/// The leaderboard name, stored under "playerName". The first read of a store without
/// one makes up "Player" and a random 0..99998 and stores it, so the name in the field,
/// the name posted and the name marked on the board are one and the same. The number
/// is the scene's draw: a run's seed is fresh unless --seed fixes it.
class StoredPlayerName {
 public:
  std::string Get() const {
    engine::Scene& scene = *engine::Scene::Current();
    engine::KeyValueStore& store = scene.Store();
    const std::string key(SaveKeys::PLAYER_NAME);
    if (store.HasKey(key)) return store.GetString(key, "");
    std::string made = std::string(SaveKeys::PLAYER_NAME_PREFIX) +
                       std::to_string(scene.GetRandom().Range(0, SaveKeys::PLAYER_NAME_RANDOM_MAX + 1));
    store.SetString(key, made);
    return made;
  }
  void Set(const std::string& name) {
    engine::Scene::Current()->Store().SetString(std::string(SaveKeys::PLAYER_NAME), name);
  }
  operator std::string() const { return Get(); }
  StoredPlayerName& operator=(const std::string& name) {
    Set(name);
    return *this;
  }
};
