/*
 * Turns the palette, the buttons and the pointer into changes on one LevelEdit and redraws the
 * screen from it. The widgets are never read back: the palette and number buttons change the edit
 * and then call Refresh, which checks the level again as it draws. Problems is the shared gate, so
 * saving, play-testing and rating go on only when it comes back empty. Previewing and painting are
 * modes held in flags: Update does not paint while the preview is up, and Leave and PlayTest end
 * both the preview and the stroke before handing over.
 */
#include "ui/EditorMenu.h"

#include <algorithm>
#include <regex>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "field/Bricks.h"
#include "field/LevelLoader.h"
#include "field/ShareCode.h"
#include "game/GameManager.h"
#include "menu/MenuSystem.h"
#include "state/BrickType.h"
#include "ui/LevelTrial.h"
#include "ui/PlayerLevels.h"

namespace {

// Indexed by kind number, so the order must follow BrickType. Refresh checks a kind against
// BRICK_TYPE_MAX and not against this array's length, so a new kind needs an entry here too.
constexpr const char* KIND_MARKS[] = {"", "A1", "A2", "B", "BR", "D", "F", "I", "L", "U", "M"};
constexpr engine::Color EMPTY_CELL{0.13f, 0.15f, 0.21f, 1};
constexpr engine::Color OUTSIDE_CELL{0.05f, 0.06f, 0.08f, 1};
constexpr engine::Color PROBLEM_FRAME{1.0f, 0.18f, 0.18f, 1};
constexpr engine::Color PICKED{1.0f, 0.8f, 0.0f, 1};
constexpr engine::Color UNPICKED{0.17f, 0.2f, 0.29f, 1};
constexpr engine::Color PROBLEM_TEXT{1.0f, 0.45f, 0.4f, 1};
constexpr engine::Color STATUS_TEXT{0.92f, 0.93f, 0.96f, 1};

// Dark marks on light bricks and light marks on dark ones.
engine::Color MarkOn(engine::Color fill) {
  // Weighted brightness, green counting most. PICKED gives 0.3 + 0.47 = 0.77 and would take a dark
  // mark; EMPTY_CELL gives about 0.15 and takes a white one.
  const float light = 0.3f * fill.r + 0.59f * fill.g + 0.11f * fill.b;
  return light > 0.55f ? engine::Color{0.05f, 0.05f, 0.08f, 1} : engine::Color{1, 1, 1, 1};
}

}  // namespace

// Reads the cell back out of the message text, so the loader's wording is part of the contract: "
// at x 3, y 1" gives column 3, row 1. A reason without it keeps -1, -1, which matches no cell in
// Refresh, so no frame is lit.
EditorMenu::Problem EditorMenu::ProblemOf(const std::string& reason) {
  static const std::regex AT(" at x (\\d+), y (\\d+)");
  Problem p{-1, -1, reason};
  std::smatch m;
  if (std::regex_search(reason, m, AT)) {
    p.Column = std::stoi(m[1].str());
    p.Row = std::stoi(m[2].str());
  }
  return p;
}

// Works in two stages. Validate can name several problems at once; only when it finds none is the
// level written as text and parsed back, and that stage reports a single error.
std::vector<EditorMenu::Problem> EditorMenu::Problems() const {
  std::vector<Problem> problems;
  for (const LevelProblem& p : LevelLoader::Validate(edit.Level()))
    problems.push_back({p.Column, p.Row, LevelLoader::Describe(p)});
  if (!problems.empty()) return problems;
  std::string error;
  const std::string text = LevelLoader::FormatLevel(edit.Level(), error);
  if (!error.empty()) return {ProblemOf(error)};
  // Parsing our own output catches what Validate lets through but the parser would refuse when the
  // file is next opened.
  const LevelLoadResult back = LevelLoader::ParseLevel(text, "level");
  if (!back.Ok()) problems.push_back(ProblemOf(back.Error));
  return problems;
}

