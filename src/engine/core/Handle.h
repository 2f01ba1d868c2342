// Weak handles: the scene owns every object and component; anything kept across
// frames is kept as a Handle, which reads as none once its target is removed.
#pragma once

#include <memory>

namespace engine {

/// Base of everything a Handle can point at; carries the liveness token.
class Object {
 public:
  Object() = default;
  // A copy is a new object with its own life: it never shares the original's token.
  Object(const Object&) : life_(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

 protected:
  /// Ends the life of every handle to this object (the object is being removed).
  void Expire() { life_.reset(); }
  bool Expired() const { return !life_; }

 private:
  template <class T>
  friend class Handle;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

/// A non-owning reference that reads as none after its target is removed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: handles read like pointers
  Handle(T* target) {        // NOLINT
    if (target && target->life_) {
      ptr_ = target;
      life_ = target->life_;
    }
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}  // NOLINT

  /// The target, or nullptr once it has been removed.
  T* Get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

}  // namespace engine
