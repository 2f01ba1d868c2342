// GameVersion: the version label; the host's version when it gives one.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Text.h"

class GameVersion : public engine::Component {
 public:
  /// Writes "V " and the host's version, or the built-in version.
  void Start() override;

  GameVersion() = default;
  GameVersion(const GameVersion&) = default;

 private:
  engine::Handle<engine::Text> VersionText;
};
