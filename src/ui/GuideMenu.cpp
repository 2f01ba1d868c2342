/*
 * Teaches the rules with rings and dotted paths drawn over the live wall, one captioned step at a
 * time. Begin gathers the pending steps, ShowStep works out the marks for one and records it as
 * seen, and Next moves on until Close empties the lists and leaves the screen. MarksFor also
 * decides what is offered: a basic hint it can draw nothing for is left out. Marks hold world
 * positions, which PlaceMarks turns into canvas positions on each update, reusing its images.
 */
#include "ui/GuideMenu.h"

#include <algorithm>
#include <set>
#include <string>

#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "game/GameManager.h"
#include "menu/MenuSystem.h"
#include "state/GameProgress.h"
#include "state/SaveKeys.h"
#include "ui/BrickKindNotes.h"

namespace {

using engine::Vector3;

constexpr float DOT_STEP = 0.55f;    // world units between the dots of a path
constexpr float RING_REACH = 0.75f;  // a ring's radius in world units
constexpr float DOT_SIZE = 26;       // canvas units
constexpr engine::Color32 TARGET_COLOR{255, 204, 0, 255};
constexpr engine::Color32 BALL_COLOR{255, 255, 255, 255};
constexpr engine::Color32 FALLS_COLOR{255, 112, 84, 255};
constexpr engine::Color32 PATH_COLOR{255, 255, 255, 210};

// Null when there is no game manager or it has no wall; callers test for it.
Bricks* Wall() {
  GameManager* gm = GameManager::i();
  return gm ? gm->Bricks.Get() : nullptr;
}

Ball* WaitingBall() {
  GameManager* gm = GameManager::i();
  return gm && gm->Balls ? gm->Balls->BallForShot.Get() : nullptr;
}

// A brick can still be listed after it is marked destroyed, so a non-null pointer is not enough.
bool Live(const Brick* b) { return b && !b->Destroyed; }

std::vector<Brick*> LiveBricks() {
  std::vector<Brick*> out;
  if (Bricks* wall = Wall())
    for (const auto& b : wall->Items())
      if (Live(b.Get())) out.push_back(b.Get());
  return out;
}

// The lowest bricks (those a ball can take its colour from) of one colour.
std::vector<Brick*> LowestOfColour(int colour) {
  std::vector<Brick*> out;
  if (Bricks* wall = Wall())
    for (Brick* b : wall->GetLowerBricks())
      if (b->ColorNum == colour) out.push_back(b);
  return out;
}

// The bricks of `start`'s colour joined to it, itself included.
std::vector<Brick*> ChainOf(Brick* start) {
  // `out` is both the result and the queue of bricks still to visit, with the start brick first;
  // MarksFor relies on that order.
  std::vector<Brick*> out{start};
  std::set<const Brick*> seen{start};
  // Walks by index because the vector grows inside the loop, which would invalidate iterators.
  for (std::size_t i = 0; i < out.size(); ++i)
    for (const auto& h : out[i]->JoinedBricks) {
      Brick* n = h.Get();
      // The insert succeeds once per brick, so rings of joined bricks do not loop for ever.
      if (Live(n) && n->ColorNum == start->ColorNum && seen.insert(n).second) out.push_back(n);
    }
  return out;
}

// The bricks that would hang from nothing once `removed` were gone.
std::vector<Brick*> LooseWithout(const std::vector<Brick*>& removed) {
  // Spreads from the base bricks that remain and reports what it cannot reach. If C hangs on B and
  // B on base brick A, removing B leaves A reached and C loose.
  std::set<const Brick*> gone(removed.begin(), removed.end());
  std::vector<Brick*> all = LiveBricks(), held;
  std::set<const Brick*> reached;
  for (Brick* b : all)
    if (b->IsBase() && !gone.count(b) && reached.insert(b).second) held.push_back(b);
  for (std::size_t i = 0; i < held.size(); ++i)
    for (const auto& h : held[i]->JoinedBricks) {
      Brick* n = h.Get();
      if (Live(n) && !gone.count(n) && reached.insert(n).second) held.push_back(n);
    }
  std::vector<Brick*> loose;
  // Bodies that are not kinematic are already moved by physics, so they are not counted as
  // something this cut brings down.
  for (Brick* b : all)
    if (!gone.count(b) && !reached.count(b) && b->IsKinematic()) loose.push_back(b);
  return loose;
}

// Bricks of one colour whose burst cuts the most bricks loose, and those bricks; empty
// when none would. Tried for each chain: the whole chain, and only its bricks that
// hold the rest up (those of the base row and those joined to other colours).
std::pair<std::vector<Brick*>, std::vector<Brick*>> BestCut() {
  // First the bricks to burst, second those that fall.
  std::pair<std::vector<Brick*>, std::vector<Brick*>> best;
  std::set<const Brick*> done;
  for (Brick* b : LiveBricks()) {
    // A chain is tried once, from whichever of its bricks comes first. Hit-proof bricks start no
    // chain, though they can still be among those that fall.
    if (done.count(b) || b->Kind().hitProof) continue;
    std::vector<Brick*> chain = ChainOf(b);
    done.insert(chain.begin(), chain.end());
    std::set<const Brick*> inChain(chain.begin(), chain.end());
    std::vector<Brick*> holders;
    for (Brick* c : chain) {
      bool holds = c->IsBase();
      for (const auto& h : c->JoinedBricks)
        if (Live(h.Get()) && !inChain.count(h.Get())) holds = true;
      if (holds) holders.push_back(c);
    }
    // Cutting only the holders also drops the rest of the chain. For a chain of 5 with 2 holders
    // and 4 bricks hanging from it, the holders free 4 + 3 = 7 and the whole chain 4. Ties keep
    // the cut tried first.
    for (std::vector<Brick*>* cut : {&holders, &chain}) {
      std::vector<Brick*> loose = LooseWithout(*cut);
      if (loose.size() > best.second.size()) best = {*cut, std::move(loose)};
    }
  }
  return best;
}

Vector3 At(const Brick* b) { return b->Position(); }

void AddPath(std::vector<GuideMenu::Mark>& marks, Vector3 from, Vector3 to) {
  Vector3 d = to - from;
  float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Cuts the path into n equal parts and dots the joins, leaving both ends free for the ball and
  // its target. A length of 2.3 gives n = 4 and three dots 0.575 apart; below 1.1 there are none.
  int n = static_cast<int>(length / DOT_STEP);
  for (int i = 1; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(n);
    marks.push_back({from + d * t, GuideMenu::MarkStyle::Path});
  }
}

bool BitSeen(const engine::KeyValueStore& store, GuideMenu::Hint hint) {
  // The enum value is the bit number, so reordering Hint would change what a stored value means. A
  // stored 5 means hints 0 and 2 were seen. The shift binds tighter than the `&`.
  return (store.GetInt(SaveKeys::GUIDE_BASICS, 0) >> static_cast<int>(hint) & 1) != 0;
}

}  // namespace

