/*
 * Holds one level and changes it in steps that can be undone by keeping whole snapshots of it.
 * Each new step stores the state from before the change and drops the redo list; undo and redo
 * then just move level pointers between the two lists and level_. Painting works on level_ in
 * place and takes its snapshot when the stroke begins, while the other edits first close an open
 * stroke and then call Push.
 */
#include "ui/LevelEdit.h"

#include <algorithm>

#include "field/LevelLoader.h"

// The four cell arrays are copied through their pointers, so the copy has its own. Undo snapshots
// are made here too: a field left out would be lost on undo as well as in the copy.
std::shared_ptr<LevelProfile> LevelEdit::Copy(const LevelProfile& level) {
  auto copy = std::make_shared<LevelProfile>();
  copy->levelID = level.levelID;
  copy->level = level.level;
  copy->width = level.width;
  copy->height = level.height;
  copy->targetColorCount = level.targetColorCount;
  copy->targetSugarDropsCount = level.targetSugarDropsCount;
  copy->firstStarScore = level.firstStarScore;
  copy->secondStarScore = level.secondStarScore;
  copy->thirdStarScore = level.thirdStarScore;
  copy->BrickSize = level.BrickSize;
  copy->BallsCount = level.BallsCount;
  *copy->bricks = *level.bricks;
  *copy->brickColors = *level.brickColors;
  *copy->block = *level.block;
  *copy->bonuses = *level.bonuses;
  return copy;
}

std::shared_ptr<LevelProfile> LevelEdit::Blank() {
  auto level = std::make_shared<LevelProfile>();
  level->level = 1;
  level->width = 8;
  level->height = 6;
  level->BrickSize = 1.0f;
  level->BallsCount = 20;
  level->firstStarScore = 100;
  level->secondStarScore = 400;
  level->thirdStarScore = 700;
  return level;
}

LevelEdit::LevelEdit() : level_(Blank()) {}
LevelEdit::LevelEdit(const LevelProfile& level) : level_(Copy(level)) {}

// Must run before the change, since it saves level_ as it stands. With 200 steps stored, the 201st
// pushes out the first.
void LevelEdit::Push() {
  undo_.push_back(Copy(*level_));
  if (undo_.size() > MAX_UNDO) undo_.erase(undo_.begin());
  redo_.clear();
}

// Undo and redo count up as well, so Dirty stays true after undoing back to the saved contents.
void LevelEdit::Changed() { ++changes_; }

void LevelEdit::BeginStroke() {
  if (inStroke_) EndStroke();
  strokeStart_ = Copy(*level_);
  inStroke_ = true;
  strokeChanged_ = false;
}

// The brush fields are public and can hold any number, so they are clamped here; erasing forces
// kind 0.
bool LevelEdit::Paint(int x, int y) {
  if (x < 0 || y < 0 || x >= level_->width || y >= level_->height) return false;
  const bool own = !inStroke_;
  if (own) BeginStroke();
  const int color = std::clamp(BrushColor, 0, COLORS);
  const int kind = color == ERASER ? 0 : std::clamp(BrushKind, 0, KINDS - 1);
  bool changed = false;
  // With width 8, x = 2 also paints column 5. In the middle of an odd width both are the same
  // cell, and the second pass finds nothing to change.
  for (int cx : {x, level_->width - 1 - x}) {
    if (level_->GetBrickColor(cx, y) != color || level_->GetBonus(cx, y) != kind) {
      level_->SetBrickColor(cx, y, color);
      level_->SetBonus(cx, y, kind);
      changed = true;
    }
    if (!Mirror) break;
  }
  strokeChanged_ = strokeChanged_ || changed;
  if (own) EndStroke();
  return changed;
}

void LevelEdit::EndStroke() {
  if (!inStroke_) return;
  inStroke_ = false;
  if (strokeChanged_) {
    // The snapshot dates from before the first painted cell, so one undo takes back the whole
    // stroke.
    undo_.push_back(std::move(strokeStart_));
    if (undo_.size() > MAX_UNDO) undo_.erase(undo_.begin());
    redo_.clear();
    Changed();
  }
  strokeStart_.reset();
}

void LevelEdit::SetBalls(int balls) {
  balls = std::clamp(balls, 0, LevelLoader::MAX_BALLS_COUNT);
  if (balls == level_->BallsCount) return;
  // The stroke has to close before Push, or its older snapshot would land on top of the newer one.
  // A value that clamps to the present one has already returned and leaves no step.
  EndStroke();
  Push();
  level_->BallsCount = balls;
  Changed();
}

int LevelEdit::Threshold(int star) const {
  return star == 1 ? level_->firstStarScore : star == 2 ? level_->secondStarScore : level_->thirdStarScore;
}

void LevelEdit::SetThreshold(int star, int score) {
  if (star < 1 || star > 3 || Threshold(star) == score) return;
  EndStroke();
  Push();
  (star == 1 ? level_->firstStarScore : star == 2 ? level_->secondStarScore : level_->thirdStarScore) = score;
  Changed();
}

void LevelEdit::SetSize(int width, int height) {
  width = std::clamp(width, 1, LevelProfile::MAX_WIDTH);
  height = std::clamp(height, 1, LevelProfile::MAX_HEIGHT);
  if (width == level_->width && height == level_->height) return;
  EndStroke();
  Push();
  // Cells are packed by the level's own width: every kept cell moves to its new index.
  auto resized = Copy(*level_);
  // The new size is set before the cells are written, because the setters pack by it. Going from
  // 8x6 to 10x4 keeps columns 0 to 7 of rows 0 to 3 and leaves columns 8 and 9 empty.
  resized->width = width;
  resized->height = height;
  const LevelProfile fresh;
  *resized->bricks = *fresh.bricks;
  resized->brickColors->fill(0);
  resized->bonuses->fill(0);
  resized->block->fill(0);
  for (int y = 0; y < std::min(height, level_->height); ++y)
    for (int x = 0; x < std::min(width, level_->width); ++x) {
      resized->SetBrickColor(x, y, level_->GetBrickColor(x, y));
      resized->SetBonus(x, y, level_->GetBonus(x, y));
    }
  level_ = std::move(resized);
  Changed();
}

void LevelEdit::Replace(const LevelProfile& level) {
  EndStroke();
  Push();
  level_ = Copy(level);
  Changed();
}

void LevelEdit::Undo() {
  // An open stroke that changed something becomes the newest step, and is the one undone.
  EndStroke();
  if (undo_.empty()) return;
  redo_.push_back(std::move(level_));
  level_ = std::move(undo_.back());
  undo_.pop_back();
  Changed();
}

void LevelEdit::Redo() {
  EndStroke();
  if (redo_.empty()) return;
  undo_.push_back(std::move(level_));
  level_ = std::move(redo_.back());
  redo_.pop_back();
  Changed();
}
