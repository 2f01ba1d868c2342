// Base of the components that exist once in the game (the game, sound and ad
// managers). `i()` returns the instance in the scene, creates one when the scene
// has none, and hands out none once the instance has been destroyed. What it keeps
// lives in the current scene's context, so each scene resolves its own instance and
// a scene that ends takes its instance and its "destroyed" mark with it. The game
// runs on one thread, so nothing here is locked.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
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
  /// The instance in the current scene; see the class comment. Logs a warning and
  /// returns nullptr after the instance was destroyed. Must be called inside a
  /// Scene::CurrentScope (a frame opens one).
  static T* i() {
    engine::Scene& scene = *engine::Scene::Current();
    Slot& slot = scene.Context().GetOrEmplace<Slot>();
    if (slot.applicationIsQuitting) {
      engine::Log::Warning("[Singleton] Instance '" + TypeName<T>() +
                           "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    if (!slot._instance) {
      auto found = scene.FindObjectsOfType<T>();
      slot._instance = found.empty() ? nullptr : found.front();
      if (found.size() > 1) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening "
            "the scene might fix it.");
        return slot._instance.Get();
      }
      if (!slot._instance) {
        engine::GameObject* singleton = scene.CreateObject("(singleton) " + TypeName<T>());
        // The new T's Awake may reach i(): the scan above then finds it, so it is the one kept.
        T* made = singleton->AddComponent<T>();
        slot._instance = made;
        singleton->SetDontDestroyOnLoad();
        engine::Log::Info("[Singleton] An instance of " + TypeName<T>() + " is needed in the scene, so '" +
                          singleton->ToString() + "' was created with DontDestroyOnLoad.");
      }
    }
    return slot._instance.Get();
  }

  /// Derived classes that override OnDestroy call this one too.
  void OnDestroy() override {
    engine::Scene& scene = GetScene();
    scene.Context().GetOrEmplace<Slot>().applicationIsQuitting = true;
  }

 private:
  // What the accessor keeps, once per T in each scene: a new scene finds none.
  struct Slot {
    engine::Handle<T> _instance;
    bool applicationIsQuitting = false;
  };
};
