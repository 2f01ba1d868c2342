/*
 * Converts between level JSON text and LevelProfile objects, and decides whether a profile can be
 * played. Loading goes from LoadLevels through LoadLevelFile and ParseLevel into Parse, which
 * throws LevelError at the first bad field, and then into Validate, which inspects the finished
 * profile and collects problems instead of throwing. Saving goes the other way: FormatLevel checks
 * ranges, asks Validate and builds the text, and SaveLevelFile puts it on disk. Since both
 * directions ask the same Validate, a rule added there affects loading, saving and share codes
 * together. Validate and Warnings both find connected bricks with the Flood helper.
 */
#include "field/LevelLoader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "field/Bricks.h"
#include "state/BrickType.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int MAX_COLOR = 7;            // 0 empty, 1..7 colour number + 1
constexpr int MAX_KIND = 10;            // BrickType Simple 0 .. Metall 10
constexpr double MAX_BRICK_SIZE = 100;  // world units; far beyond any sane field

// Keys in the order they are written; the game's field names, plus "cells" for
// the colour and kind grids together.
const char* const KEYS[] = {"levelID",
                            "level",
                            "width",
                            "height",
                            "targetColorCount",
                            "targetSugarDropsCount",
                            "firstStarScore",
                            "secondStarScore",
                            "thirdStarScore",
                            "BrickSize",
                            "BallsCount",
                            "cells",
                            "bricks",
                            "block"};

// Thrown inside this file only; every public entry point turns it into a returned error.
struct LevelError {
  std::string message;
};

// Does not return, so callers may use an iterator or value straight after the check that calls
// this, without an else branch.
[[noreturn]] void FieldError(const std::string& field, const std::string& problem) {
  throw LevelError{"field '" + field + "': " + problem};
}

// The JSON library answers "number" for integers and fractions alike, so ReadInt adds the dumped
// value to its message: 1.5 gives "got number 1.5".
std::string TypeName(const json& v) { return v.type_name(); }

bool InIntRange(const json& v) {
  // Unsigned values are tested first because is_number_integer is true for them too; reading
  // 18446744073709551615 as a signed 64-bit number would turn it into -1 and let it pass.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    return n >= INT_MIN && n <= INT_MAX;
  }
  return false;
}

// Reads an int field into `out`; a missing optional field leaves `out` as it is.
void ReadInt(const json& doc, const char* key, bool required, int& out, int min = INT_MIN, int max = INT_MAX) {
  auto it = doc.find(key);
  if (it == doc.end()) {
    if (required) FieldError(key, "missing (required)");
    return;
  }
  // A number written with a fraction, such as 3.0, is stored as floating point and refused here,
  // even when its value is whole.
  if (!it->is_number_integer()) FieldError(key, "must be an integer, got " + TypeName(*it) + " " + it->dump());
  // The int range is tested before the 64-bit read, so a huge unsigned value is refused before it
  // could wrap into min..max.
  if (!InIntRange(*it) || it->get<std::int64_t>() < min || it->get<std::int64_t>() > max) {
    // The untouched default bounds mean the caller set no range of its own, so the message speaks
    // of int and not of two huge limits.
    if (min == INT_MIN && max == INT_MAX) FieldError(key, it->dump() + " does not fit an int");
    FieldError(key, it->dump() + " outside " + std::to_string(min) + ".." + std::to_string(max));
  }
  out = it->get<int>();
}

bool ParseInt(std::string_view text, int& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over by hand: "+5"
  // reads as 5.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, out);
  // The whole word has to be used up: "5x" stops early, "" and "+" leave no digits, and a value
  // beyond int sets ec. All of them return false.
  return ec == std::errc() && end == last && first != last;
}

// The returned views point into the caller's text, so that text must outlive them.
std::vector<std::string_view> SplitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::string At(int x, int y) { return " at x " + std::to_string(x) + ", y " + std::to_string(y); }