bool GuideMenu::Seen(const engine::KeyValueStore& store, Hint hint, BrickType kind) {
  // Kinds have a stored number each, apart from the bits of the basic hints.
  if (hint == Hint::Kind) return store.GetInt(SaveKeys::GuideKind(static_cast<int>(kind)), 0) > 0;
  return BitSeen(store, hint);
}

void GuideMenu::ForgetSeen(engine::KeyValueStore& store) {
  store.SetInt(SaveKeys::GUIDE_BASICS, 0);
  // BRICK_TYPE_MAX is the highest kind, not a count, so the loop includes it.
  for (int kind = 0; kind <= BRICK_TYPE_MAX; ++kind) store.SetInt(SaveKeys::GuideKind(kind), 0);
}

void GuideMenu::MarkSeen(const Step& step) {
  engine::KeyValueStore& store = GetScene().Store();
  if (step.hint == Hint::Kind) {
    store.SetInt(SaveKeys::GuideKind(static_cast<int>(step.kind)), 1);
    return;
  }
  // Adds one bit and keeps the others: a stored 1 with hint 2 becomes 1 | 4 = 5.
  store.SetInt(SaveKeys::GUIDE_BASICS, store.GetInt(SaveKeys::GUIDE_BASICS, 0) | 1 << static_cast<int>(step.hint));
}

