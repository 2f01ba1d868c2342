// What a player sees and does in the window: the game drawn through the real
// renderer offscreen, read back as pixels, and driven through real SDL events.
#include "WindowFixture.h"

#include <algorithm>
#include <cmath>

#include "BrickPalette.h"
#include "audio/SoundManager.h"
#include "balls/AimGuide.h"
#include "engine/platform/sdl/SceneRenderer.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ComfortSettings.h"

namespace window_test {
namespace {

using engine::Rect;
using engine::Vector2;

// Pixels of a rectangle (engine screen pixels) that stand out from its own background
// (the most common colour in it): the text drawn on a button.
struct Marks {
  int count = 0;
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

class MainMenuTest : public WindowTest {};

TEST_F(MainMenuTest, TitleAndEveryButtonShowLegibleTextInsideTheirRectangles) {
  BuildToMainMenu();
  Open(540, 960);
  Draw();

  for (const char* name : {"ContinueButton", "LevelsButton", "EndlessButton", "LeaderboardButton", "SettingsButton",
                           "AboutButton", "QuitButton"}) {
    SCOPED_TRACE(name);
    Rect r = RectOf(MainMenuChild(name));
    ASSERT_GT(r.width, 100);
    // The button's face: the colour at a point near its left edge, mid-height.
    Rgb face = AtScreen({r.x + 6, r.y + r.height / 2});
    Marks m;
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; ++y)
      for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; ++x) {
        Rgb c = AtScreen({static_cast<float>(x), static_cast<float>(y)});
        if (std::abs(c.Luminance() - face.Luminance()) < 50) continue;
        ++m.count;
        m.minX = std::min(m.minX, x), m.maxX = std::max(m.maxX, x);
        m.minY = std::min(m.minY, y), m.maxY = std::max(m.maxY, y);
      }
    // A label of several letters, tall enough to read, centred on the button.
    EXPECT_GT(m.count, static_cast<int>(r.width * r.height * 0.03f));
    EXPECT_GT(m.maxY - m.minY, r.height * 0.25f);
    EXPECT_GT(m.maxX - m.minX, r.width * 0.2f);
    EXPECT_NEAR((m.minX + m.maxX) / 2.0f, r.x + r.width / 2, r.width * 0.06f);
    // Nothing spills over the edge: just outside the button is the plain screen.
    Rgb panel = AtScreen({4, r.y + r.height / 2});
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 3) {
      EXPECT_LT(std::abs(AtScreen({static_cast<float>(x), r.y + r.height + 4}).Luminance() - panel.Luminance()), 12);
      EXPECT_LT(std::abs(AtScreen({static_cast<float>(x), r.y - 4}).Luminance() - panel.Luminance()), 12);
    }
  }

  // The title in the accent yellow.
  Rect t = RectOf(MainMenuChild("Title"));
  int yellow = 0;
  for (int y = static_cast<int>(t.y); y < static_cast<int>(t.y + t.height); ++y)
    for (int x = static_cast<int>(t.x); x < static_cast<int>(t.x + t.width); ++x) {
      Rgb c = AtScreen({static_cast<float>(x), static_cast<float>(y)});
      if (c.r > 220 && c.g > 170 && c.g < 235 && c.b < 60) ++yellow;
    }
  EXPECT_GT(yellow, static_cast<int>(t.width * t.height * 0.05f));
}

TEST_F(MainMenuTest, AScreenAtAlphaZeroLeavesNoPixel) {
  BuildToMainMenu();
  Open(360, 640);
  Draw();
  std::vector<std::uint8_t> shown = pixels;

  engine::GameObject& menu = Screen("MainMenu").Owner();
  menu.GetComponent<engine::CanvasGroup>()->Alpha = 0;
  Draw();
  std::vector<std::uint8_t> transparent = pixels;
  menu.SetActive(false);
  Draw();
  EXPECT_NE(shown, transparent);
  EXPECT_EQ(transparent, pixels) << "a transparent screen changed the picture";
}

