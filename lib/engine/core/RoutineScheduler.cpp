#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Waits measured in float steps of 1/60 s land a hair short of round values.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed: unknown exception");
  }
  cancelled = true;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Frame;
  p.suspendFrame = p.scheduler->GetScene().GetTime().frameCount();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Seconds;
  p.waitStart = p.scheduler->GetScene().GetTime().time();
  p.waitSeconds = seconds;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto h : routines_)
    if (h) h.destroy();
}

void RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  auto& p = h.promise();
  p.scheduler = this;
  p.owner = owner;
  if (owner) ++owner->routineCount_;
  routines_.push_back(h);
  Resume(h);
}

void RoutineScheduler::Resume(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::None;
  p.running = true;
  h.resume();
  p.running = false;
  if (h.done() || p.cancelled) dirty_ = true;
}

void RoutineScheduler::StopAll(const Component* owner) {
  if (owner && owner->routineCount_ == 0) return;
  for (auto h : routines_) {
    auto& p = h.promise();
    if (p.owner == owner && !p.cancelled) {
      p.cancelled = true;
      dirty_ = true;
    }
  }
  Sweep();
}

void RoutineScheduler::ResumeReady() {
  const auto& time = scene_.GetTime();
  // Routines started during this pass wait for a later frame.
  size_t n = routines_.size();
  ++iterating_;
  for (size_t i = 0; i < n; ++i) {
    Routine::Handle h = routines_[i];
    auto& p = h.promise();
    if (p.cancelled || h.done() || p.running) continue;
    // An object marked for removal gets no more frames, like its Update.
    if (p.owner && p.owner->Owner().IsDestroyed()) continue;
    bool ready = false;
    switch (p.wait) {
      case Routine::promise_type::Wait::Frame:
        ready = time.frameCount() > p.suspendFrame;
        break;
      case Routine::promise_type::Wait::Seconds:
        ready = time.time() - p.waitStart + kTimeEpsilon >= p.waitSeconds;
        break;
      case Routine::promise_type::Wait::None:
        break;
    }
    if (ready) Resume(h);
  }
  --iterating_;
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (!dirty_ || iterating_ > 0) return;
  dirty_ = false;
  // A routine that is running now (it stopped itself or its owner) is freed once it
  // has suspended; keep it until then.
  std::vector<Routine::Handle> dead;
  std::erase_if(routines_, [&](Routine::Handle h) {
    auto& p = h.promise();
    bool finished = (h.done() || p.cancelled) && !p.running;
    if (finished) dead.push_back(h);
    if ((h.done() || p.cancelled) && p.running) dirty_ = true;
    return finished;
  });
  // Owners are alive here: a component's routines are stopped (and swept) before it goes.
  for (auto h : dead) {
    if (Component* owner = h.promise().owner) --owner->routineCount_;
    h.destroy();
  }
}

int RoutineScheduler::Count() const {
  int n = 0;
  for (auto h : routines_) n += !(h.done() || h.promise().cancelled);
  return n;
}

}  // namespace engine
