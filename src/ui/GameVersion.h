// GameVersion: the version label; the host's version when it gives one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class GameVersion : public engine::Component {
 public:
  /// The game's own version (the label and --version show it).
  static constexpr const char* BUILT_IN = "1.1.0.0";

  /// Writes "V " and the host's version, or the built-in version.
  void Start() override;

  GameVersion() = default;
  GameVersion(const GameVersion&) = default;

 private:
  engine::Handle<engine::Text> VersionText;
};
