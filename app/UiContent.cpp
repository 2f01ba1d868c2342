#include "UiContent.h"
#include "MenuLook.h"

#include <functional>
#include <string>
#include <tuple>

#include "BrickPalette.h"
#include "ColorSymbolLooks.h"
#include "EditorContent.h"
#include "GuideContent.h"
#include "effects/PopIn.h"
#include "engine/render/ColorSymbols.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/GameManager.h"
#include "menu/LeaderboardClient.h"
#include "menu/MenuSystem.h"
#include "ui/AboutMenu.h"
#include "ui/ColorBlindSetting.h"
#include "ui/GameBanners.h"
#include "ui/GameOverMenu.h"
#include "ui/GameVersion.h"
#include "ui/GameplayMenu.h"
#include "ui/GuideMenu.h"
#include "ui/HowToPlayMenu.h"
#include "ui/Leaderboard.h"
#include "ui/LeaderboardMenu.h"
#include "ui/LevelButton.h"
#include "ui/LevelButtonLocker.h"
#include "ui/LevelButtonStars.h"
#include "ui/LevelCompletedMenu.h"
#include "ui/LevelListMenu.h"
#include "ui/LevelListPager.h"
#include "ui/LockedLevelFeedback.h"
#include "ui/MainMenu.h"
#include "ui/NoBallsMenu.h"
#include "ui/OnlineLeaderboardClient.h"
#include "ui/PauseMenu.h"
#include "ui/ScoreItem.h"
#include "ui/ScoreStars.h"
#include "ui/ScreenIntro.h"
#include "ui/SettingsMenu.h"
#include "ui/ShareButton.h"
#include "ui/SliderValueText.h"
#include "ui/SoundButton.h"

namespace brickfall {

namespace {

using engine::GameObject;
using engine::Vector2;

// Layout in canvas units of the portrait reference canvas (1080 x 1920).
constexpr float BUTTON_STEP = 170;
constexpr int TITLE_FONT = 110;
constexpr int BUTTON_FONT = 56;
constexpr int LINE_FONT = 64;
constexpr int HUD_FONT = 52;
// Menus over the put-away field draw no panel: the backdrop's gradient shows, and no
// full-screen blend is paid. Screens over a game in play dim it.
constexpr engine::Color32 PANEL_COLOR{0, 0, 0, 0};
constexpr engine::Color32 OVERLAY_COLOR{10, 12, 18, 214};
constexpr engine::Color32 CONTINUE_TEXT_COLOR{22, 26, 38, 255};
constexpr engine::Color32 CONTINUE_DISABLED_COLOR{64, 64, 64, 255};
constexpr engine::Color32 CONTINUE_DISABLED_TEXT_COLOR{178, 180, 188, 255};
constexpr Vector2 SOUND_BUTTON_SIZE{240, 120};
constexpr int SOUND_FONT = 34;
// The card that holds a dimmed screen's title, lines and buttons, with a faint edge.
constexpr engine::Color32 CARD_COLOR{22, 26, 38, 245};
constexpr float CARD_WIDTH = 900;
constexpr float CARD_PAD = 70;
constexpr float CARD_CENTER_Y = 60;
// The settings' rows: labels from the left edge of a column, switches at its right.
constexpr float ROW_WIDTH = 880;
constexpr Vector2 SWITCH_SIZE{200, 120};
// The level list's grid.
constexpr int LEVEL_COLUMNS = 5;
constexpr int LEVEL_ROWS = 6;  // a page of the list
constexpr float LEVEL_GRID_Y = 10;
constexpr float LEVEL_PAGER_Y = -645;
constexpr float LEVEL_BUTTON_SIZE = 170;
constexpr float LEVEL_BUTTON_STEP = 196;
constexpr engine::Color32 UNAVAILABLE_LEVEL_COLOR{70, 70, 78, 255};
// The HUD keeps its controls in the top sixth of the screen, where taps never shoot.
// Its lines keep a margin from the screen's sides; the rows and widths hold the widest
// texts they can get, and leave room between the columns on a screen narrower than
// the reference (a tall phone's canvas is about 960 wide).
constexpr float HUD_MARGIN = 48;
constexpr float HUD_FIRST_ROW_Y = -48;
constexpr float HUD_ROW_STEP = 66;
constexpr float HUD_SCORE_WIDTH = 610;
constexpr float HUD_BALLS_WIDTH = 470;
constexpr float HUD_LEVEL_WIDTH = 340;
constexpr float HUD_PAUSE_SIZE = 120;
constexpr float HUD_PAUSE_Y = -78;
// The HUD's plate: a dark band under its lines, so they read over whatever flies
// behind them (bright bricks, fragments, pop-ups).
constexpr engine::Color32 HUD_PLATE_COLOR{10, 12, 18, 230};
// The leaderboard's list: ten rows in view, scrolled by dragging.
constexpr Vector2 BOARD_SIZE{900, 960};
constexpr float BOARD_Y = -170;
constexpr float BOARD_ROW_HEIGHT = 96;
constexpr float BOARD_NAME_WIDTH = 600;
constexpr float BOARD_SCORE_WIDTH = 220;
constexpr int BOARD_FONT = 50;
constexpr engine::Color32 BOARD_COLOR{26, 30, 42, 255};

GameObject* Element(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos,
                    bool active = true) {
  GameObject* o = parent->GetScene().CreateObject(name, parent);
  if (!active) o->SetActive(false);
  o->AddComponent<engine::RectTransform>()->SetFixed(anchor, size, pos);
  return o;
}

engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos,
                    int fontSize, Vector2 size = {1000, 120}) {
  GameObject* o = Element(parent, name, anchor, size, pos);
  auto* t = o->AddComponent<engine::Text>();
  t->SetText(text);
  t->FontSize = fontSize;
  t->Color = TEXT_COLOR.ToColor();
  return t;
}

engine::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos,
                           std::function<void()> onClick, Vector2 size = BUTTON_SIZE, Vector2 anchor = CENTER) {
  GameObject* o = Element(parent, name, anchor, size, pos);
  o->AddComponent<engine::Image>()->Color = BUTTON_COLOR.ToColor();
  auto* b = o->AddComponent<engine::Button>();
  if (onClick) b->OnClick.AddListener(std::move(onClick));
  Label(o, "Text", label, CENTER, {}, BUTTON_FONT, size);
  return b;
}

