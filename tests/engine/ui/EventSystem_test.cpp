#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/EditKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::Button;
using engine::GameObject;
using engine::Vector2;

// Two 400 x 200 buttons on one canvas, the second drawn over the first where they
// overlap (around the screen centre); each press is recorded by name.
struct HitFixture : ::testing::Test {
  // Must stay the first member: the initialisers below create their objects from it, and members
  // are initialised in declaration order.
  engine::Scene scene;
  engine::EventSystem* events = scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  GameObject* canvasObj = scene.CreateObject("Canvas");
  engine::Canvas* canvas = canvasObj->AddComponent<engine::Canvas>();
  std::vector<std::string> clicks;
  Button* under = nullptr;
  Button* over = nullptr;
  const Vector2 centre{540, 960};

  HitFixture() {
    // Offsets count from the canvas centre, so this button spans x 340 to 740 and the next one 440
    // to 840, both y 860 to 1060. The point 540, 960 therefore lies in both, and 380, 960 in this
    // one only.
    under = MakeButton("under", canvasObj, {0, 0});
    over = MakeButton("over", canvasObj, {100, 0});
  }
  Button* MakeButton(const char* name, GameObject* parent, Vector2 offset) {
    GameObject* o = scene.CreateObject(name, parent);
    o->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {400, 200}, offset);
    o->AddComponent<engine::Image>();
    auto* b = o->AddComponent<Button>();
    // The listener keeps the pointer, not a copy of the text, so the name must outlive the
    // button's use; the callers pass string literals.
    b->OnClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // Gives "none" both where nothing lies under the point and where a plain graphic blocks the
  // press, as ControlAt returns null in either case.
  std::string Hit(Vector2 p = {540, 960}) {
    engine::Selectable* s = events->ControlAt(p);
    return s ? s->Owner().Name() : "none";
  }
};

TEST_F(HitFixture, TopmostTakerWins) {
  EXPECT_EQ(Hit(), "over");             // later in hierarchy order
  EXPECT_EQ(Hit({380, 960}), "under");  // only the first button there
  EXPECT_EQ(Hit({100, 100}), "none");
  // Sibling order, not creation order, decides.
  over->Owner().SetParent(nullptr);
  // Attaching again appends the object as the last child. With over put back first and under
  // second, under ends up last and so on top.
  over->Owner().SetParent(canvasObj);
  under->Owner().SetParent(nullptr);
  under->Owner().SetParent(canvasObj);
  EXPECT_EQ(Hit(), "under");
}

