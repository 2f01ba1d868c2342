/*
 * Drives real scenes without a player and collects what they draw as Shot records. Four brick
 * sheets come first, each in a scene of its own; then one game scene is walked through its menus,
 * effects and level endings by calling the same methods its buttons call. Both kinds of scene
 * share a single offscreen window, and pictures stay in memory until the walk is over, when they
 * are written out singly and as a contact sheet. The order of the walk matters, since each screen
 * starts from the state the one before it left.
 */
#include "Gallery.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include "BrickPalette.h"
#include "ColorSymbolLooks.h"
#include "EditorContent.h"
#include "EditorVerdict.h"
#include "FieldContent.h"
#include "Options.h"
#include "SceneBuilder.h"
#include "effects/CameraShake.h"
#include "effects/Lightning.h"
#include "effects/MeshBlast.h"
#include "effects/Particles.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/WindowBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorSymbols.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreLock.h"
#include "engine/ui/Text.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "field/LevelLoader.h"
#include "game/GameManager.h"
#include "game/SaveGuard.h"
#include "menu/MenuSystem.h"
#include "state/BrickType.h"
#include "state/SaveKeys.h"
#include "ui/ColorBlindSetting.h"
#include "ui/EditorMenu.h"
#include "ui/GuideMenu.h"
#include "ui/HowToPlayMenu.h"
#include "ui/LevelButton.h"
#include "ui/LevelCardMenu.h"
#include "ui/LevelListPager.h"

namespace brickfall {

namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using engine::Vector3;

// Indexed by the number that is cast to BrickType, so the order has to follow that enum. The names
// serve as row labels and as the start of each sample brick's object name.
constexpr const char* KIND_NAMES[BRICK_TYPE_MAX + 1] = {"Simple", "Armor1", "Armor2",    "Bomb",  "Brush", "Destroyer",
                                                        "Frozen", "Ice",    "Lightning", "Upper", "Metall"};

// The sheet's grid in world units, with the camera where the game has it.
constexpr float SHEET_PITCH = 1.3f;  // rows
// With bricks 1.0 wide this leaves a gap of 0.15. The seven column centres run from -2.0 to 4.9,
// which keeps the last brick's edge at 5.4.
constexpr float SHEET_COLUMN_PITCH = 1.15f;
constexpr float SHEET_BRICK = 1.0f;
constexpr float SHEET_LEFT = -2.0f;  // centre of the first column; the kind names sit left of it
constexpr float SHEET_TOP = 6.0f;    // centre of the first row
constexpr float SHEET_CAMERA_Z = -20.0f;
constexpr float SHEET_ORTHOGRAPHIC_SIZE = 10.0f;

engine::platform::WindowSettings GallerySettings() {
  engine::platform::WindowSettings s;
  s.Title = "Brickfall gallery";
  s.Width = GALLERY_WIDTH;
  s.Height = GALLERY_HEIGHT;
  s.Offscreen = true;
  s.Software = true;
  return s;
}

// One picture held in memory. The rows are packed with no padding, width * 4 bytes each, which is
// the pitch both save functions give to SDL.
struct Shot {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// The surface only borrows the shot's pixels, so the shot must outlive it and freeing the surface
// leaves them alone. The const_cast is there because SDL takes a non-const pointer; saving only
// reads.
bool SavePng(const Shot& shot, const fs::path& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(shot.pixels.data()), shot.width,
                                                      shot.height, 32, shot.width * 4, SDL_PIXELFORMAT_RGBA32);
  bool ok = s && IMG_SavePNG(s, path.string().c_str()) == 0;
  if (s) SDL_FreeSurface(s);
  return ok;
}

// Every shot, small, on one page with a few pixels of the background between them.
bool SaveContactSheet(const std::vector<Shot>& shots, const fs::path& path) {
  // Thumbnails are a quarter of the gallery size, 180 by 320, so the page is 6 * 188 + 8 = 1136
  // pixels wide.
  constexpr int COLUMNS = 6, THUMB_W = GALLERY_WIDTH / 4, THUMB_H = GALLERY_HEIGHT / 4, GAP = 8;
  // Rounds up so that a part-filled last row gets its space: 7 shots give (7 + 5) / 6 = 2 rows.
  const int rows = (static_cast<int>(shots.size()) + COLUMNS - 1) / COLUMNS;
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, COLUMNS * (THUMB_W + GAP) + GAP, rows * (THUMB_H + GAP) + GAP,
                                                     32, SDL_PIXELFORMAT_RGBA32);
  if (!page) return false;
  SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 8, 9, 12, 255));
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const Shot& shot = shots[i];
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(shot.pixels.data()), shot.width,
                                                        shot.height, 32, shot.width * 4, SDL_PIXELFORMAT_RGBA32);
    // A shot that gets no surface leaves its slot in the page colour; the others keep their places
    // and the sheet is still saved.
    if (!s) continue;
    // Copies the pixels as they are, alpha included, instead of blending them over the page
    // colour.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    // Fills row by row: shot 8 goes to column 2, row 1, with its corner at x = 8 + 2 * 188 = 384
    // and y = 8 + 328 = 336.
    int col = static_cast<int>(i) % COLUMNS, row = static_cast<int>(i) / COLUMNS;
    SDL_Rect to{GAP + col * (THUMB_W + GAP), GAP + row * (THUMB_H + GAP), THUMB_W, THUMB_H};
    SDL_BlitScaled(s, nullptr, page, &to);
    SDL_FreeSurface(s);
  }
  bool ok = IMG_SavePNG(page, path.string().c_str()) == 0;
  SDL_FreeSurface(page);
  return ok;
}

