/*
 * Fills the text on its own object once, falling back to BUILT_IN when the host's version is
 * missing or empty.
 */
#include "ui/GameVersion.h"

#include "engine/core/GameObject.h"
#include "host/WinBridge.h"

void GameVersion::Start() {
  VersionText = GetComponent<engine::Text>();
  if (!VersionText) throw engine::MissingReference("GameVersion: no text on '" + Owner().Name() + "'");
  const auto& version = WinBridge::AppVersion();
  VersionText->SetText(version && !version->empty() ? "V " + *version : std::string("V ") + BUILT_IN);
}