TEST_F(HitFixture, UnusableControlsLetThePressThrough) {
  struct Case {
    const char* what;
    void (*spoil)(HitFixture&);
    void (*mend)(HitFixture&);
  } cases[] = {
      {"not interactable", [](HitFixture& f) { f.over->Interactable = false; },
       [](HitFixture& f) { f.over->Interactable = true; }},
      {"component disabled", [](HitFixture& f) { f.over->SetEnabled(false); },
       [](HitFixture& f) { f.over->SetEnabled(true); }},
      {"object inactive", [](HitFixture& f) { f.over->Owner().SetActive(false); },
       [](HitFixture& f) { f.over->Owner().SetActive(true); }},
      {"transparent group", [](HitFixture& f) { f.over->Owner().AddComponent<engine::CanvasGroup>()->Alpha = 0; },
       [](HitFixture& f) {
         f.scene.DestroyComponent(f.over->GetComponent<engine::CanvasGroup>());
         f.scene.RunFrame();
       }},
      {"group not interactable",
       [](HitFixture& f) { f.over->Owner().AddComponent<engine::CanvasGroup>()->Interactable = false; },
       [](HitFixture& f) {
         f.scene.DestroyComponent(f.over->GetComponent<engine::CanvasGroup>());
         f.scene.RunFrame();
       }},
      {"group lets raycasts through",
       [](HitFixture& f) { f.over->Owner().AddComponent<engine::CanvasGroup>()->BlocksRaycasts = false; },
       [](HitFixture& f) {
         f.scene.DestroyComponent(f.over->GetComponent<engine::CanvasGroup>());
         f.scene.RunFrame();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil(*this);
    EXPECT_EQ(Hit(), "under");
    c.mend(*this);
    EXPECT_EQ(Hit(), "over");
  }
}

TEST_F(HitFixture, HigherCanvasSortOrderIsOnTop) {
  GameObject* popupObj = scene.CreateObject("Popup");
  auto* popup = popupObj->AddComponent<engine::Canvas>();
  MakeButton("popupButton", popupObj, {0, 0});
  EXPECT_EQ(Hit(), "popupButton");  // the later canvas among equals
  // The popup's -1 now lies below the main canvas, still at the default that tied them; setting
  // that one to -2 afterwards turns the order round again.
  popup->SortingOrder = -1;
  EXPECT_EQ(Hit(), "over");
  canvas->SortingOrder = -2;
  EXPECT_EQ(Hit(), "popupButton");
}

// Presses before and after canvases come, go, sleep and are freed: what is hit follows,
// and among equal sort orders the canvas made later wins whatever order they came in.
TEST_F(HitFixture, CanvasesMadeOrRemovedBetweenPressesAreSeen) {
  EXPECT_EQ(Hit(), "over");
  GameObject* early = scene.CreateObject("Early");
  GameObject* late = scene.CreateObject("Late");
  MakeButton("earlyButton", early, {0, 0});
  MakeButton("lateButton", late, {0, 0});
  EXPECT_EQ(Hit(), "over");  // no canvas on either yet
  late->AddComponent<engine::Canvas>();
  EXPECT_EQ(Hit(), "lateButton");
  auto* earlyCanvas = early->AddComponent<engine::Canvas>();
  EXPECT_EQ(Hit(), "lateButton");
  late->SetActive(false);
  EXPECT_EQ(Hit(), "earlyButton");
  late->SetActive(true);
  scene.DestroyComponent(late->GetComponent<engine::Canvas>());  // freed at the frame's end
  scene.RunFrame();
  EXPECT_EQ(Hit(), "earlyButton");
  earlyCanvas->SetEnabled(false);
  EXPECT_EQ(Hit(), "over");
  earlyCanvas->SetEnabled(true);
  scene.Destroy(early);
  EXPECT_EQ(Hit(), "over");
  scene.RunFrame();
  EXPECT_EQ(Hit(), "over");
  // A copy made from a template (as pools make them) is a later canvas too.
  GameObject* copy = scene.Instantiate(*canvasObj, nullptr);
  engine::Selectable* hit = events->ControlAt(centre);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->Owner().Parent(), copy);
}

TEST_F(HitFixture, PlainGraphicsBlockAndControlPartsForward) {
  // The button's label lets presses through by default; an image inside a button passes them on.
  GameObject* label = scene.CreateObject("label", &over->Owner());
  // Stretched over the whole button, the label covers the tested point, so the hit really has to
  // get past it.
  label->AddComponent<engine::RectTransform>()->SetStretch();
  label->AddComponent<engine::Text>();
  EXPECT_EQ(Hit(), "over");
  GameObject* icon = scene.CreateObject("icon", &over->Owner());
  icon->AddComponent<engine::RectTransform>()->SetStretch();
  icon->AddComponent<engine::Image>();
  EXPECT_EQ(Hit(), "over");

  // A full-screen backdrop above everything swallows the press...
  GameObject* backdrop = scene.CreateObject("backdrop", canvasObj);
  // As the last child of the canvas it lies above both buttons, and no control sits on it or on
  // its parents to take the press, so the result is none.
  backdrop->AddComponent<engine::RectTransform>()->SetStretch();
  auto* image = backdrop->AddComponent<engine::Image>();
  EXPECT_EQ(Hit(), "none");
  // ...unless it is no raycast target or is invisible.
  image->RaycastTarget = false;
  EXPECT_EQ(Hit(), "over");
  image->RaycastTarget = true;
  // The image is a raycast target again by now, so only the zero alpha can be what lets the press
  // through.
  backdrop->AddComponent<engine::CanvasGroup>()->Alpha = 0;
  EXPECT_EQ(Hit(), "over");
}

TEST_F(HitFixture, PressFromInputClicksAndSelects) {
  scene.RunFrame();  // the event system starts
  scene.GetInput().QueuePointerPress(centre);
  scene.RunFrame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"over"}));
  EXPECT_EQ(events->CurrentSelected(), &over->Owner());

  scene.GetInput().QueuePointerPress({380, 960});
  scene.RunFrame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));
  EXPECT_EQ(events->CurrentSelected(), &under->Owner());

  // A press on nothing clicks nothing and clears the selection; so does a blocked one.
  scene.GetInput().QueuePointerPress({10, 10});
  scene.RunFrame();
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(events->CurrentSelected(), nullptr);
  EXPECT_EQ(engine::EventSystem::Current(scene), events);
}

