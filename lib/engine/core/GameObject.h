// GameObject: a named node of the scene with a transform, a tag, an active flag,
// children and components. The scene owns it; keep a Handle<GameObject> across frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  /// The scene that owns the object, for its services.
  Scene& GetScene() const { return *scene_; }
  /// What Scene::Find and FindChild look the object up by; names need not be unique
  /// (a lookup answers the first).
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// A label the game sorts objects by ("Untagged" unless set), e.g. what the mesh
  /// explosion breaks; not an identity.
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Text form used in log messages: the object's name.
  const std::string& ToString() const { return name_; }

  // Activation.
  /// The object's own flag; it takes part in the frame only while ActiveInHierarchy.
  bool ActiveSelf() const { return activeSelf_; }
  /// True while the object and every parent are active: only then do its components
  /// get their hooks and is it found by Scene::Find.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Runs OnEnable / OnDisable over the subtree whose activity changes, at once.
  /// Deactivating ends the routines of every component in the subtree.
  void SetActive(bool active);
  /// Marked by removal; the object goes away at the end of the frame. A marked object
  /// must not be given components (asserted) nor kept as a target.
  bool IsDestroyed() const { return destroyPending_; }
  /// Records that the object is meant to outlive its level (the game's managers). The
  /// engine runs one scene and reads the flag nowhere: it changes no lifetime.
  void SetDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
  bool DontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  // Hierarchy.
  GameObject* Parent() const { return parent_; }
  /// Re-parents (nullptr: a root object); with worldPositionStays the world position,
  /// rotation and scale are kept. Both objects must belong to the same scene; a parent
  /// inside this object's own subtree is refused with an error line.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& Children() const { return children_; }
  /// Index among the parent's children (or among root objects when unparented).
  int SiblingIndex() const;
  /// Direct child with this name, or nullptr.
  GameObject* FindChild(std::string_view name) const;

  // Transform. World values compose the parents' transforms; they are kept, and
  // composed again only after this object or a parent moved.
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Moved();
  }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    Moved();
  }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkSubtreeRescaled();
  }
  Vector3 Position() const {
    if (worldDirty_) ComposeWorld();
    return worldPosition_;
  }
  /// Places the object in world space (its local position follows from the parent's).
  void SetPosition(Vector3 world);
  Quaternion Rotation() const {
    if (worldDirty_) ComposeWorld();
    return worldRotation_;
  }
  void SetRotation(Quaternion world);
  /// Product of the local scales up the hierarchy.
  Vector3 LossyScale() const {
    if (worldDirty_) ComposeWorld();
    return worldScale_;
  }
  /// Changes whenever the world pose may have changed (this object or a parent moved,
  /// turned, scaled or was re-parented); equal values mean an unmoved object.
  std::uint64_t PoseStamp() const { return poseStamp_; }
  /// Changes whenever LossyScale may have changed (this object or a parent was scaled
  /// or re-parented); a move alone leaves it.
  std::uint64_t ScaleStamp() const { return scaleStamp_; }
  /// Composes the world pose of every stale direct child now, in one pass (the same
  /// values a read would compose later): a field whose many bricks all moved with
  /// it pays for one loop instead of a call per brick.
  void ComposeChildren() const;
  /// World point of a point given in this object's local space.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Components.
  /// Makes a T from `args` and attaches it. On an object active in the hierarchy its
  /// Awake, then (when enabled) OnEnable run before AddComponent returns, and Start is
  /// queued for the next frame's start step; on an inactive one they wait for its
  /// activation. So settings a component needs in Awake cannot be set after this call:
  /// pass them to the constructor, or build the object inactive and activate it.
  /// Must not be called on an object marked for removal (asserted). The pointer is
  /// good for this frame; keep a Handle across frames.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  /// The first component that is a T (a base class or interface answers too), or
  /// nullptr; components removed this frame are skipped.
  template <class T>
  T* GetComponent() const;
  /// Every component that is a T, in the order they were added.
  template <class T>
  std::vector<T*> GetComponents() const;
  /// Fills `out` (cleared first) with the T components, without allocating once it has room.
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  /// First T on this object or its descendants (only active ones unless includeInactive).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// Fills `out` (cleared first) with the T components of this object and its descendants.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  /// Every component, removed ones included until the end of the frame (check
  /// IsRemoved); not for adding or removing while iterating.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  void AttachComponent(std::unique_ptr<Component> c, bool hasUpdate, bool hasGui);
  /// Marks the world pose of this subtree as stale. A stale object's descendants are
  /// all stale too, so the walk stops at one that already is.
  void Moved() {
    if (!worldDirty_) MarkSubtreeMoved();
  }
  void MarkSubtreeMoved();
  /// The same for a change of scale: the whole subtree, stale or not, takes a new
  /// scale stamp (scales change rarely; moves, which stop early, often).
  void MarkSubtreeRescaled();
  void ComposeWorld() const;
  /// Recomputes activeInHierarchy_ for this subtree after an active flag or a parent changed.
  void RefreshActive();
  void Activate();    // hooks of a subtree that became active in the hierarchy
  void Deactivate();  // hooks of a subtree that became inactive in the hierarchy

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;  // activeSelf_ of this object and every parent
  bool destroyPending_ = false;
  bool dontDestroyOnLoad_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vector3 localPosition_{};
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
  // The world pose as last composed; valid while !worldDirty_.
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_ = Quaternion::Identity();
  mutable Vector3 worldScale_ = Vector3::One();
  mutable bool worldDirty_ = true;
  std::uint64_t poseStamp_ = 0;
  std::uint64_t scaleStamp_ = 0;
};

/// Maps template objects and components to their copies during Instantiate.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  /// Points `h` at the copy of its target when the target was part of the copied
  /// hierarchy; references to anything else are kept.
  template <class T>
  void Remap(Handle<T>& h) const {
    if (!h) return;
    auto it = map_.find(h.Get());
    if (it != map_.end()) h = Handle<T>(dynamic_cast<T*>(it->second));
  }
  template <class T>
  T* Find(const T* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : dynamic_cast<T*>(it->second);
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  raw->type_ = &ComponentType::Of<T>();
  if constexpr (std::is_copy_constructible_v<T>) {
    raw->cloneFn_ = [](const Component& src) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(src));
    };
  }
  // Only components that override Update / OnGUI join the per-frame lists.
  // (&T::Update names Component::Update exactly when no class between overrides it.)
  constexpr bool hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  constexpr bool hasGui = !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
  AttachComponent(std::move(c), hasUpdate, hasGui);
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (!c->removed_)
      if (auto* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  out.clear();
  for (auto& c : components_)
    if (!c->removed_)
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  GetComponents(out);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto* child : children_)
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

namespace detail {
template <class T>
void AppendComponentsInChildren(const GameObject& o, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !o.ActiveInHierarchy()) return;
  for (auto& c : o.Components())
    if (auto* t = c->IsRemoved() ? nullptr : ComponentAs<T>(c.get())) out.push_back(t);
  for (auto* child : o.Children()) AppendComponentsInChildren(*child, out, includeInactive);
}
}  // namespace detail

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  detail::AppendComponentsInChildren(*this, out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  GetComponentsInChildren(out, includeInactive);
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
