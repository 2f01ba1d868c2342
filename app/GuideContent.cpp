/*
 * Builds the menu screens that explain the game, each as a tree of objects under the canvas. Each
 * builder follows the same path: ScreenObject makes the full-screen root switched off, the
 * screen's component is added, the child labels and buttons are made and stored in that
 * component's fields, and the root is switched on last. The guide has to be built before the level
 * card, which is handed a pointer to it. Positions are offsets from an anchor, so each layout can
 * be checked by adding half sizes to centres.
 */
#include "GuideContent.h"
#include "MenuLook.h"

#include <functional>
#include <string>

#include "BrickPalette.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "field/Bricks.h"
#include "game/GameManager.h"
#include "menu/MenuSystem.h"
#include "ui/BrickKindNotes.h"
#include "ui/BrickOnScreen.h"
#include "ui/GuideMenu.h"
#include "ui/HowToPlayMenu.h"
#include "ui/LevelCardMenu.h"
#include "ui/ScreenIntro.h"

namespace brickfall {

namespace {

using engine::GameObject;
using engine::Vector2;

// The rest of the menus' look that these screens use (the shared part is in MenuLook.h).
constexpr Vector2 BOTTOM{0.5f, 0.0f};
constexpr engine::Color32 MUTED_TEXT_COLOR{176, 184, 204, 255};
// The alpha of 245 out of 255 leaves the card nearly opaque, so its text stays readable over a lit
// wall.
constexpr engine::Color32 CARD_COLOR{22, 26, 38, 245};
// The level card lets the wall it is about show through.
constexpr engine::Color32 CARD_OVERLAY_COLOR{10, 12, 18, 150};
// The hints dim nothing: what they mark must be seen.
constexpr engine::Color32 CLEAR{0, 0, 0, 0};
// The how-to-play rows: a brick, then its name over its line.
constexpr float KIND_ROW_TOP = 690;
// Rows go down from KIND_ROW_TOP: kind 0 sits at 690, kind 1 at 590. A brick of 84 leaves 16
// between neighbours. Each new kind moves the last row 100 closer to the button centred at -470.
constexpr float KIND_ROW_STEP = 100;
constexpr float KIND_BRICK = 84;

// Makes a child of fixed size in the parent's own scene, so callers need no scene of their own.
GameObject* Element(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos) {
  GameObject* o = parent->GetScene().CreateObject(name, parent);
  o->AddComponent<engine::RectTransform>()->SetFixed(anchor, size, pos);
  return o;
}

// Returns the text component so that the caller can keep it for later changes or set its
// alignment.
engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos,
                    int fontSize, Vector2 size, engine::Color32 color = TEXT_COLOR) {
  auto* t = Element(parent, name, anchor, size, pos)->AddComponent<engine::Text>();
  t->SetText(text);
  t->FontSize = fontSize;
  t->Color = color.ToColor();
  return t;
}

// The image takes no presses, so a tap on a card is left for the full-screen button behind it.
engine::Image* Fill(GameObject* parent, const std::string& name, engine::Color32 color, Vector2 size, Vector2 pos) {
  auto* image = Element(parent, name, CENTER, size, pos)->AddComponent<engine::Image>();
  image->Color = color.ToColor();
  image->RaycastTarget = false;
  return image;
}

// A card with a faint edge, as the dimmed screens draw theirs.
void Panel(GameObject* screen, Vector2 size, Vector2 pos) {
  // The edge is made before the card so that the card covers all but its rim: 6 more in each
  // direction leaves 3 showing on each side. Call Panel before making the labels that lie on it.
  Fill(screen, "CardEdge", EDGE_COLOR, {size.x + 6, size.y + 6}, pos);
  Fill(screen, "Card", CARD_COLOR, size, pos);
}

// The label gets the same size as the button and sits at its centre, so a long caption needs a
// smaller font or a larger size.
engine::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 anchor,
                           Vector2 pos, Vector2 size, std::function<void()> onClick, int font = 56) {
  GameObject* o = Element(parent, name, anchor, size, pos);
  o->AddComponent<engine::Image>()->Color = BUTTON_COLOR.ToColor();
  auto* b = o->AddComponent<engine::Button>();
  b->OnClick.AddListener(std::move(onClick));
  Label(o, "Text", label, CENTER, {}, font, size);
  return b;
}