// A full-screen screen object, inactive until its component is set up.
GameObject* ScreenObject(GameObject* canvas, const std::string& name, engine::Color32 panel = PANEL_COLOR) {
  GameObject* o = canvas->GetScene().CreateObject(name, canvas);
  o->SetActive(false);
  o->AddComponent<engine::RectTransform>()->SetStretch();
  o->AddComponent<engine::CanvasGroup>();
  o->AddComponent<engine::Image>()->Color = panel.ToColor();
  // A second group, after the menu system's own: the screen fades up as it is shown.
  auto* intro = o->AddComponent<engine::CanvasGroup>();
  o->AddComponent<ScreenIntro>()->Group = intro;
  return o;
}

// A plain, non-interactive fill.
engine::Image* Fill(GameObject* parent, const std::string& name, engine::Color32 color, Vector2 anchor, Vector2 size,
                    Vector2 pos) {
  auto* image = Element(parent, name, anchor, size, pos)->AddComponent<engine::Image>();
  image->Color = color.ToColor();
  image->RaycastTarget = false;
  return image;
}

// A dimmed screen's content, laid out top-down on a card in one column: the title,
// its lines, then the buttons on the menus' step. Close() sizes the card to what was
// put on it and centres the whole column.
struct Card {
  GameObject* screen;
  engine::RectTransform* edge;
  engine::RectTransform* card;
  std::vector<engine::RectTransform*> placed;
  float y = 0;
  bool buttons = false;

  explicit Card(GameObject* s) : screen(s) {
    edge = Fill(s, "CardEdge", EDGE_COLOR, CENTER, {}, {})->Owner().GetComponent<engine::RectTransform>();
    card = Fill(s, "Card", CARD_COLOR, CENTER, {}, {})->Owner().GetComponent<engine::RectTransform>();
    y = -CARD_PAD;
  }
  engine::Text* Title(const std::string& text, engine::Color32 color = TEXT_COLOR, int lines = 1) {
    float h = 130.0f * static_cast<float>(lines);
    engine::Text* t = Label(screen, "Title", text, CENTER, {0, y - h / 2}, TITLE_FONT, {CARD_WIDTH - 60, h});
    t->Color = color.ToColor();
    Place(t->Owner());
    y -= h + 40;
    return t;
  }
  engine::Text* Line(const std::string& name, const std::string& text, int size = LINE_FONT) {
    engine::Text* t = Label(screen, name, text, CENTER, {0, y - 45}, size, {CARD_WIDTH - 100, 90});
    Place(t->Owner());
    y -= 96;
    return t;
  }
  void Space(float h) { y -= h; }
  engine::Button* Button(const std::string& name, const std::string& label, std::function<void()> onClick) {
    if (!buttons) y -= 40;  // a little air between what the screen says and what it offers
    buttons = true;
    engine::Button* b = MakeButton(screen, name, label, {0, y - BUTTON_SIZE.y / 2}, std::move(onClick));
    Place(b->Owner());
    y -= BUTTON_STEP;
    return b;
  }
  void Place(GameObject& o) { placed.push_back(o.GetComponent<engine::RectTransform>()); }
  void Close() {
    float height = -(y + (buttons ? BUTTON_STEP - BUTTON_SIZE.y : 0)) + CARD_PAD;
    float shift = CARD_CENTER_Y + height / 2;
    for (engine::RectTransform* r : placed) r->AnchoredPosition.y += shift;
    card->SetFixed(CENTER, {CARD_WIDTH, height}, {0, CARD_CENTER_Y});
    edge->SetFixed(CENTER, {CARD_WIDTH + 6, height + 6}, {0, CARD_CENTER_Y});
  }
};

// Calls a game manager action through a handle: the manager may be gone.
std::function<void()> Call(GameManager* gm, void (GameManager::*action)()) {
  engine::Handle<GameManager> h = gm;
  return [h, action] {
    if (h) (h.Get()->*action)();
  };
}

struct Builder {
  engine::Scene& scene;
  GameManager* gm;
  GameObject* canvas = nullptr;

  std::function<void()> ShowHowToPlay() {
    engine::Scene* s = &scene;
    return [s] {
      auto* menus = s->FindObjectOfType<MenuSystem>();
      auto* screen = s->FindObjectOfType<HowToPlayMenu>(true);
      if (menus && screen) menus->ShowScreen(screen);
    };
  }

