#include "SceneBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "AssetPaths.h"
#include "Backdrop.h"
#include "BallsContent.h"
#include "BrickPalette.h"
#include "EditorContent.h"
#include "EffectTemplates.h"
#include "FieldContent.h"
#include "GameApplication.h"
#include "GamePictures.h"
#include "SaveContent.h"
#include "UiContent.h"
#include "ads/AdManager.h"
#include "audio/SoundClips.h"
#include "audio/SoundManager.h"
#include "balls/AimGuide.h"
#include "effects/CameraShake.h"
#include "effects/Particles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "field/LevelLoader.h"
#include "field/LevelProfile.h"
#include "game/ComfortSettings.h"
#include "game/GameManager.h"
#include "game/SaveGuard.h"
#include "ui/GuideMenu.h"
#include "ui/LevelButton.h"
#include "ui/LevelCardMenu.h"
#include "ui/PlayerLevels.h"

namespace brickfall {

namespace {
// The portrait view frames the lane: the ceiling's face just under the HUD's plate
// (with room for the puzzle rail between them), the bottom of the view under
// the collector's top. The perspective camera sees the walls' plane as the flat one
// does, so the drawn frame is where the balls bounce in both.
constexpr float CAMERA_Z = -20.0f;
constexpr float HUD_GAP = 20;
constexpr float HUD_SHARE = (HUD_PLATE_HEIGHT + HUD_GAP) / CANVAS_REFERENCE_HEIGHT;
constexpr float CAMERA_HALF_HEIGHT = (VISIBLE_TOP - VISIBLE_BOTTOM) / (2 * (1 - HUD_SHARE));
constexpr float CAMERA_Y = VISIBLE_TOP - CAMERA_HALF_HEIGHT * (1 - 2 * HUD_SHARE);
// The portrait screen shows the walls with a little of the gradient beside them.
static_assert(CAMERA_HALF_HEIGHT * 9 / 16 > VISIBLE_HALF_WIDTH + 0.3f);
constexpr float RADIANS_TO_DEGREES = 57.29577951f;
// Where the key light shines towards (into the wall, down and to the right).
constexpr engine::Vector3 KEY_LIGHT_DIRECTION{0.35f, -0.5f, 1.0f};
// Faint enough to read as a hint, not as part of the wall.
constexpr engine::Color AIM_GUIDE_COLOR{1, 1, 1, 0.4f};
constexpr float AIM_GUIDE_WIDTH = 0.08f;

// The rotation that turns the forward axis (+z) onto `direction`.
engine::Quaternion RotationTowards(engine::Vector3 direction) {
  engine::Vector3 from{0, 0, 1}, to = direction.Normalized();
  engine::Vector3 axis = engine::Vector3::Cross(from, to);
  return engine::Quaternion{axis.x, axis.y, axis.z, 1 + engine::Vector3::Dot(from, to)}.Normalized();
}
// The service from the command line, else from the data directory's config file;
// with one, the scene gets a real HTTP transport. Only the host is ever logged.
LeaderboardService LeaderboardFor(engine::Scene& scene, const Options& options, const std::filesystem::path& dataDir) {
  std::string url = options.leaderboard;
  std::string from = "--leaderboard";
  if (url.empty()) {
    if (dataDir.empty()) return {};
    std::ifstream file(dataDir / LEADERBOARD_CONFIG);
    if (!file || !std::getline(file, url)) return {};
    while (!url.empty() && std::isspace(static_cast<unsigned char>(url.back()))) url.pop_back();
    while (!url.empty() && std::isspace(static_cast<unsigned char>(url.front()))) url.erase(url.begin());
    if (url.empty()) return {};
    from = LEADERBOARD_CONFIG;
  }
  std::optional<LeaderboardService> service = LeaderboardService::FromUrl(url);
  if (!service) {
    engine::Log::Warning(std::string("leaderboard: ") + from +
                         " is not http(s)://HOST[:PORT]/WRITECODE; keeping the board on this machine");
    return {};
  }
  if (!options.network) {
    engine::Log::Info(
        "leaderboard: this run reaches no network (brickfall-window does); keeping the board on this machine");
    return {};
  }
  scene.SetHttp(options.network());
  engine::Log::Info("leaderboard: " + service->Host());
  return *service;
}
}  // namespace

std::vector<std::shared_ptr<LevelProfile>> LevelSlots(const LevelSetLoadResult& levels) {
  int last = 0;
  for (const auto& level : levels.Levels) last = std::max(last, level->level);
  for (int number : levels.Broken) last = std::max(last, number);
  std::vector<std::shared_ptr<LevelProfile>> slots(static_cast<std::size_t>(last));
  for (const auto& level : levels.Levels) slots[static_cast<std::size_t>(level->level - 1)] = level;
  return slots;
}

bool SavesHeldElsewhere(const engine::Scene& scene) {
  const SaveGuard* guard = scene.FindObjectOfType<SaveGuard>();
  return guard && guard->Current() != SaveGuard::Standing::Holder;
}

bool BuildScene(engine::Scene& scene, const Options& options, std::shared_ptr<engine::StoreLock> lock) {
  // Data first: a run without its levels should not create a store on the way out.
  AssetLookup assets = FindAssets(ExecutablePath(ProgramName()), options.assetsDir);
  if (!assets.error.empty()) {
    engine::Log::Error(assets.error);
    return false;
  }
  engine::Log::Info("assets: " + assets.dir.string());
  engine::Log::Info(SeedLogLine(options.seed));
  // The authored levels; a bad file is logged (naming file and field) and skipped.
  LevelSetLoadResult levels = LevelLoader::LoadLevels(assets.dir / "levels");
  engine::Log::Info("levels loaded: " + std::to_string(levels.Levels.size()));
  return BuildSceneWithLevels(scene, options, LevelSlots(levels), std::move(lock));
}

bool BuildSceneWithLevels(engine::Scene& scene, const Options& options,
                          std::vector<std::shared_ptr<LevelProfile>> levelSlots,
                          std::shared_ptr<engine::StoreLock> lock) {
  // The components made here reach the managers' accessors as they wake.
  engine::Scene::CurrentScope building(scene);
  // The bot without --data-dir plays on a store in memory: nothing on disk to leave
  // behind, even when the run is killed.
  const bool inMemory = options.autoplay && options.dataDir.empty();
  std::filesystem::path dir;
  if (inMemory) {
    scene.SetStore(engine::KeyValueStore::OpenInMemory());
  } else {
    dir = GameDataFolder(options);
    if (dir.empty()) {
      // Never the current folder: a game started inside a project would leave its saves there.
      engine::Log::Error(
          "no folder for the saved game: XDG_DATA_HOME and HOME are unset and the user has no home "
          "directory; start with --data-dir DIR");
      return false;
    }
    // One copy of the game writes the saves; another one keeps to memory until it takes over.
    if (!lock) lock = std::make_shared<engine::FileStoreLock>(dir);
    scene.SetStore(lock->TryAcquire() ? engine::KeyValueStore::OpenInDirectory(dir)
                                      : engine::KeyValueStore::OpenInMemory());
  }

  // Sound: a device only for a window run; headless stays silent with honest timing.
  // The page opens its device after its first picture (BrowserLoop).
#ifndef __EMSCRIPTEN__
  if (!options.headless) scene.Audio().OpenDevice();
#endif
  engine::GameObject* sound = scene.CreateObject("SoundManager");
  sound->SetActive(false);  // settings first: the pool is built when it becomes active
  auto* soundManager = sound->AddComponent<SoundManager>();
  soundManager->sounds = SoundClips::Create();
  soundManager->musics = SoundClips::Music();
  sound->SetActive(true);

  // No ad SDK exists on this platform: the manager keeps its never-an-ad networks.
  scene.CreateObject("AdManager")->AddComponent<AdManager>();

  // Templates live under an inactive holder: they never run, their copies do.
  engine::GameObject* templates = scene.CreateObject("Templates");
  templates->SetActive(false);

  engine::GameObject* cameraObject = scene.CreateObject("GameCamera");
  cameraObject->SetTag(std::string(engine::Camera::MAIN_CAMERA_TAG));
  cameraObject->SetPosition({0, CAMERA_Y, CAMERA_Z});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->OrthographicSize = CAMERA_HALF_HEIGHT;
  camera->FieldOfView = 2 * std::atan(CAMERA_HALF_HEIGHT / -CAMERA_Z) * RADIANS_TO_DEGREES;
  // A taller phone sees the same lane from side to side, with more above and below it.
  camera->ReferenceAspect = CANVAS_REFERENCE_WIDTH / CANVAS_REFERENCE_HEIGHT;
  camera->BackgroundColor = FIELD_BACKGROUND_TOP.ToColor();
  camera->BackgroundBottomColor = FIELD_BACKGROUND_BOTTOM.ToColor();
  cameraObject->AddComponent<CameraShake>();

  // The key light of the wall: from the upper left, over the player's shoulder.
  engine::GameObject* keyLight = scene.CreateObject("KeyLight");
  keyLight->SetRotation(RotationTowards(KEY_LIGHT_DIRECTION));
  auto* light = keyLight->AddComponent<engine::Light>();
  light->Type = engine::LightType::Directional;
  light->Intensity = 1;

  FieldContent field = BuildField(scene, templates, BrickPalette());
  engine::GameObject* effects = BuildEffects(scene, templates);

  auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
  gm->Field = field.Field;
  gm->Bricks = field.Bricks;
  gm->SimpleBlast = field.SimpleBlast;
  gm->BombBlast = field.BombBlast;
  gm->Particles = effects->GetComponent<Particles>();
  gm->GameCamera = camera;

  UiContent ui = BuildUi(scene, gm, std::move(levelSlots), LeaderboardFor(scene, options, dir));
  BuildSaveUi(
      scene, gm, inMemory ? nullptr : lock, [dir] { return engine::KeyValueStore::OpenInDirectory(dir); },
      "the saves in '" + dir.string() + "'");
  // The card before a level and the first-time hints wait for a player to tap them away.
  const bool player = !options.headless && !options.autoplay;
  if (auto* card = scene.FindObjectOfType<LevelCardMenu>(true)) card->Enabled = player;
  if (auto* guide = scene.FindObjectOfType<GuideMenu>(true)) guide->Enabled = player;

  // The walls, launcher and collector share one root with the brick field, so they
  // are shown and put away with it.
  BallsContent balls = BuildBalls(scene, templates, field.Field, camera, ui.BallsCountText);
  gm->Field = balls.Playfield;
  BuildBackdrop(scene, balls.Playfield);
  BuildPictures(scene);
  gm->Balls = balls.Launcher;

  // The aim guide: a faint world-space line under the ball, shown with the field.
  engine::GameObject* guideObject = scene.CreateObject("AimGuide", balls.Playfield);
  auto* guide = guideObject->AddComponent<AimGuide>();
  guide->Launcher = balls.Launcher;
  engine::GameObject* guideLine = scene.CreateObject("AimGuideLine", guideObject);
  auto* line = guideLine->AddComponent<engine::LineRenderer>();
  line->StartColor = AIM_GUIDE_COLOR;
  line->EndColor = {AIM_GUIDE_COLOR.r, AIM_GUIDE_COLOR.g, AIM_GUIDE_COLOR.b, AIM_GUIDE_COLOR.a * 0.3f};
  line->StartWidth = line->EndWidth = AIM_GUIDE_WIDTH;
  line->SortingLayerName = "Field";
  line->SortingOrder = -1;
  line->Glow = false;
  guideLine->SetActive(false);
  guide->Line = line;
  engine::GameObject* ghost = scene.CreateObject("AimGuideGhost", guideObject);
  auto* ghostSprite = ghost->AddComponent<engine::SpriteRenderer>();
  ghostSprite->SortingLayerName = "Field";
  ghostSprite->SortingOrder = -1;
  ghost->SetActive(false);
  guide->Ghost = ghostSprite;
  gm->Owner().AddComponent<ComfortSettings>();

  // The player's own levels live beside the saved game, never among the numbered ones.
  SetPlayerLevelsDir(scene, dir.empty() ? std::filesystem::path() : dir / PlayerLevels::FOLDER);
  if (!options.editFile.empty()) OpenEditorAtStart(scene, options.editFile);
  if (!options.playCode.empty()) OpenShareCodeAtStart(scene, options.playCode);
  return true;
}

}  // namespace brickfall