// Walks a grid field: `height` strings of `width` words each; `cell(x, y, word)`
// parses one word. A missing optional grid is skipped.
template <class F>
void ReadGrid(const json& doc, const char* key, bool required, int width, int height, F&& cell) {
  auto it = doc.find(key);
  if (it == doc.end()) {
    if (required) FieldError(key, "missing (required)");
    return;
  }
  if (!it->is_array()) FieldError(key, "must be an array of row strings, got " + TypeName(*it));
  // Rows are counted before the loop because the loop indexes the array by height, and a shorter
  // array would be read past its end.
  if (static_cast<int>(it->size()) != height)
    FieldError(key, std::to_string(it->size()) + " rows, expected height " + std::to_string(height));
  for (int y = 0; y < height; ++y) {
    const json& row = (*it)[static_cast<std::size_t>(y)];
    if (!row.is_string()) FieldError(key, "row y " + std::to_string(y) + " must be a string, got " + TypeName(row));
    // get_ref borrows the string held by the document. A copy made in this statement would be
    // destroyed at its end and leave the words pointing at freed memory.
    const auto words = SplitWords(row.get_ref<const std::string&>());
    if (static_cast<int>(words.size()) != width)
      FieldError(key, "row y " + std::to_string(y) + " has " + std::to_string(words.size()) +
                          " cells, expected width " + std::to_string(width));
    for (int x = 0; x < width; ++x) cell(x, y, words[static_cast<std::size_t>(x)]);
  }
}

// Builds a profile from the text or throws LevelError. It checks form and ranges; whether the
// level can be played is left to Validate.
std::shared_ptr<LevelProfile> Parse(const std::string& text) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // Drop the library's "[json.exception.parse_error.101] " tag; keep line and column.
    std::string what = e.what();
    // rfind with position 0 tests for a prefix, so the text is cut only when it really starts with
    // the library's tag.
    if (auto tag = what.find("] "); what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
      what.erase(0, tag + 2);
    throw LevelError{"malformed JSON at byte " + std::to_string(e.byte) + ": " + what};
  } catch (const json::exception& e) {
    // A number too large for a double, anywhere in the file, is out_of_range here.
    throw LevelError{std::string("unreadable JSON: ") + e.what()};
  }
  if (!doc.is_object()) throw LevelError{"the top level must be a JSON object, got " + TypeName(doc)};
  // Unknown names are refused so that a misspelt optional field gives an error and does not
  // quietly leave the default in place.
  for (const auto& item : doc.items()) {
    const std::string& key = item.key();  // a named reference: lambdas cannot capture structured bindings in C++20
    if (std::find_if(std::begin(KEYS), std::end(KEYS), [&](const char* k) { return key == k; }) == std::end(KEYS))
      FieldError(key, "unknown field");
  }

  auto p = std::make_shared<LevelProfile>();
  LevelProfile& profile = *p;
  // What the game reads is required; the rest keeps the constructor's defaults.
  ReadInt(doc, "levelID", false, profile.levelID);
  ReadInt(doc, "level", true, profile.level);
  // Width and height must be read before the grids, because the cell setters compute the index as
  // x + y * width. With width 8, cell (3, 2) is entry 19; the limits 10 and 20 keep the last index
  // at 199 or below.
  ReadInt(doc, "width", true, profile.width, 1, LevelProfile::MAX_WIDTH);
  ReadInt(doc, "height", true, profile.height, 1, LevelProfile::MAX_HEIGHT);
  ReadInt(doc, "targetColorCount", false, profile.targetColorCount);
  ReadInt(doc, "targetSugarDropsCount", false, profile.targetSugarDropsCount);
  ReadInt(doc, "firstStarScore", true, profile.firstStarScore);
  ReadInt(doc, "secondStarScore", true, profile.secondStarScore);
  ReadInt(doc, "thirdStarScore", true, profile.thirdStarScore);
  {
    auto it = doc.find("BrickSize");
    if (it == doc.end()) FieldError("BrickSize", "missing (required)");
    if (!it->is_number()) FieldError("BrickSize", "must be a number, got " + TypeName(*it) + " " + it->dump());
    // Checked as the float the game keeps: 1e-50 is a positive double but a zero float.
    const float size = static_cast<float>(it->get<double>());
    // Written as !(size > 0) so that a value that is not a number would fail as well.
    if (!(size > 0) || size > MAX_BRICK_SIZE) FieldError("BrickSize", it->dump() + " outside (0, 100]");
    profile.BrickSize = size;
  }
  // Zero passes here but not in Validate, so such a file still comes back in Unplayable for an
  // editor to mend, while 1000 is a plain parse error.
  ReadInt(doc, "BallsCount", true, profile.BallsCount, 0, LevelLoader::MAX_BALLS_COUNT);

  // A word is a colour with an optional kind: "3" is colour 3 of kind 0, "3:10" is colour 3 of
  // kind 10.
  ReadGrid(doc, "cells", true, profile.width, profile.height, [&](int x, int y, std::string_view word) {
    const auto colon = word.find(':');
    int color = 0;
    int kind = 0;
    // Without a colon, substr(0, npos) takes the whole word and kind stays 0. A colon with nothing
    // after it fails, since ParseInt refuses empty text.
    if (!ParseInt(word.substr(0, colon), color) ||
        (colon != std::string_view::npos && !ParseInt(word.substr(colon + 1), kind)))
      FieldError("cells", "'" + std::string(word) + "'" + At(x, y) + " is not colour or colour:kind");
    if (color < 0 || color > MAX_COLOR)
      FieldError("cells", "colour " + std::to_string(color) + At(x, y) + " outside 0.." + std::to_string(MAX_COLOR));
    if (kind < 0 || kind > MAX_KIND)
      FieldError("cells", "kind " + std::to_string(kind) + At(x, y) + " outside 0.." + std::to_string(MAX_KIND));
    profile.SetBrickColor(x, y, color);
    profile.SetBonus(x, y, kind);
  });
  ReadGrid(doc, "bricks", false, profile.width, profile.height, [&](int x, int y, std::string_view word) {
    if (word != "0" && word != "1") FieldError("bricks", "'" + std::string(word) + "'" + At(x, y) + " is not 0 or 1");
    profile.SetBrick(x, y, word == "1");
  });
  ReadGrid(doc, "block", false, profile.width, profile.height, [&](int x, int y, std::string_view word) {
    int v = 0;
    if (!ParseInt(word, v)) FieldError("block", "'" + std::string(word) + "'" + At(x, y) + " is not an integer");
    profile.SetBlock(x, y, v);
  });
  return p;
}

