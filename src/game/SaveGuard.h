// SaveGuard: keeps a second copy of the game on the same saves from writing them.
// The copy that holds the store's lock plays and saves; a copy that finds it taken
// shows its screen (another copy is playing this saved game), writes nothing, and
// offers to take over: the holder then lets its store go (it writes nothing more,
// pauses and shows the same screen, taken over), and this copy opens the saves and
// goes to the main menu with them. Either copy may take the saves back the same way.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreLock.h"
#include "engine/ui/Text.h"

class SaveGuard : public engine::Component {
 public:
  enum class Standing {
    Holder,      ///< this copy saves
    Waiting,     ///< another copy held the saves when this one started
    TakingOver,  ///< asked the holder to let go
    Lost,        ///< another copy took the saves over
  };
  /// Frames between two looks at whether another copy asks for the saves.
  static constexpr int POLL_FRAMES = 15;

  // Settings.
  /// The lock of the saves; shared by copies of the component (settings copy).
  std::shared_ptr<engine::StoreLock> Lock;
  /// Opens the saves once the lock is held (the browser's are read in first).
  std::function<std::unique_ptr<engine::KeyValueStore>()> OpenStore;
  /// Where the saves are, for the log.
  std::string Place;
  /// The screen shown while another copy has the saves, its title and its lines, and
  /// the take-over button (hidden while waiting for the holder to let go). Optional:
  /// without them (no screen built) the guard only logs.
  engine::Handle<engine::GameObject> Screen;
  engine::Handle<engine::Text> Title;
  engine::Handle<engine::Text> Body;
  engine::Handle<engine::GameObject> TakeOverButton;

  /// Starts waiting (another copy has the saves) or holding, as the lock is now.
  void Awake() override;
  /// Shows the screen when waiting.
  void Start() override;
  void Update() override;

  /// Looks at once whether another copy asks for the saves, and lets them go if so
  /// (Update looks every POLL_FRAMES; a page's message handler calls it directly).
  void Poll();
  /// Button: asks the holder to let go; the saves open here once it has.
  void TakeOver();
  Standing Current() const { return standing; }

  SaveGuard() = default;
  SaveGuard(const SaveGuard&) = default;

 private:
  void LetGo();
  void TakeHold();
  void Show();

  Standing standing = Standing::Holder;
  int framesToPoll = POLL_FRAMES;
};
