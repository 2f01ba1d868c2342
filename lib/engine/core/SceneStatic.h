// SceneStatic: a static data member whose value each scene keeps for itself. It reads
// and writes one field of a Holder struct in Scene::Current()->Context() (the Holder is
// default-constructed there on first use), so the name stays a class static in code
// while a new scene starts from the Holder's initial values.
//
//   struct Shown { int Score = 0; };
//   static inline engine::SceneStatic<&Shown::Score> Score;
//   Score = 10; Score += 5; int s = Score;
//
// Must be used inside a Scene::CurrentScope, like Scene::Current().
#pragma once

#include "engine/core/Scene.h"

namespace engine {

namespace detail {
template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Class = C;
  using Type = T;
};
}  // namespace detail

template <auto Member>
class SceneStatic {
  using Holder = typename detail::MemberOf<decltype(Member)>::Class;

 public:
  using Type = typename detail::MemberOf<decltype(Member)>::Type;

  constexpr SceneStatic() = default;
  SceneStatic(const SceneStatic&) = delete;

  /// The current scene's value.
  Type& Get() const { return Scene::Current()->Context().GetOrEmplace<Holder>().*Member; }
  operator Type() const { return Get(); }

  SceneStatic& operator=(const Type& value) {
    Get() = value;
    return *this;
  }
  /// Copies the value (`a = b = 0` assigns through), never the binding.
  SceneStatic& operator=(const SceneStatic& other) {
    Get() = other.Get();
    return *this;
  }
  template <class D>
  SceneStatic& operator+=(const D& delta) {
    Get() += delta;
    return *this;
  }
  template <class D>
  SceneStatic& operator-=(const D& delta) {
    Get() -= delta;
    return *this;
  }
};

}  // namespace engine
