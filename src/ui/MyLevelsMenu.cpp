/*
 * Lists the player's level files in a fixed set of rows and sends a chosen one to the trial or the
 * editor. Reload rereads the folder and refills the rows, and it runs on each Show, page turn and
 * added code. Rows are turned into entries by the current page, so entries, page and Rows must
 * agree. Failures end up as a line in the status text.
 */
#include "ui/MyLevelsMenu.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "field/ShareCode.h"
#include "game/GameManager.h"
#include "menu/MenuSystem.h"
#include "ui/EditorMenu.h"
#include "ui/LevelTrial.h"

namespace {
constexpr engine::Color PROBLEM_TEXT{1.0f, 0.45f, 0.4f, 1};
constexpr engine::Color STATUS_TEXT{0.92f, 0.93f, 0.96f, 1};
}  // namespace

void MyLevelsMenu::Reload() {
  entries = PlayerLevels::List(LevelsDir);
  // The row count is the page size, with at least 1 to avoid dividing by zero. Seven entries on
  // three rows make (7 + 2) / 3 = 3 pages, and row 0 of the last one shows entry 6.
  const int perPage = std::max<int>(1, static_cast<int>(Rows.size()));
  const int pages = std::max(1, (static_cast<int>(entries.size()) + perPage - 1) / perPage);
  // Brings back a page that TurnPage moved past either end, or that went away because the folder
  // now holds fewer files.
  page = std::clamp(page, 0, pages - 1);
  for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
    const int i = page * perPage + r;
    const bool used = i < static_cast<int>(entries.size());
    if (Rows[static_cast<std::size_t>(r)].Root) Rows[static_cast<std::size_t>(r)].Root->SetActive(used);
    if (!used || !Rows[static_cast<std::size_t>(r)].Name) continue;
    const PlayerLevels::Entry& e = entries[static_cast<std::size_t>(i)];
    std::string name = e.File.stem().string();
    // A file that failed to load keeps its row, so that playing it can show its error and editing
    // can still open it.
    if (!e.Level) name += "  (BROKEN)";
    Rows[static_cast<std::size_t>(r)].Name->SetText(name);
  }
  if (PageText) PageText->SetText(std::to_string(page + 1) + " / " + std::to_string(pages));
  if (EmptyText) EmptyText->Owner().SetActive(entries.empty());
}

void MyLevelsMenu::TurnPage(int delta) {
  page += delta;
  Reload();
}

void MyLevelsMenu::PlayRow(int row) {
  const std::size_t i = static_cast<std::size_t>(page) * Rows.size() + static_cast<std::size_t>(row);
  // Rows past the last entry are ignored. A negative row wraps to a huge index above, but is
  // refused before the index is used.
  if (row >= 0 && i < entries.size()) Play(entries[i]);
}

void MyLevelsMenu::EditRow(int row) {
  const std::size_t i = static_cast<std::size_t>(page) * Rows.size() + static_cast<std::size_t>(row);
  if (row >= 0 && i < entries.size()) Edit(entries[i].File);
}

void MyLevelsMenu::Play(const PlayerLevels::Entry& entry) {
  if (!entry.Level) {
    Say(entry.Error, true);
    return;
  }
  if (!Trial) return;
  // The callback runs when the trial ends, perhaps much later, so it holds a handle and checks it.
  // Showing this screen again also reloads the list.
  engine::Handle<MyLevelsMenu> self = this;
  Trial->Begin(*entry.Level, [self] {
    if (!self) return;
    if (auto* menus = self->GetScene().FindObjectOfType<MenuSystem>()) menus->ShowScreen(self.Get());
  });
}

void MyLevelsMenu::Edit(const std::filesystem::path& file) {
  if (!Editor) return;
  // The editor gets its level before its screen is shown.
  Editor->Open(file);
  if (auto* menus = GetScene().FindObjectOfType<MenuSystem>()) {
    menus->ExitAll();
    menus->ShowScreen(Editor.Get());
  }
}

void MyLevelsMenu::NewLevel() {
  if (!Editor) return;
  Editor->OpenNew();
  if (auto* menus = GetScene().FindObjectOfType<MenuSystem>()) {
    menus->ExitAll();
    menus->ShowScreen(Editor.Get());
  }
}

bool MyLevelsMenu::OpenCode(const std::string& code) {
  // Nothing is written until the code has decoded; after that, an empty path from Add means the
  // file could not be added, and error says why.
  LevelLoadResult level = ShareCode::Decode(code);
  if (!level.Ok()) {
    Say(level.Error, true);
    return false;
  }
  std::string error;
  std::filesystem::path file = PlayerLevels::Add(LevelsDir, *level.Profile, error);
  if (file.empty()) {
    Say(error, true);
    return false;
  }
  if (CodeInput) CodeInput->SetTextWithoutNotify("");
  Reload();
  Say("ADDED " + file.stem().string());
  // Plays the profile just decoded, without looking for the new file in the list, which may be on
  // another page.
  Play({file, level.Profile, {}});
  return true;
}

void MyLevelsMenu::Say(const std::string& line, bool problem) {
  if (!StatusText) return;
  StatusText->SetText(line);
  StatusText->Color = problem ? PROBLEM_TEXT : STATUS_TEXT;
}

void MyLevelsMenu::Show(TransitionDirection direction, Callback callback) {
  MenuScreen::Show(direction, std::move(callback));
  Reload();
}

void MyLevelsMenu::Update() {
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}