  // The board with the name field taking keys at once, as a game that just posted its
  // score offers it.
  std::function<void()> BoardWithNameField() {
    engine::Scene* s = &scene;
    engine::Handle<GameManager> h = gm;
    return [s, h] {
      if (!h) return;
      h->OnShowLederboardPressed();
      auto* events = engine::EventSystem::Current(*s);
      auto* board = s->FindObjectOfType<LeaderboardMenu>();
      if (events && board && board->UserNameInput) events->SetSelectedGameObject(&board->UserNameInput->Owner());
    };
  }

  std::function<void()> Back() {
    engine::Scene* s = &scene;
    return [s] {
      if (auto* menus = s->FindObjectOfType<MenuSystem>()) menus->GoBack();
    };
  }

  void MainMenuScreen() {
    GameObject* o = ScreenObject(canvas, "MainMenu");
    Label(o, "Title", "BRICKFALL", TOP, {0, -250}, TITLE_FONT)->Color = ACCENT_COLOR.ToColor();
    // Under the name, a row of the game's bricks, drawn in code.
    GameObject* bricks = Element(o, "TitleBricks", TOP, {630, 90}, {0, -370});
    auto* bricksImage = bricks->AddComponent<engine::Image>();
    bricksImage->Sprite = engine::Sprite{"title_bricks", {630, 90}};
    bricksImage->RaycastTarget = false;
    // Nine buttons between the title's bricks and the sound button: a closer step and
    // a lower face than the other menus' (still a thumb's height on a phone).
    constexpr float BUTTON_STEP = 140;
    constexpr Vector2 MENU_BUTTON_SIZE{BUTTON_SIZE.x, 124};
    float y = 450;
    auto menuButton = [&](const char* name, const char* label, std::function<void()> onClick) {
      engine::Button* button = MakeButton(o, name, label, {0, y}, std::move(onClick), MENU_BUTTON_SIZE);
      y -= BUTTON_STEP;
      return button;
    };
    engine::Button* cont = menuButton("ContinueButton", "CONTINUE", Call(gm, &GameManager::OnContinuePressed));
    menuButton("LevelsButton", "LEVELS", Call(gm, &GameManager::OnSelectLevelPressed));
    menuButton("MyLevelsButton", "MY LEVELS", OpenMyLevels(scene));
    menuButton("EndlessButton", "ENDLESS", Call(gm, &GameManager::OnEndlessPressed));
    menuButton("HowToPlayButton", "HOW TO PLAY", ShowHowToPlay());
    menuButton("LeaderboardButton", "LEADERBOARD", Call(gm, &GameManager::OnShowLederboardPressed));
    menuButton("SettingsButton", "SETTINGS", Call(gm, &GameManager::OnShowSettingsPressed));
    menuButton("AboutButton", "ABOUT", Call(gm, &GameManager::OnShowAboutPressed));
#ifndef __EMSCRIPTEN__
    // A page is left with the browser, not from inside it.
    menuButton("QuitButton", "QUIT", Call(gm, &GameManager::OnQuitPressed));
#endif

    // The sound button: a speaker that sends out waves while sound is on and shows a
    // cross beside it while off, with its word at a size that leaves the face its edges.
    engine::Button* sound = MakeButton(o, "SoundButton", "", {SOUND_BUTTON_SIZE.x / 2 + 60, 120},
                                       Call(gm, &GameManager::ChangeSound), SOUND_BUTTON_SIZE, {0, 0});
    engine::Text* soundText = sound->Owner().FindChild("Text")->GetComponent<engine::Text>();
    soundText->SetText("SOUND");
    soundText->FontSize = SOUND_FONT;
    soundText->Owner().GetComponent<engine::RectTransform>()->SetFixed({1, 0.5f}, {140, 100}, {-78, 0});
    auto icon = [&](const char* name, const char* sprite) {
      GameObject* mark = Element(&sound->Owner(), name, {0, 0.5f}, {76, 76}, {52, 0});
      auto* image = mark->AddComponent<engine::Image>();
      image->Sprite = engine::Sprite{sprite, {76, 76}};
      image->Color = TEXT_COLOR.ToColor();
      image->RaycastTarget = false;
      return mark;
    };
    icon("Icon", "speaker");
    GameObject* waves = icon("Waves", "speaker_waves");
    GameObject* lock = icon("Lock", "speaker_muted");
    auto* soundButton = sound->Owner().AddComponent<SoundButton>();
    soundButton->Lock = lock;
    soundButton->Unlock = waves;

    GameObject* version = Element(o, "Version", {1, 0}, {400, 80}, {-220, 60});
    auto* versionText = version->AddComponent<engine::Text>();
    versionText->FontSize = 36;
    versionText->Color = TEXT_COLOR.ToColor();
    version->AddComponent<GameVersion>();

    auto* menu = o->AddComponent<MainMenu>();
    menu->continueBtn = cont;
    // The way on, once there is one, lit in the accent with dark text; while there is
    // none, a grey face whose grey text still reads.
    menu->enabledBtnColor = ACCENT_COLOR;
    menu->enabledTextColor = CONTINUE_TEXT_COLOR;
    menu->disabledBtnColor = CONTINUE_DISABLED_COLOR;
    menu->disabledTextColor = CONTINUE_DISABLED_TEXT_COLOR;
    menu->defaultUIItem = &cont->Owner();
    o->SetActive(true);
  }

