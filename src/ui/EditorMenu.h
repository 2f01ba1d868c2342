// EditorMenu: the level editor's screen. The player picks a colour (or the eraser) and
// a kind from the palette and paints the grid by pressing and dragging, optionally
// mirrored across the middle column; undo and redo step back and forth; the supply,
// the three thresholds and the grid's size have their own buttons. Saving and loading
// go through the level loader, and what it refuses is shown on the cell it names.
// PREVIEW shows the wall as the game draws it (a display-only build that never writes
// the store), PLAY plays it in a store of its own and comes back to the same edit.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menu/MenuScreen.h"
#include "ui/LevelEdit.h"

class Bricks;
class LevelTrial;

class EditorMenu : public MenuScreen {
 public:
  /// One thing the loader holds against the level: the cell (-1, -1 when it is about
  /// no cell) and the line that says why.
  struct Problem {
    int Column = -1;
    int Row = -1;
    std::string Reason;
  };

  // Settings, filled in with the scene.
  /// The seven brick colours, colour number order.
  std::vector<engine::Color> Colors;
  /// The grid's rectangle; it holds MAX_WIDTH x MAX_HEIGHT cells.
  engine::Handle<engine::RectTransform> Grid;
  /// Per cell (x + y * MAX_WIDTH): its fill, its kind's mark, and the frame shown
  /// around it when a problem is on it.
  std::vector<engine::Handle<engine::Image>> CellFills;
  std::vector<engine::Handle<engine::Text>> CellMarks;
  std::vector<engine::Handle<engine::Image>> CellFrames;
  /// The palette's swatches (0 the eraser, 1..7 the colours) and kinds (BrickType order).
  std::vector<engine::Handle<engine::Image>> ColorSwatches;
  std::vector<engine::Handle<engine::Image>> KindButtons;
  engine::Handle<engine::Text> FileText, BallsText, SizeText, MirrorText, StatusText;
  engine::Handle<engine::Text> StarTexts[3];
  /// Their colours when nothing is wrong with them.
  engine::Color BallsColor{0.92f, 0.93f, 0.96f, 1}, StarColor{1.0f, 0.8f, 0.0f, 1};
  /// The editing controls (hidden while previewing) and the preview's own bar.
  engine::Handle<engine::GameObject> Body, PreviewBar;
  engine::Handle<::LevelTrial> Trial;
  engine::Handle<::Bricks> Wall;
  /// Where player-made levels are kept; a new level is saved there.
  std::filesystem::path LevelsDir;
  /// The page's own address in the browser: a share then copies a link that opens the
  /// level (ADDRESS?level=CODE); empty on the desktop, where the code itself is copied.
  std::string ShareLinkBase;
  /// Leaving the editor (its back button and the back key).
  std::function<void()> OnLeave;

  static constexpr int THRESHOLD_STEP = 10;

  /// The bots' verdict on a level, as the editor shows it.
  struct Verdict {
    /// What the bots did, one line per skill, and the suggestion.
    std::string Expert, Casual, Suggestion;
    /// The first warning or failure, if any.
    std::string Note;
    /// Suggested thresholds and supply; 0 when there is nothing to suggest.
    int FirstStar = 0, SecondStar = 0, ThirdStar = 0, Balls = 0;
  };
  /// Starts the verdict on a level in the background (set with the scene).
  std::function<void(const LevelProfile&)> OnRate;
  /// The verdict's lines under the grid; pressing them applies the suggestion.
  engine::Handle<engine::Text> VerdictText;

  // The level.
  /// Edits a level file; a file that does not load leaves a blank level with the
  /// loader's error shown (saving then writes a good file in its place).
  void Open(const std::filesystem::path& file);
  /// A new level, saved under a fresh name in LevelsDir.
  void OpenNew();
  LevelEdit& Edit() { return edit; }
  const LevelEdit& Edit() const { return edit; }
  const std::filesystem::path& File() const { return file; }
  /// What the loader refuses in the level as it stands (empty: it can be played).
  std::vector<Problem> Problems() const;
  /// The numbers the loader refuses, marked on their own controls (the status line
  /// says why): a supply out of range, and each threshold not above the one before it
  /// (both of the pair, as either may be the one to change).
  struct NumberMarks {
    bool Balls = false;
    bool Stars[3] = {};
  };
  static NumberMarks MarkedNumbers(const LevelProfile& level);
  /// The cell a problem's reason names ("... at x 3, y 1 ..."), or -1, -1.
  static Problem ProblemOf(const std::string& reason);

  // Buttons.
  void SelectColor(int color);
  void SelectKind(int kind);
  void ToggleMirror();
  void Undo();
  void Redo();
  void AddBalls(int delta);
  void AddThreshold(int star, int delta);
  void AddWidth(int delta);
  void AddHeight(int delta);
  /// Saves through the loader; a level it would refuse is not written, and its
  /// problem is shown. Returns true when the file was written.
  bool Save();
  /// Loads the file again, as one step that can be undone.
  void Revert();
  void Preview();
  void EndPreview();
  bool Previewing() const { return previewing; }
  /// Plays the level as it stands; the editor comes back to the same edit.
  void PlayTest();
  /// Copies the level's share code (or in the page, a link to it), writes it beside the
  /// level file, and puts it in the log.
  void Share();
  const std::string& LastShareCode() const { return shareCode; }
  /// Asks for the bots' verdict on the level as it stands; the editor stays usable
  /// while the bots play.
  void Rate();
  /// The verdict has come (or `failure` says why none will).
  void ShowVerdict(const Verdict& verdict);
  void VerdictFailed(const std::string& failure);
  /// How far a verdict under way has got, for raters that report each play.
  void VerdictProgress(int played, int plays);
  const Verdict* LastVerdict() const { return hasVerdict ? &verdict : nullptr; }
  /// Puts the suggested thresholds and supply into the level, as one step.
  void ApplyVerdict();
  void Leave();
  /// The status line's text.
  void Say(const std::string& line);

  /// The cell under a screen point, false when it is not on the level's grid.
  bool CellAt(engine::Vector2 screenPoint, int& x, int& y) const;
  /// Redraws the grid, palette and numbers from the edit.
  void Refresh();

  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// Painting follows the pointer; the back key leaves (or ends the preview).
  void Update() override;

  EditorMenu() = default;
  EditorMenu(const EditorMenu&) = default;

 private:
  LevelEdit edit;
  std::filesystem::path file;
  std::string shareCode;
  std::vector<Problem> shown;
  std::string lastSaid;
  Verdict verdict;
  bool hasVerdict = false;
  bool painting = false;
  bool previewing = false;
};
