/*
 * Polls the store's fault each frame, turns it into a line of text and shows the strip only while
 * there is a line and the game is in the main menu or paused. An empty text is the signal for no
 * notice.
 */
#include "ui/SaveNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "state/GameProgress.h"

std::string SaveNotice::TextFor(engine::KeyValueStore::SaveFault fault) {
  using Fault = engine::KeyValueStore::SaveFault;
  switch (fault) {
    case Fault::None:
      return "";
    case Fault::DiskFull:
      return "CANNOT SAVE: THE DISK IS FULL";
    case Fault::ReadOnly:
      return "CANNOT SAVE: THE FOLDER IS READ-ONLY";
    case Fault::Locked:
      return "CANNOT SAVE: THE SAVES ARE LOCKED";
    case Fault::Detached:
      return "CANNOT SAVE: ANOTHER COPY TOOK OVER";
    case Fault::Failed:
      return "CANNOT SAVE: SEE THE GAME'S LOG";
  }
  // Reached only by a value outside the listed faults, which then shows no notice.
  return "";
}

void SaveNotice::Update() {
  if (!Strip) return;
  const GameState state = GameProgress::State();
  const std::string text = TextFor(GetScene().Store().Fault());
  const bool shown = !text.empty() && (state == GameState::MainMenu || state == GameState::Paused);
  if (shown && Line) Line->SetText(text);
  // The strip is switched only on a change, not set again every frame.
  if (Strip->ActiveSelf() != shown) Strip->SetActive(shown);
}
