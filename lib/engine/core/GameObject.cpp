/*
 * Carries changes of active state, parent and transform through a tree of scene objects and runs
 * the component hooks that follow. A change of activity first rewrites the cached flags of the
 * whole subtree, then runs hooks, so a hook sees the new state and may change it again; the hook
 * loops therefore re-check after each call. Transform writes only mark world poses stale, and a
 * later read composes them from the parent down. Hooks run through the scene's Guard, and starts
 * are queued with the scene.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

// Frees the components it owns, but only drops its raw pointers to children: it neither deletes
// nor unlinks them, and calls no OnDisable or OnDestroy itself.
GameObject::~GameObject() = default;

void GameObject::RefreshActive() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  for (GameObject* child : children_) child->RefreshActive();
}

// Under an inactive parent only activeSelf_ flips: activity is false before and after, so no hook
// runs. The parent's later activation reads the flag and descends into this child.
void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  RefreshActive();
  bool isActive = ActiveInHierarchy();
  if (!wasActive && isActive) Activate();
  if (wasActive && !isActive) Deactivate();
}

void GameObject::Activate() {
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    // The raw pointer stays good if a hook adds a component and the vector reallocates, since the
    // components themselves live on the heap.
    Component* c = components_[i].get();
    if (c->removed_) continue;
    if (!c->awoken_) {
      // Set before the call, so an activation nested inside Awake does not run Awake a second
      // time.
      c->awoken_ = true;
      scene_->Guard([c] { c->Awake(); });
    }
    if (!ActiveInHierarchy()) return;  // a hook deactivated us
    if (c->enabled_ && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      scene_->Guard([c] { c->OnEnable(); });
    }
    if (c->enabled_) scene_->QueueStart(c);
    if (!ActiveInHierarchy()) return;
  }
  // Walks a copy because hooks may re-parent children; the parent_ test then skips those that have
  // left.
  auto children = children_;
  for (GameObject* child : children)
    if (child->activeSelf_ && child->parent_ == this && ActiveInHierarchy()) child->Activate();
}

void GameObject::Deactivate() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      scene_->Guard([c] { c->OnDisable(); });
    }
    // The nested activation has already run its hooks, so going on would stop routines of an
    // active object. Components not reached yet still have enabledCalled_ set and get neither
    // OnDisable nor a second OnEnable.
    if (ActiveInHierarchy()) return;  // a hook activated us again
    c->StopAllRoutines();
  }
  auto children = children_;
  for (GameObject* child : children) {
    if (ActiveInHierarchy()) return;
    if (child->activeSelf_ && child->parent_ == this) child->Deactivate();
  }
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, bool hasUpdate, bool hasGui) {
  ENGINE_ASSERT(!destroyPending_, "AddComponent must not be called on an object marked for removal");
  Component* raw = c.get();
  raw->owner_ = this;
  raw->hasUpdate_ = hasUpdate;
  raw->hasGui_ = hasGui;
  components_.push_back(std::move(c));
  scene_->RegisterComponent(raw);
  // On an inactive object awoken_ stays false, which is how Activate later knows that Awake is
  // still due.
  if (!ActiveInHierarchy()) return;
  raw->awoken_ = true;
  scene_->Guard([raw] { raw->Awake(); });
  if (raw->enabled_ && ActiveInHierarchy() && !raw->removed_) {
    raw->enabledCalled_ = true;
    scene_->Guard([raw] { raw->OnEnable(); });
    scene_->QueueStart(raw);
  }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Walks up from the new parent; a cycle would leave the recursive subtree walks without an end.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent: an object cannot become its own descendant");
      return;
    }
  bool wasActive = ActiveInHierarchy();
  // Read before relinking: afterwards these would compose through the new parent.
  Vector3 pos = Position();
  Quaternion rot = Rotation();
  Vector3 scale = LossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  RefreshActive();
  MarkSubtreeRescaled();
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    // World scale 6 under a parent of scale 2 gives local 3. On an axis where the parent's scale
    // is 0 no local value can restore it, so the world value is stored as it is.
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    Moved();
  }
  bool isActive = ActiveInHierarchy();
  if (!wasActive && isActive) Activate();
  if (wasActive && !isActive) Deactivate();
}

int GameObject::SiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  // Counts only parentless objects in scene order: with root A, a child of A, then root B, B gets
  // 1.
  int i = 0;
  for (auto& o : scene_->Objects()) {
    if (o.get() == this) return i;
    if (!o->parent_) ++i;
  }
  return -1;
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name && !c->destroyPending_) return c;
  return nullptr;
}

Vector3 GameObject::TransformPoint(Vector3 local) const {
  return Position() + Rotation() * Vector3::Scale(LossyScale(), local);
}

// Undoes TransformPoint in reverse order: at position 10, unturned, scale 2, local 3 maps to 16
// and back through (16 - 10) / 2. An axis of scale 0 answers 0.
Vector3 GameObject::InverseTransformPoint(Vector3 world) const {
  Vector3 v = Rotation().Inverse() * (world - Position());
  Vector3 s = LossyScale();
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void GameObject::MarkSubtreeRescaled() {
  worldDirty_ = true;
  ++poseStamp_;
  ++scaleStamp_;
  for (GameObject* child : children_) child->MarkSubtreeRescaled();
}

void GameObject::MarkSubtreeMoved() {
  worldDirty_ = true;
  ++poseStamp_;
  // A wall's bricks are marked every frame it slides: the children are walked here,
  // and only a child with children of its own not yet stale is descended into.
  for (GameObject* child : children_) {
    if (child->worldDirty_) continue;
    child->worldDirty_ = true;
    ++child->poseStamp_;
    for (GameObject* grandchild : child->children_)
      if (!grandchild->worldDirty_) grandchild->MarkSubtreeMoved();
  }
}

// Turning by the identity leaves a vector or rotation as it is (up to the sign of a
// zero), which skips the usual case of an unturned parent cheaply.
void GameObject::ComposeWorld() const {
  if (parent_) {
    // Parent first, so no object becomes fresh under a stale one; the marking walks rely on that
    // when they stop early.
    if (parent_->worldDirty_) parent_->ComposeWorld();
    Vector3 scaled = Vector3::Scale(parent_->worldScale_, localPosition_);
    if (parent_->worldRotation_ == Quaternion::Identity()) {
      worldPosition_ = parent_->worldPosition_ + scaled;
      worldRotation_ = localRotation_;
    } else {
      worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * scaled;
      worldRotation_ = parent_->worldRotation_ * localRotation_;
    }
    // Scales multiply axis by axis, without regard to rotation, so a turned child of an unevenly
    // scaled parent is not skewed.
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void GameObject::ComposeChildren() const {
  if (worldDirty_) ComposeWorld();
  // Only the unturned case is done in the loop; it must match ComposeWorld's arithmetic.
  if (worldRotation_ != Quaternion::Identity()) {
    for (GameObject* child : children_)
      if (child->worldDirty_) child->ComposeWorld();
    return;
  }
  const Vector3 position = worldPosition_, scale = worldScale_;
  for (GameObject* child : children_) {
    // An inactive child (a brick back in its pool) is composed when something reads it.
    if (!child->worldDirty_ || !child->activeInHierarchy_) continue;
    child->worldPosition_ = position + Vector3::Scale(scale, child->localPosition_);
    child->worldRotation_ = child->localRotation_;
    child->worldScale_ = Vector3::Scale(scale, child->localScale_);
    // The child's own children stay stale until read, which is allowed: only a fresh object below
    // a stale one would break the marking.
    child->worldDirty_ = false;
  }
}

void GameObject::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Moved();
}

void GameObject::SetRotation(Quaternion world) {
  // World rotation is parent times local, so the parent's inverse goes on the left; swapping the
  // factors gives another rotation.
  localRotation_ = parent_ ? parent_->Rotation().Inverse() * world : world;
  Moved();
}

// ---- Component ----

Scene& Component::GetScene() const { return owner_->GetScene(); }

// On an inactive object only the flag changes, and Activate reads it later. Disabling does not
// itself stop the component's routines, as deactivating the object does.
void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Not yet awoken: the activation under way runs its hooks in order when it gets here.
  if (!owner_ || !owner_->ActiveInHierarchy() || !awoken_) return;
  Scene& scene = owner_->GetScene();
  if (enabled && !enabledCalled_) {
    enabledCalled_ = true;
    scene.Guard([this] { OnEnable(); });
    scene.QueueStart(this);
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    scene.Guard([this] { OnDisable(); });
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !removed_ && owner_ && owner_->ActiveInHierarchy() && !owner_->destroyPending_;
}

// enabled_ is not tested, so a disabled component on an active object can still start one.
void Component::StartRoutine(Routine routine) {
  // A routine started on an inactive object does not run (the object owns its routines).
  if (!owner_ || !owner_->ActiveInHierarchy() || removed_) return;
  owner_->GetScene().Routines().Start(this, std::move(routine));
}

void Component::StopAllRoutines() {
  if (owner_) owner_->GetScene().Routines().StopAll(this);
}

}  // namespace engine
