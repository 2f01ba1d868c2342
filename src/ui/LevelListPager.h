// LevelListPager: shows the level list a page at a time, however many levels were
// loaded, with the stars earned over all levels out of those possible. The buttons
// stay children of one parent in level order (a button's number is its place); the
// pager only shows one page of them. Each visit opens on the page of the highest
// unlocked level.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class LevelListPager : public engine::Component {
 public:
  /// Every level button, in level order.
  std::vector<engine::Handle<engine::GameObject>> Buttons;
  int PageSize = 30;
  engine::Handle<engine::Text> PageText;
  /// "STARS 12/90".
  engine::Handle<engine::Text> StarsText;
  engine::Handle<engine::Button> PreviousButton;
  engine::Handle<engine::Button> NextButton;

  int PageCount() const;
  int Page() const { return page; }
  /// Shows page `n` (0-based, clamped).
  void ShowPage(int n);
  void NextPage() { ShowPage(page + 1); }
  void PreviousPage() { ShowPage(page - 1); }
  /// Stars stored over all levels, and three for every level that can be played.
  int StarsEarned() const;
  int StarsPossible() const;

  /// Opens on the page of the highest unlocked level.
  void OnEnable() override;

  LevelListPager() = default;
  LevelListPager(const LevelListPager&) = default;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  int page = 0;
};