std::vector<GuideMenu::Step> GuideMenu::PendingSteps() const {
  std::vector<Step> out;
  if (!Wall() || Wall()->EndlessGame()) return out;
  const engine::KeyValueStore& store = GetScene().Store();
  for (int h = 0; h < BASIC_HINTS; ++h) {
    Step step{static_cast<Hint>(h)};
    // Asks MarksFor whether the hint has something to point at on this wall with this ball. If
    // not, it is not queued and can come up in a later game.
    if (!Seen(store, step.hint) && !MarksFor(step).empty()) out.push_back(step);
  }
  // The set gives one step per kind however many bricks share it, and sorts them in BrickType
  // order after the basic hints.
  std::set<BrickType> kinds;
  for (Brick* b : LiveBricks())
    if (b->Type != BrickType::Simple) kinds.insert(b->Type);
  for (BrickType kind : kinds)
    if (!Seen(store, Hint::Kind, kind)) out.push_back({Hint::Kind, kind});
  return out;
}

// An empty result means the hint cannot be shown now; PendingSteps depends on that.
std::vector<GuideMenu::Mark> GuideMenu::MarksFor(const Step& step) const {
  std::vector<Mark> out;
  Ball* ball = WaitingBall();
  // Without a waiting ball this list is empty, and the cases that use `ball` leave on an empty
  // list or a short chain before touching it. A new case that reads `ball` needs the same guard.
  std::vector<Brick*> lowest = ball ? LowestOfColour(ball->ColorNum) : std::vector<Brick*>{};
  switch (step.hint) {
    case Hint::BallColour:
      if (lowest.empty()) break;
      out.push_back({ball->Owner().Position(), MarkStyle::Ball});
      for (Brick* b : lowest) out.push_back({At(b), MarkStyle::Target});
      break;
    case Hint::Chain: {
      // The longest chain of the ball's colour that starts at a lowest brick.
      std::vector<Brick*> chain;
      for (Brick* b : lowest)
        if (std::vector<Brick*> c = ChainOf(b); c.size() > chain.size()) chain = std::move(c);
      // A lone brick would not show that a burst runs on through its colour.
      if (chain.size() < 2) break;
      // ChainOf puts its start first, so the path leads to the lowest brick and not to one behind
      // it.
      AddPath(out, ball->Owner().Position(), At(chain.front()));
      for (Brick* b : chain) out.push_back({At(b), MarkStyle::Target});
      break;
    }
    case Hint::CutLoose: {
      auto [chain, loose] = BestCut();
      if (loose.empty()) break;
      for (Brick* b : chain) out.push_back({At(b), MarkStyle::Target});
      for (Brick* b : loose) out.push_back({At(b), MarkStyle::Falls});
      break;
    }
    case Hint::BankShot: {
      if (lowest.empty()) break;
      Vector3 from = ball->Owner().Position();
      // The lowest brick of its colour farthest from the middle, reached off its own side.
      Brick* target = *std::max_element(lowest.begin(), lowest.end(), [](const Brick* a, const Brick* b) {
        return std::fabs(a->Position().x) < std::fabs(b->Position().x);
      });
      Vector3 to = At(target);
      // The fallback when the scene has no "RightWall" with a box collider.
      float side = SideWallX;
      // The wall's own face where the scene has one; the ball bounces a radius off it.
      if (engine::GameObject* right = GetScene().Find("RightWall"))
        if (auto* box = right->GetComponent<engine::BoxCollider2D>())
          side = right->Position().x - box->Size().x / 2 - ball->Owner().LocalScale().x / 2;
      // Only the right wall is measured; the left one is taken to stand at the same distance on
      // the other side of x = 0.
      float wall = to.x >= 0 ? side : -side;
      // Mirroring the target in the wall turns the bounced shot into one straight line. With the
      // wall at 5, the ball at (0, 0) and the target at (3, 7), the mirrored target is (7, 7), t
      // is 5/7 and the bounce is at (5, 5); from there the path goes 2 back and 2 up.
      Vector3 mirrored{2 * wall - to.x, to.y, to.z};
      float t = (wall - from.x) / (mirrored.x - from.x);
      Vector3 bounce = from + (mirrored - from) * t;
      AddPath(out, from, bounce);
      out.push_back({bounce, MarkStyle::Path});
      AddPath(out, bounce, to);
      out.push_back({to, MarkStyle::Target});
      break;
    }
    case Hint::Kind:
      for (Brick* b : LiveBricks())
        if (b->Type == step.kind) out.push_back({At(b), MarkStyle::Target});
      break;
  }
  return out;
}