  void AboutScreen() {
    GameObject* o = ScreenObject(canvas, "About");
    Label(o, "Title", "ABOUT", TOP, {0, -260}, TITLE_FONT);
    Label(o, "Body",
          "Tap to fire a ball of the lowest\nbricks' colour. Burst bricks of its\ncolour, cut the wall loose, and "
          "keep\nit from reaching the bottom.",
          CENTER, {0, 420}, 44, {1000, 400});
    // There is no store page to open: no LIKE, and the banner is the game's picture only.
    engine::Button* share = MakeButton(o, "ShareButton", "SHARE", {0, 0}, nullptr);
    auto* sharer = share->Owner().AddComponent<ShareButton>();
    sharer->Label = share->Owner().GetComponentInChildren<engine::Text>(true);
    engine::Handle<ShareButton> sh = sharer;
    share->OnClick.AddListener([sh] {
      if (sh) sh->OnPressed();
    });
    MakeButton(o, "BackButton", "BACK", {0, -BUTTON_STEP}, Back());

    GameObject* bannerObject = Element(o, "Banner", {0.5f, 0}, {960, 240}, {0, 220});
    bannerObject->AddComponent<engine::Image>()->RaycastTarget = false;
    // The game's name over the picture's plain left half.
    engine::Text* bannerTitle = Label(bannerObject, "Title", "BRICKFALL", {0, 0.5f}, {250, 0}, LINE_FONT, {440, 120});
    bannerTitle->Color = ACCENT_COLOR.ToColor();
    bannerTitle->Alignment = engine::TextAnchor::MiddleLeft;
    bannerObject->AddComponent<GameBanners>()->Banners.push_back(
        Banner{"", engine::Sprite{"banner_brickfall", {960, 240}}});
    o->AddComponent<AboutMenu>();
    o->SetActive(true);
  }

  /// A labelled on/off switch row of the settings screen, `y` its centre: the label
  /// from the column's left edge, the switch at its right.
  engine::Toggle* SettingToggle(GameObject* screen, const std::string& name, const std::string& label, float y) {
    engine::Text* text = Label(screen, name + "Label", label, CENTER, {-SWITCH_SIZE.x / 2 - 20, y}, LINE_FONT,
                               {ROW_WIDTH - SWITCH_SIZE.x - 40, 120});
    text->Alignment = engine::TextAnchor::MiddleLeft;
    GameObject* toggleObject =
        Element(screen, name + "Toggle", CENTER, SWITCH_SIZE, {(ROW_WIDTH - SWITCH_SIZE.x) / 2, y});
    auto* track = toggleObject->AddComponent<engine::Image>();
    track->Sprite = engine::Sprite{"switch_off", SWITCH_SIZE};
    // The lit switch covers the track whole while on.
    GameObject* check = Element(toggleObject, "Checkmark", CENTER, SWITCH_SIZE, {});
    auto* checkImage = check->AddComponent<engine::Image>();
    checkImage->Sprite = engine::Sprite{"switch_on", SWITCH_SIZE};
    checkImage->RaycastTarget = false;
    auto* toggle = toggleObject->AddComponent<engine::Toggle>();
    toggle->Checkmark = checkImage;
    return toggle;
  }

  /// A slider row: its label over it, from the column's left edge.
  engine::Slider* SettingSlider(GameObject* screen, const std::string& name, const std::string& label, float y) {
    Label(screen, name + "Label", label, CENTER, {0, y + 105}, LINE_FONT, {ROW_WIDTH, 90})->Alignment =
        engine::TextAnchor::MiddleLeft;
    GameObject* sliderObject = Element(screen, name + "Slider", CENTER, {ROW_WIDTH, 120}, {0, y});
    sliderObject->AddComponent<engine::Image>()->Color = BUTTON_COLOR.ToColor();
    auto* slider = sliderObject->AddComponent<engine::Slider>();
    // Its value, at the right end of the label's row.
    engine::Text* value =
        Label(screen, name + "Value", "", CENTER, {ROW_WIDTH / 2 - 120, y + 105}, LINE_FONT, {240, 90});
    value->Alignment = engine::TextAnchor::MiddleRight;
    value->Owner().AddComponent<SliderValueText>()->Slider = slider;
    return slider;
  }

  void SettingsScreen() {
    GameObject* o = ScreenObject(canvas, "Settings");
    Label(o, "Title", "SETTINGS", TOP, {0, -260}, TITLE_FONT);
    engine::Slider* music = SettingSlider(o, "Music", "MUSIC VOLUME", 420);
    engine::Slider* slider = SettingSlider(o, "Sound", "SOUND VOLUME", 190);
    engine::Toggle* toggle = SettingToggle(o, "Camera", "FLAT CAMERA", 0);
    ColorSymbolsBlock(o, -160);
    engine::Toggle* reduceMotion = SettingToggle(o, "ReduceMotion", "REDUCE MOTION", -320);
    engine::Toggle* aimGuide = SettingToggle(o, "AimGuide", "AIM GUIDE", -480);
    MakeButton(o, "BackButton", "BACK", {0, 180}, Back(), BUTTON_SIZE, {0.5f, 0});
    auto* menu = o->AddComponent<SettingsMenu>();
    menu->SoundSlider = slider;
    menu->MusicSlider = music;
    menu->CameraToggle = toggle;
    menu->ReduceMotionToggle = reduceMotion;
    menu->AimGuideToggle = aimGuide;
    o->SetActive(true);
  }

