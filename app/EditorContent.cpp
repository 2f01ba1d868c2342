/*
 * Builds the level editor, the list of the player's own levels and the bar for trying a level out,
 * and wires their controls to the menu components. BuildEditorUi creates the components first,
 * links them to each other, then fills in both screens and switches them on. Presses reach the
 * menus through handles, and moves between screens go through ShowOnly. The setters and start-up
 * functions look the menus up in the scene, so they take effect only after the screens are built;
 * the start-up ones wait for the main menu before acting.
 */
#include "EditorContent.h"
#include "MenuLook.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BrickPalette.h"
#include "EditorVerdict.h"
#ifdef __EMSCRIPTEN__
#include "web/WebVerdict.h"
#endif
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "field/Bricks.h"
#include "game/GameManager.h"
#include "menu/MenuSystem.h"
#include "state/BrickType.h"
#include "ui/EditorMenu.h"
#include "ui/LevelTrial.h"
#include "ui/MyLevelsMenu.h"
#include "ui/ScreenIntro.h"

namespace brickfall {

namespace {

using engine::GameObject;
using engine::Vector2;

constexpr Vector2 TOP_LEFT{0, 1};
constexpr Vector2 BOTTOM_LEFT{0, 0};
constexpr engine::Color32 INPUT_COLOR{26, 30, 42, 255};
constexpr engine::Color32 PROBLEM_COLOR{255, 46, 46, 255};
constexpr engine::Color32 ERASER_COLOR{22, 26, 38, 255};

// The grid: every cell of the largest level, top-left of the screen.
constexpr float CELL = 56;
// Cells sit 56 apart but are filled only 50 wide, so a 3 unit rim stays free on each side, where a
// problem frame shows undimmed by the cell's colour.
constexpr float CELL_FILL = 50;
constexpr float GRID_LEFT = 20;
constexpr float GRID_TOP = 100;
// The palette's column to the right of the grid; every control a thumb's size.
constexpr float PALETTE_LEFT = 600;
// The two columns run from 600 to 825 and from 835 to 1060, which leaves a margin of 20 in the
// layout's width of 1080. A change to a width needs the matching step changed too.
constexpr float SWATCH_W = 225, SWATCH_H = 120, SWATCH_STEP_Y = 125, SWATCH_STEP_X = 235;
constexpr float KIND_H = 120, KIND_STEP_Y = 125;
constexpr float TOUCH = 120;
constexpr int SMALL_FONT = 34;
constexpr int BUTTON_FONT = 44;
constexpr int MY_LEVEL_ROWS = 5;

// Entry k labels the kind numbered k, so the order must follow BrickType. The length follows
// BRICK_TYPE_MAX: a kind added without a label leaves a null pointer here, which must not reach
// the string parameter of Button.
const char* const KIND_LABELS[BRICK_TYPE_MAX + 1] = {"SIMPLE", "ARMOR 1", "ARMOR 2",   "BOMB",  "BRUSH", "DESTROYER",
                                                     "FROZEN", "ICE",     "LIGHTNING", "UPPER", "METAL"};

// The position is that of the element's centre, measured from the anchor with y up. Callers that
// lay out from an edge therefore add half the size, and offsets below a top anchor are negative.
GameObject* Element(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos) {
  GameObject* o = parent->GetScene().CreateObject(name, parent);
  o->AddComponent<engine::RectTransform>()->SetFixed(anchor, size, pos);
  return o;
}

engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos,
                    int fontSize, Vector2 size) {
  auto* t = Element(parent, name, anchor, size, pos)->AddComponent<engine::Text>();
  t->SetText(text);
  t->FontSize = fontSize;
  t->Color = TEXT_COLOR.ToColor();
  return t;
}

// Fills do not take part in raycasts, so one laid over a button, such as the bar that marks a
// picked colour, does not catch the button's presses.
engine::Image* Fill(GameObject* parent, const std::string& name, engine::Color color, Vector2 anchor, Vector2 size,
                    Vector2 pos) {
  auto* image = Element(parent, name, anchor, size, pos)->AddComponent<engine::Image>();
  image->Color = color;
  image->RaycastTarget = false;
  return image;
}

// The caption is a child named "Text" as large as the button itself. Callers that change a caption
// later find it by that name, so renaming it breaks the mirror and verdict buttons. An empty
// onClick adds no listener.
engine::Button* Button(GameObject* parent, const std::string& name, const std::string& label, Vector2 anchor,
                       Vector2 size, Vector2 pos, std::function<void()> onClick, int font = BUTTON_FONT) {
  GameObject* o = Element(parent, name, anchor, size, pos);
  o->AddComponent<engine::Image>()->Color = BUTTON_COLOR.ToColor();
  auto* b = o->AddComponent<engine::Button>();
  if (onClick) b->OnClick.AddListener(std::move(onClick));
  Label(o, "Text", label, CENTER, {}, font, size);
  return b;
}

GameObject* Screen(GameObject* canvas, const std::string& name) {
  GameObject* o = canvas->GetScene().CreateObject(name, canvas);
  // The object stays inactive while its components are added and wired; BuildEditorUi switches it
  // on at the end.
  o->SetActive(false);
  o->AddComponent<engine::RectTransform>()->SetStretch();
  o->AddComponent<engine::CanvasGroup>();
  o->AddComponent<engine::Image>()->Color = engine::Color{0, 0, 0, 0};
  // The intro gets a group of its own, apart from the one added above.
  auto* intro = o->AddComponent<engine::CanvasGroup>();
  o->AddComponent<ScreenIntro>()->Group = intro;
  return o;
}

// Calls the editor through a handle: the screen may be gone.
template <class T, class F>
std::function<void()> On(T* target, F f) {
  // The closure holds copies of the handle and the action, so it can outlive this call; once the
  // target is gone a press does nothing.
  engine::Handle<T> h = target;
  return [h, f] {
    if (h) f(*h.Get());
  };
}

void ShowOnly(engine::Scene& scene, MenuScreen* screen) {
  auto* menus = scene.FindObjectOfType<MenuSystem>();
  // Checked before anything is closed, so a missing menu system or screen leaves the current
  // screen up.
  if (!menus || !screen) return;
  // Closing comes first; the other way round it would also close the screen just shown.
  menus->ExitAll();
  menus->ShowScreen(screen);
}

void EditorScreen(EditorMenu* editor) {
  GameObject* o = &editor->Owner();
  // The body and the preview bar are siblings under the screen, so one can be hidden while the
  // other shows.
  GameObject* body = Element(o, "Body", CENTER, {}, {});
  body->GetComponent<engine::RectTransform>()->SetStretch();
  editor->Body = body;
  editor->Colors = BrickPalette();
  editor->FileText = Label(body, "File", "", {0.5f, 1}, {0, -50}, 48, {1040, 80});
  editor->FileText->Color = ACCENT_COLOR.ToColor();

  // The grid: a frame (shown on a problem), the fill and the kind's mark per cell.
  GameObject* grid =
      Element(body, "Grid", TOP_LEFT, {CELL * LevelProfile::MAX_WIDTH, CELL * LevelProfile::MAX_HEIGHT},
              {GRID_LEFT + CELL * LevelProfile::MAX_WIDTH / 2, -GRID_TOP - CELL * LevelProfile::MAX_HEIGHT / 2});
  auto* gridImage = grid->AddComponent<engine::Image>();
  gridImage->Color = engine::Color{0.03f, 0.035f, 0.05f, 1};
  gridImage->RaycastTarget = false;
  editor->Grid = grid->GetComponent<engine::RectTransform>();
  // Fills, frames and marks are each appended row by row, so the cell at x, y has index y *
  // MAX_WIDTH + x in all three lists. Another loop order would mix up the cells.
  for (int y = 0; y < LevelProfile::MAX_HEIGHT; ++y)
    for (int x = 0; x < LevelProfile::MAX_WIDTH; ++x) {
      // Row 0 is at the top. The cell at x 2, y 1 has its centre at 56 * 2.5 = 140 across and 56 *
      // 1.5 = 84 down.
      const Vector2 at{CELL * (static_cast<float>(x) + 0.5f), -CELL * (static_cast<float>(y) + 0.5f)};
      const std::string name = std::to_string(x) + "," + std::to_string(y);
      editor->CellFills.push_back(Fill(grid, "Cell" + name, engine::Color{}, TOP_LEFT, {CELL_FILL, CELL_FILL}, at));
      // Over the cell, under its mark: a problem reads at a glance.
      engine::Color problem = PROBLEM_COLOR.ToColor();
      // Partly see-through, so the brick's own colour can still be made out below the frame.
      problem.a = 0.7f;
      engine::Image* frame = Fill(grid, "Problem" + name, problem, TOP_LEFT, {CELL, CELL}, at);
      frame->Owner().SetActive(false);
      editor->CellFrames.push_back(frame);
      editor->CellMarks.push_back(Label(grid, "Mark" + name, "", TOP_LEFT, at, 30, {CELL_FILL, CELL_FILL}));
    }

  // The palette: the eraser and the seven colours, then the eleven kinds.
  const std::vector<engine::Color> palette = BrickPalette();
  // Number 0 is the eraser and number c is palette entry c - 1, so COLORS must not exceed the
  // palette's size. Even numbers go left, odd ones right, and c / 2 is the row: c = 3 lands in the
  // right column of the second row, with palette entry 2.
  for (int c = 0; c <= LevelEdit::COLORS; ++c) {
    const Vector2 at{PALETTE_LEFT + (c % 2 == 0 ? SWATCH_W / 2 : SWATCH_W / 2 + SWATCH_STEP_X),
                     -GRID_TOP - SWATCH_H / 2 - (c / 2) * SWATCH_STEP_Y};
    GameObject* s = Element(body, "Colour" + std::to_string(c), TOP_LEFT, {SWATCH_W, SWATCH_H}, at);
    auto* image = s->AddComponent<engine::Image>();
    image->Color = c == 0 ? ERASER_COLOR.ToColor() : palette[static_cast<std::size_t>(c - 1)];
    s->AddComponent<engine::Button>()->OnClick.AddListener(On(editor, [c](EditorMenu& e) { e.SelectColor(c); }));
    if (c == 0) Label(s, "Text", "ERASE", CENTER, {}, SMALL_FONT, {SWATCH_W, SWATCH_H});
    // The bar is 12 high with its centre 6 above the bottom edge, so it lies flush inside the
    // swatch. It starts hidden.
    engine::Image* picked = Fill(s, "Picked", ACCENT_COLOR.ToColor(), {0.5f, 0}, {SWATCH_W, 12}, {0, 6});
    picked->Owner().SetActive(false);
    editor->ColorSwatches.push_back(image);
  }
  // Eight swatches in two columns take four rows, so the kinds start at 100 + 4 * 125 + 5 = 605.
  // One more row of colours would need the 4 raised, or the two blocks would overlap.
  const float kindsTop = GRID_TOP + 4 * SWATCH_STEP_Y + 5;
  for (int k = 0; k <= BRICK_TYPE_MAX; ++k) {
    const Vector2 at{PALETTE_LEFT + (k % 2 == 0 ? SWATCH_W / 2 : SWATCH_W / 2 + SWATCH_STEP_X),
                     -kindsTop - KIND_H / 2 - (k / 2) * KIND_STEP_Y};
    engine::Button* b = Button(body, std::string("Kind") + std::to_string(k), KIND_LABELS[k], TOP_LEFT,
                               {SWATCH_W, KIND_H}, at, On(editor, [k](EditorMenu& e) { e.SelectKind(k); }), 34);
    editor->KindButtons.push_back(b->Owner().GetComponent<engine::Image>());
  }
  // The bots' verdict, under the grid: pressed, it applies what they suggest.
  {
    // The button fills what the grid leaves free down to 605 + 6 * 125 = 1355, the end of the kind
    // rows. With 56 per row and 108 of margins, the height stays positive only up to a MAX_HEIGHT
    // of 22.
    const float top = GRID_TOP + CELL * LevelProfile::MAX_HEIGHT + 8;
    const float height = kindsTop + 6 * KIND_STEP_Y - top;
    engine::Button* verdict = Button(body, "Verdict", "", TOP_LEFT, {CELL * LevelProfile::MAX_WIDTH, height},
                                     {GRID_LEFT + CELL * LevelProfile::MAX_WIDTH / 2, -top - height / 2},
                                     On(editor, [](EditorMenu& e) { e.ApplyVerdict(); }), 24);
    editor->VerdictText = verdict->Owner().FindChild("Text")->GetComponent<engine::Text>();
    editor->VerdictText->SetText("RATE: THE BOTS PLAY IT 100 TIMES EACH");
  }
  // The bots play in forked processes, or in the page in web workers.
#ifndef __EMSCRIPTEN__
  using Verdicts = EditorVerdict;
#else
  using Verdicts = WebVerdict;
#endif
  // The runner sits on the screen object rather than on the body, so hiding the body for a preview
  // does not switch the runner's own object off.
  auto* runner = o->AddComponent<Verdicts>();
  runner->Editor = editor;
  // Both verdict classes are used through the same two members, Editor and Begin, so a change to
  // either has to be made in both builds.
  engine::Handle<Verdicts> rh = runner;
  editor->OnRate = [rh](const LevelProfile& level) {
    if (rh) rh->Begin(level);
  };

  // Under the grid: the tools, the numbers, the status line and the actions, in rows.
  const float toolsTop = kindsTop + 6 * KIND_STEP_Y + 5;
  // Four columns with margins of 20 and gaps of 10 give a width of 252.5. The centres are 262.5
  // apart, starting at 146.25.
  const float toolW = (1080 - 40 - 3 * 10) / 4.0f;
  auto tool = [&](int i) { return 20 + toolW / 2 + static_cast<float>(i) * (toolW + 10); };
  // Mirror covers the first two columns and the gap between them: 515 wide around 277.5, so from
  // 20 to 535. Undo and redo take the last two.
  engine::Button* mirror =
      Button(body, "Mirror", "MIRROR", TOP_LEFT, {toolW * 2 + 10, TOUCH},
             {tool(0) + toolW / 2 + 5, -toolsTop - TOUCH / 2}, On(editor, [](EditorMenu& e) { e.ToggleMirror(); }), 40);
  editor->MirrorText = mirror->Owner().FindChild("Text")->GetComponent<engine::Text>();
  Button(body, "Undo", "UNDO", TOP_LEFT, {toolW, TOUCH}, {tool(2), -toolsTop - TOUCH / 2},
         On(editor, [](EditorMenu& e) { e.Undo(); }), 40);
  Button(body, "Redo", "REDO", TOP_LEFT, {toolW, TOUCH}, {tool(3), -toolsTop - TOUCH / 2},
         On(editor, [](EditorMenu& e) { e.Redo(); }), 40);

  // The numbers: supply and size, then the three thresholds.
  auto small = [&](const std::string& name, const std::string& label, float x, float y, std::function<void()> f) {
    Button(body, name, label, BOTTOM_LEFT, {TOUCH, TOUCH}, {x, y}, std::move(f), BUTTON_FONT);
  };
  // From here on the rows are measured up from the bottom edge, while everything above hangs from
  // the top. On a taller canvas the extra space opens between the tools and this row, and on a
  // shorter one the two groups move together.
  float row = 380;
  small("BallsLess", "-", 80, row, On(editor, [](EditorMenu& e) { e.AddBalls(-1); }));
  editor->BallsText = Label(body, "Balls", "", BOTTOM_LEFT, {230, row}, 34, {170, 100});
  editor->BallsColor = editor->BallsText->Color;
  small("BallsMore", "+", 375, row, On(editor, [](EditorMenu& e) { e.AddBalls(1); }));
  small("WidthLess", "W-", 505, row, On(editor, [](EditorMenu& e) { e.AddWidth(-1); }));
  small("WidthMore", "W+", 630, row, On(editor, [](EditorMenu& e) { e.AddWidth(1); }));
  editor->SizeText = Label(body, "Size", "", BOTTOM_LEFT, {762, row}, 34, {140, 100});
  small("HeightLess", "H-", 895, row, On(editor, [](EditorMenu& e) { e.AddHeight(-1); }));
  small("HeightMore", "H+", 1018, row, On(editor, [](EditorMenu& e) { e.AddHeight(1); }));
  row = 255;
  // The editor counts thresholds from 1, StarTexts from 0. Each group is 350 wide: the third
  // starts at 720, and its plus button, centred on 1000, ends at 1060. The lambdas copy s, as the
  // loop variable is gone when a button is pressed.
  for (int s = 1; s <= 3; ++s) {
    const float x0 = 20 + static_cast<float>(s - 1) * 350;
    small("Star" + std::to_string(s) + "Less", "-", x0 + TOUCH / 2, row,
          On(editor, [s](EditorMenu& e) { e.AddThreshold(s, -EditorMenu::THRESHOLD_STEP); }));
    editor->StarTexts[s - 1] =
        Label(body, "Star" + std::to_string(s), "", BOTTOM_LEFT, {x0 + 170, row}, 34, {100, 100});
    editor->StarColor = editor->StarTexts[s - 1]->Color = ACCENT_COLOR.ToColor();
    small("Star" + std::to_string(s) + "More", "+", x0 + 280, row,
          On(editor, [s](EditorMenu& e) { e.AddThreshold(s, EditorMenu::THRESHOLD_STEP); }));
  }
  // The line fills the strip from 135 to 195, between the action buttons, which end at 130, and
  // the threshold buttons, which begin at 195. A taller status line would run into them.
  editor->StatusText = Label(body, "Status", "", BOTTOM_LEFT, {540, 165}, SMALL_FONT, {1060, 60});

  // The actions, one row.
  const char* names[] = {"SAVE", "LOAD", "PREVIEW", "PLAY", "SHARE", "RATE", "BACK"};
  const std::function<void(EditorMenu&)> actions[] = {
      [](EditorMenu& e) { e.Save(); },     [](EditorMenu& e) { e.Revert(); }, [](EditorMenu& e) { e.Preview(); },
      [](EditorMenu& e) { e.PlayTest(); }, [](EditorMenu& e) { e.Share(); },  [](EditorMenu& e) { e.Rate(); },
      [](EditorMenu& e) { e.Leave(); }};
  const float actionW = (1080 - 10 - 6 * 5) / 7.0f;
  // On copies the action into its closure, so the buttons keep working after this local array is
  // gone.
  for (int i = 0; i < 7; ++i)
    Button(body, std::string(names[i]) + "Button", names[i], BOTTOM_LEFT, {actionW, TOUCH},
           {5 + actionW / 2 + static_cast<float>(i) * (actionW + 5), 70}, On(editor, actions[i]), 32);

  // The preview: the wall as the game shows it, with a way back.
  GameObject* bar = Element(o, "PreviewBar", CENTER, {}, {});
  bar->GetComponent<engine::RectTransform>()->SetStretch();
  Label(bar, "Title", "PREVIEW", {0.5f, 1}, {0, -90}, 64, {800, 100})->Color = ACCENT_COLOR.ToColor();
  Button(bar, "EditButton", "EDIT", {0.5f, 0}, {640, 140}, {0, 180}, On(editor, [](EditorMenu& e) { e.EndPreview(); }));
  bar->SetActive(false);
  editor->PreviewBar = bar;
}

void MyLevelsScreen(MyLevelsMenu* menu) {
  GameObject* o = &menu->Owner();
  Label(o, "Title", "MY LEVELS", {0.5f, 1}, {0, -200}, 110, {1000, 140});
  for (int r = 0; r < MY_LEVEL_ROWS; ++r) {
    // Rows step down by 130 from 640, so the fifth is centred on 120 and ends at 60, just above
    // the page buttons, whose top edge is at 40. More rows would run into them.
    const float y = 640 - static_cast<float>(r) * 130;
    GameObject* row = Element(o, "Row" + std::to_string(r), CENTER, {1000, TOUCH}, {0, y});
    engine::Text* name = Label(row, "Name", "", CENTER, {-210, 0}, 44, {560, TOUCH});
    name->Alignment = engine::TextAnchor::MiddleLeft;
    Button(row, "Play", "PLAY", CENTER, {200, TOUCH}, {230, 0}, On(menu, [r](MyLevelsMenu& m) { m.PlayRow(r); }));
    Button(row, "Edit", "EDIT", CENTER, {200, TOUCH}, {440, 0}, On(menu, [r](MyLevelsMenu& m) { m.EditRow(r); }));
    // The buttons send the row's place on the screen, not a level, and the same number is its
    // index in Rows, so rows must be appended in this order.
    menu->Rows.push_back({row, name});
  }
  menu->EmptyText = Label(o, "Empty", "NO LEVELS YET", CENTER, {0, 520}, 52, {900, 100});
  Button(o, "PrevPage", "<", CENTER, {140, TOUCH}, {-300, -20}, On(menu, [](MyLevelsMenu& m) { m.TurnPage(-1); }));
  menu->PageText = Label(o, "Page", "1 / 1", CENTER, {0, -20}, 44, {300, 100});
  Button(o, "NextPage", ">", CENTER, {140, TOUCH}, {300, -20}, On(menu, [](MyLevelsMenu& m) { m.TurnPage(1); }));
  Button(o, "NewLevel", "NEW LEVEL", CENTER, {640, TOUCH}, {0, -160}, On(menu, [](MyLevelsMenu& m) { m.NewLevel(); }),
         56);
  Label(o, "CodeLabel", "SHARE CODE", CENTER, {0, -260}, 40, {900, 70});
  GameObject* inputObject = Element(o, "Code", CENTER, {900, TOUCH}, {0, -350});
  inputObject->AddComponent<engine::Image>()->Color = INPUT_COLOR.ToColor();
  engine::Text* inputText = Label(inputObject, "Text", "", CENTER, {}, 30, {880, TOUCH});
  auto* input = inputObject->AddComponent<engine::InputField>();
  input->TextComponent = inputText;
  input->CharacterLimit = 4096;
  menu->CodeInput = input;
  // The field is held by handle and its text is read when the button is pressed, so the menu gets
  // what has been entered by then.
  engine::Handle<engine::InputField> ih = input;
  Button(o, "OpenCode", "OPEN CODE", CENTER, {640, TOUCH}, {0, -490}, On(menu, [ih](MyLevelsMenu& m) {
           if (ih) m.OpenCode(ih->GetText());
         }));
  menu->StatusText = Label(o, "Status", "", CENTER, {0, -610}, SMALL_FONT, {1040, 80});
  // The manager is looked up at the press, not while building; without one the button does
  // nothing.
  Button(o, "BackButton", "BACK", {0.5f, 0}, {640, 140}, {0, 180}, [] {
    if (GameManager* g = GameManager::i()) g->OnShowMainMenuPressed();
  });
}

// Runs an action once the main menu is up (the game's start-up shows it through a fade).
class StartAction : public engine::Component {
 public:
  // Update looks for the menu each frame and returns without effect until MainMenu is the current
  // screen. An action started earlier could have its screen replaced when the start-up shows the
  // main menu.
  std::function<void()> Action;
  void Update() override {
    auto* menus = GetScene().FindObjectOfType<MenuSystem>();
    if (!menus || !Action) return;
    auto it = menus->Screens().find("MainMenu");
    if (it == menus->Screens().end() || menus->CurrentScreen() != it->second.Get()) return;
    // The action moves to a local before the owner is destroyed, so it does not depend on this
    // component while it runs. Clearing the member makes any further Update return early, so the
    // action runs once.
    std::function<void()> run = std::move(Action);
    Action = nullptr;
    GetScene().Destroy(&Owner());
    run();
  }
};

}  // namespace