EditorMenu::NumberMarks EditorMenu::MarkedNumbers(const LevelProfile& level) {
  NumberMarks marks;
  marks.Balls = level.BallsCount < 1 || level.BallsCount > LevelLoader::MAX_BALLS_COUNT;
  const int t[3] = {level.firstStarScore, level.secondStarScore, level.thirdStarScore};
  // Compares neighbours, and equal scores count as wrong. 100, 100, 300 marks the first two; 300,
  // 200, 100 marks all three, the middle one twice.
  for (int s = 0; s < 2; ++s)
    if (t[s] >= t[s + 1]) marks.Stars[s] = marks.Stars[s + 1] = true;
  return marks;
}

void EditorMenu::Open(const std::filesystem::path& path) {
  file = path;
  std::error_code ec;
  // A file not made yet is a new level, not a failed load.
  const LevelLoadResult loaded =
      std::filesystem::exists(path, ec) ? LevelLoader::LoadLevelFile(path) : LevelLoadResult{};
  // A file the loader reads but would not play opens as it is, its problems on their cells.
  if (loaded.Ok() || loaded.Unplayable) {
    // Either result can carry a level: Profile when it loaded in full, Unplayable when it was read
    // but refused.
    edit = LevelEdit(loaded.Ok() ? *loaded.Profile : *loaded.Unplayable);
  } else {
    edit = LevelEdit();
  }
  // Comes before Refresh, which reads Dirty for the file label.
  edit.MarkSaved();
  shareCode.clear();
  // Comes before the messages below, because Refresh may put a problem of its own on the status
  // line and the opening message should be the one that stays.
  Refresh();
  if (loaded.Ok())
    Say("EDITING " + path.filename().string());
  else if (!std::filesystem::exists(path, ec))
    Say("NEW LEVEL " + path.filename().string());
  else
    Say(loaded.Error);
}

// Takes a file name at once, but it is Save that writes the level there.
void EditorMenu::OpenNew() {
  file = PlayerLevels::NewFile(LevelsDir);
  edit = LevelEdit();
  shareCode.clear();
  Refresh();
  Say("NEW LEVEL: PICK A COLOUR AND PAINT");
}

void EditorMenu::SelectColor(int color) {
  // The upper bound is COLORS itself, since 0 is the eraser and the colours count from 1.
  edit.BrushColor = std::clamp(color, 0, LevelEdit::COLORS);
  Refresh();
}

void EditorMenu::SelectKind(int kind) {
  edit.BrushKind = std::clamp(kind, 0, LevelEdit::KINDS - 1);
  // A kind needs a brick to sit on, so picking one with the eraser in hand switches the brush to
  // colour 1.
  if (edit.BrushColor == LevelEdit::ERASER) edit.BrushColor = 1;
  Refresh();
}

void EditorMenu::ToggleMirror() {
  edit.Mirror = !edit.Mirror;
  Refresh();
}

void EditorMenu::Undo() {
  edit.Undo();
  Refresh();
}

void EditorMenu::Redo() {
  edit.Redo();
  Refresh();
}

// Steps from the present supply, with a delta of either sign. The allowed range is not checked
// here; MarkedNumbers flags a supply outside it on the next Refresh.
void EditorMenu::AddBalls(int delta) {
  edit.SetBalls(edit.Level().BallsCount + delta);
  Refresh();
}

// `star` counts from 1 to 3. The result stops at 0, so 5 with a delta of -10 becomes 0; the order
// of the three is left to MarkedNumbers, so a player can pass through a wrong order while changing
// them.
void EditorMenu::AddThreshold(int star, int delta) {
  edit.SetThreshold(star, std::max(0, edit.Threshold(star) + delta));
  Refresh();
}

void EditorMenu::AddWidth(int delta) {
  // SetSize takes both measures, so the other one is passed on as it is.
  edit.SetSize(edit.Level().width + delta, edit.Level().height);
  Refresh();
}