  // Colour-blind play: a switch on the settings screen, kept in the store, that puts
  // a symbol for each colour on the bricks and the balls.
  void ColorSymbolsBlock(GameObject* settings, float y) {
    engine::Toggle* toggle = SettingToggle(settings, "Symbols", "COLOUR SYMBOLS", y);
    // Outside the screens, which are put away while hidden: the symbols draw in play.
    GameObject* holder = scene.CreateObject("ColorSymbols");
    auto* symbols = holder->AddComponent<engine::ColorSymbols>();
    SetUpColorSymbols(*symbols);
    auto* setting = holder->AddComponent<ColorBlindSetting>();
    setting->Toggle = toggle;
    setting->Symbols = symbols;
  }

  void LeaderboardScreen() {
    GameObject* o = ScreenObject(canvas, "Leaderboard");
    // Opened from the game-over screen too, over the wall still standing: its own
    // backdrop, the menus' gradient made opaque, keeps the bricks from showing through.
    auto* backdrop = o->GetComponent<engine::Image>();
    backdrop->Color = engine::Color::White();
    backdrop->Sprite = engine::Sprite{"backdrop", {1080, 1920}};
    Label(o, "Title", "LEADERBOARD", TOP, {0, -260}, TITLE_FONT);
    Label(o, "NameLabel", "YOUR NAME", TOP, {0, -420}, LINE_FONT);
    GameObject* inputObject = Element(o, "UserName", TOP, {800, 120}, {0, -540});
    inputObject->AddComponent<engine::Image>()->Color = BUTTON_COLOR.ToColor();
    engine::Text* inputText = Label(inputObject, "Text", "", CENTER, {}, BUTTON_FONT, {780, 120});
    auto* input = inputObject->AddComponent<engine::InputField>();
    input->TextComponent = inputText;
    input->CharacterLimit = 24;
    // The board: rows laid out top-down in a viewport that scrolls by dragging.
    GameObject* viewport = Element(o, "Board", CENTER, BOARD_SIZE, {0, BOARD_Y});
    viewport->AddComponent<engine::Image>()->Color = BOARD_COLOR.ToColor();
    GameObject* content = Element(viewport, "Rows", CENTER, {}, {});
    content->GetComponent<engine::RectTransform>()->SetStretch();
    GameObject* loading = &Label(o, "Loading", "LOADING...", CENTER, {0, BOARD_Y}, LINE_FONT)->Owner();
    // The row template sits under an inactive holder: only its copies run.
    GameObject* holder = Element(o, "RowTemplate", CENTER, {}, {}, false);
    GameObject* row = Element(holder, "ScoreItem", TOP, {BOARD_SIZE.x, BOARD_ROW_HEIGHT}, {});
    row->AddComponent<engine::CanvasGroup>();
    auto* item = row->AddComponent<ScoreItem>();
    item->Player = Label(row, "Player", "", {0, 0.5f}, {30 + BOARD_NAME_WIDTH / 2, 0}, BOARD_FONT,
                         {BOARD_NAME_WIDTH, BOARD_ROW_HEIGHT});
    item->Player->Alignment = engine::TextAnchor::MiddleLeft;
    item->Score = Label(row, "Score", "", {1, 0.5f}, {-30 - BOARD_SCORE_WIDTH / 2, 0}, BOARD_FONT,
                        {BOARD_SCORE_WIDTH, BOARD_ROW_HEIGHT});
    item->Score->Alignment = engine::TextAnchor::MiddleRight;
    auto* board = content->AddComponent<Leaderboard>();
    board->ScoreItem = row;
    board->LoadingText = loading;
    // Added after the board, so its GUI pass lays out the rows made in the same pass.
    auto* scroll = viewport->AddComponent<engine::ScrollView>();
    scroll->Content = content;
    scroll->RowHeight = BOARD_ROW_HEIGHT;
    MakeButton(o, "BackButton", "BACK", {0, 180}, Back(), BUTTON_SIZE, {0.5f, 0});
    auto* menu = o->AddComponent<LeaderboardMenu>();
    menu->UserNameInput = input;
    engine::Handle<LeaderboardMenu> mh = menu;
    input->OnEndEdit.AddListener([mh](const std::string&) {
      if (mh) mh->UdpatePlayerName();
    });
    o->SetActive(true);
  }