// The shortest decimal that reads back as the same float (0.3f is written 0.3,
// not 0.30000001192092896).
double ShortestDecimal(float v) {
  char buffer[32];
  // Without a precision, to_chars writes the fewest digits that still identify the float. Reading
  // those digits as a double gives a value the JSON writer prints just as short.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  // Widening the float is the fallback if the conversion fails: more digits, same value.
  double d = v;
  if (ec == std::errc()) std::from_chars(buffer, end, d);
  return d;
}

// Logs as well as returns, so callers must not log the same message again. Profile is null, which
// makes Ok() false.
LevelLoadResult Failed(const std::string& message) {
  engine::Log::Error(message);
  return {nullptr, message, {}, nullptr};
}

// One grid field as row strings, columns padded so the file reads as a grid.
template <class F>
json FormatGrid(const LevelProfile& profile, F&& word) {
  // Two passes are needed: the padding depends on the widest word of the whole grid, known once
  // every word has been made.
  std::vector<std::vector<std::string>> words(static_cast<std::size_t>(profile.height));
  std::size_t widest = 1;
  for (int y = 0; y < profile.height; ++y)
    for (int x = 0; x < profile.width; ++x) {
      words[static_cast<std::size_t>(y)].push_back(word(x, y));
      widest = std::max(widest, words[static_cast<std::size_t>(y)].back().size());
    }
  json rows = json::array();
  for (auto& row : words) {
    std::string line;
    for (std::size_t x = 0; x < row.size(); ++x) {
      line += row[x];
      // Each word but the last is filled up to widest + 1 characters. With "3:10" as the widest
      // (4), a "3" is followed by four spaces, so columns start five apart.
      if (x + 1 < row.size()) line.append(widest + 1 - row[x].size(), ' ');
    }
    rows.push_back(line);
  }
  return rows;
}

