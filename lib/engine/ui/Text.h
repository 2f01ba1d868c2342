// Text: a line or block of text drawn in its rectangle.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  /// Labels let presses through to what is below unless told otherwise.
  Text() { RaycastTarget = false; }

  /// Font size in canvas units.
  int FontSize = 48;
  /// Placement in the rectangle.
  TextAnchor Alignment = TextAnchor::MiddleCenter;
  /// Font the backend draws with; empty for its default font.
  std::string FontName;

  /// What is drawn, UTF-8.
  const std::string& GetText() const { return text_; }
  /// Replaces what is drawn. Each new text costs the window backend a new picture of
  /// it (the same text again costs nothing): a counter should set its line only when
  /// its number changed, not every frame.
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace engine