  std::vector<GameObject*> LevelListScreen(const std::vector<std::shared_ptr<LevelProfile>>& levels) {
    GameObject* o = ScreenObject(canvas, "LevelList");
    Label(o, "Title", "LEVELS", TOP, {0, -190}, TITLE_FONT);
    // The grid holds nothing but the level buttons, in level order: a button's
    // number is its place among its siblings. It shows a page of them at a time.
    GameObject* grid = Element(o, "Levels", CENTER, {LEVEL_COLUMNS * LEVEL_BUTTON_STEP, LEVEL_ROWS * LEVEL_BUTTON_STEP},
                               {0, LEVEL_GRID_Y});
    std::vector<GameObject*> buttons;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      int number = static_cast<int>(i) + 1;
      int place = static_cast<int>(i) % (LEVEL_COLUMNS * LEVEL_ROWS);
      int col = place % LEVEL_COLUMNS, row = place / LEVEL_COLUMNS;
      Vector2 pos{(col - (LEVEL_COLUMNS - 1) / 2.0f) * LEVEL_BUTTON_STEP,
                  -LEVEL_BUTTON_STEP / 2 - row * LEVEL_BUTTON_STEP};
      GameObject* b = Element(grid, std::to_string(number), TOP, {LEVEL_BUTTON_SIZE, LEVEL_BUTTON_SIZE}, pos, false);
      b->AddComponent<engine::Image>()->Color = BUTTON_COLOR.ToColor();
      b->AddComponent<engine::Button>();
      Label(b, "Text", std::to_string(number), CENTER, {0, 12}, LINE_FONT, {LEVEL_BUTTON_SIZE, 100});
      GameObject* stars = Element(b, "Stars", {0.5f, 0}, {150, 50}, {0, 32});
      auto* starsImage = stars->AddComponent<engine::Image>();
      starsImage->RaycastTarget = false;
      starsImage->Color = ACCENT_COLOR.ToColor();
      auto* starMark = stars->AddComponent<LevelButtonStars>();
      starMark->OneStarsTexture = engine::Sprite{"stars_1", {150, 50}};
      starMark->TwoStarsTexture = engine::Sprite{"stars_2", {150, 50}};
      starMark->ThreeStarsTexture = engine::Sprite{"stars_3", {150, 50}};
      starMark->NoStarsTexture = engine::Sprite{"stars_0", {150, 50}};
      GameObject* lock = Element(b, "Lock", CENTER, {90, 90}, {});
      auto* lockImage = lock->AddComponent<engine::Image>();
      lockImage->Sprite = engine::Sprite{"lock", {90, 90}};
      lockImage->RaycastTarget = false;
      auto* button = b->AddComponent<LevelButton>();
      button->profile = levels[i];
      b->AddComponent<LevelButtonLocker>();
      b->AddComponent<LockedLevelFeedback>();
      if (!levels[i]) {
        // Its file is missing or broken: the place stays, so later levels keep their numbers.
        b->GetComponent<engine::Button>()->Interactable = false;
        b->GetComponent<engine::Image>()->Color = UNAVAILABLE_LEVEL_COLOR.ToColor();
        stars->SetActive(false);
      }
      buttons.push_back(b);
    }
    for (GameObject* b : buttons) b->SetActive(true);
    // After the grid: the buttons register as the screen first comes up, before the
    // pager puts away the ones off its page.
    GameObject* pagerObject = Element(o, "Pager", TOP, {1000, 80}, {0, -310});
    engine::Text* stars = Label(pagerObject, "Stars", "", CENTER, {}, LINE_FONT, {1000, 80});
    stars->Color = ACCENT_COLOR.ToColor();
    auto* pager = pagerObject->AddComponent<LevelListPager>();
    pager->PageSize = LEVEL_COLUMNS * LEVEL_ROWS;
    for (GameObject* b : buttons) pager->Buttons.emplace_back(b);
    pager->StarsText = stars;
    engine::Handle<LevelListPager> ph = pager;
    pager->PreviousButton = MakeButton(o, "PreviousPage", "<", {-380, LEVEL_PAGER_Y},
                                       [ph] {
                                         if (ph) ph->PreviousPage();
                                       },
                                       {200, 120});
    pager->NextButton = MakeButton(o, "NextPage", ">", {380, LEVEL_PAGER_Y},
                                   [ph] {
                                     if (ph) ph->NextPage();
                                   },
                                   {200, 120});
    pager->PageText = Label(o, "Page", "1/1", CENTER, {0, LEVEL_PAGER_Y}, LINE_FONT, {400, 100});
    // What a press on a locked level says: a line on a plate over the stars count,
    // made after it so it is drawn over it, shown for a moment.
    GameObject* hintObject = Element(o, "LockedHint", TOP, {1000, 96}, {0, -310}, false);
    auto* hintPlate = hintObject->AddComponent<engine::Image>();
    hintPlate->Color = BOARD_COLOR.ToColor();
    hintPlate->RaycastTarget = false;
    auto* lockedHint = hintObject->AddComponent<engine::Text>();
    lockedHint->FontSize = 44;
    lockedHint->Color = ACCENT_COLOR.ToColor();
    for (GameObject* b : buttons) b->GetComponent<LockedLevelFeedback>()->Hint = lockedHint;
    MakeButton(o, "BackButton", "BACK", {0, 180}, Call(gm, &GameManager::OnShowMainMenuPressed), BUTTON_SIZE,
               {0.5f, 0});
    o->AddComponent<LevelListMenu>();
    o->SetActive(true);
    return buttons;
  }

  void PauseScreen() {
    GameObject* o = ScreenObject(canvas, "Pause", OVERLAY_COLOR);
    Card card(o);
    card.Title("PAUSED");
    engine::Button* resume = card.Button("ResumeButton", "RESUME", Call(gm, &GameManager::ResumeGame));
    card.Button("RestartButton", "RESTART", Call(gm, &GameManager::OnRestartGamePressed));
    card.Button("MenuButton", "MAIN MENU", Call(gm, &GameManager::OnShowMainMenuPressed));
    card.Close();
    o->AddComponent<PauseMenu>()->defaultUIItem = &resume->Owner();
    o->SetActive(true);
  }

  void GameOverScreen() {
    GameObject* o = ScreenObject(canvas, "GameOver", OVERLAY_COLOR);
    Card card(o);
    card.Title("GAME OVER");
    // One line on what happened, in one place: a new best, or what ended the game.
    float lineY = card.y;
    engine::Text* reason = card.Line("Reason", "THE WALL REACHED THE BOTTOM", 44);
    card.y = lineY;
    engine::Text* newBest = card.Line("NewBest", "NEW BEST!");
    newBest->Color = ACCENT_COLOR.ToColor();
    newBest->Owner().AddComponent<PopIn>();
    card.Line("ScoreText", "SCORE:0");
    card.Line("BestScoreText", "BEST:0")->Color = ACCENT_COLOR.ToColor();
    card.Button("RestartButton", "RESTART", Call(gm, &GameManager::OnRestartGamePressed));
    card.Button("LeaderboardButton", "LEADERBOARD", BoardWithNameField());
    card.Button("MenuButton", "MAIN MENU", Call(gm, &GameManager::OnShowMainMenuPressed));
    card.Close();
    auto* menu = o->AddComponent<GameOverMenu>();
    menu->NewBestMark = &newBest->Owner();
    menu->ReasonMark = &reason->Owner();
    o->SetActive(true);
  }

  void NoBallsScreen() {
    GameObject* o = ScreenObject(canvas, "NoBallsMenu", OVERLAY_COLOR);
    Card card(o);
    card.Title("OUT OF BALLS");
    engine::Text* score = card.Line("NoBallsScore", "SCORE:0");
    engine::Text* left = card.Line("BricksLeft", "BRICKS LEFT:0");
    left->Color = ACCENT_COLOR.ToColor();
    card.Line("Hint", "AIM AT CHAINS OF THE BALL'S COLOUR", 40);
    card.Button("RestartButton", "TRY AGAIN", Call(gm, &GameManager::OnRestartGamePressed));
    card.Button("MenuButton", "MAIN MENU", Call(gm, &GameManager::OnShowMainMenuPressed));
    card.Close();
    auto* menu = o->AddComponent<NoBallsMenu>();
    menu->ScoreText = score;
    menu->BricksLeftText = left;
    o->SetActive(true);
  }

  void LevelCompleteScreen() {
    GameObject* o = ScreenObject(canvas, "LevelComplete", OVERLAY_COLOR);
    Card card(o);
    card.Title("LEVEL COMPLETE", ACCENT_COLOR);
    engine::Text* levelNum = card.Line("LevelNum", "LEVEL 1");
    // The stars in a row under the level's number.
    card.Space(10);
    GameObject* marks[3];
    for (int i = 0; i < 3; ++i) {
      // The outline of every star, under the one that lights when it is earned.
      GameObject* slot =
          Element(o, "StarSlot" + std::to_string(i + 1), CENTER, {160, 160}, {(i - 1) * 200.0f, card.y - 80});
      auto* outline = slot->AddComponent<engine::Image>();
      outline->Sprite = engine::Sprite{"star_outline", {160, 160}};
      outline->Color = TEXT_COLOR.ToColor();
      outline->RaycastTarget = false;
      card.Place(*slot);
      GameObject* star =
          Element(o, "Star" + std::to_string(i + 1), CENTER, {160, 160}, {(i - 1) * 200.0f, card.y - 80});
      auto* img = star->AddComponent<engine::Image>();
      img->Sprite = engine::Sprite{"star", {160, 160}};
      img->Color = ACCENT_COLOR.ToColor();
      img->RaycastTarget = false;
      // Each star pops in as the count-up lights it: grown past its size, then settling.
      star->AddComponent<PopIn>();
      card.Place(*star);
      marks[i] = star;
    }
    card.Space(180);
    // Named apart from the game-over screen's "ScoreText"/"BestScoreText", which that
    // screen finds by name in the whole scene.
    engine::Text* score = card.Line("LevelScore", "SCORE:0");
    engine::Text* best = card.Line("LevelBestScore", "BEST:0");
    engine::Text* balls = card.Line("LevelBalls", "BALLS:0");
    engine::Button* next = card.Button("NextLevelButton", "NEXT LEVEL", Call(gm, &GameManager::PlayNextLevel));
    engine::Button* retry =
        card.Button("RetryButton", "RETRY FOR MORE STARS", Call(gm, &GameManager::OnRestartGamePressed));
    engine::Button* menuButton = card.Button("MenuButton", "MAIN MENU", Call(gm, &GameManager::OnShowMainMenuPressed));
    card.Close();
    auto* stars = o->AddComponent<ScoreStars>();
    stars->ScoreText = score;
    stars->BestScoreText = best;
    stars->First = marks[0];
    stars->Second = marks[1];
    stars->Third = marks[2];
    stars->MainMenuButton = &menuButton->Owner();
    stars->NextLevelButton = &next->Owner();
    stars->RetryButton = &retry->Owner();
    stars->RetryText = retry->Owner().FindChild("Text")->GetComponent<engine::Text>();
    auto* menu = o->AddComponent<LevelCompletedMenu>();
    menu->BallsCountText = balls;
    menu->LevelNumText = levelNum;
    o->SetActive(true);
  }

  void MoreLevelsScreen() {
    GameObject* o = ScreenObject(canvas, "MoreLevelsMenu", OVERLAY_COLOR);
    Card card(o);
    card.Title("MORE LEVELS\nCOMING SOON", ACCENT_COLOR, 2);
    card.Button("EndlessButton", "PLAY ENDLESS", Call(gm, &GameManager::OnEndlessPressed));
    card.Button("MenuButton", "MAIN MENU", Call(gm, &GameManager::OnShowMainMenuPressed));
    card.Close();
    o->AddComponent<MenuScreen>();
    o->SetActive(true);
  }

  engine::Text* Hud() {
    GameObject* o = scene.CreateObject("HUD", canvas);
    o->AddComponent<engine::RectTransform>()->SetStretch();
    o->AddComponent<engine::CanvasGroup>()->Alpha = 0;
    // Across the top, square-cornered as stretched panels are, with the field's faint edge under it.
    for (auto [name, color, height] : {std::tuple{"HudPlateEdge", EDGE_COLOR, HUD_PLATE_HEIGHT + 3},
                                       std::tuple{"HudPlate", HUD_PLATE_COLOR, HUD_PLATE_HEIGHT}}) {
      GameObject* plate = scene.CreateObject(name, o);
      auto* rect = plate->AddComponent<engine::RectTransform>();
      rect->AnchorMin = {0, 1};
      rect->AnchorMax = {1, 1};
      rect->Pivot = {0.5f, 1};
      rect->SizeDelta = {0, height};
      auto* image = plate->AddComponent<engine::Image>();
      image->Color = color.ToColor();
      image->RaycastTarget = false;
    }
    // Three rows down the left, each wide enough for the widest score an int holds
    // ("SCORE:-2147483648"); the pause button at the top right, the level line under it.
    auto line = [&](const char* name, const char* text, Vector2 anchor, float x, int row, float width) {
      engine::Text* t = Label(o, name, text, anchor, {x, HUD_FIRST_ROW_Y - HUD_ROW_STEP * static_cast<float>(row)},
                              HUD_FONT, {width, HUD_ROW_STEP});
      t->Alignment = anchor.x < 0.5f ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight;
      return t;
    };
    line("Score", "SCORE:0", {0, 1}, HUD_MARGIN + HUD_SCORE_WIDTH / 2, 0, HUD_SCORE_WIDTH);
    line("BestScore", "BEST:0", {0, 1}, HUD_MARGIN + HUD_SCORE_WIDTH / 2, 1, HUD_SCORE_WIDTH);
    engine::Text* balls = line("BallsCount", "BALLS:0", {0, 1}, HUD_MARGIN + HUD_BALLS_WIDTH / 2, 2, HUD_BALLS_WIDTH);
    line("LevelNum", "", {1, 1}, -HUD_MARGIN - HUD_LEVEL_WIDTH / 2, 2, HUD_LEVEL_WIDTH);
    MakeButton(o, "PauseButton", "II", {-HUD_MARGIN - HUD_PAUSE_SIZE / 2, HUD_PAUSE_Y},
               Call(gm, &GameManager::PauseGame), {HUD_PAUSE_SIZE, HUD_PAUSE_SIZE}, {1, 1});
    o->AddComponent<GameplayMenu>();
    return balls;
  }
};

}  // namespace

