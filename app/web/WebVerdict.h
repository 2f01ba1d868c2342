// WebVerdict: the bots' verdict on the level in the page's editor. The page cannot
// fork, so the plays run in web workers, each with its own copy of the game without
// a window (app/web/rate-worker.js); the results come back one play at a time and are
// put together by the same code as the desktop's rating, so both give the same verdict.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "LevelRating.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "field/LevelProfile.h"
#include "ui/EditorMenu.h"

namespace brickfall {

class WebVerdict : public engine::Component {
 public:
  /// Seeds per skill.
  int Seeds = 100;
  engine::Handle<EditorMenu> Editor;

  /// Starts rating `level` (a copy), ending any rating under way.
  void Begin(const LevelProfile& level);
  bool Running() const { return running; }

  void Update() override;
  void OnDestroy() override;

  WebVerdict() = default;
  WebVerdict(const WebVerdict& other) : engine::Component(), Seeds(other.Seeds) {}

 private:
  void Stop();
  void Fail(const std::string& why);
  void Finish();
  bool running = false;
  std::shared_ptr<LevelProfile> level;
  std::vector<RatingPlay> plays;
  std::vector<std::optional<PlayResult>> results;
  std::size_t received = 0;
};

}  // namespace brickfall
