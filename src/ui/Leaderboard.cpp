/*
 * Turns the client's score list into row objects under this component's owner. OnEnable requests
 * the board, OnGUI then looks for a list on each pass until the first non-empty one sets `loaded`,
 * and OnDisable destroys the rows and clears the flag so the next opening draws afresh.
 */
#include "ui/Leaderboard.h"

#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "state/GameProgress.h"
#include "state/OwnNames.h"
#include "state/SaveKeys.h"

namespace {
constexpr engine::Color OWN_ENTRY_COLOR{1, 0, 0, 1};
}

void Leaderboard::OnEnable() {
  leaderboardClient = LeaderboardClient::Find(GetScene());  // logs when missing
  if (!leaderboardClient) return;
  leaderboardClient->AddScore("unknown", 0);
}

void Leaderboard::OnGUI() {
  if (loaded) return;
  if (!leaderboardClient) return;
  std::vector<LeaderboardRecord> list = leaderboardClient->ToListHighToLow();
  if (list.empty()) {
    ShowLoadingText(leaderboardClient->HasBoard());
    return;
  }
  if (!ScoreItem) throw engine::MissingReference("Leaderboard: no row template set");
  loaded = true;
  ShowLoadingText(false);
  if (LoadingText) LoadingText->SetActive(false);
  records.clear();
  engine::GameObject& tmpl = *ScoreItem;
  for (std::size_t i = 0; i < list.size(); ++i) {
    engine::GameObject* row = GetScene().Instantiate(tmpl, tmpl.Position(), tmpl.Rotation(), &Owner());
    row->SetLocalScale({1, 1, 1});
    // The leading :: picks the component type; inside this class plain ScoreItem is the template
    // handle.
    if (auto* item = row->GetComponent<::ScoreItem>()) {
      const LeaderboardRecord& r = list[i];
      if (OwnNames::IsOwn(r.name)) {
        if (item->Player) item->Player->Color = OWN_ENTRY_COLOR;
        if (item->Score) item->Score->Color = OWN_ENTRY_COLOR;
      }
      if (item->Player) item->Player->SetText(std::to_string(i + 1) + ". " + r.name);
      if (item->Score) item->Score->SetText(std::to_string(r.score));
    }
    records.push_back(row);
    // Tested after the row is added, so a Count of 2 gives rows for indices 0, 1 and 2.
    if (static_cast<int>(i) == Count) break;
  }
}

void Leaderboard::OnDisable() {
  loaded = false;
  if (LoadingText && !LoadingText->IsDestroyed()) {
    ShowLoadingText(false);
    LoadingText->SetActive(true);
  }
  for (auto& row : records)
    if (row && !row->IsDestroyed()) GetScene().Destroy(row.Get());
  records.clear();
}

void Leaderboard::ShowLoadingText(bool empty) {
  // loadingLabel holds a value just while EmptyText shows, so equal flags mean the text already
  // stands as asked. Without this test a second call with true would save EmptyText as the text's
  // own words, and a call with false could read an empty optional.
  if (!LoadingText || empty == loadingLabel.has_value()) return;
  auto* text = LoadingText->GetComponent<engine::Text>();
  if (!text) return;
  if (empty) {
    loadingLabel = text->GetText();
    text->SetText(EmptyText);
  } else {
    text->SetText(*loadingLabel);
    loadingLabel.reset();
  }
}