TEST_F(HitFixture, SelectionMovesFocusBetweenInputFields) {
  auto make = [&](const char* name) {
    GameObject* o = scene.CreateObject(name, canvasObj);
    // No size or position is needed, because these fields are selected by call and never hit by
    // the pointer.
    o->AddComponent<engine::RectTransform>();
    return o->AddComponent<engine::InputField>();
  };
  engine::InputField* nameField = make("name");
  engine::InputField* other = make("other");
  std::vector<std::string> ended;
  nameField->OnEndEdit.AddListener([&](std::string s) { ended.push_back(s); });

  // Selecting by call moves the focus at once, so this test runs no frames.
  events->SetSelectedGameObject(&nameField->Owner());
  EXPECT_TRUE(nameField->IsFocused());
  events->TypeText("Ann");
  EXPECT_EQ(nameField->GetText(), "Ann");
  events->SetSelectedGameObject(&other->Owner());  // leaving the field ends the edit
  EXPECT_FALSE(nameField->IsFocused());
  EXPECT_TRUE(other->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Ann"}));
  // Goes to the second field, which has the focus; the first one's unchanged text shows that it no
  // longer receives typing.
  events->TypeText("x");
  EXPECT_EQ(nameField->GetText(), "Ann");

  events->SetSelectedGameObject(nullptr);
  EXPECT_EQ(events->CurrentSelected(), nullptr);
  EXPECT_FALSE(other->IsFocused());
}

TEST_F(HitFixture, SelectionReadsAsNoneOnceTheObjectIsRemoved) {
  events->SetSelectedGameObject(&over->Owner());
  // The removed object is the selected one, and the selection is not cleared by hand: the event
  // system must notice the removal itself and not hand out a stale pointer.
  scene.Destroy(&over->Owner());
  scene.RunFrame();
  EXPECT_EQ(events->CurrentSelected(), nullptr);
}

TEST_F(HitFixture, HoverFollowsAMouseAndTheUI) {
  engine::Input& input = scene.GetInput();
  input.QueuePointerMove(centre, true);
  scene.RunFrame();
  EXPECT_EQ(events->HoveredControl(), over);
  input.QueuePointerMove({380, 960}, true);
  scene.RunFrame();
  EXPECT_EQ(events->HoveredControl(), under);
  input.QueuePointerMove(centre, true);
  scene.RunFrame();
  over->Interactable = false;  // the UI changes under a pointer that stays put
  scene.RunFrame();
  EXPECT_EQ(events->HoveredControl(), under);
  input.QueuePointerMove({10, 10}, true);
  scene.RunFrame();
  EXPECT_EQ(events->HoveredControl(), nullptr);
}

TEST_F(HitFixture, NothingIsHoveredAfterAPressUntilThePointerMovesOrWithNoPointerOver) {
  engine::Input& input = scene.GetInput();
  // A finger: once lifted, nothing is over the game and nothing is lit.
  input.QueuePointerDown({10, 10});
  scene.RunFrame();
  input.QueuePointerUp({10, 10});
  scene.RunFrame();
  input.QueuePointerMove(centre);
  scene.RunFrame();
  EXPECT_EQ(events->HoveredControl(), nullptr);
  // A click with a mouse that then stays put: the press may have changed the screen.
  input.QueuePointerMove(centre, true);
  input.QueuePointerPress(centre);
  scene.RunFrame();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(events->HoveredControl(), nullptr);
  input.QueuePointerMove({centre.x + 4, centre.y}, true);
  scene.RunFrame();
  EXPECT_EQ(events->HoveredControl(), over);
}

TEST_F(HitFixture, PressedControlIsKeptUntilThePointerGoesUp) {
  engine::Input& input = scene.GetInput();
  scene.RunFrame();
  input.QueuePointerDown(centre);
  scene.RunFrame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"over"}));  // the click comes on the way down
  EXPECT_TRUE(input.PointerTakenByUI());
  EXPECT_EQ(events->PressedControl(), over);
  // The pointer slides onto the other button while held down. Pressed and hovered control then
  // differ: the press stays with over, the hover moves to under.
  input.QueuePointerMove({380, 960});
  scene.RunFrame();
  EXPECT_EQ(events->PressedControl(), over);
  EXPECT_EQ(events->HoveredControl(), under);
  input.QueuePointerUp({380, 960});
  scene.RunFrame();
  EXPECT_EQ(events->PressedControl(), nullptr);
  EXPECT_EQ(clicks.size(), 1u);  // moving and letting go click nothing

  // A scripted press is over within its frame; a press on nothing takes nothing.
  input.QueuePointerPress(centre);
  scene.RunFrame();
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(events->PressedControl(), nullptr);
  input.QueuePointerDown({10, 10});
  scene.RunFrame();
  EXPECT_EQ(events->PressedControl(), nullptr);
  EXPECT_FALSE(input.PointerTakenByUI());
  input.QueuePointerUp({10, 10});

  // A control removed while pressed reads as none.
  input.QueuePointerDown(centre);
  // No release follows this press, so the button is still held when its object is destroyed.
  scene.RunFrames(2);
  ASSERT_EQ(events->PressedControl(), over);
  scene.Destroy(&over->Owner());
  scene.RunFrame();
  EXPECT_EQ(events->PressedControl(), nullptr);
}