// The field must already be in the scene, since the wall is looked up once during the build, and
// the canvas must already hold LevelList if that screen is to get its button.
void BuildEditorUi(engine::Scene& scene, GameObject* canvas) {
  GameObject* editorObject = Screen(canvas, "Editor");
  auto* editor = editorObject->AddComponent<EditorMenu>();
  GameObject* myObject = Screen(canvas, "MyLevels");
  auto* myLevels = myObject->AddComponent<MyLevelsMenu>();

  // A level played from the editor or the list: the game's own screens, with a way back.
  GameObject* trialCanvas = scene.CreateObject("TrialCanvas");
  trialCanvas->AddComponent<engine::Canvas>()->SortingOrder = 50;
  GameObject* trialObject = scene.CreateObject("LevelTrial", trialCanvas);
  trialObject->AddComponent<engine::RectTransform>()->SetStretch();
  auto* trial = trialObject->AddComponent<LevelTrial>();
  GameObject* bar = Element(trialObject, "TrialBar", {1, 1}, {240, TOUCH}, {-150, -205});
  bar->AddComponent<engine::Image>()->Color = BUTTON_COLOR.ToColor();
  bar->AddComponent<engine::Button>()->OnClick.AddListener(On(trial, [](LevelTrial& t) { t.Return(); }));
  Label(bar, "Text", "BACK", CENTER, {}, 44, {240, TOUCH});
  bar->SetActive(false);
  trial->Bar = bar;

  editor->Trial = trial;
  editor->Wall = scene.FindObjectOfType<Bricks>();
  engine::Handle<MyLevelsMenu> mh = myLevels;
  // The callback keeps a plain pointer, so the scene must outlive it; the list is held by handle
  // and may go earlier.
  engine::Scene* s = &scene;
  editor->OnLeave = [s, mh] {
    if (mh) ShowOnly(*s, mh.Get());
  };
  myLevels->Editor = editor;
  myLevels->Trial = trial;
  EditorScreen(editor);
  MyLevelsScreen(myLevels);
  // Switched on only after every link and list is filled, so code that runs on activation finds
  // them set.
  editorObject->SetActive(true);
  myObject->SetActive(true);

  // The level list's way to the player's own levels.
  if (GameObject* list = canvas->FindChild("LevelList"))
    Button(list, "MyLevelsButton", "MY LEVELS", {1, 1}, {300, TOUCH}, {-170, -80}, OpenMyLevels(scene), 40);
}

