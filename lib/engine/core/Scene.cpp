#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Tween.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/HttpTransport.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

namespace {
// The innermost open scope of this thread; each scope links to the one it is inside.
thread_local Scene::CurrentScope* innermostScope = nullptr;
thread_local Scene* currentScene = nullptr;
constexpr int MAX_TEARDOWN_PASSES = 100;
}  // namespace

Scene::CurrentScope::CurrentScope(Scene& scene) : scene_(&scene), outer_(innermostScope) {
  innermostScope = this;
  currentScene = scene_;
}

Scene::CurrentScope::~CurrentScope() {
  ENGINE_ASSERT(innermostScope == this, "a CurrentScope ended before a scope opened inside it");
  innermostScope = outer_;
  currentScene = outer_ ? outer_->scene_ : nullptr;
}

Scene* Scene::Current() {
  ENGINE_ASSERT(currentScene != nullptr, "Scene::Current() outside every CurrentScope");
  return currentScene;
}

bool Scene::HasCurrent() { return currentScene != nullptr; }

Scene::Scene(std::uint64_t seed)
    : random_(seed),
      routines_(std::make_unique<RoutineScheduler>(*this)),
      store_(KeyValueStore::OpenInMemory()),
      tweens_(std::make_unique<TweenRunner>()),
      pools_(std::make_unique<PoolRegistry>(*this)),
      app_(std::make_unique<Application>()),
      http_(std::make_unique<OfflineHttpTransport>()) {
  physics_ = std::make_unique<Physics2D>(*this);
  audio_ = std::make_unique<AudioSystem>(*this);
}

Scene::~Scene() {
  for (const CurrentScope* scope = innermostScope; scope; scope = scope->outer_)
    ENGINE_ASSERT(scope->scene_ != this, "a scene ended while a CurrentScope still names it");
  tearingDown_ = true;
  // Removal hooks reach the game's accessors: this scene is theirs while it ends.
  CurrentScope ending(*this);
  // Remove every object first: their OnDisable/OnDestroy may still use the services.
  for (GameObject* root : RootObjects()) {
    if (!root->destroyPending_) Destroy(root);
  }
  RemoveDestroyed();
  // Removal hooks may make objects whose removal makes more: repeat until none are
  // left, since one freed while still in the physics would leave it dangling.
  for (int pass = 0; !objects_.empty(); ++pass) {
    if (pass == MAX_TEARDOWN_PASSES) {
      Log::Error("Scene teardown: removal hooks keep making objects; leaving them");
      for (auto& o : objects_) (void)o.release();  // leaked: freeing them is what dangles
      objects_.clear();
      break;
    }
    for (auto& o : objects_) pendingDestroy_.push_back(o.get());
    RemoveDestroyed();
  }
  context_.Clear();
  pools_.reset();
  tweens_.reset();
  routines_.reset();
  audio_.reset();
  physics_.reset();
  if (store_) store_->CommitFrame();
  store_.reset();
}

void Scene::SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

std::unique_ptr<KeyValueStore> Scene::SwapStore(std::unique_ptr<KeyValueStore> store) {
  std::swap(store_, store);
  return store;
}

void Scene::SetHttp(std::unique_ptr<HttpTransport> http) {
  http_ = http ? std::move(http) : std::make_unique<OfflineHttpTransport>();
}

void Scene::ReportException(const char* what) noexcept { Log::Error(std::string("step abandoned: ") + what); }

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* o = objects_.back().get();
  if (parent) o->SetParent(parent, false);
  return o;
}

GameObject* Scene::CloneTree(const GameObject& src, GameObject* parent, CloneMap& map, std::vector<GameObject*>& made) {
  objects_.push_back(std::make_unique<GameObject>(*this, src.name_));
  GameObject* o = objects_.back().get();
  made.push_back(o);
  map.Add(&src, o);
  o->tag_ = src.tag_;
  o->activeSelf_ = src.activeSelf_;
  o->localPosition_ = src.localPosition_;
  o->localRotation_ = src.localRotation_;
  o->localScale_ = src.localScale_;
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  }
  o->RefreshActive();
  for (auto& c : src.components_) {
    if (c->removed_) continue;
    std::unique_ptr<Component> copy = c->CloneComponent();
    if (!copy) {
      Log::Error("Instantiate: a component of '" + src.name_ + "' cannot be copied");
      continue;
    }
    Component* raw = copy.get();
    raw->owner_ = o;
    o->components_.push_back(std::move(copy));
    RegisterComponent(raw);
    map.Add(c.get(), raw);
  }
  for (GameObject* child : src.children_)
    if (!child->destroyPending_) CloneTree(*child, o, map, made);
  return o;
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
  CloneMap map;
  std::vector<GameObject*> made;
  GameObject* root = CloneTree(original, nullptr, map, made);
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(root);
    root->RefreshActive();
  }
  for (GameObject* o : made)
    for (auto& c : o->components_) Guard([&] { c->OnCloned(map); });
  if (root->ActiveInHierarchy()) root->Activate();
  return root;
}

GameObject* Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, GameObject* parent) {
  CloneMap map;
  std::vector<GameObject*> made;
  GameObject* root = CloneTree(original, nullptr, map, made);
  root->localPosition_ = position;
  root->localRotation_ = rotation;
  root->MarkSubtreeMoved();
  if (parent) root->SetParent(parent, true);
  for (GameObject* o : made)
    for (auto& c : o->components_) Guard([&] { c->OnCloned(map); });
  if (root->ActiveInHierarchy()) root->Activate();
  return root;
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->destroyPending_) return;
  // Mark the whole subtree so lookups stop finding it during the rest of the frame.
  // Every marked object is queued itself: one that is moved out of the subtree before
  // the end of the frame still goes.
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyPending_ && o != object) continue;
    o->destroyPending_ = true;
    pendingDestroy_.push_back(o);
    for (GameObject* c : o->children_) stack.push_back(c);
  }
}

