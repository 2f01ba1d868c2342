/*
 * Keeps the names posted under as one joined string in the store and matches board entries against
 * them. Remember rebuilds the whole string from the list Posted splits out of it, and IsOwn reads
 * that list only when the current name does not match.
 */
#include "state/OwnNames.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "exchange/BoardText.h"
#include "state/GameProgress.h"
#include "state/SaveKeys.h"

namespace {
// A board name never holds '|', so it separates the stored names.
constexpr char SEPARATOR = '|';

engine::KeyValueStore& Store() { return engine::Scene::Current()->Store(); }
}  // namespace

std::vector<std::string> OwnNames::Posted() {
  std::vector<std::string> names;
  const std::string text = Store().GetString(SaveKeys::POSTED_NAMES, "");
  if (text.empty()) return names;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(SEPARATOR, start);
    names.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

void OwnNames::Remember(std::string_view name) {
  const std::string clean = exchange::CleanName(name);
  std::vector<std::string> names = Posted();
  // Dropping an earlier copy before appending moves a reused name to the newest end: with A, B
  // stored, remembering A leaves B, A.
  std::erase(names, clean);
  names.push_back(clean);
  if (names.size() > MAX_KEPT) names.erase(names.begin(), names.end() - MAX_KEPT);
  std::string text;
  for (const std::string& n : names) {
    // The address test keeps the separator after an empty first name: an empty name followed by A
    // is stored as "|A", which Posted splits back into two.
    if (!text.empty() || &n != &names.front()) text += SEPARATOR;
    text += n;
  }
  Store().SetString(SaveKeys::POSTED_NAMES, text);
}

bool OwnNames::IsOwn(std::string_view boardName) {
  // This read can write: with no name stored, PlayerName makes one up and stores it.
  const std::string current = GameProgress::PlayerName;
  if (boardName == current || boardName == exchange::CleanName(current)) return true;
  const std::vector<std::string> names = Posted();
  return std::find(names.begin(), names.end(), boardName) != names.end();
}