bool GuideMenu::Begin() {
  // Returns false, with nothing shown, when there is no guide to run, so the caller can tell
  // whether the screen came up.
  if (!Enabled || GameProgress::State() != GameState::Playing || GameProgress::Endless) return false;
  steps = PendingSteps();
  if (steps.empty()) return false;
  index = 0;
  auto* menus = GetScene().FindObjectOfType<MenuSystem>();
  // Without a menu system the screen shows itself, and Close hides it the same way.
  if (menus)
    menus->ShowScreen(this);
  else
    Show(TransitionDirection::Forward);
  ShowStep();
  return true;
}

// Needs `index` to lie within `steps`; Begin and Next see to that before calling.
void GuideMenu::ShowStep() {
  const Step& step = steps[static_cast<std::size_t>(index)];
  std::string caption;
  switch (step.hint) {
    case Hint::BallColour:
      caption = "YOUR BALL TAKES THE COLOUR\nOF ONE OF THE LOWEST BRICKS";
      break;
    case Hint::Chain:
      caption = "EVERY BRICK OF ITS COLOUR IT HITS\nBURSTS: EACH HIT SCORES 10 MORE";
      break;
    case Hint::CutLoose:
      caption = "BURST THE CHAIN IN YELLOW RINGS:\nTHOSE IN RED FALL AND SCORE";
      break;
    case Hint::BankShot:
      caption = "A SHOT OFF THE SIDE WALL\nREACHES BRICKS OUT OF LINE";
      break;
    case Hint::Kind:
      caption =
          std::string("NEW: ") + std::string(BrickKindTitle(step.kind)) + "\n" + std::string(BrickKindNote(step.kind));
      break;
  }
  if (CaptionText) CaptionText->SetText(caption);
  if (StepText) StepText->SetText(std::to_string(index + 1) + "/" + std::to_string(steps.size()) + "   TAP TO GO ON");
  // Worked out afresh for the step, from the wall and ball as they are now and not as they were in
  // Begin.
  marks = MarksFor(step);
  // Recorded on showing, not on tapping onward, so a hint already displayed is not repeated if the
  // game ends halfway through the guide.
  MarkSeen(step);
  // Places the new marks at once, so the old ones do not stay under the new caption until the next
  // Update.
  PlaceMarks();
}

void GuideMenu::Next() {
  // A tap can arrive after Close has emptied the list or while the screen is off.
  if (!Owner().ActiveSelf() || steps.empty()) return;
  // With three steps, the tap on the last takes the index from 2 to 3 and closes the guide.
  if (++index >= static_cast<int>(steps.size())) {
    Close();
    return;
  }
  ShowStep();
}

void GuideMenu::Skip() {
  if (!Owner().ActiveSelf()) return;
  // Skipping covers all basic hints, even those not queued, so later games do not bring them up.
  // Of the kinds, only the queued ones are marked, so a kind met later still gets its note.
  for (int h = 0; h < BASIC_HINTS; ++h) MarkSeen({static_cast<Hint>(h)});
  for (const Step& step : steps) MarkSeen(step);
  Close();
}

void GuideMenu::Close() {
  steps.clear();
  marks.clear();
  auto* menus = GetScene().FindObjectOfType<MenuSystem>();
  // Goes back only when this is the current screen; otherwise GoBack would act on some other one.
  if (menus && menus->CurrentScreen() == this)
    menus->GoBack();
  else
    Hide(TransitionDirection::Back);
}