// The bounds test matters because a cell index alone cannot tell rows apart: at width 10, (-1, 2)
// would give index 19, which is cell (9, 1).
bool IsBrick(const LevelProfile& p, int x, int y) {
  return x >= 0 && y >= 0 && x < p.width && y < p.height && p.GetBrickColor(x, y) > 0;
}
bool IsMetall(const LevelProfile& p, int x, int y) {
  return IsBrick(p, x, y) && p.GetBonus(x, y) == static_cast<int>(BrickType::Metall);
}

// Entry k of both arrays together forms one step to a neighbour, so they must keep the same length
// and order.
constexpr int SIDE_X[] = {1, -1, 0, 0};
constexpr int SIDE_Y[] = {0, 0, 1, -1};

// Cells (as x + y * width) reachable from `start` through cells `pass` accepts, by
// the wall's links (left, right, up, down).
template <class Pass>
std::vector<char> Flood(const LevelProfile& p, std::vector<int> start, Pass&& pass) {
  // Start cells are marked without asking pass, so the caller has to choose them properly. An
  // empty start list returns all zeros.
  std::vector<char> seen(static_cast<std::size_t>(p.width * p.height), 0);
  for (int c : start) seen[static_cast<std::size_t>(c)] = 1;
  while (!start.empty()) {
    const int c = start.back();
    start.pop_back();
    for (int k = 0; k < 4; ++k) {
      // Undoes x + y * width: at width 10, cell 23 is x 3, y 2. The bounds are tested before pass
      // is called, so pass gets cells inside the grid.
      const int nx = c % p.width + SIDE_X[k], ny = c / p.width + SIDE_Y[k];
      if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height || !pass(nx, ny)) continue;
      const int n = nx + ny * p.width;
      if (!seen[static_cast<std::size_t>(n)]) {
        // Marking a cell when it is pushed, not when it is popped, keeps it from being pushed
        // twice and makes the loop end.
        seen[static_cast<std::size_t>(n)] = 1;
        start.push_back(n);
      }
    }
  }
  return seen;
}

// Counts neighbouring bricks of every kind, metal or not, from 0 to 4.
int Links(const LevelProfile& p, int x, int y) {
  int n = 0;
  for (int k = 0; k < 4; ++k) n += IsBrick(p, x + SIDE_X[k], y + SIDE_Y[k]) ? 1 : 0;
  return n;
}

}  // namespace

std::string LevelLoader::Describe(const LevelProblem& problem) {
  // Column and Row both at -1 mark a problem of the level as a whole, which has no position to
  // print.
  if (problem.Column < 0 && problem.Row < 0) return problem.Reason;
  return "x " + std::to_string(problem.Column) + ", y " + std::to_string(problem.Row) + ": " + problem.Reason;
}

