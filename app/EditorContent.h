// The level editor's scene content: the editor screen (grid, palette, numbers and
// actions), the "MY LEVELS" screen, the bar shown over a level played from them, and
// the way in from the main menu and the level list.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

class GameManager;
class EditorMenu;
class MyLevelsMenu;

namespace brickfall {

/// Builds both screens under `canvas`, before the menu system is made (they register
/// with it as it wakes). Their data folder is set later by SetPlayerLevelsDir.
void BuildEditorUi(engine::Scene& scene, engine::GameObject* canvas);

/// The main menu's and the level list's way to the "MY LEVELS" screen.
std::function<void()> OpenMyLevels(engine::Scene& scene);

/// Where the player's levels are kept (a folder of the data directory).
void SetPlayerLevelsDir(engine::Scene& scene, const std::filesystem::path& dir);

/// The page's address, for shares that copy a link opening the level.
void SetShareLinkBase(engine::Scene& scene, const std::string& address);

/// Once the main menu is up: opens `file` in the editor (--edit), or adds and plays the
/// level of a share code (a page opened with ?level=CODE).
void OpenEditorAtStart(engine::Scene& scene, const std::filesystem::path& file);
void OpenShareCodeAtStart(engine::Scene& scene, const std::string& code);

}  // namespace brickfall