void GuideMenu::Update() {
  if (TakeBackKey()) {
    Skip();
    return;
  }
  // Repeated on each update because the camera or the canvas scale may change while the world
  // positions stay.
  PlaceMarks();
}

void GuideMenu::OnDisable() {
  // Switched off but kept; PlaceMarks turns on again those it needs.
  for (auto& image : markImages)
    if (image) image->Owner().SetActive(false);
}

void GuideMenu::PlaceMarks() {
  if (!MarkRoot) return;
  GameManager* gm = GameManager::i();
  engine::Camera* camera = gm ? gm->GameCamera.Get() : nullptr;
  engine::Canvas* canvas = engine::Canvas::Of(Owner());
  if (!camera || !canvas) return;
  const float scale = canvas->ScaleFactor();
  const engine::Vector2 centre = canvas->ScreenRect().Center();
  // Runs over the longer list. With 3 marks after a step that had 5, images 3 and 4 are hidden;
  // with more marks than images, the missing ones are made.
  for (std::size_t i = 0; i < std::max(marks.size(), markImages.size()); ++i) {
    if (i >= marks.size()) {
      if (markImages[i]) markImages[i]->Owner().SetActive(false);
      continue;
    }
    if (i >= markImages.size()) {
      engine::GameObject* o = GetScene().CreateObject("Mark", MarkRoot.Get());
      o->AddComponent<engine::RectTransform>();
      auto* image = o->AddComponent<engine::Image>();
      // Lets taps pass through the marks to what lies under them.
      image->RaycastTarget = false;
      // The list grows in step with `i`, so the new image lands at the index read just below.
      markImages.emplace_back(image);
    }
    engine::Image* image = markImages[i].Get();
    if (!image) continue;
    const Mark& mark = marks[i];
    Vector3 p = camera->WorldToScreenPoint(mark.world);
    // Projects a second point one ring radius to the right, so rings keep their size against the
    // bricks at any zoom. Points 45 pixels apart at a scale of 1.5 give a ring 60 canvas units
    // across.
    Vector3 edge = camera->WorldToScreenPoint(mark.world + Vector3{RING_REACH, 0, 0});
    float ring = 2 * std::fabs(edge.x - p.x) / scale;
    const bool dot = mark.style == MarkStyle::Path;
    const engine::Sprite& sprite = dot ? DotSprite : RingSprite;
    if (image->Sprite.Name != sprite.Name) image->Sprite = sprite;
    image->Color = (dot                              ? PATH_COLOR
                    : mark.style == MarkStyle::Ball  ? BALL_COLOR
                    : mark.style == MarkStyle::Falls ? FALLS_COLOR
                                                     : TARGET_COLOR)
                       .ToColor();
    const float size = dot ? DOT_SIZE : ring;
    // Measured from the canvas centre to match the 0.5 anchors: 150 pixels right of it at a scale
    // of 1.5 is 100 units.
    const engine::Vector2 at{(p.x - centre.x) / scale, (p.y - centre.y) / scale};
    // Only on a change: hints at rest over a wall at rest cost no redraw.
    auto* rect = image->Owner().GetComponent<engine::RectTransform>();
    // The anchor test catches a rectangle that has not been centred yet, even if its size and
    // position happen to match.
    if ((rect->AnchoredPosition - at).Magnitude() > 0.01f || std::fabs(rect->SizeDelta.x - size) > 0.01f ||
        rect->AnchorMin.x != 0.5f)
      rect->SetFixed({0.5f, 0.5f}, {size, size}, at);
    if (!image->Owner().ActiveSelf()) image->Owner().SetActive(true);
  }
}

void GuideMenu::OnCloned(const engine::CloneMap& map) {
  map.Remap(CaptionText);
  map.Remap(StepText);
  map.Remap(MarkRoot);
  // The copied handles point at the original's images, so the clone starts with none and makes its
  // own under its own MarkRoot.
  markImages.clear();
}