// A full-screen screen, inactive until its component is set up. A tappable one is a
// button itself: it takes every press that no control of its own takes.
GameObject* ScreenObject(GameObject* canvas, const std::string& name, engine::Color32 panel, bool tappable = false) {
  GameObject* o = canvas->GetScene().CreateObject(name, canvas);
  // Switched off before any component is added, so nothing starts while the screen's fields are
  // still unset. The caller must switch the object on again when it has filled them.
  o->SetActive(false);
  o->AddComponent<engine::RectTransform>()->SetStretch();
  o->AddComponent<engine::CanvasGroup>();
  o->AddComponent<engine::Image>()->Color = panel.ToColor();
  // No click is attached here; the builder fetches this button and adds its own listener.
  if (tappable) o->AddComponent<engine::Button>();
  auto* intro = o->AddComponent<engine::CanvasGroup>();
  o->AddComponent<ScreenIntro>()->Group = intro;
  return o;
}

// Turns a method into a click listener. The component is held through a handle that is tested on
// each click, so a click does nothing once the component is gone.
template <class T>
std::function<void()> Call(T* component, void (T::*action)()) {
  engine::Handle<T> h = component;
  return [h, action] {
    if (h) (h.Get()->*action)();
  };
}

}  // namespace

GuideMenu* BuildGuide(GameObject* canvas) {
  GameObject* o = ScreenObject(canvas, "Guide", CLEAR, true);
  auto* menu = o->AddComponent<GuideMenu>();
  // A press anywhere but SKIP goes on to the next hint.
  o->GetComponent<engine::Button>()->OnClick.AddListener(Call(menu, &GuideMenu::Next));
  // The marks get a full-screen root of their own, made before the panel so that the card and its
  // text come after them in the child order.
  GameObject* marks = canvas->GetScene().CreateObject("Marks", o);
  marks->AddComponent<engine::RectTransform>()->SetStretch();
  constexpr Vector2 PANEL{880, 320};
  // The panel is centred at -170 and 320 high, so it covers -330 to -10. The caption fills -180 to
  // -40, and the step text and SKIP share the row at -260. There the text ends at x 160 and the
  // button starts at 190.
  constexpr float PANEL_Y = -170;
  Panel(o, PANEL, {0, PANEL_Y});
  menu->CaptionText = Label(o, "Caption", "", CENTER, {0, PANEL_Y + 60}, 50, {PANEL.x - 60, 140});
  engine::Text* step = Label(o, "Step", "", CENTER, {-120, PANEL_Y - 90}, 38, {560, 80}, MUTED_TEXT_COLOR);
  step->Alignment = engine::TextAnchor::MiddleLeft;
  menu->StepText = step;
  MakeButton(o, "SkipButton", "SKIP", CENTER, {PANEL.x / 2 - 140, PANEL_Y - 90}, {220, 120},
             Call(menu, &GuideMenu::Skip), 48);
  menu->MarkRoot = marks;
  menu->RingSprite = engine::Sprite{"ring", {256, 256}};
  menu->DotSprite = engine::Sprite{"ball", {64, 64}};
  o->SetActive(true);
  return menu;
}

LevelCardMenu* BuildLevelCard(GameObject* canvas, GuideMenu* guide) {
  GameObject* o = ScreenObject(canvas, "LevelCard", CARD_OVERLAY_COLOR, true);
  auto* menu = o->AddComponent<LevelCardMenu>();
  o->GetComponent<engine::Button>()->OnClick.AddListener(Call(menu, &LevelCardMenu::StartPressed));
  // Centred at 80 and 760 high, the card covers -300 to 460; the labels below are placed relative
  // to Y, so moving the card moves them too.
  constexpr Vector2 PANEL{860, 760};
  constexpr float Y = 80;
  Panel(o, PANEL, {0, Y});
  // The menu keeps this label, the ball count and the thresholds; the strings given here are only
  // starting values.
  menu->LevelNumText = Label(o, "LevelNum", "LEVEL 1", CENTER, {0, Y + 270}, 110, {800, 140}, ACCENT_COLOR);
  menu->BallsText = Label(o, "Balls", "0 BALLS", CENTER, {0, Y + 140}, 64, {800, 100});
  Label(o, "StarsLabel", "STARS FOR A SCORE ABOVE", CENTER, {0, Y + 40}, 40, {800, 70}, MUTED_TEXT_COLOR);
  for (int i = 0; i < 3; ++i) {
    // The columns stand at -250, 0 and 250. With threshold labels 240 wide this leaves 10 between
    // them.
    float x = (static_cast<float>(i) - 1) * 250;
    // One to three stars over each threshold, the earned look of the level list.
    GameObject* stars = Element(o, "Stars" + std::to_string(i + 1), CENTER, {180, 60}, {x, Y - 50});
    auto* image = stars->AddComponent<engine::Image>();
    // The picture name counts from one while StarTexts counts from zero, so index 0 belongs to
    // "stars_1". Both come from the same i and must stay paired.
    image->Sprite = engine::Sprite{"stars_" + std::to_string(i + 1), {180, 60}};
    image->Color = ACCENT_COLOR.ToColor();
    image->RaycastTarget = false;
    menu->StarTexts[i] = Label(o, "Threshold" + std::to_string(i + 1), "0", CENTER, {x, Y - 130}, 60, {240, 90});
  }
  Label(o, "TapToStart", "TAP TO START", CENTER, {0, Y - 270}, 52, {800, 90}, ACCENT_COLOR);
  menu->Guide = guide;
  o->SetActive(true);
  return menu;
}

