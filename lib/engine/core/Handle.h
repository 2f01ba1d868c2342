// Weak handles: the scene owns every object and component; anything kept across
// frames is kept as a Handle, which reads as none once its target is removed, or,
// for a pooled object, once it is returned to its pool (a later Get hands out the
// same object under a new generation, which old handles do not match).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

template <class T>
class Handle;
template <class T>
class Ref;
class ObjectPool;

/// Base of everything a Handle can point at; carries the liveness token.
class Object {
 public:
  Object() : life_(new Life) {}
  // A copy is a new object with its own life: it never shares the original's token.
  Object(const Object&) : life_(new Life) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { Expire(); }

 protected:
  /// Ends the life of every handle to this object (the object is being removed).
  void Expire() {
    if (!life_) return;
    life_->alive = false;
    ++life_->generation;
    Release(life_);
    life_ = nullptr;
  }
  bool Expired() const { return !life_; }
  /// Ends the handles taken so far while the object lives on (a pooled object's return).
  void Renew() {
    if (life_) ++life_->generation;
  }

 private:
  template <class T>
  friend class Handle;
  template <class T>
  friend class Ref;
  friend class ObjectPool;
  // Shared by the object and its handles; freed with the last of them. Counted
  // without atomics: objects and their handles live on the frame's thread only.
  struct Life {
    std::uint32_t refs = 1;
    std::uint32_t generation = 0;
    bool alive = true;
  };
  static void Acquire(Life* l) {
    if (l) ++l->refs;
  }
  static void Release(Life* l) {
    if (l && --l->refs == 0) delete l;
  }
  Life* life_;
};

/// A non-owning reference that reads as none after its target is removed (or returned
/// to its pool).
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: handles read like pointers
  Handle(T* target) {        // NOLINT
    if (target && target->life_) {
      ptr_ = target;
      life_ = target->life_;
      generation_ = life_->generation;
      Object::Acquire(life_);
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}  // NOLINT
  Handle(const Handle& o) : ptr_(o.ptr_), life_(o.life_), generation_(o.generation_) { Object::Acquire(life_); }
  Handle(Handle&& o) noexcept : ptr_(o.ptr_), life_(o.life_), generation_(o.generation_) {
    o.ptr_ = nullptr;
    o.life_ = nullptr;
  }
  Handle& operator=(const Handle& o) {
    Object::Acquire(o.life_);
    Object::Release(life_);
    ptr_ = o.ptr_;
    life_ = o.life_;
    generation_ = o.generation_;
    return *this;
  }
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Object::Release(life_);
      ptr_ = o.ptr_;
      life_ = o.life_;
      generation_ = o.generation_;
      o.ptr_ = nullptr;
      o.life_ = nullptr;
    }
    return *this;
  }
  ~Handle() { Object::Release(life_); }

  /// The target, or nullptr once it has been removed or returned to its pool.
  T* Get() const { return life_ && life_->generation == generation_ ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  Object::Life* life_ = nullptr;
  std::uint32_t generation_ = 0;
};

/// The engine's own reference: reads as none only once the target is removed, so a
/// pooled object stays reachable across its return (the pool, the frame's lists).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) {  // NOLINT
    if (target && target->life_) {
      ptr_ = target;
      life_ = target->life_;
      Object::Acquire(life_);
    }
  }
  Ref(const Ref& o) : ptr_(o.ptr_), life_(o.life_) { Object::Acquire(life_); }
  Ref(Ref&& o) noexcept : ptr_(o.ptr_), life_(o.life_) {
    o.ptr_ = nullptr;
    o.life_ = nullptr;
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(ptr_, o.ptr_);
    std::swap(life_, o.life_);
    return *this;
  }
  ~Ref() { Object::Release(life_); }

  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* ptr_ = nullptr;
  Object::Life* life_ = nullptr;
};

}  // namespace engine