void Scene::Destroy(GameObject* object, float seconds) {
  if (!object) return;
  timedDestroy_.push_back({object, time_.time() + seconds});
}

void Scene::DestroyComponent(Component* component) {
  if (!component || component->removed_) return;
  pendingComponentDestroy_.push_back(component);
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->destroyPending_ && o->name_ == name && o->ActiveInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->parent_) out.push_back(o.get());
  return out;
}

std::uint64_t Scene::TypeStamp(const ComponentType& type) const {
  for (const TypeWatch& w : watchedTypes_)
    if (w.type == &type) return w.stamp;
  watchedTypes_.push_back({&type, 0});
  return 0;
}

void Scene::BumpTypeStamp(const Component* c) {
  for (TypeWatch& w : watchedTypes_)
    if (w.type == c->type_) ++w.stamp;
}

void Scene::RegisterComponent(Component* c) {
  BumpTypeStamp(c);
  if (c->hasUpdate_) updaters_.push_back(c);
  if (c->hasGui_) guis_.push_back(c);
}

void Scene::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  pendingStart_.push_back(c);
}

void Scene::RunStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& h : batch) {
      Component* c = h.Get();
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_ || !c->IsActiveAndEnabled()) continue;  // queued again when enabled
      c->started_ = true;
      Guard([c] { c->Start(); });
    }
  }
}

void Scene::RunUpdates() {
  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i].Get();
    // IsActiveAndEnabled written out: a call per component and frame shows here.
    if (c && c->started_ && c->enabled_ && !c->removed_ && c->owner_ && c->owner_->ActiveInHierarchy() &&
        !c->owner_->IsDestroyed())
      Guard([c] { c->Update(); });
  }
}

void Scene::RunGui() {
  size_t n = guis_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = guis_[i].Get();
    if (c && c->started_ && c->IsActiveAndEnabled()) Guard([c] { c->OnGUI(); });
  }
}

void Scene::RemoveComponentNow(Component* c) {
  if (c->removed_) return;
  BumpTypeStamp(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Guard([c] { c->OnDisable(); });
  }
  c->StopAllRoutines();
  if (c->awoken_) Guard([c] { c->OnDestroy(); });
  c->StopAllRoutines();  // OnDestroy may have started one
  c->removed_ = true;
  lostComponents_.push_back(c->owner_);
  c->Expire();
}

void Scene::RemoveObjectNow(GameObject* o) {
  if (o->ActiveInHierarchy() && o->activeSelf_) {
    o->activeSelf_ = false;
    o->RefreshActive();
    o->Deactivate();
  }
  // Children first, so a parent outlives what hangs from it.
  auto children = o->children_;
  for (GameObject* child : children) {
    child->destroyPending_ = true;
    RemoveObjectNow(child);
  }
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < o->components_.size(); ++i) RemoveComponentNow(o->components_[i].get());
  // Objects the hooks above hung on this one go with it, or they would outlive their parent.
  while (!o->children_.empty()) {
    GameObject* child = o->children_.back();
    child->destroyPending_ = true;
    RemoveObjectNow(child);
  }
  if (o->parent_) std::erase(o->parent_->children_, o);
  o->parent_ = nullptr;
  o->RefreshActive();
  o->Expire();
}

void Scene::RemoveDestroyed() {
  // Timed removals that are due.
  if (!timedDestroy_.empty()) {
    double now = time_.time();
    std::erase_if(timedDestroy_, [&](TimedDestroy& t) {
      if (!t.object) return true;
      if (now + 1e-6 < t.at) return false;
      Destroy(t.object.Get());
      return true;
    });
  }
  bool removedAny = false, removedObject = false;
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(pendingComponentDestroy_);
    for (auto& h : comps)
      if (Component* c = h.Get()) {
        RemoveComponentNow(c);
        removedAny = true;
      }
    std::vector<Ref<GameObject>> batch;
    batch.swap(pendingDestroy_);
    for (auto& h : batch)
      if (GameObject* o = h.Get()) {
        RemoveObjectNow(o);
        removedAny = removedObject = true;
      }
  }
  if (!removedAny) return;
  // Every object still exists here: the expired ones are freed just below.
  for (GameObject* o : lostComponents_)
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
  lostComponents_.clear();
  if (removedObject) std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->Expired(); });
  std::erase_if(updaters_, [](const Ref<Component>& h) { return !h; });
  std::erase_if(guis_, [](const Ref<Component>& h) { return !h; });
}

void Scene::RunFrame() {
  // The frame's callbacks reach the game's accessors, which ask for the current scene.
  CurrentScope frame(*this);
  // First, so replies that arrived since the last frame are seen by this frame's Update.
  http_->Poll();
  time_.BeginFrame();
  input_.BeginFrame();
  float dt = time_.deltaTime();
  if (dt > 0) {
    physics_->Step(dt);
    physics_->DispatchEvents();
  }
  audio_->Advance(dt, time_.timeScale());
  RunStarts();
  RunUpdates();
  routines_->ResumeReady();
  tweens_->Advance(dt);
  RunGui();
  RemoveDestroyed();
  store_->CommitFrame();
  if (drawHook_) drawHook_(*this);
}

}  // namespace engine
