/*
 * Keeps two running copies of the game from writing the same saves, by way of a shared lock. Awake
 * sets the standing from the lock; a holder then polls for takeover requests and becomes Lost
 * through LetGo, while a Waiting or Lost copy moves on only when TakeOver is called. TakingOver
 * retries the lock until TakeHold makes this copy the holder. Show redraws the notice after each
 * change.
 */
#include "game/SaveGuard.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "state/SaveRepair.h"

// Without a lock there is nothing to share, so the copy counts as holder and no notice appears.
void SaveGuard::Awake() { standing = !Lock || Lock->Held() ? Standing::Holder : Standing::Waiting; }

void SaveGuard::Start() { Show(); }

void SaveGuard::Update() {
  if (!Lock) return;
  switch (standing) {
    case Standing::Holder:
      // Counts frames down between polls; the wait for the lock below is tried on each update
      // instead.
      if (--framesToPoll > 0) return;
      framesToPoll = POLL_FRAMES;
      Poll();
      return;
    case Standing::TakingOver:
      if (Lock->TryAcquire()) TakeHold();
      return;
    case Standing::Waiting:
    case Standing::Lost:
      return;
  }
}

void SaveGuard::Poll() {
  if (Lock && standing == Standing::Holder && Lock->TakeoverRequested()) LetGo();
}

void SaveGuard::TakeOver() {
  if (!Lock || standing == Standing::Holder || standing == Standing::TakingOver) return;
  engine::Log::Info("saves: asking the copy of the game that has " + Place + " to let go");
  Lock->RequestTakeover();
  standing = Standing::TakingOver;
  Show();
  if (Lock->TryAcquire()) TakeHold();  // it may have ended meanwhile
}

void SaveGuard::LetGo() {
  // What this copy wrote so far lands first; from here on nothing is written.
  GetScene().Store().Detach();
  // Released only after the store is detached: the other copy may take the lock at once and open
  // the saves.
  Lock->Release();
  standing = Standing::Lost;
  engine::Log::Warning("saves: another copy of the game took over " + Place + "; this copy saves nothing more");
  if (GameManager* gm = GameManager::i()) gm->PauseGame();
  Show();
}

void SaveGuard::TakeHold() {
  // The store is opened only now, with the lock held, so that it reads what the other copy wrote
  // before letting go. The repair below then runs on this new store.
  if (OpenStore) GetScene().SetStore(OpenStore());
  standing = Standing::Holder;
  framesToPoll = POLL_FRAMES;
  engine::Log::Info("saves: this copy of the game has " + Place + " now");
  SaveRepair::AtStartUp(GetScene().Store());
  Show();
  // The menus and settings as the saves now say.
  if (GameManager* gm = GameManager::i()) {
    gm->UpdateSoundState();
    gm->OnShowMainMenuPressed();
  }
}

void SaveGuard::Show() {
  if (standing == Standing::Waiting)
    engine::Log::Warning("saves: another copy of the game (" + (Lock ? Lock->Holder() : std::string()) + ") has " +
                         Place + "; this copy saves nothing unless it takes over");
  if (!Screen) return;
  Screen->SetActive(standing != Standing::Holder);
  // Hidden during TakingOver, when the request has already been made.
  if (TakeOverButton) TakeOverButton->SetActive(standing == Standing::Waiting || standing == Standing::Lost);
  if (Title) Title->SetText(standing == Standing::Lost ? "TAKEN OVER" : "ALREADY OPEN");
  if (!Body) return;
  switch (standing) {
    case Standing::Waiting:
      Body->SetText("ANOTHER COPY OF THE GAME\nIS PLAYING THIS SAVED GAME.\nTHIS ONE SAVES NOTHING.");
      break;
    case Standing::TakingOver:
      Body->SetText("WAITING FOR THE OTHER\nCOPY TO SAVE AND LET GO...");
      break;
    case Standing::Lost:
      Body->SetText("ANOTHER COPY OF THE GAME\nTOOK OVER THIS SAVED GAME.\nTHIS ONE SAVES NOTHING MORE.");
      break;
    case Standing::Holder:
      break;
  }
}