// Draws the scene as it stands, without running a frame, so taking a picture does not move the
// game on. ReadPixels also fills in the width and height.
Shot Capture(engine::platform::WindowBackend& window, engine::Scene& scene, std::string name) {
  Shot shot;
  shot.name = std::move(name);
  window.Layout(scene);
  window.Draw(scene, true);
  shot.pixels = window.ReadPixels(shot.width, shot.height);
  return shot;
}

// Advances the game without drawing it. The layout is renewed before each frame, so that frame's
// logic works with the window's current layout.
void RunFrames(engine::platform::WindowBackend& window, engine::Scene& scene, int frames) {
  for (int i = 0; i < frames; ++i) {
    window.Layout(scene);
    scene.RunFrame();
  }
}

// The level editor: a level being painted, a problem on its cell, the bots' verdict
// and the preview; then the player's own levels.
template <class Shot, class Frames>
void EditorShots(engine::Scene& scene, Shot& shot, Frames frames) {
  // Within this template `Shot` is the type of the callable passed in, which runs frames and then
  // captures; it hides the struct of the same name.
  auto* editor = scene.FindObjectOfType<EditorMenu>(true);
  auto* menus = scene.FindObjectOfType<MenuSystem>();
  LevelButton* seventh = LevelButton::Find(scene, 7);
  if (!editor || !menus || !seventh || !seventh->profile) return;
  std::error_code ec;
  fs::create_directories(editor->LevelsDir, ec);
  const fs::path file = editor->LevelsDir / "my_level_001.json";
  // Level 7's profile supplies the level to edit. It goes through a file because the editor opens
  // levels by path.
  LevelLoader::SaveLevelFile(*seventh->profile, file);
  GameManager::i()->OnShowMainMenuPressed();
  frames(40);
  editor->Open(file);
  menus->ExitAll();
  menus->ShowScreen(editor);
  editor->SelectColor(6);
  editor->SelectKind(static_cast<int>(BrickType::Bomb));
  editor->ToggleMirror();
  LevelEdit& edit = editor->Edit();
  // The two cells painted between BeginStroke and EndStroke form one stroke, made while the mirror
  // is still on.
  edit.BeginStroke();
  for (int x = 1; x < 3; ++x) edit.Paint(x, edit.Level().height - 1);
  edit.EndStroke();
  editor->Refresh();
  editor->Say("PAINTING WITH THE MIRROR ON");
  shot("screen_editor", 30);
  editor->SelectKind(static_cast<int>(BrickType::Metall));
  editor->ToggleMirror();
  edit.Paint(2, 0);
  editor->Refresh();
  shot("screen_editor_error", 5);
  // Takes back the last edit once its error has been pictured, and before the level is rated.
  editor->Undo();
  // The rating needs time to finish, hence the wait before the picture. With no such component the
  // picture is still taken, just without a rating.
  if (auto* runner = editor->Owner().GetComponent<EditorVerdict>()) {
    editor->Rate();
    runner->Wait(300);
  }
  shot("screen_editor_verdict", 5);
  editor->Preview();
  shot("screen_editor_preview", 30);
  editor->EndPreview();
  // OpenMyLevels returns a callable; the second pair of brackets runs it at once.
  OpenMyLevels(scene)();
  shot("screen_my_levels", 30);
}

}  // namespace

