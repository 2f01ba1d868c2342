// Routines across frames as C++20 coroutines.
//
//   engine::Routine Brick::Destroy(float seconds) {
//     ...
//     co_await engine::WaitForSeconds(seconds);   // scaled game time
//     co_await engine::NextFrame();               // one frame
//   }
//   StartRoutine(Destroy(2));  // runs at once up to the first wait
//
// A routine belongs to the component that started it and ends when that
// component's object is removed or deactivated, or by StopAllRoutines.
//
// A routine outlives the call that made it: its parameters are copied into it, but
// what a reference parameter or a lambda's capture points at must outlive every wait.
// Pass values, and keep objects as Handles, checked after each wait (the world may
// have changed meanwhile). A routine that is never started does nothing.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Seconds };
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    Wait wait = Wait::None;
    std::int64_t suspendFrame = 0;
    double waitStart = 0;
    double waitSeconds = 0;
    bool running = false;
    bool cancelled = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// Wait until the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Wait this many seconds of scaled game time (held while the time scale is 0).
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace engine
