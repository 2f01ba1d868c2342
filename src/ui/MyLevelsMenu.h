// MyLevelsMenu: the "MY LEVELS" screen: the player's own levels, a page of rows at a
// time, each to play (on a store of its own, so the numbered levels' progress never
// sees it) or to edit; a new level; and a share code pasted in to add and play.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "menu/MenuScreen.h"
#include "ui/PlayerLevels.h"

class EditorMenu;
class LevelTrial;

class MyLevelsMenu : public MenuScreen {
 public:
  struct Row {
    engine::Handle<engine::GameObject> Root;
    engine::Handle<engine::Text> Name;
  };

  // Settings, filled in with the scene.
  std::filesystem::path LevelsDir;
  engine::Handle<EditorMenu> Editor;
  engine::Handle<::LevelTrial> Trial;
  std::vector<Row> Rows;
  engine::Handle<engine::InputField> CodeInput;
  engine::Handle<engine::Text> StatusText, PageText, EmptyText;

  /// Reads the folder again and lays out the current page.
  void Reload();
  const std::vector<PlayerLevels::Entry>& Entries() const { return entries; }
  int Page() const { return page; }
  void TurnPage(int delta);

  /// Row i of the page: play it, or open it in the editor.
  void PlayRow(int row);
  void EditRow(int row);
  void Play(const PlayerLevels::Entry& entry);
  void Edit(const std::filesystem::path& file);
  void NewLevel();
  /// A share code (or a link holding one): a damaged one is refused with one line;
  /// a good one is added to the player's levels and played.
  bool OpenCode(const std::string& code);
  /// The status line's text.
  void Say(const std::string& line, bool problem = false);
  std::string Status() const { return StatusText ? StatusText->GetText() : std::string(); }

  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// The back key returns to the main menu.
  void Update() override;

  MyLevelsMenu() = default;
  MyLevelsMenu(const MyLevelsMenu&) = default;

 private:
  std::vector<PlayerLevels::Entry> entries;
  int page = 0;
};
