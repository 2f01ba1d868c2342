// SceneContext: the services of one scene that are not the engine's own (the game's
// managers' slots, event lists, values shown on screen), one per type. What code
// would otherwise keep in a process static lives here, so a new scene starts clean and
// two scenes share nothing.
//
//   scene.Context().Emplace<Bridge>();              // owned: ends with the scene
//   scene.Context().Get<Bridge>().Raise();          // must be there
//   if (auto* b = scene.Context().Find<Bridge>()) ...
//   scene.Context().Register(shared);               // not owned: see Register
//
// A service is found by its exact type (no base-class lookup). Owned services end in
// the reverse order they were made: when erased, or when the scene ends, after its
// objects are removed (their OnDestroy may still use them) and before the engine's
// own services (time, store, physics) go. Single-threaded: use it on the thread that
// runs the scene; code called from another thread keeps a reference it took before.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

class SceneContext {
 public:
  SceneContext() = default;
  ~SceneContext() { Clear(); }
  SceneContext(const SceneContext&) = delete;
  SceneContext& operator=(const SceneContext&) = delete;

  /// Makes a T owned by the context. Must not be called while a T is there.
  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    ENGINE_ASSERT(Slot(Key<T>()) == nullptr, "Context().Emplace<T>() while the scene already holds a T");
    auto owned = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
    T* service = &owned->value;
    entries_.push_back({Key<T>(), service, std::move(owned)});
    return *service;
  }

  /// Lends `service` to the context without handing it over. The caller keeps it alive
  /// until it calls Erase<T>() or the scene ends, whichever comes first; it must not be
  /// registered while a T is there.
  template <class T>
  void Register(T& service) {
    ENGINE_ASSERT(Slot(Key<T>()) == nullptr, "Context().Register(T&) while the scene already holds a T");
    entries_.push_back({Key<T>(), &service, nullptr});
  }

  /// The T held. Must not be called when there is none (use Find to ask).
  template <class T>
  T& Get() const {
    T* service = Find<T>();
    ENGINE_ASSERT(service != nullptr, "Context().Get<T>() of a service the scene does not hold");
    return *service;
  }

  /// The T held, or nullptr.
  template <class T>
  T* Find() const {
    return static_cast<T*>(Slot(Key<T>()));
  }

  /// The T held, made with its default constructor on the first call.
  template <class T>
  T& GetOrEmplace() {
    if (T* service = Find<T>()) return *service;
    return Emplace<T>();
  }

  /// Ends an owned T or forgets a registered one; false when there was none.
  template <class T>
  bool Erase() {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->key == Key<T>()) {
        // Out of the list first: the service's destructor may look the context up.
        std::unique_ptr<Owned> owned = std::move(it->owned);
        entries_.erase(it);
        return true;
      }
    return false;
  }

  /// Ends every owned service, the newest first, and forgets the registered ones.
  void Clear() {
    while (!entries_.empty()) {
      std::unique_ptr<Owned> owned = std::move(entries_.back().owned);
      entries_.pop_back();
    }
  }

  std::size_t Size() const { return entries_.size(); }

 private:
  struct Owned {
    virtual ~Owned() = default;
  };
  template <class T>
  struct Holder final : Owned {
    template <class... Args>
    explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
  };
  // One address per type: compared as a pointer, cheaper than type_info.
  template <class T>
  struct TypeKey {
    static constexpr char id = 0;
  };
  template <class T>
  static const void* Key() {
    return &TypeKey<std::remove_cv_t<T>>::id;
  }
  void* Slot(const void* key) const {
    for (const Entry& e : entries_)
      if (e.key == key) return e.service;
    return nullptr;
  }

  struct Entry {
    const void* key;
    void* service;
    std::unique_ptr<Owned> owned;  // none for a registered service
  };
  // A handful per scene: a scan is faster than a map.
  std::vector<Entry> entries_;
};

}  // namespace engine
