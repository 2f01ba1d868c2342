// Component: one behaviour attached to a GameObject. The engine calls its hooks:
// Awake (created), OnEnable (became active), Start (once before its first frame),
// Update (every frame), OnCollisionEnter2D / OnTriggerEnter2D (physics, after the
// step), OnGUI (immediate-mode GUI pass), OnDisable (deactivated), OnDestroy (removed).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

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

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other)
      : Object(other),
        cloneFn_(other.cloneFn_),
        enabled_(other.enabled_),
        hasUpdate_(other.hasUpdate_),
        hasGui_(other.hasGui_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  /// The object this component is attached to (always valid while the component lives).
  GameObject& Owner() const { return *owner_; }
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  /// Enabling runs OnEnable, disabling OnDisable (when the object is active).
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  /// Starts a routine owned by this component; it runs at once up to its first wait.
  void StartRoutine(Routine routine);
  /// Ends every routine of this component at once.
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

  // Hooks; the default does nothing.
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

  GameObject* owner_ = nullptr;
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

}  // namespace engine
