// ColorSymbols: shapes that stand in for colours, for players who cannot tell the
// colours apart. While On, the window backend draws symbol n on every kind-marked
// mesh (bricks) and every "ball" sprite whose colour is Colors[n]. Render data only:
// it changes no rule and nothing headless.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ColorSymbols : public Component {
 public:
  /// The number of distinct symbols the backend knows.
  static constexpr int SYMBOL_COUNT = 7;

  /// Draw the symbols.
  bool On = false;
  /// Entry n gets symbol n (entries past SYMBOL_COUNT get none).
  std::vector<engine::Color> Colors;
  /// Largest per-channel difference at which a drawn colour still counts as Colors[n].
  float Tolerance = 0.02f;

  /// The symbol for a drawn colour (alpha ignored), or -1 when none matches.
  int SymbolFor(const engine::Color& c) const {
    for (std::size_t n = 0; n < Colors.size() && n < static_cast<std::size_t>(SYMBOL_COUNT); ++n) {
      const engine::Color& k = Colors[n];
      auto near = [this](float a, float b) { return a - b <= Tolerance && b - a <= Tolerance; };
      if (near(c.r, k.r) && near(c.g, k.g) && near(c.b, k.b)) return static_cast<int>(n);
    }
    return -1;
  }
};

}  // namespace engine
