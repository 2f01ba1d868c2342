// Base of the components that exist once in the game (the game, sound and ad
// managers). `i()` returns the instance in the scene, creates one when the scene
// has none, and hands out none once the instance has been destroyed.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

/// The class's full name as written in code ("SoundManager", "ns::Type").
template <class T>
std::string TypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
}

template <class T>
class Singleton : public engine::Component {
 public:
  /// The instance; see the class comment. Logs a warning and returns nullptr after
  /// the instance was destroyed.
  static T* i() {
    if (applicationIsQuitting) {
      engine::Log::Warning("[Singleton] Instance '" + TypeName<T>() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
      engine::Scene* scene = engine::Scene::Current();
      if (!scene) return nullptr;
      auto found = scene->FindObjectsOfType<T>();
      _instance = found.empty() ? nullptr : found.front();
      if (found.size() > 1) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening "
            "the scene might fix it.");
        return _instance.Get();
      }
      if (!_instance) {
        engine::GameObject* singleton = scene->CreateObject("(singleton) " + TypeName<T>());
        _instance = singleton->AddComponent<T>();
        singleton->SetDontDestroyOnLoad();
        engine::Log::Info("[Singleton] An instance of " + TypeName<T>() + " is needed in the scene, so '" +
                          singleton->ToString() + "' was created with DontDestroyOnLoad.");
      }
    }
    return _instance.Get();
  }

  /// Derived classes that override OnDestroy call this one too.
  void OnDestroy() override { applicationIsQuitting = true; }

  /// Forgets the instance and the quitting mark, for a new scene in the same process
  /// (tests and tools that build several scenes one after another).
  static void ResetForNewScene() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _instance.Reset();
    applicationIsQuitting = false;
  }

 private:
  static inline engine::Handle<T> _instance;
  // Reentrant: the created T's Awake may reach i() on the same thread.
  static inline std::recursive_mutex _lock;
  static inline bool applicationIsQuitting = false;
};
