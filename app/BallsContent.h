// The balls' scene content: the ball template, the launcher with its supply text,
// the walls that keep balls inside the visible field, and the collector below the
// launcher. They hang under one "Playfield" root together with the brick field, so
// the game manager activates and deactivates them all at once; the brick field
// moves inside that root without taking the walls or the launcher along.
#pragma once

#include "balls/Balls.h"
#include "balls/Collector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

namespace brickfall {

struct BallsContent {
  /// Root of the playing field: the brick field, walls, launcher and collector.
  engine::GameObject* Playfield = nullptr;
  ::Balls* Launcher = nullptr;
  ::Collector* Collector = nullptr;
  engine::GameObject* BallTemplate = nullptr;
  engine::GameObject* LeftWall = nullptr;
  engine::GameObject* RightWall = nullptr;
  engine::GameObject* Ceiling = nullptr;
};

/// The field's geometry: the walls' inner faces (the sides and the ceiling) and the
/// lowest height the game camera shows, under the launcher and the collector's top.
inline constexpr float VISIBLE_HALF_WIDTH = 5.625f;
inline constexpr float VISIBLE_BOTTOM = -7.5f;
inline constexpr float VISIBLE_TOP = 12.5f;
/// Where the ball waits: bottom centre, a little above the collector.
inline constexpr float LAUNCHER_Y = -5.5f;
/// Ball diameter in world units (the launcher's scale; the template is one unit across).
inline constexpr float BALL_DIAMETER = 0.5f;
/// The collector's upper edge: a ball leaving the launcher downwards is taken back here.
inline constexpr float COLLECTOR_TOP = -6.5f;
/// A little gravity brings down every ball, even one fired with no sideways or upward push.
inline constexpr float BALL_GRAVITY_SCALE = 0.1f;

/// Builds the ball template under `templates` (an inactive holder), the launcher,
/// walls and collector, and a "Playfield" root at the origin that takes `field`
/// (the "Bricks" object) and them as children. The launcher aims through `camera`
/// and shows its supply in `ballsCountText`; without one it gets a text of its own.
BallsContent BuildBalls(engine::Scene& scene, engine::GameObject* templates, engine::GameObject* field,
                        engine::Camera* camera, engine::Text* ballsCountText = nullptr);

}  // namespace brickfall