// Collects every problem instead of stopping at the first, so an editor can mark them all. Their
// order counts too: ParseLevel and FormatLevel quote the first one in their message.
std::vector<LevelProblem> LevelLoader::Validate(const LevelProfile& p) {
  std::vector<LevelProblem> out;
  auto add = [&](int x, int y, std::string reason) { out.push_back({x, y, std::move(reason), true}); };
  if (p.width < 1 || p.width > LevelProfile::MAX_WIDTH || p.height < 1 || p.height > LevelProfile::MAX_HEIGHT) {
    add(-1, -1, "a " + std::to_string(p.width) + " x " + std::to_string(p.height) + " grid is outside 1..10 x 1..20");
    return out;  // the cells cannot be read safely
  }
  // The accessors below read these two arrays. The other two, bricks and block, are not touched
  // here; FormatLevel checks them itself.
  if (!p.brickColors || !p.bonuses) {
    add(-1, -1, "a cell array is missing");
    return out;
  }
  if (!(p.BrickSize > 0) || p.BrickSize > MAX_BRICK_SIZE) add(-1, -1, "brick size outside (0, 100]");
  if (p.BallsCount < 1)
    add(-1, -1, "a supply of " + std::to_string(p.BallsCount) + " balls: the first shot needs one");
  else if (p.BallsCount > MAX_BALLS_COUNT)
    add(-1, -1, "a supply of " + std::to_string(p.BallsCount) + " balls is above " + std::to_string(MAX_BALLS_COUNT));
  // The rise must be strict: 100 / 200 / 300 passes, 100 / 100 / 300 does not.
  if (!(p.firstStarScore < p.secondStarScore && p.secondStarScore < p.thirdStarScore))
    add(-1, -1,
        "star thresholds " + std::to_string(p.firstStarScore) + " / " + std::to_string(p.secondStarScore) + " / " +
            std::to_string(p.thirdStarScore) + " do not rise");

  const float s = p.BrickSize;
  int bricks = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int colour = p.GetBrickColor(x, y), kind = p.GetBonus(x, y);
      if (colour < 0 || colour > MAX_COLOR) {
        add(x, y, "colour " + std::to_string(colour) + " outside 0..7");
        continue;
      }
      // An empty cell ends here, so a kind left behind in it is not reported and it does not count
      // as a brick.
      if (colour == 0) continue;
      ++bricks;
      if (kind < 0 || kind > MAX_KIND) {
        add(x, y, "kind " + std::to_string(kind) + " outside 0..10");
        continue;
      }
      if (y == 0 && kind == static_cast<int>(BrickType::Metall))
        add(x, y, "a metal brick in row 0 never falls, so the level can never be cleared");
      // The brick's box is one pitch wide, centred on its cell.
      const float centreX = -(static_cast<float>(p.width) * s) / 2 + s / 2 + s * static_cast<float>(x);
      // Example: at width 10 and size 1.125 the first centre is -5.0625, and half a brick more
      // reaches 5.625, exactly the wall. The small margin keeps float rounding from refusing such
      // a fit.
      if (std::abs(centreX) + s / 2 > FIELD_HALF_WIDTH + 1e-4f)
        add(x, y,
            "the brick reaches past the side walls (the wall is " + std::to_string(p.width * s) + " wide, the field " +
                std::to_string(2 * FIELD_HALF_WIDTH) + ")");
      // Row y has its centre y bricks below the top offset and its lower edge half a brick
      // further: 2.5 units down for row 2 at size 1.
      const float lowerEdge = Bricks::PUZZLE_TOP_OFFSET - s * (static_cast<float>(y) + 0.5f);
      if (lowerEdge <= LAUNCHER_BALL_TOP_Y)
        add(x, y, "the brick hangs down to the launcher: the level is lost at once");
    }
  if (bricks == 0) add(-1, -1, "the level has no brick");

  // A metal group that touches no breakable brick and does not reach row 0 either
  // falls as the level starts or, when each of its bricks has two links, hangs
  // forever: no hit can take it down.
  std::vector<char> done(static_cast<std::size_t>(p.width * p.height), 0);
  // Row 0 can be skipped because a metal brick there has already been reported above. A group
  // reaching up to it is still found from its lower cells and then ruled out by reachesBase.
  for (int y = 1; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Marking whole groups as done gives one report per group, placed on its first cell in
      // reading order.
      if (!IsMetall(p, x, y) || done[static_cast<std::size_t>(x + y * p.width)]) continue;
      const auto group = Flood(p, {x + y * p.width}, [&](int gx, int gy) { return IsMetall(p, gx, gy); });
      bool breakable = false, reachesBase = false, holds = true;
      for (int c = 0; c < p.width * p.height; ++c) {
        if (!group[static_cast<std::size_t>(c)]) continue;
        done[static_cast<std::size_t>(c)] = 1;
        const int gx = c % p.width, gy = c / p.width;
        reachesBase |= gy == 0;
        // One brick with fewer than two links clears this for the group. A 2 x 2 metal square
        // holds, since each brick has two links; three in a line do not, since the end bricks have
        // one.
        holds &= Links(p, gx, gy) >= 2;
        for (int k = 0; k < 4; ++k)
          breakable |= IsBrick(p, gx + SIDE_X[k], gy + SIDE_Y[k]) && !IsMetall(p, gx + SIDE_X[k], gy + SIDE_Y[k]);
      }
      if (!breakable && !reachesBase && holds)
        add(x, y, "a metal group linked to nothing breakable hangs forever, so the level can never be cleared");
    }
  return out;
}