// Builds a throwaway scene on each call, so the four variants share nothing but the window. No
// frame is run: the objects are laid out, drawn once and read back.
BrickSheet DrawBrickSheet(engine::platform::WindowBackend& window, bool orthographic, bool symbols) {
  BrickSheet sheet;
  // A fixed seed keeps the sheet independent of the seed given to the gallery.
  engine::Scene scene(1);
  engine::GameObject* templates = scene.CreateObject("Templates");
  templates->SetActive(false);
  // The field's own materials, so the sheet shows what play shows.
  FieldContent field = BuildField(scene, templates, BrickPalette());
  // The field is wanted only for its materials. Hidden, it stays out of the picture, while
  // field.Bricks can still be asked for them below.
  field.Field->SetActive(false);
  if (engine::GameObject* rail = scene.Find("TopObject")) rail->SetActive(false);
  const std::vector<engine::Color> palette = BrickPalette();

  engine::GameObject* cameraObject = scene.CreateObject("SheetCamera");
  cameraObject->SetTag(std::string(engine::Camera::MAIN_CAMERA_TAG));
  cameraObject->SetPosition({0, 0, SHEET_CAMERA_Z});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->Orthographic = orthographic;
  camera->OrthographicSize = SHEET_ORTHOGRAPHIC_SIZE;
  camera->BackgroundColor = FIELD_BACKGROUND.ToColor();
  auto* marks = scene.CreateObject("ColorSymbols")->AddComponent<engine::ColorSymbols>();
  SetUpColorSymbols(*marks);
  marks->On = symbols;

  auto label = [&scene](const std::string& text, Vector3 at, int size) {
    engine::GameObject* o = scene.CreateObject("Label");
    o->SetPosition(at);
    auto* t = o->AddComponent<engine::Text>();
    t->SetText(text);
    t->FontSize = size;
    t->Color = engine::Color32{0xEC, 0xEE, 0xF4, 0xFF}.ToColor();
  };
  label(std::string("BRICK KINDS, ") + (orthographic ? "FLAT" : "PERSPECTIVE") + (symbols ? ", SYMBOLS" : ""),
        {0, SHEET_TOP + 1.4f, 0}, 56);
  for (int kind = 0; kind <= BRICK_TYPE_MAX; ++kind) {
    // Rows go downwards from 6.0: kind 10, the last, lands at 6.0 - 10 * 1.3 = -7.0.
    float y = SHEET_TOP - static_cast<float>(kind) * SHEET_PITCH;
    label(KIND_NAMES[kind], {SHEET_LEFT - 2.0f, y, 0}, 40);
    for (int c = 0; c < 7; ++c) {
      engine::GameObject* o = scene.CreateObject(std::string(KIND_NAMES[kind]) + std::to_string(c));
      o->SetPosition({SHEET_LEFT + static_cast<float>(c) * SHEET_COLUMN_PITCH, y, 0});
      o->SetLocalScale(Vector3::One() * SHEET_BRICK);
      auto* mesh = o->AddComponent<engine::MeshRenderer>();
      // The kind's material has to be set before the colour. The seven bricks of a row start from
      // the same shared material, and the colour is then set through each renderer's own
      // Material().
      mesh->SetSharedMaterial(field.Bricks->GetMaterial(static_cast<BrickType>(kind)));
      mesh->Material().Color = palette[static_cast<std::size_t>(c)];
    }
  }

  window.Layout(scene);
  window.Draw(scene, true);
  sheet.pixels = window.ReadPixels(sheet.width, sheet.height);
  // Tiles: the front face's square, projected (its bevel left out).
  const engine::CameraView view = camera->View();
  // Works out the tiles with the camera that drew the picture. The positions repeat the formulas
  // of the drawing loop above, so a change to the grid must be made in both.
  for (int kind = 0; kind <= BRICK_TYPE_MAX; ++kind)
    for (int c = 0; c < 7; ++c) {
      // The camera looks from z = -20, so the face nearest to it lies half a brick in front of the
      // centre, at z = -0.5.
      Vector3 centre{SHEET_LEFT + static_cast<float>(c) * SHEET_COLUMN_PITCH,
                     SHEET_TOP - static_cast<float>(kind) * SHEET_PITCH, -0.5f * SHEET_BRICK};
      // Half the tile's side: the tile covers the middle 0.8 of the face and leaves 0.1 out along
      // each edge.
      float h = 0.4f * SHEET_BRICK;
      // Two opposite corners are enough: a is the upper left, b the lower right.
      Vector3 a = view.Project(centre + Vector3{-h, h, 0}), b = view.Project(centre + Vector3{h, -h, 0});
      float scaleX = static_cast<float>(sheet.width) / view.Width,
            scaleY = static_cast<float>(sheet.height) / view.Height;
      BrickSheet::Tile& t = sheet.tiles[static_cast<std::size_t>(kind)][static_cast<std::size_t>(c)];
      t.x = static_cast<int>(a.x * scaleX);
      // The view counts y from the bottom and the picture from the top, hence the flip. In a view
      // 1280 high drawn at scale 1, an a.y of 1000 becomes row 280.
      t.y = static_cast<int>((view.Height - a.y) * scaleY);
      t.w = static_cast<int>((b.x - a.x) * scaleX);
      t.h = static_cast<int>((a.y - b.y) * scaleY);
    }
  return sheet;
}

