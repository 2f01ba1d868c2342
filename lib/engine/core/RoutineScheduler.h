// Keeps the routines that are waiting and resumes those whose wait is over. The scene's
// own: game code starts and stops routines through Component::StartRoutine and
// StopAllRoutines, never here.
#pragma once

#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Scene;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Scene& scene) : scene_(scene) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Takes the routine, binds it to `owner` and runs it up to its first wait.
  void Start(Component* owner, Routine routine);
  /// Ends every routine of `owner` (a routine that is running now ends at its next wait).
  void StopAll(const Component* owner);
  /// Resumes every routine whose wait is over (the frame's routine pass).
  void ResumeReady();
  /// Routines alive now (waiting or running).
  int Count() const;
  /// The scene the routines belong to.
  Scene& GetScene() { return scene_; }

 private:
  void Resume(Routine::Handle h);
  void Sweep();

  Scene& scene_;
  std::vector<Routine::Handle> routines_;
  bool dirty_ = false;
  int iterating_ = 0;  // no entries are erased while the resume pass walks the list
};

}  // namespace engine
