// Balls: the launcher at the bottom of the field. It keeps the ball supply (counted
// in puzzle levels, unlimited in the endless game), grows the next ball in the colour
// of one of the lowest bricks, and fires it towards the player's tap. One ball at a
// time: the next is made when the previous one is removed, and a removal that finds
// no ball waiting steps the wall down once. A counted supply that runs out while
// bricks remain ends the level.
#pragma once

#include <string_view>
#include "engine/render/Camera.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

class Ball;

class Balls : public engine::Component {
 public:
  /// Taps at or above screen height / SHOT_LIMIT_DIVISOR never shoot.
  static constexpr float SHOT_LIMIT_DIVISOR = 1.2f;
  /// Impulse given to a fired ball, times the aim direction.
  static constexpr float SHOT_IMPULSE = 20.0f;
  /// A new ball grows from 0 to full size in this many frames.
  static constexpr int GROW_STEPS = 11;

  // Settings, filled in with the scene.
  /// Carries Ball, a sprite, a particle emitter, a kinematic Rigidbody2D and a trigger CircleCollider2D.
  engine::Handle<engine::GameObject> BallTemplate;
  /// The camera showing the field; projects the launcher onto the screen for aiming.
  engine::Handle<engine::Camera> Camera;
  /// Shows the supply.
  engine::Handle<engine::Text> BallsCountText;

  /// The ball waiting in the launcher, or none.
  engine::Handle<Ball> BallForShot;

  /// Balls left in a counted supply.
  int BallsLeft() const { return ballsCount; }
  /// True in a puzzle level.
  bool LimitedBalls() const { return limitedBalls; }

  /// Sets up the supply for the game being started and charges the first ball.
  void StartNew();
  /// Makes the next ball (and steps the wall down) when none is waiting.
  void Reload();
  /// Counts one ball off a counted supply and stores the count.
  void DecreseBalls();
  /// Removes every ball in the scene, the waiting one included.
  void DestroyBalls();
  /// A new ball at the launcher, at scale 0, in colour `colorNum`.
  Ball* CreateBall(int colorNum);
  /// The colour of one of the lowest bricks, drawn at random; 0 on an empty field.
  int GetNesesaryColorNum();
  /// Unit aim direction from the launcher (projected to the screen) to a pointer position.
  engine::Vector3 GetShotDirection(engine::Vector3 touchPos) const;
  /// A full-size ball waits and balls are left (or the game is endless).
  bool CanShot() const;
  /// Fires the waiting ball towards a pointer position in screen pixels.
  void Shot(engine::Vector3 touchPos);
  /// Makes and grows the next ball; reports running out of balls.
  engine::Routine Charge();

  /// Shoots on a new pointer press while Playing.
  void Update() override;

  Balls() = default;
  Balls(const Balls&) = default;

 private:
  int ballsCount = 0;
  bool limitedBalls = false;
  // Set while StartNew clears the game being left: those removals are not the
  // ordinary end of a ball (no ball counted off, no reload, no step of the wall).
  bool clearingBalls = false;
  // The colour the next ball takes instead of a fresh draw: the saved waiting ball's,
  // once, when a game is continued.
  int resumeColor = -1;
  // The mode's key for the waiting ball's colour.
  std::string_view WaitingBallKey() const;
  // The saved waiting ball's colour when it can still be a ball of this wall, else -1.
  int SavedWaitingColor() const;
};
