// SaveNotice: tells the player the game cannot save (a full disk, a read-only folder,
// another copy that took the saves over) on the main menu and the pause screen, and
// goes away once saving works again. Reads the store's fault every frame.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"

class SaveNotice : public engine::Component {
 public:
  /// The notice's strip (shown and hidden) and its line.
  engine::Handle<engine::GameObject> Strip;
  engine::Handle<engine::Text> Line;

  void Update() override;

  /// The line for a fault; empty for none.
  static std::string TextFor(engine::KeyValueStore::SaveFault fault);

  SaveNotice() = default;
  SaveNotice(const SaveNotice&) = default;
};