void EditorMenu::AddHeight(int delta) {
  edit.SetSize(edit.Level().width, edit.Level().height + delta);
  Refresh();
}

bool EditorMenu::Save() {
  std::vector<Problem> problems = Problems();
  if (!problems.empty()) {
    // Refresh first, to frame the cells at fault, then the message, so that "NOT SAVED" is what
    // stays on the status line.
    Refresh();
    Say("NOT SAVED: " + problems.front().Reason);
    return false;
  }
  std::error_code ec;
  // A bare file name has an empty parent path and needs no folder. The error-code overload reports
  // a failure through `ec` instead of throwing; whether the save worked is judged by SaveLevelFile
  // below.
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
  LevelSaveResult saved = LevelLoader::SaveLevelFile(edit.Level(), file);
  if (!saved.Ok()) {
    Say("NOT SAVED: " + saved.Error);
    return false;
  }
  // Reached only after a successful write, so a failed save leaves the unsaved mark as it was.
  edit.MarkSaved();
  Refresh();
  Say("SAVED " + file.filename().string());
  return true;
}

void EditorMenu::Revert() {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Say("NOTHING SAVED YET: SAVE FIRST");
    return;
  }
  // Loaded into a local first: when nothing can be read, the level being edited stays untouched.
  LevelLoadResult loaded = LevelLoader::LoadLevelFile(file);
  if (!loaded.Ok() && !loaded.Unplayable) {
    Say(loaded.Error);
    return;
  }
  // Replace works on the existing edit, where Open assigns a new LevelEdit; that is what lets a
  // revert be undone.
  edit.Replace(loaded.Ok() ? *loaded.Profile : *loaded.Unplayable);
  edit.MarkSaved();
  Refresh();
  Say(loaded.Ok() ? "LOADED " + file.filename().string() : loaded.Error);
}

void EditorMenu::Preview() {
  GameManager* gm = GameManager::i();
  // Everything the preview needs is checked before the first change, so a missing part leaves the
  // editor as it was.
  if (!Wall || !gm || !gm->Field) return;
  previewing = true;
  // Only the controls are hidden, not this screen's own object, so Update still hears the back key
  // that ends the preview.
  if (Body) Body->SetActive(false);
  if (PreviewBar) PreviewBar->SetActive(true);
  gm->Field->SetActive(true);
  // Built for display only: the wall stands still and nothing goes to the store.
  Wall->BuildForDisplay(edit.Level());
}

void EditorMenu::EndPreview() {
  // Leave and PlayTest call this without asking, so it must do nothing when no preview is up.
  if (!previewing) return;
  previewing = false;
  if (GameManager* gm = GameManager::i(); gm && gm->Field) gm->Field->SetActive(false);
  if (PreviewBar) PreviewBar->SetActive(false);
  if (Body) Body->SetActive(true);
  Refresh();
}

void EditorMenu::PlayTest() {
  if (!Trial || Trial->Active()) return;
  std::vector<Problem> problems = Problems();
  if (!problems.empty()) {
    Refresh();
    Say("CANNOT PLAY: " + problems.front().Reason);
    return;
  }
  // The preview borrows the game's field, so it is given back before the trial begins. The stroke
  // is closed as well, or a drag begun before the test could go on after it.
  EndPreview();
  edit.EndStroke();
  painting = false;
  // The callback runs later, when this screen may be gone. A handle can be tested for that; a
  // captured `this` could not.
  engine::Handle<EditorMenu> self = this;
  Trial->Begin(edit.Level(), [self] {
    if (!self) return;
    if (auto* menus = self->GetScene().FindObjectOfType<MenuSystem>()) menus->ShowScreen(self.Get());
    // Said last, so that a Refresh run while the screen is shown cannot replace it.
    self->Say("BACK FROM PLAY-TEST");
  });
}

