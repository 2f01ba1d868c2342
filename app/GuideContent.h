// The scene content of the screens that teach the game: the level card shown before
// a puzzle level, the first-time hints drawn over play, and the how-to-play screen
// with every brick kind. Made by BuildUi on its canvas.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

class GameManager;
class GuideMenu;
class LevelCardMenu;

namespace brickfall {

/// The hints over play.
GuideMenu* BuildGuide(engine::GameObject* canvas);
/// The card before each fresh puzzle level; its tap begins `guide`.
LevelCardMenu* BuildLevelCard(engine::GameObject* canvas, GuideMenu* guide);
/// The how-to-play screen, its brick models drawn with the field's materials.
void BuildHowToPlay(engine::GameObject* canvas, GameManager* gm);

}  // namespace brickfall
