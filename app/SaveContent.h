// The saves' scene content: the guard that keeps a second copy of the game from
// writing (with its screen, shown while another copy has the saves) and the "cannot
// save" notice of the main menu and the pause screen, each on a canvas of its own
// above the menus.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreLock.h"

class GameManager;
class SaveGuard;

namespace brickfall {

/// Builds the guard (on `lock`, which opens the saves with `openStore`; none: the saves
/// live in memory and nothing is guarded), its screen, and the notice.
SaveGuard* BuildSaveUi(engine::Scene& scene, GameManager* gm, std::shared_ptr<engine::StoreLock> lock,
                       std::function<std::unique_ptr<engine::KeyValueStore>()> openStore, const std::string& place);

}  // namespace brickfall
