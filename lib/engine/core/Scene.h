// Scene: owns every object, runs the frame loop and holds the engine services
// (time, random, input, physics, audio, store, tweens, pools, application, HTTP).
//
// Frame order: HTTP poll; read input; physics step and dispatch of its events; audio timing;
// Start of new components; Update; routines whose wait is over; tweens; GUI pass;
// removal of destroyed objects; commit of the store's pending writes; draw.
//
// Current scene: code that cannot be handed its scene (the game's static accessors)
// asks Scene::Current(), which is the scene of the innermost CurrentScope open on this
// thread. A scene is current only inside a scope: while it runs a frame or ends (both
// open one of their own), and wherever its owner opens one around code that reaches
// the game outside a frame (building the scene, a test's checks).
//
// Context: the per-scene services the game keeps in place of process statics
// (SceneContext.h); they end with the scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneContext.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

namespace engine {

class Physics2D;
class AudioSystem;
class KeyValueStore;
class TweenRunner;
class PoolRegistry;
class Application;
class RoutineScheduler;
class HttpTransport;

/// Screen size in pixels (portrait by default).
struct Screen {
  int width = 1080;
  int height = 1920;
};

class Scene {
 public:
  /// Makes a scene with an in-memory store. It is not current until a CurrentScope names it.
  explicit Scene(std::uint64_t seed = 1);
  /// Removes every object, then ends the context's services, then the engine's. Must not
  /// run while a CurrentScope names this scene.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// Makes `scene` current on this thread until the scope ends. Scopes nest: the one
  /// opened last must end first (a scope that ends out of order aborts), so Current()
  /// never names a scene that has ended. Lives on the stack; not copied or moved.
  class CurrentScope {
   public:
    explicit CurrentScope(Scene& scene);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

   private:
    friend class Scene;
    Scene* scene_;
    CurrentScope* outer_;
  };

  /// The scene of the innermost CurrentScope on this thread (for the static accessors the
  /// game's design names; engine code is handed its scene instead). Never null: must not
  /// be called outside a scope.
  static Scene* Current();
  /// Whether a CurrentScope is open on this thread.
  static bool HasCurrent();

  /// The scene's own services, one per type (see SceneContext). They end with the scene.
  SceneContext& Context() { return context_; }
  const SceneContext& Context() const { return context_; }

  // Objects.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  /// Copies a template object with its children and components. The copy is active
  /// when the template is; its components get Awake/OnEnable at once.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          GameObject* parent = nullptr);
  /// Removes the object (and its children) at the end of the frame.
  void Destroy(GameObject* object);
  /// Removes the object `seconds` of game time from now.
  void Destroy(GameObject* object, float seconds);
  /// Removes one component at the end of the frame.
  void DestroyComponent(Component* component);

  /// First active object with this name, or nullptr.
  GameObject* Find(std::string_view name) const;
  /// First component of type T on an object (active ones unless includeInactive), in creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  /// Every object still in the scene, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
  /// Changes whenever a component of exactly type `type` joins the scene or is removed
  /// from it: a list of them found while it held is still whole and in creation order
  /// (their activity and flags may have changed). Watching starts with the first call.
  std::uint64_t TypeStamp(const ComponentType& type) const;
  std::vector<GameObject*> RootObjects() const;

  // Frames.
  /// Runs one frame in the documented order.
  void RunFrame();
  void RunFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) RunFrame();
  }
  /// Called at the end of each frame by the window backend to draw.
  void SetDrawHook(std::function<void(Scene&)> hook) { drawHook_ = std::move(hook); }

  // Services.
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Random& GetRandom() { return random_; }
  Input& GetInput() { return input_; }
  Screen& GetScreen() { return screen_; }
  Physics2D& Physics() { return *physics_; }
  AudioSystem& Audio() { return *audio_; }
  KeyValueStore& Store() { return *store_; }
  /// Replaces the store (the default one lives in memory).
  void SetStore(std::unique_ptr<KeyValueStore> store);
  /// Puts `store` in place and hands back the one it replaces, still open (a game
  /// played on a store of its own, then the player's store back).
  std::unique_ptr<KeyValueStore> SwapStore(std::unique_ptr<KeyValueStore> store);
  TweenRunner& Tweens() { return *tweens_; }
  PoolRegistry& Pools() { return *pools_; }
  Application& App() { return *app_; }
  RoutineScheduler& Routines() { return *routines_; }
  /// HTTP for the game's online services; polled at the start of every frame. The
  /// default one is offline (every request fails at once).
  HttpTransport& Http() { return *http_; }
  /// Replaces the HTTP transport (requests of the old one are dropped).
  void SetHttp(std::unique_ptr<HttpTransport> http);

  /// Runs one engine callback, turning an exception into an error line so that the
  /// failed step is abandoned and the game goes on.
  template <class F>
  void Guard(F&& f) noexcept;

 private:
  friend class GameObject;
  friend class Component;
  void QueueStart(Component* c);
  void RegisterComponent(Component* c);
  void RunStarts();
  void RunUpdates();
  void RunGui();
  void RemoveDestroyed();
  void RemoveObjectNow(GameObject* o);
  void RemoveComponentNow(Component* c);
  GameObject* CloneTree(const GameObject& src, GameObject* parent, CloneMap& map, std::vector<GameObject*>& made);
  void ReportException(const char* what) noexcept;

  Time time_;
  Random random_;
  Input input_;
  Screen screen_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> updaters_;
  struct TypeWatch {
    const ComponentType* type;
    std::uint64_t stamp;
  };
  mutable std::vector<TypeWatch> watchedTypes_;  // a few at most: scanned per component joined
  void BumpTypeStamp(const Component* c);
  std::vector<Ref<Component>> guis_;
  std::vector<Ref<GameObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  // Objects that lost a component this frame (possibly twice): only their lists are swept.
  std::vector<GameObject*> lostComponents_;
  struct TimedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<TimedDestroy> timedDestroy_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Physics2D> physics_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<TweenRunner> tweens_;
  std::unique_ptr<PoolRegistry> pools_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<HttpTransport> http_;
  std::function<void(Scene&)> drawHook_;
  // After the engine's services: its own services' destructors may still use them.
  SceneContext context_;
  bool tearingDown_ = false;
};

// ---- templates ----

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (auto& o : objects_) {
    if (o->destroyPending_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
    if (auto* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& o : objects_) {
    if (o->destroyPending_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
    // Straight into the one list: a list per object would cost an allocation each.
    for (auto& c : o->Components())
      if (!c->IsRemoved())
        if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <class F>
void Scene::Guard(F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    ReportException(e.what());
  } catch (...) {
    ReportException("unknown exception");
  }
}

}  // namespace engine
