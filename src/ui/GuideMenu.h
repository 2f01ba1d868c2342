// GuideMenu: the first-time hints drawn over a puzzle level in play. Each hint marks
// what it is about on the wall itself (rings on bricks, a dotted path for a shot) and
// says it in one line: where the ball's colour comes from, that each brick of its
// colour it hits bursts for a growing score, that bricks cut loose fall and score,
// that a shot off the side works; and, the first time a brick kind appears, what that kind does. A tap goes on
// to the next hint, SKIP (or the back key) ends them all. Each hint is remembered in
// the store once shown, so it comes once; the how-to-play screen can forget them.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menu/MenuScreen.h"
#include "state/BrickType.h"

class GuideMenu : public MenuScreen {
 public:
  /// The four rules taught on the first level, one bit each in the stored mask.
  enum class Hint { BallColour = 0, Chain = 1, CutLoose = 2, BankShot = 3, Kind = 4 };
  static constexpr int BASIC_HINTS = 4;

  struct Step {
    Hint hint = Hint::BallColour;
    /// The kind a Kind hint is about.
    BrickType kind = BrickType::Simple;
  };

  /// What a hint marks: rings around points of the wall and dots along a path.
  enum class MarkStyle { Target, Ball, Falls, Path };
  struct Mark {
    engine::Vector3 world;
    MarkStyle style = MarkStyle::Target;
  };

  // Settings, filled in with the scene.
  /// Hints wait for a player: off for the bot and for runs without one.
  bool Enabled = true;
  engine::Handle<engine::Text> CaptionText;
  /// "1/4": where the player is among the hints.
  engine::Handle<engine::Text> StepText;
  /// Holds the marks (a full-screen child of the screen).
  engine::Handle<engine::GameObject> MarkRoot;
  engine::Sprite RingSprite;
  engine::Sprite DotSprite;
  /// Where a ball bounces off the right side wall (the left one mirrors it), for a
  /// scene without a "RightWall" collider to take it from.
  float SideWallX = 5.0f;

  /// The hints this level has left to show: the rules not yet seen that the wall can
  /// show, then each new kind on the wall, in kind order.
  std::vector<Step> PendingSteps() const;
  /// Shows the pending hints over the game; false (nothing shown) when there are none,
  /// the guide is off or no puzzle level is in play.
  bool Begin();
  /// The tap: the next hint, or the game after the last.
  void Next();
  /// Ends the hints at once; all of them count as seen.
  void Skip();
  /// The hints are shown again, from the first level's rules on.
  static void ForgetSeen(engine::KeyValueStore& store);
  /// True once the hint has been shown (a Kind hint for `kind`).
  static bool Seen(const engine::KeyValueStore& store, Hint hint, BrickType kind = BrickType::Simple);

  const std::vector<Step>& Steps() const { return steps; }
  int StepIndex() const { return index; }
  /// The marks of the hint on show.
  const std::vector<Mark>& Marks() const { return marks; }

  /// The back key skips; the marks follow the wall and the camera.
  void Update() override;
  void OnDisable() override;

  GuideMenu() = default;
  GuideMenu(const GuideMenu&) = default;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  void ShowStep();
  void MarkSeen(const Step& step);
  void Close();
  std::vector<Mark> MarksFor(const Step& step) const;
  void PlaceMarks();

  std::vector<Step> steps;
  int index = 0;
  std::vector<Mark> marks;
  std::vector<engine::Handle<engine::Image>> markImages;
};