// Does not go through Problems: a level with faults can be shared as long as the encoder accepts
// it. An empty code means failure, and LastShareCode then returns that empty code.
void EditorMenu::Share() {
  std::string error;
  shareCode = ShareCode::Encode(edit.Level(), error);
  if (shareCode.empty()) {
    Say("NO CODE: " + error);
    return;
  }
  const std::string shared = ShareLinkBase.empty() ? shareCode : ShareLinkBase + "?level=" + shareCode;
  // Logged before the copy is tried, so the message can point to the log when the clipboard
  // refuses.
  engine::Log::Info("share: " + shared);
  const bool copied = GetScene().App().CopyText(shared);
  const bool written = PlayerLevels::WriteShareCode(file, shared);
  const std::string what = ShareLinkBase.empty() ? "CODE" : "LINK";
  // The count is of the code alone: a 40-letter code inside a longer link still reads "(40
  // LETTERS)".
  Say(std::string(copied ? what + " COPIED" : what + " IN THE LOG") +
      (written ? ", AND IN " + PlayerLevels::ShareFile(file).filename().string() : std::string()) + " (" +
      std::to_string(shareCode.size()) + " LETTERS)");
}

void EditorMenu::Rate() {
  std::vector<Problem> problems = Problems();
  if (!problems.empty()) {
    Say("CANNOT RATE: " + problems.front().Reason);
    return;
  }
  if (!OnRate) {
    Say("NO VERDICT: THE BOTS CANNOT PLAY HERE");
    return;
  }
  // Drops the earlier verdict, so ApplyVerdict does nothing while the bots are at work.
  hasVerdict = false;
  if (VerdictText) VerdictText->SetText("THE BOTS ARE PLAYING IT, 100 SEEDS EACH...\nKEEP EDITING MEANWHILE");
  // Called last: a rater that answers within the call would otherwise have its verdict overwritten
  // by the waiting text.
  OnRate(edit.Level());
}

void EditorMenu::ShowVerdict(const Verdict& v) {
  verdict = v;
  hasVerdict = true;
  // The offer to apply hangs on ThirdStar being above 0, the same test ApplyVerdict makes, so the
  // two must change together.
  if (VerdictText)
    VerdictText->SetText(v.Expert + "\n" + v.Casual + "\n" +
                         (v.ThirdStar > 0 ? "TAP TO APPLY: " + v.Suggestion : v.Suggestion));
  if (!v.Note.empty()) Say(v.Note);
}

// Changes the text only; hasVerdict stays as it is until ShowVerdict or VerdictFailed settles it.
void EditorMenu::VerdictProgress(int played, int plays) {
  if (VerdictText)
    VerdictText->SetText("THE BOTS ARE PLAYING IT: " + std::to_string(played) + " OF " + std::to_string(plays) +
                         " GAMES\nKEEP EDITING MEANWHILE");
}

void EditorMenu::VerdictFailed(const std::string& failure) {
  hasVerdict = false;
  if (VerdictText) VerdictText->SetText("NO VERDICT");
  Say(failure);
}

void EditorMenu::ApplyVerdict() {
  if (!hasVerdict || verdict.ThirdStar <= 0) return;
  // Works on a copy of the level as it stands now, so bricks painted while the bots played are
  // kept. Handing the copy to Replace makes the four numbers one undo step.
  auto applied = LevelEdit::Copy(edit.Level());
  applied->firstStarScore = verdict.FirstStar;
  applied->secondStarScore = verdict.SecondStar;
  applied->thirdStarScore = verdict.ThirdStar;
  // A suggested supply of 0 means no suggestion, and the level keeps its own.
  if (verdict.Balls > 0) applied->BallsCount = verdict.Balls;
  edit.Replace(*applied);
  Refresh();
  Say("APPLIED THE BOTS' THRESHOLDS AND SUPPLY");
}

void EditorMenu::Leave() {
  // Ended before OnLeave, so the field is switched off and the controls are back when the next
  // screen takes over.
  EndPreview();
  edit.EndStroke();
  painting = false;
  if (OnLeave) OnLeave();
}

