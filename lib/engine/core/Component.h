// Component: one behaviour attached to a GameObject. The engine calls its hooks:
// Awake (created), OnEnable (became active), Start (once before its first frame),
// Update (every frame), OnCollisionEnter2D / OnTriggerEnter2D (physics, after the
// step), OnGUI (immediate-mode GUI pass), OnDisable (deactivated), OnDestroy (removed).
// Components are made by GameObject::AddComponent (or copied by Scene::Instantiate),
// never constructed and used on their own: the constructor runs before the component
// has an owner, so scene work belongs in Awake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Scene;
class CloneMap;
class Collider2D;
struct Collision2D;

/// Thrown when a step needs scene content that is missing; the scene logs it and
/// abandons that step, and the game goes on from the next callback.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Component;

/// One key per class, for lookups by type without dynamic_cast.
template <class T>
inline constexpr char componentTypeKey = 0;

/// The most-derived class of a component, as lookups see it: its key, and the answers
/// to "is it also a U?" found so far. Class relations never change while the process
/// runs, so the first answer for a pair (found by dynamic_cast) serves every later lookup.
class ComponentType {
 public:
  template <class T>
  static const ComponentType& Of() {
    static const ComponentType type(&componentTypeKey<T>);
    return type;
  }
  /// The U inside `c` (whose most-derived class is this one), or nullptr.
  template <class U>
  U* Cast(Component* c) const;

 private:
  explicit ComponentType(const void* key) : key_(key) {}
  static constexpr std::ptrdiff_t NOT_A = PTRDIFF_MIN;
  struct Answer {
    const void* key = nullptr;
    std::ptrdiff_t offset = NOT_A;  // of the U inside the object, or NOT_A
  };
  // A fade or a scan of the scene asks every component a few questions in turn: the
  // answers are found again by their key's address, the rest kept behind them.
  static constexpr std::size_t RECENT = 8;
  static std::size_t Slot(const void* key) {
    const auto a = reinterpret_cast<std::uintptr_t>(key);
    return (a ^ (a >> 3) ^ (a >> 7)) % RECENT;
  }
  const void* key_;
  mutable Answer recent_[RECENT];
  mutable std::vector<Answer> answers_;
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other)
      : Object(other),
        type_(other.type_),
        cloneFn_(other.cloneFn_),
        enabled_(other.enabled_),
        hasUpdate_(other.hasUpdate_),
        hasGui_(other.hasGui_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  /// The object this component is attached to (always valid while the component lives).
  /// Must not be called before it is attached, in the constructor (asserted).
  GameObject& Owner() const {
    ENGINE_ASSERT(owner_, "a component must not reach its owner before AddComponent attached it");
    return *owner_;
  }
  /// The owner's scene, for its services (time, input, physics, store...).
  Scene& GetScene() const;

  /// The component's own switch: a disabled one gets no Update, OnGUI or physics hooks.
  bool Enabled() const { return enabled_; }
  /// Enabling runs OnEnable, disabling OnDisable (when the object is active).
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and not removed.
  bool IsActiveAndEnabled() const;
  /// Removed from its object (it goes away at the end of the frame); lookups skip it.
  bool IsRemoved() const { return removed_; }

  /// Starts a routine owned by this component; it runs at once up to its first wait.
  /// On an inactive object or a removed component the routine is dropped unrun.
  void StartRoutine(Routine routine);
  /// Ends every routine of this component at once.
  void StopAllRoutines();

  /// Owner().GetComponent<T>().
  template <class T>
  T* GetComponent() const;

  // Hooks; the default does nothing. Only classes that override Update or OnGUI are
  // visited by those passes. A hook may change the scene (make, move, remove objects):
  // physics hooks run after the step, never inside it.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnGUI() {}
  /// After Instantiate copied this component: point references into the copied
  /// hierarchy at the copies (see CloneMap::Remap).
  virtual void OnCloned(const CloneMap&) {}

  /// Used by the engine: a copy of this component for Instantiate (nullptr when the
  /// type cannot be copied).
  std::unique_ptr<Component> CloneComponent() const { return cloneFn_ ? cloneFn_(*this) : nullptr; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class RoutineScheduler;
  using CloneFn = std::unique_ptr<Component> (*)(const Component&);
  template <class U>
  friend U* ComponentAs(Component* c);

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;  // set when attached; copies keep it
  CloneFn cloneFn_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool hasUpdate_ = false;
  bool hasGui_ = false;
  bool removed_ = false;
  int routineCount_ = 0;  // live routines owned, so stopping none costs nothing
};

template <class U>
U* ComponentType::Cast(Component* c) const {
  if constexpr (std::is_base_of_v<Component, U>)
    if (key_ == &componentTypeKey<U>) return static_cast<U*>(c);
  const void* key = &componentTypeKey<U>;
  Answer& recent = recent_[Slot(key)];
  if (recent.key != key) {
    recent = {};
    for (const Answer& a : answers_)
      if (a.key == key) recent = a;
    if (!recent.key) {
      U* u = dynamic_cast<U*>(c);
      recent = {key, u ? reinterpret_cast<char*>(u) - reinterpret_cast<char*>(c) : NOT_A};
      answers_.push_back(recent);
    }
  }
  return recent.offset == NOT_A ? nullptr : reinterpret_cast<U*>(reinterpret_cast<char*>(c) + recent.offset);
}

/// `c` as a U (a base class, or an interface it implements), or nullptr.
template <class U>
U* ComponentAs(Component* c) {
  if (!c) return nullptr;
  return c->type_ ? c->type_->Cast<U>(c) : dynamic_cast<U*>(c);
}

}  // namespace engine
