// LevelEdit: a level being edited, apart from any screen: the brush (a colour and a
// kind), painting with an optional mirror, the supply, thresholds and grid size, and
// undo and redo. Painting between BeginStroke and EndStroke is one step to undo, so a
// drag across the grid comes back in one press.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "field/LevelProfile.h"

class LevelEdit {
 public:
  /// Steps kept for undo; the oldest go first.
  static constexpr std::size_t MAX_UNDO = 200;
  /// A brush colour of 0 erases (and clears the kind).
  static constexpr int ERASER = 0;
  static constexpr int COLORS = 7;
  static constexpr int KINDS = 11;

  /// A copy of `level` that shares nothing with it (GetClone would share the cells).
  static std::shared_ptr<LevelProfile> Copy(const LevelProfile& level);
  /// A small empty level to start from.
  static std::shared_ptr<LevelProfile> Blank();

  LevelEdit();
  explicit LevelEdit(const LevelProfile& level);

  /// The level as edited (owned by the edit; copy it to keep it).
  const LevelProfile& Level() const { return *level_; }

  int BrushColor = 1;   ///< 0 erases, 1..7 a colour number + 1 as in the level's grid
  int BrushKind = 0;    ///< BrickType number
  bool Mirror = false;  ///< paint the cell mirrored across the middle column too

  /// Starts one undo step of painting.
  void BeginStroke();
  /// Paints the brush into (x, y) (and its mirror); cells outside the grid are
  /// ignored. Returns true when a cell changed. Outside a stroke it is a step of its own.
  bool Paint(int x, int y);
  /// Ends the stroke; a stroke that changed nothing leaves no step.
  void EndStroke();
  bool InStroke() const { return inStroke_; }

  /// Numbers of the level, each change one step. Values are kept within what the
  /// loader accepts for the field (thresholds are free: the loader judges their order).
  void SetBalls(int balls);
  void SetThreshold(int star, int score);  // star 1..3
  int Threshold(int star) const;
  /// Changes the grid's size, keeping every cell that stays inside it.
  void SetSize(int width, int height);
  /// Replaces the whole level (a file loaded, a verdict applied) as one step.
  void Replace(const LevelProfile& level);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();
  std::size_t UndoDepth() const { return undo_.size(); }

  /// True while there are changes since MarkSaved.
  bool Dirty() const { return changes_ != savedAt_; }
  void MarkSaved() { savedAt_ = changes_; }

 private:
  void Push();
  void Changed();

  std::shared_ptr<LevelProfile> level_;
  std::vector<std::shared_ptr<LevelProfile>> undo_, redo_;
  std::shared_ptr<LevelProfile> strokeStart_;
  bool inStroke_ = false;
  bool strokeChanged_ = false;
  long long changes_ = 0;
  long long savedAt_ = 0;
};
