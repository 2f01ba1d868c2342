// The game's pictures, painted in code (white or grey shapes with soft edges, coloured
// by the tint they are drawn with, and a few in the game's own colours): the ball, the
// stars, the lock, the title's bricks and banner, the shockwave's ring, the menus'
// backdrop, the sound button's icon and the settings' switches.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/PictureBook.h"

namespace brickfall {

/// Every picture the game names, with its recipe.
std::vector<std::pair<std::string, engine::PictureRecipe>> GamePictures();

/// Puts a "Pictures" object with the game's PictureBook into the scene.
engine::PictureBook* BuildPictures(engine::Scene& scene);

}  // namespace brickfall