// A press ends its frame's events, so what was typed before a click on another field
// still goes to the field selected when it was typed.
TEST_F(HitFixture, TypingGoesToTheFieldSelectedWhenItWasTyped) {
  auto make = [&](const char* name, float y) {
    GameObject* o = scene.CreateObject(name, canvasObj);
    o->AddComponent<engine::RectTransform>()->SetFixed({0.5f, 0.5f}, {400, 100}, {0, y});
    return o->AddComponent<engine::InputField>();
  };
  engine::InputField* first = make("first", -400);   // centred at 540, 560
  engine::InputField* second = make("second", 400);  // centred at 540, 1360
  std::vector<std::string> ended;
  for (auto* f : {first, second}) f->OnEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
  engine::Input& input = scene.GetInput();
  scene.RunFrame();
  input.QueuePointerPress({540, 560});
  input.QueueText("Ann");
  input.QueueKey(engine::EditKey::Left);
  input.QueueText("i");
  input.QueuePointerPress({540, 1360});
  input.QueueText("Bo");
  input.QueueKey(engine::EditKey::Home, true);
  input.QueueKey(engine::EditKey::Delete);
  input.QueueText("Cy");
  input.QueueKey(engine::EditKey::Submit);
  scene.RunFrames(3);
  EXPECT_EQ(first->GetText(), "Anin");
  EXPECT_EQ(second->GetText(), "Cy");
  EXPECT_EQ(ended, (std::vector<std::string>{"Anin", "Cy"}));
  EXPECT_FALSE(second->IsFocused());
}

}  // namespace
