#include "SaveContent.h"
#include "MenuLook.h"

#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/SaveGuard.h"
#include "ui/SaveNotice.h"

namespace brickfall {

namespace {

using engine::GameObject;
using engine::Vector2;

// The rest of the look of the two pieces kept apart from the menus (the shared part is in MenuLook.h).
constexpr engine::Color32 CARD_COLOR{22, 26, 38, 255};
constexpr engine::Color32 BACKDROP_COLOR{10, 12, 18, 250};
// The notice: a red strip across the top, above the title and the HUD.
constexpr engine::Color32 NOTICE_COLOR{168, 32, 40, 240};
constexpr Vector2 NOTICE_SIZE{1000, 96};
constexpr float NOTICE_Y = -70;
constexpr int NOTICE_FONT = 36;
// Above the menus; the guard's screen above the fader too, so nothing ever hides it.
constexpr int NOTICE_CANVAS_ORDER = 90;
constexpr int GUARD_CANVAS_ORDER = 150;
#ifdef __EMSCRIPTEN__
constexpr bool PAGE = true;
#else
constexpr bool PAGE = false;
#endif

GameObject* Element(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos) {
  GameObject* o = parent->GetScene().CreateObject(name, parent);
  o->AddComponent<engine::RectTransform>()->SetFixed(anchor, size, pos);
  return o;
}

engine::Image* Fill(GameObject* o, engine::Color32 color, bool blocks = false) {
  auto* image = o->AddComponent<engine::Image>();
  image->Color = color.ToColor();
  image->RaycastTarget = blocks;
  return image;
}

engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, int size,
                    Vector2 box, engine::Color32 color = TEXT_COLOR) {
  auto* t = Element(parent, name, CENTER, box, pos)->AddComponent<engine::Text>();
  t->SetText(text);
  t->FontSize = size;
  t->Color = color.ToColor();
  return t;
}

GameObject* Button(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos,
                   std::function<void()> onClick) {
  GameObject* o = Element(parent, name, CENTER, BUTTON_SIZE, pos);
  Fill(o, BUTTON_COLOR, true);
  o->AddComponent<engine::Button>()->OnClick.AddListener(std::move(onClick));
  Label(o, "Text", label, {}, 56, BUTTON_SIZE);
  return o;
}

GameObject* CanvasAt(engine::Scene& scene, const std::string& name, int order) {
  GameObject* o = scene.CreateObject(name);
  o->AddComponent<engine::Canvas>()->SortingOrder = order;
  o->GetComponent<engine::Canvas>()->MatchWidthOrHeight = 0;  // as the game's canvas: by the width
  return o;
}

}  // namespace

SaveGuard* BuildSaveUi(engine::Scene& scene, GameManager* gm, std::shared_ptr<engine::StoreLock> lock,
                       std::function<std::unique_ptr<engine::KeyValueStore>()> openStore, const std::string& place) {
  // The notice, on the main menu and the pause screen while the game cannot save.
  GameObject* noticeCanvas = CanvasAt(scene, "SaveNoticeCanvas", NOTICE_CANVAS_ORDER);
  GameObject* strip = Element(noticeCanvas, "SaveNoticeStrip", TOP, NOTICE_SIZE, {0, NOTICE_Y});
  Fill(strip, NOTICE_COLOR);
  auto* notice = noticeCanvas->AddComponent<SaveNotice>();
  notice->Line = Label(strip, "Text", "", {}, NOTICE_FONT, NOTICE_SIZE);
  notice->Strip = strip;
  strip->SetActive(false);

  // The screen of a copy that does not have the saves: it covers (and blocks) the game.
  GameObject* guardCanvas = CanvasAt(scene, "SaveGuardCanvas", GUARD_CANVAS_ORDER);
  GameObject* screen = scene.CreateObject("SaveGuardScreen", guardCanvas);
  screen->AddComponent<engine::RectTransform>()->SetStretch();
  Fill(screen, BACKDROP_COLOR, true);
  // The card from above the title to below the last button (no QUIT in a page).
  const float cardTop = 500, cardBottom = PAGE ? -240 : -410;
  const float cardHeight = cardTop - cardBottom, cardY = (cardTop + cardBottom) / 2;
  Fill(Element(screen, "CardEdge", CENTER, {906, cardHeight + 6}, {0, cardY}), EDGE_COLOR);
  Fill(Element(screen, "Card", CENTER, {900, cardHeight}, {0, cardY}), CARD_COLOR);
  engine::Text* title = Label(screen, "Title", "ALREADY OPEN", {0, 370}, 96, {840, 130}, ACCENT_COLOR);
  engine::Text* body = Label(screen, "Body", "", {0, 170}, 48, {840, 240});
#ifndef __EMSCRIPTEN__  // a page is left by closing its tab
  engine::Handle<GameManager> game = gm;
  Button(screen, "QuitButton", "QUIT", {0, -260}, [game] {
    if (game) game->OnQuitPressed();
  });
#else
  (void)gm;
#endif

  GameObject* holder = scene.CreateObject("SaveGuard");
  holder->SetActive(false);  // settings first: the guard reads the lock as it wakes
  auto* guard = holder->AddComponent<SaveGuard>();
  guard->Lock = std::move(lock);
  guard->OpenStore = std::move(openStore);
  guard->Place = place;
  engine::Handle<SaveGuard> g = guard;
  guard->TakeOverButton = Button(screen, "TakeOverButton", "TAKE OVER", {0, -90}, [g] {
    if (g) g->TakeOver();
  });
  guard->Screen = screen;
  guard->Title = title;
  guard->Body = body;
  screen->SetActive(false);
  holder->SetActive(true);
  return guard;
}

}  // namespace brickfall
