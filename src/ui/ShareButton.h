// ShareButton: SHARE hands the player's line to the platform and says on the button
// what became of it ("COPIED") for a moment. Where nothing can share (headless), the
// button keeps its word.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

class ShareButton : public engine::Component {
 public:
  /// The button's label.
  engine::Handle<engine::Text> Label;
  /// How long the platform's answer stays on the button, in seconds.
  float NoticeSeconds = 2.0f;

  /// Bound to the button's click.
  void OnPressed();

  /// A notice still up when the screen closes is taken down.
  void OnDisable() override;

  ShareButton() = default;
  ShareButton(const ShareButton&) = default;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  engine::Routine ShowNotice(std::string notice);
  std::string word_;  // the label as built
};