// Needs brickColors alone, since IsBrick reads nothing else. For a grid that cannot be read it
// returns an empty list, because Validate already reports that case.
std::vector<LevelProblem> LevelLoader::Warnings(const LevelProfile& p) {
  std::vector<LevelProblem> out;
  if (p.width < 1 || p.width > LevelProfile::MAX_WIDTH || p.height < 1 || p.height > LevelProfile::MAX_HEIGHT ||
      !p.brickColors)
    return out;
  std::vector<int> base;
  // In row 0 the cell index equals x, so x can be used as a start cell directly.
  for (int x = 0; x < p.width; ++x)
    if (IsBrick(p, x, 0)) base.push_back(x);
  // Marks each brick with a chain of neighbours up to row 0. If row 0 is empty nothing is marked,
  // and every group is reported.
  const auto hung = Flood(p, base, [&](int x, int y) { return IsBrick(p, x, y); });
  std::vector<char> reported(hung.size(), 0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const auto c = static_cast<std::size_t>(x + y * p.width);
      if (!IsBrick(p, x, y) || hung[c] || reported[c]) continue;
      // Gathers the whole loose group from its first cell, so that it gives one warning with its
      // brick count instead of one per brick.
      const auto group = Flood(p, {x + y * p.width}, [&](int gx, int gy) { return IsBrick(p, gx, gy); });
      int n = 0;
      for (std::size_t k = 0; k < group.size(); ++k)
        if (group[k]) reported[k] = 1, ++n;
      out.push_back({x, y,
                     std::to_string(n) + (n == 1 ? " brick is" : " bricks are") +
                         " not linked to row 0: they fall as the level starts, or hang from nothing",
                     false});
    }
  return out;
}

// Has three outcomes: a playable profile, a parse error with nothing else, or a profile that
// parsed but failed Validate. The last goes into Unplayable, never into Profile, so code testing
// Ok() cannot start it by mistake.
LevelLoadResult LevelLoader::ParseLevel(const std::string& text, const std::string& name) {
  try {
    std::shared_ptr<LevelProfile> profile = Parse(text);
    std::vector<LevelProblem> problems = Validate(*profile);
    if (problems.empty()) return {std::move(profile), "", {}, nullptr};
    std::string message = name + ": " + Describe(problems.front());
    if (problems.size() > 1) message += " (and " + std::to_string(problems.size() - 1) + " more)";
    LevelLoadResult failed = Failed(message);
    failed.Problems = std::move(problems);
    failed.Unplayable = std::move(profile);
    return failed;
  } catch (const LevelError& e) {
    return Failed(name + ": " + e.message);
  } catch (const std::exception& e) {
    // Whatever else a hostile file provokes is still that file's error, never a throw.
    return Failed(name + ": " + e.what());
  }
}

LevelLoadResult LevelLoader::LoadLevelFile(const fs::path& path) {
  // Binary mode keeps the bytes as stored, so the byte position in a parse error matches the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed(path.string() + ": cannot open the file");
  std::ostringstream text;
  // An empty file ends up as empty text, which the JSON parser then refuses as malformed.
  text << in.rdbuf();
  if (in.bad()) return Failed(path.string() + ": cannot read the file");
  return ParseLevel(text.str(), path.string());
}