void EditorMenu::Say(const std::string& line) {
  if (!StatusText) return;
  StatusText->SetText(line);
  // The colour is chosen from the wording: a line starting with "NOT SAVED" or "CANNOT", or
  // holding ": field" anywhere, is shown as a problem. `rfind(..., 0) == 0` is a starts-with test.
  // Rewording such a message changes its colour.
  StatusText->Color =
      line.rfind("NOT SAVED", 0) == 0 || line.rfind("CANNOT", 0) == 0 || line.find(": field") != std::string::npos
          ? PROBLEM_TEXT
          : STATUS_TEXT;
}

// Writes `x` and `y` for a point inside the rectangle even when it returns false for a cell beyond
// the level's size, so callers must test the result before using them.
bool EditorMenu::CellAt(engine::Vector2 p, int& x, int& y) const {
  if (!Grid) return false;
  const engine::Rect r = Grid->ScreenRect();
  if (!r.Contains(p)) return false;
  // The rectangle is split by the largest size, not the level's, so cells keep their place when
  // the level is resized. With 10 columns over 400 pixels starting at 100, a point at 230 gives
  // 3.25, column 3. The clamp catches the far edge, where the division yields one column too many.
  x = std::clamp(static_cast<int>((p.x - r.x) / r.width * LevelProfile::MAX_WIDTH), 0, LevelProfile::MAX_WIDTH - 1);
  // Row 0 is the top row; screen y grows upwards.
  y = std::clamp(static_cast<int>((r.y + r.height - p.y) / r.height * LevelProfile::MAX_HEIGHT), 0,
                 LevelProfile::MAX_HEIGHT - 1);
  return x < edit.Level().width && y < edit.Level().height;
}

