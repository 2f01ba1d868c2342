// Bot: plays the game through the player's own input path. While a game is being
// played and the launcher has a full-size ball ready, it picks a shot and queues a
// pointer press on the screen, exactly where a player would tap.
//
// The shot is the ShotPlanner's, on a copy of the hanging bricks taken when the bot
// aims; with no ray that kills anything it aims straight at one of the lowest bricks
// of the ball's colour. The tap carries a few pixels of seeded jitter, so play is
// decent rather than perfect.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "BotSkill.h"
#include "ShotPlanner.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

class Balls;
class Brick;
class Bricks;

namespace brickfall {

class Bot : public engine::Component {
 public:
  /// Taps stay this many pixels under the launcher's no-shot line.
  static constexpr float TAP_MARGIN_PIXELS = 4;
  /// Frames the wall must stay still before the bot aims at it.
  static constexpr int SETTLE_FRAMES = 2;
  /// Frames to wait after a tap before tapping again if the ball was not fired.
  static constexpr int RETAP_FRAMES = 3;
  /// Frames the bot waits at most, once the wall is still, for loose bricks (cut off,
  /// falling) to leave the field.
  static constexpr int LOOSE_WAIT_FRAMES = 90;

  // The casual skill, a new player's play.
  /// Spread (one standard deviation) of its aim around the shot it means, in
  /// degrees: a thumb on a phone, a few millimetres off at the wall.
  static constexpr float CASUAL_AIM_SPREAD_DEGREES = 2.5f;
  /// Banks off the walls it plans at most; it never plans ricochets off bricks.
  static constexpr int CASUAL_BANKS = 1;
  /// Frames it looks at the still wall before each shot, drawn evenly from this range
  /// (0.5 to 1.25 seconds).
  static constexpr int CASUAL_THINK_MIN_FRAMES = 30;
  static constexpr int CASUAL_THINK_MAX_FRAMES = 75;

  // Settings, filled in with the scene.
  /// The launcher the bot fires.
  engine::Handle<::Balls> Launcher;
  /// The brick field it aims at.
  engine::Handle<::Bricks> Field;
  /// The camera that shows the field (the launcher's, for the same projection).
  engine::Handle<engine::Camera> Camera;
  /// Inner faces of the side walls, in world x; balls bounce off them.
  float LeftWallX = -5;
  float RightWallX = 5;
  /// Inner face of a ceiling in world y, if the field has one.
  float CeilingY = std::numeric_limits<float>::infinity();
  /// Half the range of the random offset added to each tap, in pixels.
  float JitterPixels = 3;
  /// How well it plays.
  BotSkill Skill = BotSkill::Expert;

  /// What the bot would do with the ball now.
  struct Plan {
    /// World direction from the launcher (unit length).
    engine::Vector2 Direction;
    /// The first brick the planned flight kills (for a blind shot: the brick aimed at).
    engine::Handle<::Brick> Target;
    /// Bounces before that kill.
    int Bounces = 0;
    /// False when no planned flight kills anything: a blind shot.
    bool ClearLine = false;
  };

  /// Chooses a shot for the waiting ball with the bot's skill; no random draws.
  Plan PlanShot() const;
  /// `direction` turned by `degrees` (counter-clockwise), kept within the upward fan
  /// a player can tap.
  static engine::Vector2 Turned(engine::Vector2 direction, float degrees);
  /// The screen point (pixels, origin bottom-left) to tap for a world direction from
  /// the launcher: on the screen, under the no-shot line, as far out as it goes.
  engine::Vector2 TapFor(engine::Vector2 direction) const;

  /// A bot on a new object, wired to the game manager's launcher, field and camera
  /// and to the inner faces of the walls named "LeftWall", "RightWall" and "Ceiling".
  static Bot* CreateFor(engine::Scene& scene);

  /// Taps queued so far.
  int Taps() const { return taps; }

  /// Taps when the state is Playing, the launcher can shoot and the wall is still.
  void Update() override;

  Bot() = default;
  Bot(const Bot&) = default;

 private:
  /// A brick of the field is falling with its collider on.
  bool LooseBricks() const;
  /// Changes whenever a hanging brick moves, joins or leaves the wall.
  double WallSignature() const;
  /// WallSignature, walked again only when the field reports a change or itself
  /// moved or was shown or hidden.
  double SettledSignature();

  int taps = 0;
  std::int64_t lastTapFrame = -1000;
  // Casual: frames still to think before the next shot (-1: not yet drawn).
  int thinkLeft = -1;
  double lastSignature = 0;
  int stillFrames = 0;

  // What SettledSignature last walked.
  const ::Bricks* seenField = nullptr;
  std::uint64_t seenChanges = 0;
  engine::Vector3 seenFieldAt;
  bool seenFieldActive = false;
  double seenSignature = 0;

  // Scratch of PlanShot, kept so a plan allocates nothing once they have grown.
  mutable ShotPlanner planner;
  mutable std::vector<::Brick*> placed;
  mutable std::vector<std::pair<const ::Brick*, int>> byBrick;
};

}  // namespace brickfall