long long LevelLoader::FileLevelNumber(const fs::path& path) {
  const std::string stem = path.stem().string();
  // Searches from the back for the last digit, then on for the first non-digit before it. In
  // "pack2_level_007b" this picks 007, not 2.
  auto end = std::find_if(stem.rbegin(), stem.rend(), [](unsigned char c) { return std::isdigit(c); });
  if (end == stem.rend()) return -1;
  auto begin = std::find_if(end, stem.rend(), [](unsigned char c) { return !std::isdigit(c); });
  // base() of a reverse iterator points one place further on: begin rests on the character before
  // the digits and end on the last digit, so the two bases enclose exactly the run.
  const std::string digits(begin.base(), end.base());
  long long n = -1;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  (void)ptr;
  // A run of digits too long for a long long also gives -1, the same as no digits at all.
  return ec == std::errc() ? n : -1;
}

LevelSetLoadResult LevelLoader::LoadLevels(const fs::path& dir) {
  LevelSetLoadResult result;
  auto fail = [&](const std::string& message) {
    engine::Log::Error(message);
    result.Errors.push_back(message);
  };
  std::error_code ec;
  // The error_code form reports a missing or unreadable folder through ec instead of throwing.
  fs::directory_iterator it(dir, ec);
  if (ec) {
    fail(dir.string() + ": cannot read the level folder: " + ec.message());
    return result;
  }
  // The map keeps its keys sorted, which puts the levels in number order: 2 comes before 10
  // whatever the file names look like.
  std::map<long long, fs::path> byNumber;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : it) {
    if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // stable messages whatever order the folder lists
  for (const fs::path& file : files) {
    const long long number = FileLevelNumber(file);
    if (number < 0) {
      fail(file.string() + ": no level number in the file name (expected e.g. level_001.json)");
      continue;
    }
    // Zero gets this far, as in level_000.json, and is refused with a message about the range, not
    // about a missing number.
    if (number < 1 || number > MAX_LEVEL_NUMBER) {
      fail(file.string() + ": level number " + std::to_string(number) + " outside 1.." +
           std::to_string(MAX_LEVEL_NUMBER));
      continue;
    }
    // emplace leaves an existing entry alone, so with the sorted list the first name keeps the
    // number. A later duplicate is not tried even if that first file fails to load.
    auto [slot, inserted] = byNumber.emplace(number, file);
    if (!inserted)
      fail(file.string() + ": level number " + std::to_string(number) + " already taken by " + slot->second.string());
  }
  for (const auto& [number, file] : byNumber) {
    LevelLoadResult one = LoadLevelFile(file);
    if (one.Ok()) {
      // The file's number, not its place in the folder: a broken file before it
      // must not shift this level (nor its saved progress) onto another number.
      one.Profile->level = static_cast<int>(number);
      result.Levels.push_back(std::move(one.Profile));
    } else {
      result.Errors.push_back(one.Error);  // already logged
      result.Broken.push_back(static_cast<int>(number));
    }
  }
  return result;
}

