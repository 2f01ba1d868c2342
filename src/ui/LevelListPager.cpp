/*
 * Pages through the level buttons by switching their objects on and off. Paging, and the opening
 * of the list, go through ShowPage, which clamps the page and then brings the buttons, page line,
 * paging controls and star total into line with it. Text and button handles may be unset and are
 * then skipped.
 */
#include "ui/LevelListPager.h"

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "state/GameProgress.h"
#include "ui/LevelButton.h"

int LevelListPager::PageCount() const {
  const int size = std::max(1, PageSize);
  // Rounds up: 65 buttons at 30 a page give (65 + 29) / 30 = 3. An empty list still counts as one
  // page, which keeps the clamp in ShowPage valid.
  return std::max(1, (static_cast<int>(Buttons.size()) + size - 1) / size);
}

void LevelListPager::ShowPage(int n) {
  page = std::clamp(n, 0, PageCount() - 1);
  const int size = std::max(1, PageSize);
  for (std::size_t i = 0; i < Buttons.size(); ++i)
    if (Buttons[i]) Buttons[i]->SetActive(static_cast<int>(i) / size == page);
  if (PageText) PageText->SetText(std::to_string(page + 1) + "/" + std::to_string(PageCount()));
  // One page needs no paging controls.
  const bool paged = PageCount() > 1;
  if (PreviousButton) {
    PreviousButton->Interactable = page > 0;
    PreviousButton->Owner().SetActive(paged);
  }
  if (NextButton) {
    NextButton->Interactable = page < PageCount() - 1;
    NextButton->Owner().SetActive(paged);
  }
  if (PageText) PageText->Owner().SetActive(paged);
  if (StarsText) StarsText->SetText("STARS " + std::to_string(StarsEarned()) + "/" + std::to_string(StarsPossible()));
}

int LevelListPager::StarsEarned() const {
  int stars = 0;
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    const LevelButton* b = Buttons[i] ? Buttons[i]->GetComponent<LevelButton>() : nullptr;
    // Stars are stored by level number, which is the button's place plus one. Buttons without a
    // profile count neither here nor in StarsPossible.
    if (b && b->profile) stars += std::clamp(GameProgress::GetStarsCount(static_cast<int>(i) + 1), 0, 3);
  }
  return stars;
}

int LevelListPager::StarsPossible() const {
  int levels = 0;
  for (const auto& o : Buttons) {
    const LevelButton* b = o ? o->GetComponent<LevelButton>() : nullptr;
    if (b && b->profile) ++levels;
  }
  return 3 * levels;
}

void LevelListPager::OnEnable() {
  const int size = std::max(1, PageSize);
  const int last = std::min(static_cast<int>(GameProgress::MaxLevel.Get()), static_cast<int>(Buttons.size()));
  // Level 30 gives 29 / 30 = page 0, level 31 gives page 1.
  ShowPage(std::max(0, last - 1) / size);
}

void LevelListPager::OnCloned(const engine::CloneMap& map) {
  for (auto& b : Buttons) map.Remap(b);
  map.Remap(PageText);
  map.Remap(StarsText);
  map.Remap(PreviousButton);
  map.Remap(NextButton);
}
