// The menus' and HUD's scene content: the canvases, the event system, the ten menu
// screens with their controls bound to the game manager's actions, the level list
// with one button per authored level, the HUD, the screen fader and the
// leaderboard client.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "field/LevelProfile.h"
#include "ui/OnlineLeaderboardClient.h"

class GameManager;
class MenuSystem;

namespace brickfall {

/// The HUD's dark band across the top of the screen, in units of the portrait
/// reference canvas (1080 x 1920): the field is framed below it.
inline constexpr float HUD_PLATE_HEIGHT = 230;
inline constexpr float CANVAS_REFERENCE_HEIGHT = 1920;
inline constexpr float CANVAS_REFERENCE_WIDTH = 1080;

struct UiContent {
  ::MenuSystem* Menus = nullptr;
  /// The HUD's line for the launcher's ball supply.
  engine::Text* BallsCountText = nullptr;
  /// The level list's buttons, in level order.
  std::vector<engine::GameObject*> LevelButtons;
};

/// Builds the whole UI. The buttons call `gm` (the scene's game manager); `levels`
/// become the level list's buttons, level n the n-th. Call before the first frame:
/// the screens register with the menu system as they are made. The leaderboard
/// client talks to `leaderboard`, or keeps the local board when its address is empty.
UiContent BuildUi(engine::Scene& scene, GameManager* gm, const std::vector<std::shared_ptr<LevelProfile>>& levels,
                  const LeaderboardService& leaderboard = {});

}  // namespace brickfall