std::function<void()> OpenMyLevels(engine::Scene& scene) {
  engine::Scene* s = &scene;
  return [s] {
    auto* my = s->FindObjectOfType<MyLevelsMenu>(true);
    if (!my) return;
    // The state changes first and ShowOnly comes last, so My Levels is left showing even if the
    // state change brings up another screen.
    GameManager::SetState(GameState::MainMenu);
    ShowOnly(*s, my);
  };
}

void SetPlayerLevelsDir(engine::Scene& scene, const std::filesystem::path& dir) {
  // Before BuildEditorUi has run, neither menu is found and the folder is dropped without a
  // message, so call this afterwards.
  if (auto* editor = scene.FindObjectOfType<EditorMenu>(true)) editor->LevelsDir = dir;
  if (auto* my = scene.FindObjectOfType<MyLevelsMenu>(true)) my->LevelsDir = dir;
}

void SetShareLinkBase(engine::Scene& scene, const std::string& address) {
  if (auto* editor = scene.FindObjectOfType<EditorMenu>(true)) editor->ShareLinkBase = address;
}

void OpenEditorAtStart(engine::Scene& scene, const std::filesystem::path& file) {
  engine::Scene* s = &scene;
  // The path is copied into the action, which runs frames later, when the caller's string or path
  // may no longer exist.
  scene.CreateObject("EditorStart")->AddComponent<StartAction>()->Action = [s, file] {
    auto* editor = s->FindObjectOfType<EditorMenu>(true);
    if (!editor) return;
    // The file is opened before the screen is shown, so the editor comes up with the level already
    // requested.
    editor->Open(file);
    ShowOnly(*s, editor);
  };
}

void OpenShareCodeAtStart(engine::Scene& scene, const std::string& code) {
  engine::Scene* s = &scene;
  scene.CreateObject("ShareCodeStart")->AddComponent<StartAction>()->Action = [s, code] {
    auto* my = s->FindObjectOfType<MyLevelsMenu>(true);
    if (!my) return;
    // Here the list is shown first: OpenCode runs last, so if it moves on to another screen,
    // ShowOnly does not close that screen again.
    ShowOnly(*s, my);
    my->OpenCode(code);
  };
}

}  // namespace brickfall
