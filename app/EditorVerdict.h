// EditorVerdict: the bots' verdict on the level in the editor, played in the
// background. The game's process keeps one scene and its statics, so the rating runs
// in a child process forked for it (which forks the rating's own workers), and writes
// what it found to a pipe that the game reads a little of each frame. The game never
// waits for it; a new request or leaving the scene ends the one under way.
#pragma once

#include <sys/types.h>

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "field/LevelProfile.h"
#include "ui/EditorMenu.h"

namespace brickfall {

struct LevelRating;

class EditorVerdict : public engine::Component {
 public:
  /// Seeds per skill.
  int Seeds = 100;
  engine::Handle<EditorMenu> Editor;

  /// Starts rating `level` (a copy), ending any rating under way.
  void Begin(const LevelProfile& level);
  bool Running() const { return child > 0; }
  /// Runs frames of nothing but waiting: for tests and tools that need the result.
  bool Wait(double seconds);

  /// The editor's view of a rating.
  static EditorMenu::Verdict Describe(const LevelRating& rating);

  void Update() override;
  void OnDestroy() override;

  EditorVerdict() = default;
  EditorVerdict(const EditorVerdict& other) : engine::Component(), Seeds(other.Seeds) {}

 private:
  void Poll();
  void Stop();
  pid_t child = -1;
  int fd = -1;
  std::string received;
};

}  // namespace brickfall
