// Every control's label reads against what is drawn behind it, in every state the
// control can be drawn in: at least 4.5:1 by the WCAG contrast formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BrickPalette.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ControlLook.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"
#include "ui/MainMenu.h"

namespace {

using engine::Color;
using engine::ControlState;

float Luminance(Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float Contrast(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Over(Color top, Color under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
          top.b * top.a + under.b * (1 - top.a), 1};
}

// What the pictures used as backgrounds show behind a label (their plain parts).
const std::map<std::string, std::vector<Color>>& SpriteBackgrounds() {
  static const std::map<std::string, std::vector<Color>> table{
      {"backdrop", {brickfall::FIELD_BACKGROUND_TOP.ToColor(), brickfall::FIELD_BACKGROUND_BOTTOM.ToColor()}},
      {"banner_brickfall", {{0.26f, 0.273f, 0.364f, 1}, {0.16f, 0.168f, 0.224f, 1}}},
  };
  return table;
}

struct Label {
  const engine::Text* text;
  const engine::Selectable* control;
  // Images drawn before the label whose rectangle holds its middle, farthest first.
  std::vector<const engine::Image*> behind;
  // Plain fills drawn after it over its middle: they tint the label itself.
  std::vector<const engine::Image*> over;
  std::size_t drawnBefore = 0;
};

class ControlContrastTest : public game_test::GameSceneTest {
 protected:
  // The lowest contrast met so far, and where.
  float lowest = 1e9f;
  std::string lowestAt;

  // The labels of the controls in a screen's tree, walked in drawing order (the
  // screen's own object counts as shown; below it only what is active).
  std::vector<Label> Labels(const engine::GameObject& screen) {
    std::vector<const engine::Image*> drawn;
    std::vector<Label> out;
    Walk(screen, drawn, out);
    for (Label& label : out) {
      engine::Vector2 middle = label.text->Owner().GetComponent<engine::RectTransform>()->ScreenRect().Center();
      for (std::size_t k = label.drawnBefore; k < drawn.size(); ++k)
        if (!drawn[k]->Sprite.IsSet() && drawn[k]->Owner().GetComponent<engine::RectTransform>()->Contains(middle))
          label.over.push_back(drawn[k]);
    }
    return out;
  }

  void Walk(const engine::GameObject& o, std::vector<const engine::Image*>& drawn, std::vector<Label>& out) {
    for (const auto& c : o.Components()) {
      if (auto* image = engine::ComponentAs<engine::Image>(c.get()); image && image->Enabled()) drawn.push_back(image);
      auto* text = engine::ComponentAs<engine::Text>(c.get());
      if (!text || !text->Enabled() || text->GetText().empty()) continue;
      const engine::Selectable* control = nullptr;
      for (const engine::GameObject* p = &o; p && !control; p = p->Parent())
        control = p->GetComponent<engine::Selectable>();
      if (!control) continue;
      engine::Vector2 middle = o.GetComponent<engine::RectTransform>()->ScreenRect().Center();
      Label label{text, control, {}, {}, drawn.size()};
      for (const engine::Image* image : drawn)
        if (image != c.get() && image->Owner().GetComponent<engine::RectTransform>()->Contains(middle))
          label.behind.push_back(image);
      out.push_back(label);
    }
    for (const engine::GameObject* child : o.Children())
      if (child->ActiveSelf()) Walk(*child, drawn, out);
  }

  // The colours a label may stand on: each world colour under the stack of images
  // behind it, its own control's face shaded for `state`.
  static std::vector<Color> Backgrounds(const Label& label, ControlState state, const std::vector<Color>& world,
                                        std::string& problem) {
    std::vector<Color> under = world;
    for (const engine::Image* image : label.behind) {
      Color tint = image->Color;
      if (image->Owner().GetComponent<engine::Selectable>() == label.control) tint = engine::ControlFace(tint, state);
      std::vector<Color> next;
      if (image->Sprite.IsSet()) {
        auto it = SpriteBackgrounds().find(image->Sprite.Name);
        if (it == SpriteBackgrounds().end()) {
          problem = "stands on the picture \"" + image->Sprite.Name + "\", whose colours this test does not know";
          return {};
        }
        for (Color s : it->second)
          for (Color u : under) next.push_back(Over({s.r * tint.r, s.g * tint.g, s.b * tint.b, s.a * tint.a}, u));
      } else {
        for (Color u : under) next.push_back(Over(tint, u));
      }
      under = next;
    }
    return under;
  }

  // Checks every label of `screen` in `states`; returns a line per label under 4.5:1.
  std::string Check(const std::string& screen, const std::vector<ControlState>& states, bool overPlay,
                    int* checked = nullptr) {
    engine::GameObject* o = scene->Find("Canvas")->FindChild(screen);
    if (!o) return screen + ": no such screen\n";
    // Under a screen over the put-away field lies the menus' gradient; under the HUD
    // and the screens over a game, whatever the game draws, from white to the dark field.
    std::vector<Color> world{brickfall::FIELD_BACKGROUND_TOP.ToColor(), brickfall::FIELD_BACKGROUND_BOTTOM.ToColor()};
    if (overPlay) world.insert(world.end(), {Color{1, 1, 1, 1}, Color{0.941f, 0.894f, 0.259f, 1}, Color{0, 0, 0, 1}});
    std::ostringstream fails;
    for (const Label& label : Labels(*o)) {
      for (ControlState state : states) {
        // A control that cannot be used now is only ever drawn disabled.
        if (!(label.control->Interactable && label.control->Enabled()) && state != ControlState::Disabled) continue;
        std::string problem;
        std::vector<Color> backgrounds = Backgrounds(label, state, world, problem);
        if (!problem.empty()) fails << screen << " / " << label.text->GetText() << ": " << problem << "\n";
        float worst = 1e9f;
        for (Color b : backgrounds) {
          Color ink = label.text->Color;
          for (const engine::Image* fill : label.over) ink = Over(fill->Color, ink);
          Color seen = b;
          for (const engine::Image* fill : label.over) seen = Over(fill->Color, seen);
          worst = std::min(worst, Contrast(Over(ink, seen), seen));
        }
        if (checked) ++*checked;
        if (!backgrounds.empty() && worst < lowest) {
          lowest = worst;
          lowestAt =
              screen + " / " + label.text->GetText() + " (state " + std::to_string(static_cast<int>(state)) + ")";
        }
        if (!backgrounds.empty() && worst < 4.5f)
          fails << screen << " / " << label.text->GetText() << " (state " << static_cast<int>(state) << "): " << worst
                << ":1\n";
      }
    }
    return fails.str();
  }
};

const std::vector<ControlState> ALL_STATES{ControlState::Normal, ControlState::Highlighted, ControlState::Pressed,
                                           ControlState::Disabled};

TEST_F(ControlContrastTest, EveryLabelOfEveryScreenReadsInEveryState) {
  Build();
  struct Case {
    const char* screen;
    bool overPlay;
  };
  int checked = 0;
  std::string fails;
  for (Case c : {Case{"About", false},
                 {"Settings", false},
                 {"LevelList", false},
                 {"Leaderboard", true},
                 {"Pause", true},
                 {"GameOver", true},
                 {"NoBallsMenu", true},
                 {"LevelComplete", true},
                 {"MoreLevelsMenu", true},
                 {"HUD", true}})
    fails += Check(c.screen, ALL_STATES, c.overPlay, &checked);
  EXPECT_EQ(fails, "");
  EXPECT_GE(checked, 4 * 20) << "the walk found the screens' controls";
  std::cout << checked << " label states; the lowest contrast " << lowest << ":1, " << lowestAt << "\n";
}

TEST_F(ControlContrastTest, TheMainMenuReadsWithAndWithoutAGameToContinue) {
  Build();
  auto* menu = scene->Find("Canvas")->FindChild("MainMenu")->GetComponent<MainMenu>();
  ASSERT_TRUE(menu);
  // The continue button takes its colours from the menu; while off it is drawn disabled.
  menu->SetActiveContinueButton(true);
  EXPECT_EQ(Check("MainMenu", {ControlState::Normal, ControlState::Highlighted, ControlState::Pressed}, false), "");
  menu->SetActiveContinueButton(false);
  EXPECT_EQ(Check("MainMenu", {ControlState::Disabled}, false), "");
  // The sound button's off mark lies beside its word, not over it.
  GameManager::SoundOff = true;
  Frames(1);
  ASSERT_TRUE(scene->Find("Canvas")->FindChild("MainMenu")->FindChild("SoundButton")->FindChild("Lock")->ActiveSelf());
  EXPECT_EQ(Check("MainMenu", ALL_STATES, false), "");
  std::cout << "main menu: the lowest contrast " << lowest << ":1, " << lowestAt << "\n";
}

}  // namespace