void EditorMenu::Refresh() {
  const LevelProfile& level = edit.Level();
  // Runs the full check, which may format and parse the whole level, so Refresh is meant for
  // changes and not for each frame.
  shown = Problems();
  // Covers the largest grid, so cells that fell outside after a shrink are repainted as outside
  // and lose their mark.
  for (int y = 0; y < LevelProfile::MAX_HEIGHT; ++y)
    for (int x = 0; x < LevelProfile::MAX_WIDTH; ++x) {
      const auto i = static_cast<std::size_t>(x + y * LevelProfile::MAX_WIDTH);
      const bool inside = x < level.width && y < level.height;
      const int color = inside ? level.GetBrickColor(x, y) : 0;
      // A cell with no brick counts as kind 0, whatever bonus the level holds for it.
      const int kind = inside && color > 0 ? level.GetBonus(x, y) : 0;
      // Colour number 1 is Colors[0]. A number beyond the palette is drawn like an empty cell
      // instead of reading past the vector.
      engine::Color fill = !inside ? OUTSIDE_CELL
                           : color > 0 && color <= static_cast<int>(Colors.size())
                               ? Colors[static_cast<std::size_t>(color - 1)]
                               : EMPTY_CELL;
      if (i < CellFills.size() && CellFills[i]) CellFills[i]->Color = fill;
      if (i < CellMarks.size() && CellMarks[i]) {
        CellMarks[i]->SetText(kind >= 0 && kind <= BRICK_TYPE_MAX ? KIND_MARKS[kind] : "?");
        CellMarks[i]->Color = MarkOn(fill);
      }
      bool problem =
          std::any_of(shown.begin(), shown.end(), [&](const Problem& p) { return p.Column == x && p.Row == y; });
      if (i < CellFrames.size() && CellFrames[i]) CellFrames[i]->Owner().SetActive(problem);
    }
  for (std::size_t c = 0; c < ColorSwatches.size(); ++c)
    if (ColorSwatches[c]) {
      // The picked swatch shows a bright edge: its own frame object, the swatch's first child.
      if (engine::GameObject* edge = ColorSwatches[c]->Owner().FindChild("Picked"))
        edge->SetActive(static_cast<int>(c) == edit.BrushColor);
    }
  for (std::size_t k = 0; k < KindButtons.size(); ++k)
    if (KindButtons[k]) KindButtons[k]->Color = static_cast<int>(k) == edit.BrushKind ? PICKED : UNPICKED;
  // The label turns dark on the picked button, since the light status colour would be hard to read
  // on its yellow.
  for (std::size_t k = 0; k < KindButtons.size(); ++k)
    if (KindButtons[k])
      if (auto* t = KindButtons[k]->Owner().GetComponentInChildren<engine::Text>(true))
        t->Color = static_cast<int>(k) == edit.BrushKind ? engine::Color{0.05f, 0.05f, 0.08f, 1} : STATUS_TEXT;
  const NumberMarks marks = MarkedNumbers(level);
  if (BallsText) {
    BallsText->SetText("BALLS " + std::to_string(level.BallsCount));
    BallsText->Color = marks.Balls ? PROBLEM_TEXT : BallsColor;
  }
  if (SizeText) SizeText->SetText(std::to_string(level.width) + " x " + std::to_string(level.height));
  if (MirrorText) MirrorText->SetText(edit.Mirror ? "MIRROR ON" : "MIRROR OFF");
  for (int s = 0; s < 3; ++s)
    if (StarTexts[s]) {
      // Stars count from 1 in the edit: s = 1 writes "**" followed by Threshold(2).
      StarTexts[s]->SetText(std::string(static_cast<std::size_t>(s + 1), '*') + std::to_string(edit.Threshold(s + 1)));
      StarTexts[s]->Color = marks.Stars[s] ? PROBLEM_TEXT : StarColor;
    }
  if (FileText)
    FileText->SetText((file.empty() ? std::string("UNSAVED") : file.filename().string()) + (edit.Dirty() ? " *" : ""));
  // A new problem is said at once; one already shown is not said over every change.
  if (!shown.empty() && shown.front().Reason != lastSaid) Say(shown.front().Reason);
  // Forgotten once the level has no problems, so the same fault is said again if it comes back
  // later.
  lastSaid = shown.empty() ? std::string() : shown.front().Reason;
}

void EditorMenu::Show(TransitionDirection direction, Callback callback) {
  MenuScreen::Show(direction, std::move(callback));
  // The preview flag outlives a hide and show, so the matching half of the screen is brought back.
  if (Body) Body->SetActive(!previewing);
  if (PreviewBar) PreviewBar->SetActive(previewing);
  Refresh();
}

void EditorMenu::Update() {
  // The back key peels off one layer at a time: the first press ends a preview, the next leaves
  // the editor.
  if (TakeBackKey()) {
    if (previewing)
      EndPreview();
    else
      Leave();
    return;
  }
  if (previewing) return;
  engine::Input& in = GetScene().GetInput();
  const engine::Vector3 p3 = in.PointerPosition();
  const engine::Vector2 p{p3.x, p3.y};
  int x = 0, y = 0;
  // A stroke starts only with a press on a cell of the level, so a drag that began on a button and
  // slides over the grid paints nothing.
  if (in.GetPointerDown() && CellAt(p, x, y)) {
    edit.BeginStroke();
    painting = true;
  }
  if (!painting) return;
  bool changed = false;
  // GetPointerDown is tested too, so a tap pressed and released within one frame still paints its
  // cell. Sliding off the grid paints nothing but keeps the stroke open.
  if ((in.GetPointer() || in.GetPointerDown()) && CellAt(p, x, y)) changed = edit.Paint(x, y);
  if (!in.GetPointer() || in.GetPointerUp()) {
    edit.EndStroke();
    painting = false;
    // Forces one last redraw when the stroke closes, whatever the last Paint returned.
    changed = true;
  }
  if (changed) Refresh();
}
