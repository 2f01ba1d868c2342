/*
 * Swaps the scene's store and the game's profile for temporary ones, lets the normal game run on
 * them, and puts the old ones back. A non-null playerStore_ marks a trial as running. Begin saves
 * the state that Return restores, and Update calls Return once it sees that the game has moved on.
 */
#include "ui/LevelTrial.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "field/Bricks.h"
#include "game/GameManager.h"
#include "menu/MenuSystem.h"
#include "state/GameProgress.h"
#include "state/SaveKeys.h"
#include "ui/GameplayMenu.h"
#include "ui/LevelEdit.h"

namespace {

// The player's choices carried into the trial's store; nothing of their progress is.
constexpr std::string_view INT_SETTINGS[] = {SaveKeys::SOUND, SaveKeys::ORTHOGRAPHIC_CAMERA, SaveKeys::REDUCE_MOTION,
                                             SaveKeys::AIM_GUIDE, SaveKeys::COLOR_SYMBOLS};
constexpr std::string_view FLOAT_SETTINGS[] = {SaveKeys::SOUND_VOLUME, SaveKeys::MUSIC_VOLUME};

}  // namespace

void LevelTrial::Begin(const LevelProfile& level, std::function<void()> onReturn) {
  GameManager* gm = GameManager::i();
  // A second Begin during a trial would save the trial's own store as if it were the player's.
  if (!gm || Active()) return;
  engine::Scene& scene = GetScene();
  scene.Store().Flush();
  std::unique_ptr<engine::KeyValueStore> own = engine::KeyValueStore::OpenInMemory();
  const engine::KeyValueStore& player = scene.Store();
  // A setting the player has not stored stays absent in the trial's store too, instead of being
  // written as a value.
  for (std::string_view key : INT_SETTINGS)
    if (player.HasKey(key)) own->SetInt(key, player.GetInt(key));
  for (std::string_view key : FLOAT_SETTINGS)
    if (player.HasKey(key)) own->SetFloat(key, player.GetFloat(key));
  playerStore_ = scene.SwapStore(std::move(own));

  playerProfile_ = gm->Profile;
  endless_ = GameProgress::Endless;
  score_ = GameProgress::Score;
  bestScore_ = GameProgress::BestScore;
  // Besides shielding the caller's level, this pointer identifies the trial: Update compares
  // gm->Profile with it.
  playing_ = LevelEdit::Copy(level);
  onReturn_ = std::move(onReturn);
  engine::Log::Info("trial: a level played on a store of its own");
  gm->Profile = playing_;
  GameProgress::Endless = false;
  GameProgress::ContinuePuzzle = false;
  // A time scale left over from a paused game would carry into the trial; Return resets it for the
  // same reason.
  scene.GetTime().SetTimeScale(1);
  gm->LoadLevel();
  if (Bar) Bar->SetActive(true);
}

void LevelTrial::Update() {
  if (!Active()) return;
  GameManager* gm = GameManager::i();
  if (!gm) return;
  // Another level started (the next-level button): this trial is over.
  if (gm->Profile != playing_) return Return();
  auto* menus = GetScene().FindObjectOfType<MenuSystem>();
  if (!menus) return;
  // The game went back to the menus: once its fade has put the screen up, come back.
  MenuScreen* current = menus->CurrentScreen();
  if (current &&
      (current == menus->Screens().at("MainMenu").Get() || current == menus->Screens().at("LevelList").Get()))
    Return();
}

void LevelTrial::Return() {
  if (!Active()) return;
  engine::Scene& scene = GetScene();
  GameManager* gm = GameManager::i();
  scene.GetTime().SetTimeScale(1);
  if (Bar) Bar->SetActive(false);
  // The screens are closed while the trial's store is still in place, so anything they write to
  // the scene's store on the way out stays off the player's.
  if (auto* menus = scene.FindObjectOfType<MenuSystem>()) {
    if (auto it = menus->Screens().find("Pause"); it != menus->Screens().end() && it->second)
      it->second->Hide(MenuScreen::TransitionDirection::Back);
    menus->ExitAll();
    if (menus->HUD()) menus->HUD()->Hide();
  }
  if (gm && gm->Field) gm->Field->SetActive(false);
  // The trial's store goes with its game; the player's comes back as it was left.
  scene.SwapStore(std::move(playerStore_));
  playerStore_.reset();
  if (gm) gm->Profile = playerProfile_;
  GameProgress::Endless = endless_;
  GameProgress::Score = score_;
  GameProgress::BestScore = bestScore_;
  playerProfile_.reset();
  // The callback is moved out and the member cleared before the call. By then Active() is false,
  // so the callback may begin another trial without its new onReturn_ being wiped afterwards.
  std::function<void()> back = std::move(onReturn_);
  onReturn_ = nullptr;
  if (back) back();
}
