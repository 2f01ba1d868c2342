/*
 * Turns an added score into a leaderboard list by one of two routes, chosen by whether Service has
 * an address. With one, AddScore queues a GET and Update later collects the reply, so the list
 * changes some frames after the call; without one, AddLocal merges the score into the stored board
 * and the list is ready at once. Both routes end in SetList, which sorts the records and marks the
 * board as present. Update must keep being called for replies to be read and requests released.
 */
#include "ui/OnlineLeaderboardClient.h"

#include <algorithm>
#include <charconv>

#include "exchange/BoardText.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"

namespace {

std::string PipeText(const std::vector<LeaderboardRecord>& records) { return exchange::Format(records); }

}  // namespace

std::vector<LeaderboardRecord> ParseLeaderboardPipeText(std::string_view text, std::size_t maxRecords) {
  return exchange::Parse(text, maxRecords);
}

std::string CleanLeaderboardName(std::string_view name) { return exchange::CleanName(name); }

std::string UrlEscape(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are read as unsigned: a negative char would make c >> 4 index before HEX. Byte 0xC3
  // becomes "%C3".
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

std::optional<LeaderboardService> LeaderboardService::FromUrl(std::string_view url) {
  std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  std::string_view name = url.substr(0, scheme);
  if (name != "http" && name != "https") return std::nullopt;
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  std::size_t hostStart = scheme + 3;
  std::size_t slash = url.rfind('/');
  if (slash == std::string_view::npos || slash < hostStart || url.find('/', hostStart) == std::string_view::npos)
    return std::nullopt;
  std::size_t hostEnd = url.find('/', hostStart);
  if (hostEnd == hostStart) return std::nullopt;
  std::string_view code = url.substr(slash + 1);
  if (code.empty() || code.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  return LeaderboardService{std::string(url.substr(0, slash)), std::string(code)};
}

std::string LeaderboardService::Host() const {
  std::size_t start = Address.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = Address.find('/', start);
  std::string host = Address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Credentials in the authority are as secret as the code.
  if (std::size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  return host;
}

std::string OnlineLeaderboardClient::RequestUrl(const std::string& playerName, int score) const {
  return Service.Address + "/" + Service.WriteCode + "/add-pipe/" + UrlEscape(CleanLeaderboardName(playerName)) + "/" +
         std::to_string(score);
}

void OnlineLeaderboardClient::AddScore(const std::string& playerName, int score) {
  if (Service.Address.empty()) {
    AddLocal(playerName, score);
    return;
  }
  if (score > exchange::MAX_SCORE) {
    // The service refuses anything higher, and the best would then never be posted.
    if (!clampNoted_)
      engine::Log::Info("leaderboard: the best score " + std::to_string(score) + " is past the board's top; posting " +
                        std::to_string(exchange::MAX_SCORE));
    clampNoted_ = true;
    score = exchange::MAX_SCORE;
  }
  pending_.push_back(GetScene().Http().Get(RequestUrl(playerName, score)));
}

void OnlineLeaderboardClient::Update() {
  engine::HttpTransport& http = GetScene().Http();
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A null reply means the transport no longer knows the request; it falls through to the
    // failure branch and is removed, not waited on forever.
    const engine::HttpReply* reply = http.Reply(*it);
    if (reply && reply->state == engine::HttpReply::State::Pending) {
      ++it;
      continue;
    }
    if (reply && reply->state == engine::HttpReply::State::Done && reply->status == 200) {
      // Only this branch touches the list, so a failed request leaves the last good board showing.
      // Clearing warned_ lets the next outage be logged again.
      SetList(ParseLeaderboardPipeText(reply->body, MAX_RECORDS));
      warned_ = false;
    } else if (!warned_) {
      // Once per outage: the screen keeps asking, and the log must not fill up.
      std::string why = !reply                                           ? "request dropped"
                        : reply->state == engine::HttpReply::State::Done ? "status " + std::to_string(reply->status)
                                                                         : reply->error;
      engine::Log::Warning("leaderboard: " + Service.Host() + " did not answer with a board (" + why + ")");
      warned_ = true;
    }
    // Forget needs the id, so it runs before erase, and after the last use of reply. erase hands
    // back the next request, which is why the loop header has no increment.
    http.Forget(*it);
    it = pending_.erase(it);
  }
}

void OnlineLeaderboardClient::SetList(std::vector<LeaderboardRecord> records) {
  // The stable sort leaves equal scores in the order they arrived.
  std::stable_sort(records.begin(), records.end(),
                   [](const LeaderboardRecord& a, const LeaderboardRecord& b) { return a.score > b.score; });
  list_ = std::move(records);
  hasBoard_ = true;
}

void OnlineLeaderboardClient::AddLocal(const std::string& playerName, int score) {
  engine::KeyValueStore& store = GetScene().Store();
  std::vector<LeaderboardRecord> board =
      ParseLeaderboardPipeText(store.GetString(LOCAL_BOARD_KEY, ""), LOCAL_BOARD_CAP + 1);
  // Only real results: the screen's "unknown"/0 list requests just read the board.
  if (score > 0) {
    // Cleaning comes before the lookup, so the name is compared in the form in which it is stored.
    std::string name = CleanLeaderboardName(playerName);
    std::erase_if(name, [](char c) { return c == '\n' || c == '\r'; });  // would split its line
    auto own = std::find_if(board.begin(), board.end(), [&](const auto& r) { return r.name == name; });
    if (own == board.end())
      board.push_back({name, score, 0, "", ""});
    else
      own->score = std::max(own->score, score);
    // Sorting before the cut makes resize drop the lowest. A new name is appended last, so on a
    // full board it loses a tie with the lowest score already there.
    std::stable_sort(board.begin(), board.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    if (board.size() > LOCAL_BOARD_CAP) board.resize(LOCAL_BOARD_CAP);
    store.SetString(LOCAL_BOARD_KEY, PipeText(board));
  }
  // Runs for a score of 0 too, so a plain request for the list still gets the stored board.
  SetList(std::move(board));
}