// Returns the text with error empty, or empty text with error filled. Size and null checks come
// first because the cell loops and Validate rely on them.
std::string LevelLoader::FormatLevel(const LevelProfile& p, std::string& error) {
  error.clear();
  auto refuse = [&](const std::string& field, const std::string& problem) {
    error = "field '" + field + "': " + problem;
    return std::string();
  };
  if (p.width < 1 || p.width > LevelProfile::MAX_WIDTH)
    return refuse("width", std::to_string(p.width) + " outside 1.." + std::to_string(LevelProfile::MAX_WIDTH));
  if (p.height < 1 || p.height > LevelProfile::MAX_HEIGHT)
    return refuse("height", std::to_string(p.height) + " outside 1.." + std::to_string(LevelProfile::MAX_HEIGHT));
  if (!(p.BrickSize > 0) || p.BrickSize > MAX_BRICK_SIZE) return refuse("BrickSize", "outside (0, 100]");
  if (p.BallsCount < 0 || p.BallsCount > LevelLoader::MAX_BALLS_COUNT)
    return refuse("BallsCount",
                  std::to_string(p.BallsCount) + " outside 0.." + std::to_string(LevelLoader::MAX_BALLS_COUNT));
  if (!p.bricks || !p.brickColors || !p.block || !p.bonuses) return refuse("cells", "a cell array is missing");
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (p.GetBrickColor(x, y) < 0 || p.GetBrickColor(x, y) > MAX_COLOR)
        return refuse("cells", "colour " + std::to_string(p.GetBrickColor(x, y)) + At(x, y) + " outside 0..7");
      if (p.GetBonus(x, y) < 0 || p.GetBonus(x, y) > MAX_KIND)
        return refuse("cells", "kind " + std::to_string(p.GetBonus(x, y)) + At(x, y) + " outside 0..10");
    }
  // The file holds the width x height grid only; the rest of each array must be
  // what a freshly loaded profile has there, or saving would lose it.
  const LevelProfile fresh;
  // An 8 x 5 level uses entries 0..39, so 40..199 are compared with the defaults here.
  for (int i = p.width * p.height; i < LevelProfile::CELL_COUNT; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if ((*p.brickColors)[k] != 0 || (*p.bonuses)[k] != 0 || (*p.block)[k] != 0 || (*p.bricks)[k] != (*fresh.bricks)[k])
      return refuse("cells", "index " + std::to_string(i) + " beyond the " + std::to_string(p.width) + " x " +
                                 std::to_string(p.height) + " grid holds data a level file cannot store");
  }

  // Runs after the range checks, so what is left for it to refuse is mainly playability, such as a
  // supply of 0 balls.
  if (const auto problems = Validate(p); !problems.empty()) {
    error = Describe(problems.front());
    return {};
  }

  // ordered_json writes keys in the order they are added, while plain json would sort them by
  // name. Each key added here must also stand in KEYS, or Parse would refuse the saved file.
  nlohmann::ordered_json doc;
  doc["levelID"] = p.levelID;
  doc["level"] = p.level;
  doc["width"] = p.width;
  doc["height"] = p.height;
  doc["targetColorCount"] = p.targetColorCount;
  doc["targetSugarDropsCount"] = p.targetSugarDropsCount;
  doc["firstStarScore"] = p.firstStarScore;
  doc["secondStarScore"] = p.secondStarScore;
  doc["thirdStarScore"] = p.thirdStarScore;
  doc["BrickSize"] = ShortestDecimal(p.BrickSize);
  doc["BallsCount"] = p.BallsCount;
  doc["cells"] = FormatGrid(p, [&](int x, int y) {
    // Kind 0 is left out because Parse assumes it when there is no colon, so the short form reads
    // back the same.
    const int kind = p.GetBonus(x, y);
    return std::to_string(p.GetBrickColor(x, y)) + (kind != 0 ? ":" + std::to_string(kind) : "");
  });
  doc["bricks"] = FormatGrid(p, [&](int x, int y) { return std::string(p.GetBrick(x, y) ? "1" : "0"); });
  doc["block"] = FormatGrid(p, [&](int x, int y) { return std::to_string(p.GetBlock(x, y)); });
  return doc.dump(2) + "\n";
}

LevelSaveResult LevelLoader::SaveLevelFile(const LevelProfile& profile, const fs::path& path) {
  auto failed = [&](const std::string& message) {
    engine::Log::Error(message);
    return LevelSaveResult{message};
  };
  std::string error;
  const std::string text = FormatLevel(profile, error);
  // A refused profile stops here, before any file is touched, so an existing level stays as it
  // was.
  if (!error.empty()) return failed(path.string() + ": " + error);
  // Write beside the target and rename, so a failed write never leaves half a level.
  fs::path temp = path;
  // Appends to the full name, giving level_001.json.tmp. It stays in the same folder, so the
  // rename does not cross file systems, and its extension keeps LoadLevels from picking it up.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so an error such as a full disk shows in the
    // stream state before the old file is replaced.
    out.close();
    if (!out) return failed(path.string() + ": cannot write the file");
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return failed(path.string() + ": cannot write the file");
  }
  return {};
}