TEST_F(MainMenuTest, LetterboxKeepsTheGameAt9By16InAnyWindow) {
  BuildToMainMenu();
  struct Case {
    int w, h;
  };
  std::vector<float> titleY;
  for (Case c : {Case{450, 800}, Case{600, 800}, Case{1050, 450}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Open(c.w, c.h);
    Draw();
    const auto& v = window->GetViewport();
    EXPECT_LE(std::abs(v.Width * 16 - v.Height * 9), 16);
    EXPECT_TRUE(v.Width == c.w || v.Height == c.h) << "the game fills the window one way";
    EXPECT_EQ(scene->GetScreen().width, v.Width);
    EXPECT_EQ(scene->GetScreen().height, v.Height);
    EXPECT_LE(std::abs(v.X - (c.w - v.Width) / 2), 1);
    EXPECT_LE(std::abs(v.Y - (c.h - v.Height) / 2), 1);
    // Bars outside, the game's own background just inside.
    int bars = 0, inside = 0;
    for (int y = 0; y < height; y += 7)
      for (int x = 0; x < width; x += 7) {
        bool in = x >= v.X && x < v.X + v.Width && y >= v.Y && y < v.Y + v.Height;
        Rgb p = At(x, y);
        if (!in && p.r == 0 && p.g == 0 && p.b == 0) ++bars;
        if (!in && (p.r | p.g | p.b) != 0) ADD_FAILURE() << "drawn outside the game at " << x << "," << y;
        if (in && x < v.X + 4 && (p.r | p.g | p.b) != 0) ++inside;
      }
    if (v.Width < c.w || v.Height < c.h) {
      EXPECT_GT(bars, 0);
    }
    EXPECT_GT(inside, 0);
    // The layout scales as a whole: the title sits at the same fraction of the height.
    titleY.push_back(RectOf(MainMenuChild("Title")).Center().y / static_cast<float>(v.Height));
  }
  for (float y : titleY) EXPECT_NEAR(y, titleY.front(), 0.01f);
}

TEST_F(MainMenuTest, ASliderFollowsADragAndTheNameFieldTakesAnyTypedName) {
  BuildToMainMenu();
  Open(540, 960);
  Gm().OnShowSettingsPressed();
  Frames(60);
  ASSERT_TRUE(Shown("Settings"));
  engine::GameObject* sliderObject = Screen("Settings").Owner().FindChild("SoundSlider");
  ASSERT_NE(sliderObject, nullptr);
  auto* slider = sliderObject->GetComponent<engine::Slider>();
  Rect r = RectOf(*sliderObject);
  // Dragged to where the knob stands at a quarter of its travel.
  Drag({r.x + r.width * 0.8f, r.y + r.height / 2}, {engine::Slider::KnobX(r, 0.25f), r.y + r.height / 2});
  EXPECT_NEAR(slider->NormalizedValue(), 0.25f, 0.03f);
  EXPECT_NEAR(SoundManager::i()->SoundVolume(), slider->Value(), 1e-4f) << "the game took the new volume";

  Gm().OnShowLederboardPressed();
  Frames(60);
  ASSERT_TRUE(Shown("Leaderboard"));
  engine::GameObject* field = Screen("Leaderboard").Owner().FindChild("UserName");
  ASSERT_NE(field, nullptr);
  auto* input = field->GetComponent<engine::InputField>();
  Click(RectOf(*field).Center());
  Frames(1);
  Draw();  // the window asks for the keyboard once a field is being edited
  ASSERT_TRUE(input->IsFocused());
  EXPECT_TRUE(SDL_IsTextInputActive());
  ASSERT_FALSE(input->GetText().empty()) << "the field shows the name the player has now";
  PushKey(SDLK_a, KMOD_LCTRL);  // select all: what is typed next replaces it
  PushKey(SDLK_a);              // a plain key is no edit (its letter comes as text)
  Type("Zoë ");
  Type("\xF0\x9F\x98\x80");  // one emoji, four bytes
  Frames(1);
  PushKey(SDLK_BACKSPACE);
  Frames(1);
  EXPECT_EQ(input->GetText(), "Zoë ");
  Type("Ω");
  PushKey(SDLK_RETURN);
  Frames(1);
  EXPECT_FALSE(input->IsFocused());
  EXPECT_EQ(std::string(GameManager::PlayerName.Get()), "Zoë Ω");
  Draw();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

class PlayTest : public WindowTest {};

// The nearest palette colour to a drawn one, by direction (shading scales brightness).
int NearestPaletteColor(Rgb c) {
  int best = -1;
  float bestD = 1e9f;
  float m = static_cast<float>(std::max({c.r, c.g, c.b, 1}));
  for (std::size_t i = 0; i < brickfall::BRICK_COLORS_32.size(); ++i) {
    const auto& p = brickfall::BRICK_COLORS_32[i];
    float pm = static_cast<float>(std::max({p.r, p.g, p.b}));
    float dr = c.r / m - p.r / pm, dg = c.g / m - p.g / pm, db = c.b / m - p.b / pm;
    float d = dr * dr + dg * dg + db * db;
    if (d < bestD) bestD = d, best = static_cast<int>(i);
  }
  return best;
}

TEST_F(PlayTest, TheAimGuideIsDrawnFaintlyAlongItsPathAndOnlyWhileShown) {
  BuildToMainMenu();
  Gm().OnEndlessPressed();
  ASSERT_TRUE(WaitReady(400));
  Frames(90);
  Open(540, 960);
  engine::Camera* cam = Gm().GameCamera.Get();
  engine::Vector3 l = Launcher().Owner().Position();
  // Aimed up and to the left: the first leg crosses open field.
  engine::Vector2 aim = cam->WorldToScreenPoint({l.x - 3, l.y + 6, 0}).XY();
  scene->GetInput().QueuePointerMove(aim, true);
  Frames(1);
  auto* guide = scene->FindObjectOfType<AimGuide>();
  ASSERT_TRUE(guide->Showing());
  std::optional<AimGuide::Path> path = guide->Predict({aim.x, aim.y, 0});
  ASSERT_TRUE(path);
  // Points a third and half-way along, clear of the ball.
  std::vector<engine::Vector2> probes;
  for (float t : {0.35f, 0.5f}) {
    engine::Vector3 w = path->Points.front() * (1 - t) + engine::Vector3{path->End.x, path->End.y, l.z} * t;
    probes.push_back(cam->WorldToScreenPoint(w).XY());
  }
  Draw();
  if (const char* shot = std::getenv("AIM_GUIDE_SCREENSHOT")) window->SaveScreenshot(shot);
  std::vector<int> shown;
  for (auto p : probes) shown.push_back(AtScreen(p).Luminance());
  ComfortSettings::Find(*scene)->SetAimGuide(false);
  Frames(1);
  Draw();
  for (std::size_t i = 0; i < probes.size(); ++i) {
    int hidden = AtScreen(probes[i]).Luminance();
    // Visible over the background, yet faint: nowhere near the white of a bright line.
    EXPECT_GT(shown[i], hidden + 25) << "probe " << i;
    EXPECT_LT(shown[i], 200) << "probe " << i;
  }
}

TEST_F(PlayTest, EveryBrickShowsItsPaletteColourWhereTheCameraProjectsIt) {
  BuildToMainMenu();
  StartLevel(1);
  ASSERT_TRUE(WaitReady());
  Open(540, 960);
  for (bool orthographic : {true, false}) {
    SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
    Gm().SetOrthographicCamera(orthographic);
    Draw();
    engine::Camera* cam = Gm().GameCamera.Get();
    int checked = 0;
    for (const auto& b : Field().Items()) {
      if (!b || b->Destroyed || b->Type != BrickType::Simple || !b->Owner().ActiveInHierarchy()) continue;
      engine::Vector3 p = cam->WorldToScreenPoint(b->Owner().Position());
      Rgb c = AtScreen(p.XY());
      SCOPED_TRACE("brick " + std::to_string(b->X) + "," + std::to_string(b->Y));
      EXPECT_EQ(NearestPaletteColor(c), b->ColorNum);
      // Lit, not washed out or darkened beyond recognition.
      const auto& want = brickfall::BRICK_COLORS_32[static_cast<std::size_t>(b->ColorNum)];
      float ratio = static_cast<float>(c.r + c.g + c.b) / static_cast<float>(want.r + want.g + want.b);
      EXPECT_GT(ratio, 0.75f);
      EXPECT_LT(ratio, 1.2f) << c.r << "," << c.g << "," << c.b << " want " << int(want.r) << "," << int(want.g) << ","
                             << int(want.b);
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }
}

TEST_F(PlayTest, APressOnAButtonsPixelsClicksItAndAPressOnTheFieldFires) {
  BuildToMainMenu();
  Open(540, 960);
  Draw();
  Click(RectOf(MainMenuChild("LevelsButton")).Center());
  for (int i = 0; i < 200 && GameManager::State() != GameState::LevelList; ++i) Frames(1);
  ASSERT_EQ(GameManager::State(), GameState::LevelList);

  StartLevel(1);
  ASSERT_TRUE(WaitReady());
  const int before = Launcher().BallsLeft();
  Vector2 field{static_cast<float>(scene->GetScreen().width) * 0.3f,
                static_cast<float>(scene->GetScreen().height) * 0.5f};
  auto flying = [&] {
    for (Ball* ball : scene->FindObjectsOfType<Ball>())
      if (!ball->IsKinematic && !ball->Destroyed) return true;
    return false;
  };
  ASSERT_FALSE(flying());
  Click(field);
  Frames(2);
  EXPECT_TRUE(flying());
  EXPECT_FALSE(Launcher().CanShot());
  // The supply counts the ball once it has left play.
  for (int i = 0; i < 1200 && flying(); ++i) Frames(1);
  EXPECT_EQ(Launcher().BallsLeft(), before - 1);
}

TEST_F(PlayTest, TheBackKeyAndLeavingTheWindowPauseAGameInPlay) {
  BuildToMainMenu();
  Open(360, 640);
  StartLevel(1);
  Frames(5);
  ASSERT_EQ(GameManager::State(), GameState::Playing);
  PushKey(SDLK_ESCAPE);
  Frames(3);
  EXPECT_EQ(GameManager::State(), GameState::Paused);
  EXPECT_TRUE(Shown("Pause"));

  Gm().ResumeGame();
  Frames(3);
  ASSERT_EQ(GameManager::State(), GameState::Playing);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(GameManager::State(), GameState::Paused);
  Frames(3);
  EXPECT_TRUE(Shown("Pause"));
  // Coming back leaves it paused on the pause screen.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frames(30);
  EXPECT_EQ(GameManager::State(), GameState::Paused);
  EXPECT_TRUE(Shown("Pause"));

  // Outside play, leaving the window changes nothing.
  Gm().OnShowMainMenuPressed();
  for (int i = 0; i < 200 && GameManager::State() != GameState::MainMenu; ++i) Frames(1);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(GameManager::State(), GameState::MainMenu);
}

TEST_F(PlayTest, TextCacheStaysBoundedOverTenThousandFramesOfChangingScores) {
  BuildToMainMenu();
  Open(180, 320);
  Gm().OnEndlessPressed();
  Frames(5);
  auto* score = scene->Find("HUD")->FindChild("Score")->GetComponent<engine::Text>();
  auto* best = scene->Find("HUD")->FindChild("BestScore")->GetComponent<engine::Text>();
  engine::platform::TextCache& cache = window->Text();
  const auto rendersBefore = cache.Renders();
  for (int i = 0; i < 10000; ++i) {
    score->SetText("SCORE:" + std::to_string(i * 10));
    best->SetText("BEST:" + std::to_string(i * 10));
    window->Renderer().Build(*scene, window->GetViewport());
    ASSERT_LE(cache.EntryCount(), cache.MaxEntries());
  }
  EXPECT_GE(cache.Renders() - rendersBefore, 20000u);
  // A steady frame renders no glyph.
  window->Renderer().Build(*scene, window->GetViewport());
  const auto steady = cache.Renders();
  window->Renderer().Build(*scene, window->GetViewport());
  EXPECT_EQ(cache.Renders(), steady);
}

TEST_F(PlayTest, AnUnchangedFrameIsNotDrawnAgain) {
  BuildToMainMenu();
  Open(180, 320);
  Draw();
  EXPECT_FALSE(window->Draw(*scene)) << "the main menu at rest was drawn again";
  Frames(10);
  EXPECT_FALSE(window->Draw(*scene));
  StartLevel(1);
  Frames(1);
  EXPECT_TRUE(window->Draw(*scene));
}

TEST_F(PlayTest, AGameAtRestIsNotDrawnAgain) {
  for (bool endless : {true, false}) {
    SCOPED_TRACE(endless ? "endless" : "level 1");
    BuildToMainMenu();
    Open(180, 320);
    if (endless)
      Gm().OnEndlessPressed();
    else
      StartLevel(1);
    ASSERT_TRUE(WaitReady(600));
    Frames(120);  // the wall's step and the ball's growth are over
    // The game's own draw, after the harness's forced one and its read-back.
    window->Draw(*scene);
    Frames(1);
    window->Draw(*scene);
    std::vector<int> drawn;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      if (window->Draw(*scene)) drawn.push_back(i);
    }
    EXPECT_TRUE(drawn.empty()) << drawn.size() << " frames of 60 drawn again with nothing moving, the first "
                               << (drawn.empty() ? -1 : drawn.front());
  }
}

}  // namespace
}  // namespace window_test