UiContent BuildUi(engine::Scene& scene, GameManager* gm, const std::vector<std::shared_ptr<LevelProfile>>& levels,
                  const LeaderboardService& leaderboard) {
  UiContent ui;
  scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  // Before the screens: the board's screen asks it for the list as it is made.
  scene.CreateObject("LeaderboardClient")->AddComponent<OnlineLeaderboardClient>()->Service = leaderboard;

  Builder b{scene, gm};
  b.canvas = scene.CreateObject("Canvas");
  // Scaled by the width: a taller phone gets more height, and every screen keeps the
  // width it was laid out in (its titles and panels span most of it).
  b.canvas->AddComponent<engine::Canvas>()->MatchWidthOrHeight = 0;
  ui.BallsCountText = b.Hud();
  // Over the HUD and the game, under the pause screen made later.
  BuildLevelCard(b.canvas, BuildGuide(b.canvas));
  b.MainMenuScreen();
  b.AboutScreen();
  BuildHowToPlay(b.canvas, gm);
  b.SettingsScreen();
  b.LeaderboardScreen();
  ui.LevelButtons = b.LevelListScreen(levels);
  b.PauseScreen();
  b.GameOverScreen();
  b.NoBallsScreen();
  b.LevelCompleteScreen();
  b.MoreLevelsScreen();
  BuildEditorUi(scene, b.canvas);

  // The fader covers everything, on its own canvas above the menus.
  GameObject* fadeCanvas = scene.CreateObject("FadeCanvas");
  fadeCanvas->AddComponent<engine::Canvas>()->SortingOrder = 100;
  GameObject* fade = scene.CreateObject("ScreenFade", fadeCanvas);
  fade->AddComponent<engine::RectTransform>()->SetStretch();
  fade->AddComponent<engine::CanvasGroup>();
  fade->AddComponent<engine::Image>()->Color = engine::Color{0, 0, 0, 1};
  // Over the fader: lets its cover go over a moment instead of at once.
  GameObject* tail = scene.CreateObject("ScreenFadeTail", fadeCanvas);
  tail->AddComponent<engine::RectTransform>()->SetStretch();
  auto* tailGroup = tail->AddComponent<engine::CanvasGroup>();
  tailGroup->Alpha = 0;
  tailGroup->BlocksRaycasts = false;
  tailGroup->Interactable = false;
  auto* tailImage = tail->AddComponent<engine::Image>();
  tailImage->Color = engine::Color{0, 0, 0, 1};
  tailImage->RaycastTarget = false;
  auto* fadeTail = tail->AddComponent<FadeTail>();
  fadeTail->Fader = fade->GetComponent<engine::CanvasGroup>();
  fadeTail->Group = tailGroup;
  fade->AddComponent<FaderCue>()->Tail = fadeTail;

  // Made last: it registers every screen made above and finds the HUD.
  ui.Menus = scene.CreateObject("MenuSystem")->AddComponent<MenuSystem>();
  return ui;
}

}  // namespace brickfall