// Owns the "store" folder inside the target: it is deleted before the run and again after a
// successful one, so nothing else may be kept there.
std::string WriteGallery(const std::string& dirName, std::uint64_t seed) {
  const fs::path dir(dirName);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "cannot make " + dir.string() + ": " + ec.message();
  const fs::path store = dir / "store";
  // Saves left by an earlier run would change the scores and locked levels shown, so the walk
  // starts from an empty store.
  fs::remove_all(store, ec);

  engine::platform::WindowBackend window;
  if (!window.Open(GallerySettings())) return window.Error();
  std::vector<Shot> shots;

  // The order here is the order on the contact sheet: flat, flat with symbols, perspective,
  // perspective with symbols.
  for (bool orthographic : {true, false})
    for (bool symbols : {false, true}) {
      BrickSheet sheet = DrawBrickSheet(window, orthographic, symbols);
      shots.push_back({std::string("bricks_") + (orthographic ? "flat" : "perspective") + (symbols ? "_symbols" : ""),
                       sheet.width, sheet.height, std::move(sheet.pixels)});
    }

  {
    // The enclosing block destroys the scene before the pictures are written and its store folder
    // is removed.
    engine::Scene scene(seed);
    engine::Scene::CurrentScope current(scene);
    Options options;
    options.headless = true;  // no sound device; the window below draws it
    options.seed = seed;
    // Points the saves at the gallery's own folder, so the made-up stars, name and scores stay out
    // of the player's data.
    options.dataDir = store.string();
    window.Layout(scene);
    if (!BuildScene(scene, options)) return "the game's scene could not be built";
    // A player part-way through the levels: stars earned, the next ones locked.
    engine::KeyValueStore& kv = scene.Store();
    kv.SetInt(SaveKeys::MAX_LEVEL, 7);
    const int stars[] = {3, 3, 2, 1, 3, 2};
    // Level n takes stars[n - 1], so level 4 gets 1 star. The loop's end must match the array's
    // six entries; level 7 is reached but has no stars yet.
    for (int level = 1; level <= 6; ++level) kv.SetInt(SaveKeys::Stars(level), stars[level - 1]);
    kv.SetString(SaveKeys::PLAYER_NAME, "Gallery");

    auto* gm = scene.FindObjectOfType<GameManager>();
    auto* menus = scene.FindObjectOfType<MenuSystem>();
    auto* setting = scene.FindObjectOfType<ColorBlindSetting>();
    if (!gm || !menus || !setting) return "the game's scene has no game manager, menus or colour setting";
    // Runs the frames first, then captures, so `frames` is how long a screen has to settle. The
    // name becomes a file name and must be unique, or a later picture overwrites an earlier one.
    auto shot = [&](const std::string& name, int frames) {
      RunFrames(window, scene, frames);
      shots.push_back(Capture(window, scene, name));
    };
    shot("screen_main_menu", 90);
    gm->OnSelectLevelPressed();
    shot("screen_level_list", 60);
    if (auto* pager = scene.FindObjectOfType<LevelListPager>(); pager && pager->PageCount() > 1) {
      pager->NextPage();
      shot("screen_level_list_page2", 10);
    }
    gm->OnShowMainMenuPressed();
    // Frames run without a picture, giving the return to the main menu time to play before the
    // next screen is opened.
    RunFrames(window, scene, 40);
    gm->OnShowSettingsPressed();
    shot("screen_settings", 60);
    gm->OnShowMainMenuPressed();
    RunFrames(window, scene, 40);
    gm->OnShowAboutPressed();
    shot("screen_about", 60);
    gm->OnShowMainMenuPressed();
    RunFrames(window, scene, 40);
    gm->OnShowLederboardPressed();
    shot("screen_leaderboard", 60);
    gm->OnShowMainMenuPressed();
    RunFrames(window, scene, 40);
    if (auto* howTo = scene.FindObjectOfType<HowToPlayMenu>(true)) {
      menus->ShowScreen(howTo);
      shot("screen_how_to_play", 60);
      gm->OnShowMainMenuPressed();
      RunFrames(window, scene, 40);
    }
    // A new player's first level: its card, then each first-time hint; then the
    // first level with a bomb, whose hint is the only one left.
    auto* card = scene.FindObjectOfType<LevelCardMenu>(true);
    auto* guide = scene.FindObjectOfType<GuideMenu>(true);
    if (card && guide) {
      // The card and the hints are on for this walk only. They are switched off after it so that
      // the levels started later go straight into play.
      card->Enabled = guide->Enabled = true;
      for (int level : {1, 6})
        if (LevelButton* button = LevelButton::Find(scene, level)) {
          button->LoadLevel();
          if (level == 1)
            shot("screen_level_card", 60);
          else
            RunFrames(window, scene, 60);
          card->StartPressed();
          // Pictures one hint per turn until the guide closes itself. The limit of 8 keeps the
          // walk finite if it stays open.
          for (int i = 1; guide->Owner().ActiveSelf() && i <= 8; ++i) {
            shot("screen_guide_level" + std::to_string(level) + "_" + std::to_string(i), 30);
            guide->Next();
          }
          gm->OnShowMainMenuPressed();
          RunFrames(window, scene, 40);
        }
      card->Enabled = guide->Enabled = false;
    }

    gm->OnEndlessPressed();
    shot("screen_hud_endless", 150);
    setting->Set(true);
    // A single frame after the switch, so this picture shows nearly the same moment as the one
    // before and the two can be compared.
    shot("screen_hud_endless_symbols", 1);
    setting->Set(false);

    // The effects, each started on the wall in play and caught at its peak.
    Particles* fx = scene.FindObjectOfType<Particles>();
    Bricks* wall = scene.FindObjectOfType<Bricks>();
    // The live brick nearest to a point given as parts of the wall's width and height.
    auto brickAt = [wall](float u, float v) -> Brick* {
      // The bounds start inside out, so the first live brick sets all four. With no live brick the
      // search below finds nothing and the result is null.
      float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
      for (const auto& b : wall->Items())
        if (b && !b->Destroyed) {
          Vector3 p = b->Position();
          x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
      // v counts down from the top while y grows upwards. For a wall from x -3 to 3 and y 2 to 10,
      // u = 0.5 and v = 0.25 aim at (0, 8).
      Vector2 want{x0 + (x1 - x0) * u, y1 - (y1 - y0) * v};
      Brick* best = nullptr;
      float bestDistance = 1e9f;
      for (const auto& b : wall->Items())
        if (b && !b->Destroyed) {
          Vector3 p = b->Position();
          float d = (Vector2{p.x, p.y} - want).Magnitude();
          if (d < bestDistance) bestDistance = d, best = b.Get();
        }
      return best;
    };
    // Restarts the game so that one effect's leftovers do not show in the next. `start` runs after
    // the restart and must look its bricks up then, not keep them from before. No frame passes
    // between it and shot, so `frames` counts from the effect's beginning.
    auto effect = [&](const std::string& name, int frames, const std::function<void()>& start) {
      gm->OnRestartGamePressed();
      RunFrames(window, scene, 120);
      start();
      shot(name, frames);
    };
    // Without particles, a wall or a live brick the effects are left out and the walk goes on.
    if (fx && wall && brickAt(0.5f, 0.5f)) {
      auto at2 = [](Brick* b) {
        Vector3 p = b->Position();
        return Vector2{p.x, p.y};
      };
      effect("effect_sparks", 6, [&] {
        Brick* b = brickAt(0.4f, 0.45f);
        fx->Collide(at2(b));
        fx->EmitBallDestroy(at2(b), b->BrickColor);
      });
      effect("effect_explosion", 12, [&] {
        Brick* b = brickAt(0.55f, 0.4f);
        fx->Explode(b->Position());
        // Starts the score 0.4 above the brick's centre, where the explosion is.
        fx->EmitScore(at2(b) + Vector2{0, 0.4f}, 30);
        MeshBlast::SimpleExplode(b->Position(), 1);
      });
      effect("effect_bomb", 6, [&] {
        Brick* b = brickAt(0.5f, 0.5f);
        fx->EmitBomb(at2(b));
        MeshBlast::BombExplode(b->Position());
        if (auto* shake = scene.FindObjectOfType<CameraShake>()) shake->DoShake();
      });
      effect("effect_lightning", 4, [&] {
        // The two ends are picked far apart, near the left and right sides, so that the bolt
        // crosses most of the wall.
        Brick* a = brickAt(0.15f, 0.3f);
        Brick* b = brickAt(0.85f, 0.55f);
        fx->EmitLightningCube(at2(a));
        fx->EmitLightningCube(at2(b));
        Lightning::CreateLightning(fx, 5, &a->Owner(), &b->Owner(), engine::Color::White());
      });
      effect("effect_brush", 14, [&] {
        Brick* b = brickAt(0.5f, 0.45f);
        fx->EmitBrush(at2(b), b->BrickColor);
      });
      effect("effect_score", 14, [&] {
        // Tripled before each use, so the three scores shown are 30, 90 and 270.
        int points = 10;
        for (auto [u, v] : {std::pair{0.2f, 0.3f}, {0.5f, 0.5f}, {0.8f, 0.4f}})
          fx->EmitScore(at2(brickAt(u, v)), points *= 3);
      });
    }

    gm->PauseGame();
    shot("screen_pause", 40);
    // The game has to be running again before points are added and it is ended below.
    gm->ResumeGame();
    RunFrames(window, scene, 20);
    // An endless game that beat the best it began with.
    gm->AddPoints(1230);
    gm->GameOver();
    shot("screen_game_over", 90);

    gm->OnShowLederboardPressed();
    shot("screen_leaderboard_after_game_over", 60);

    gm->OnShowMainMenuPressed();
    RunFrames(window, scene, 40);
    // Through the level list, as a player goes: it leaves the endless mode.
    gm->OnSelectLevelPressed();
    RunFrames(window, scene, 40);
    if (LevelButton* first = LevelButton::Find(scene, 1)) {
      GameManager::Endless = false;  // as the level list leaves it before a level button is pressed
      first->OnClick();
      RunFrames(window, scene, 120);
      // The HUD at the widest scores it can be asked to show.
      const int score = GameManager::Score, best = GameManager::BestScore;
      GameManager::Score = GameManager::BestScore = std::numeric_limits<int>::max();
      shot("screen_hud_largest_scores", 2);
      // Scores are static and outlive the picture, so the real ones go back at once. Left at the
      // largest int, the points added below would overflow.
      GameManager::Score = score;
      GameManager::BestScore = best;
      gm->NoBalls();
      shot("screen_no_balls", 90);
      // The level is started afresh, since the walk has just put it into its out-of-balls state
      // and now needs it completed.
      gm->OnRestartGamePressed();
      RunFrames(window, scene, 120);
      gm->AddPoints(1500);  // as play scores: the level's best follows
      // Set after the restart, so the level is completed with three balls whatever the restart
      // left.
      gm->BallsCount = 3;
      gm->OnLevelComplete();
      // Catches the stars in mid-animation; the next picture runs on from here, 26 + 244 = 270
      // frames after completion.
      shot("screen_level_complete_stars_pop", 26);
      shot("screen_level_complete", 244);
    }
    gm->OnShowMoreLevelsComingSoon();
    shot("screen_more_levels", 60);

    EditorShots(scene, shot, [&](int n) { RunFrames(window, scene, n); });

    // Another copy of the game takes the saves over in the middle of a game: this one
    // says so; under that screen, the pause screen with the cannot-save notice. Last,
    // since this copy saves nothing after it (every later screen would show the notice).
    if (auto* guard = scene.FindObjectOfType<SaveGuard>()) {
      gm->OnShowMainMenuPressed();
      RunFrames(window, scene, 60);
      gm->OnEndlessPressed();
      RunFrames(window, scene, 60);
      // A second lock object on the same folder plays the other copy of the game.
      engine::FileStoreLock(store).RequestTakeover();
      // One frame more than the guard's polling interval, so that a poll falls within the wait
      // wherever the guard is in its cycle.
      RunFrames(window, scene, SaveGuard::POLL_FRAMES + 1);
      shot("screen_saves_taken_over", 30);
      // Hides the takeover screen to uncover the pause screen beneath it.
      if (guard->Screen) guard->Screen->SetActive(false);
      shot("screen_pause_cannot_save", 10);
    }
  }

  // Stops at the first picture that cannot be written and names its path; those already saved stay
  // in the folder.
  for (const Shot& s : shots)
    if (!SavePng(s, dir / (s.name + ".png"))) return "cannot write " + (dir / (s.name + ".png")).string();
  if (!SaveContactSheet(shots, dir / "contact_sheet.png")) return "cannot write the contact sheet";
  fs::remove_all(store, ec);
  return {};
}

}  // namespace brickfall