void BuildHowToPlay(GameObject* canvas, GameManager* gm) {
  engine::Scene& scene = canvas->GetScene();
  // The panel is fully transparent because the brick models are drawn in the world behind the
  // canvas, where a dimming panel would cover them.
  GameObject* o = ScreenObject(canvas, "HowToPlay", CLEAR);
  auto* menu = o->AddComponent<HowToPlayMenu>();
  Label(o, "Title", "HOW TO PLAY", TOP, {0, -150}, 100, {1000, 130});
  // The models stand in the world, where the camera draws the wall; hidden with the screen.
  GameObject* models = scene.CreateObject("HowToPlayBricks");
  models->SetActive(false);
  menu->Bricks = models;
  const std::vector<engine::Color> palette = BrickPalette();
  for (int kind = 0; kind <= BRICK_TYPE_MAX; ++kind) {
    const auto type = static_cast<BrickType>(kind);
    const float y = KIND_ROW_TOP - static_cast<float>(kind) * KIND_ROW_STEP;
    GameObject* slot = Element(o, "Kind" + std::to_string(kind), CENTER, {KIND_BRICK, KIND_BRICK}, {-440, y});
    GameObject* model = scene.CreateObject("HowToPlayBrick" + std::to_string(kind), models);
    auto* mesh = model->AddComponent<engine::MeshRenderer>();
    mesh->Mesh = "bevelled cube";
    // Without a game manager or its bricks the row is still built, with whatever material the
    // renderer starts with.
    if (gm && gm->Bricks) mesh->SetSharedMaterial(gm->Bricks->GetMaterial(type));
    // The colour is set after the shared material, since it has to land on the material the
    // renderer ends up with. The index wraps round, so there may be more kinds than colours, but
    // the palette must not be empty.
    mesh->Material().Color = palette[static_cast<std::size_t>(kind) % palette.size()];
    // The slot is the place on the canvas and the model is the object in the world; this component
    // ties the two together.
    slot->AddComponent<BrickOnScreen>()->Model = model;
    // The text box is centred at 80 and 840 wide, so left alignment starts each line at -340,
    // clear of the brick that ends at -398. Title and note sit 22 above and below the row's
    // centre.
    engine::Text* title =
        Label(o, "KindTitle", std::string(BrickKindTitle(type)), CENTER, {80, y + 22}, 40, {840, 50}, ACCENT_COLOR);
    title->Alignment = engine::TextAnchor::MiddleLeft;
    engine::Text* note = Label(o, "KindNote", std::string(BrickKindNote(type)), CENTER, {80, y - 22}, 36, {840, 46});
    note->Alignment = engine::TextAnchor::MiddleLeft;
  }
  MakeButton(o, "PlayGuideButton", "PLAY THE GUIDE", CENTER, {0, -470}, BUTTON_SIZE,
             Call(menu, &HowToPlayMenu::PlayGuide));
  menu->NoteText = Label(o, "Note", "", CENTER, {0, -575}, 38, {1000, 60}, MUTED_TEXT_COLOR);
  engine::Scene* s = &scene;
  // The menu system is looked up at the click, so it need not exist while this screen is being
  // built. If there is none, the press does nothing.
  MakeButton(o, "BackButton", "BACK", BOTTOM, {0, 180}, BUTTON_SIZE, [s] {
    if (auto* menus = s->FindObjectOfType<MenuSystem>()) menus->GoBack();
  });
  o->SetActive(true);
}

}  // namespace brickfall
