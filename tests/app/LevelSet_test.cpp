// The shipped puzzle levels: they load, are numbered without gaps, use every brick
// kind between them, and each one can be cleared and fits the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "field/Bricks.h"
#include "field/LevelLoader.h"
#include "field/LevelProfile.h"
#include "state/BrickType.h"

namespace fs = std::filesystem;

namespace {

constexpr int MIN_LEVELS = 100;
// The wall creeps down this far each time a ball leaves play.
constexpr float WALL_STEP = 0.25f;
// The waiting ball's top sits at -5.25, and a hanging brick that touches it ends the
// game. Later levels use the descending wall as their pressure, but every level
// leaves at least this many balls before the wall can reach the ball.
constexpr int MIN_BALLS_BEFORE_THE_WALL = 8;
constexpr float BALL_TOP_Y = -5.25f;

const int METALL = static_cast<int>(BrickType::Metall);

bool IsBrick(const LevelProfile& p, int x, int y) {
  return x >= 0 && y >= 0 && x < p.width && y < p.height && p.GetBrickColor(x, y) > 0;
}
bool IsMetall(const LevelProfile& p, int x, int y) { return IsBrick(p, x, y) && p.GetBonus(x, y) == METALL; }

using Cell = std::pair<int, int>;
constexpr Cell SIDES[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Cells reachable from `start` through bricks that `pass` accepts, by the wall's links
// (left, right, up, down).
std::set<Cell> Flood(std::vector<Cell> start, const std::function<bool(int, int)>& pass) {
  std::set<Cell> seen(start.begin(), start.end());
  while (!start.empty()) {
    auto [x, y] = start.back();
    start.pop_back();
    for (auto [dx, dy] : SIDES) {
      const Cell n{x + dx, y + dy};
      if (pass(n.first, n.second) && seen.insert(n).second) start.push_back(n);
    }
  }
  return seen;
}

// One rule a level must keep: returns "" when kept, else what is wrong.
struct LevelRule {
  const char* name;
  std::function<std::string(const LevelProfile&)> check;
};

const std::vector<LevelRule>& Rules() {
  static const std::vector<LevelRule> rules = {
      {"has bricks",
       [](const LevelProfile& p) -> std::string {
         for (int y = 0; y < p.height; ++y)
           for (int x = 0; x < p.width; ++x)
             if (IsBrick(p, x, y)) return "";
         return "no brick at all";
       }},
      {"every brick hangs from the base row",
       [](const LevelProfile& p) -> std::string {
         std::vector<Cell> base;
         for (int x = 0; x < p.width; ++x)
           if (IsBrick(p, x, 0)) base.push_back({x, 0});
         const auto hung = Flood(base, [&](int x, int y) { return IsBrick(p, x, y); });
         for (int y = 0; y < p.height; ++y)
           for (int x = 0; x < p.width; ++x)
             if (IsBrick(p, x, y) && !hung.count({x, y}))
               return "brick at x " + std::to_string(x) + ", y " + std::to_string(y) + " hangs from nothing";
         return "";
       }},
      {"metal can be cut off the base",
       [](const LevelProfile& p) -> std::string {
         std::set<Cell> done;
         for (int y = 0; y < p.height; ++y)
           for (int x = 0; x < p.width; ++x) {
             if (!IsMetall(p, x, y) || done.count({x, y})) continue;
             const auto group = Flood({{x, y}}, [&](int gx, int gy) { return IsMetall(p, gx, gy); });
             done.insert(group.begin(), group.end());
             bool breakableNeighbour = false;
             for (auto [gx, gy] : group) {
               if (gy == 0)
                 return "metal group at x " + std::to_string(x) + ", y " + std::to_string(y) +
                        " reaches the base row and can never fall";
               for (auto [dx, dy] : SIDES)
                 breakableNeighbour |= IsBrick(p, gx + dx, gy + dy) && !IsMetall(p, gx + dx, gy + dy);
             }
             if (!breakableNeighbour)
               return "metal group at x " + std::to_string(x) + ", y " + std::to_string(y) +
                      " touches no breakable brick";
           }
         return "";
       }},
      {"the wall starts well above the launcher",
       [](const LevelProfile& p) -> std::string {
         if (p.BallsCount <= 0) return "no balls";
         int lowest = -1;
         for (int y = 0; y < p.height; ++y)
           for (int x = 0; x < p.width; ++x)
             if (IsBrick(p, x, y)) lowest = y;
         const float lowerEdge = Bricks::PUZZLE_TOP_OFFSET - p.BrickSize * (static_cast<float>(lowest) + 0.5f);
         const float steps = (lowerEdge - BALL_TOP_Y) / WALL_STEP;
         if (steps >= MIN_BALLS_BEFORE_THE_WALL) return "";
         return "lowest row starts " + std::to_string(steps) + " steps above the ball";
       }},
      {"fits the field's width",
       [](const LevelProfile& p) -> std::string {
         const float halfWidth = p.BrickSize * static_cast<float>(p.width) / 2;
         return halfWidth <= 5.6f ? "" : "wall is " + std::to_string(2 * halfWidth) + " wide";
       }},
      {"star thresholds rise",
       [](const LevelProfile& p) -> std::string {
         if (p.firstStarScore > 0 && p.firstStarScore < p.secondStarScore && p.secondStarScore < p.thirdStarScore)
           return "";
         return "thresholds " + std::to_string(p.firstStarScore) + "/" + std::to_string(p.secondStarScore) + "/" +
                std::to_string(p.thirdStarScore);
       }},
  };
  return rules;
}

class LevelSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::LogCapture quiet;
    set = new LevelSetLoadResult(LevelLoader::LoadLevels(fs::path(BRICKFALL_ASSETS_DIR) / "levels"));
  }
  static void TearDownTestSuite() {
    delete set;
    set = nullptr;
  }
  static inline LevelSetLoadResult* set = nullptr;
};

TEST_F(LevelSetTest, LoadsNumberedWithoutGaps) {
  for (const std::string& e : set->Errors) ADD_FAILURE() << e;
  ASSERT_GE(set->Levels.size(), static_cast<std::size_t>(MIN_LEVELS));
  for (std::size_t i = 0; i < set->Levels.size(); ++i) EXPECT_EQ(set->Levels[i]->level, static_cast<int>(i) + 1);
}

TEST_F(LevelSetTest, UsesEveryBrickKind) {
  std::set<int> used;
  for (const auto& p : set->Levels)
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x)
        if (IsBrick(*p, x, y)) used.insert(p->GetBonus(x, y));
  for (int kind = 0; kind <= BRICK_TYPE_MAX; ++kind) EXPECT_TRUE(used.count(kind)) << "kind " << kind << " unused";
}

TEST_F(LevelSetTest, EveryLevelKeepsEveryRule) {
  ASSERT_FALSE(set->Levels.empty());
  for (const auto& p : set->Levels)
    for (const LevelRule& rule : Rules()) {
      const std::string problem = rule.check(*p);
      EXPECT_EQ(problem, "") << "level " << p->level << ": " << rule.name;
    }
}

// The rules themselves, on small hand-made walls, so a rule that passes everything is
// caught. Built directly: the loader would refuse some of them outright.
std::shared_ptr<LevelProfile> Wall(std::vector<std::string> cells, int balls = 4, float size = 0.5f) {
  auto p = std::make_shared<LevelProfile>();
  p->level = 1;
  p->width = static_cast<int>(cells.front().size());
  p->height = static_cast<int>(cells.size());
  p->BrickSize = size;
  p->BallsCount = balls;
  p->firstStarScore = 10;
  p->secondStarScore = 20;
  p->thirdStarScore = 30;
  // 'm' is a metal brick, '#' a plain one, '.' empty.
  for (int y = 0; y < p->height; ++y)
    for (int x = 0; x < p->width; ++x) {
      const char c = cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      p->SetBrickColor(x, y, c == '.' ? 0 : 1);
      p->SetBonus(x, y, c == 'm' ? METALL : 0);
    }
  return p;
}

TEST(LevelRules, CatchBrokenWalls) {
  const auto ruleNamed = [](const std::string& name) -> const LevelRule& {
    for (const LevelRule& r : Rules())
      if (name == r.name) return r;
    throw std::runtime_error("no rule " + name);
  };
  struct Case {
    const char* rule;
    std::vector<std::string> cells;
    int balls;
    float size;
    bool kept;
  };
  const Case cases[] = {
      {"has bricks", {"..", ".."}, 4, 0.5f, false},
      {"every brick hangs from the base row", {"##.", "..#"}, 4, 0.5f, false},  // diagonal is no link
      {"every brick hangs from the base row", {"##.", ".##"}, 4, 0.5f, true},
      {"metal can be cut off the base", {"#m#", "###"}, 4, 0.5f, false},
      {"metal can be cut off the base", {"###", "#m#", "#mm"}, 4, 0.5f, true},
      {"metal can be cut off the base", {"#.m", "##m"}, 4, 0.5f, false},  // metal-only column to the base
      {"metal can be cut off the base", {"#", "#", "#"}, 4, 0.5f, true},
      // Eleven rows of 1.0 end at 8 - 10.5 = -2.5, 11 steps above the ball's top;
      // twelve end at -3.5, 7 steps.
      {"the wall starts well above the launcher", std::vector<std::string>(11, "#"), 40, 1.0f, true},
      {"the wall starts well above the launcher", std::vector<std::string>(12, "#"), 40, 1.0f, false},
      {"the wall starts well above the launcher", {"#", "#", "#"}, 0, 1.0f, false},
      {"fits the field's width", {"##########"}, 4, 1.0f, true},
      {"fits the field's width", {"##########"}, 4, 1.2f, false},
  };
  for (const Case& c : cases) {
    const auto p = Wall(c.cells, c.balls, c.size);
    ASSERT_TRUE(p);
    EXPECT_EQ(ruleNamed(c.rule).check(*p).empty(), c.kept) << c.rule << " on " << c.cells.front();
  }
  // A floating metal pair would hang forever: each holds the other.
  const auto floating = Wall({"#..", "...", ".mm"});
  EXPECT_FALSE(ruleNamed("metal can be cut off the base").check(*floating).empty());

  const auto p = Wall({"#"});
  for (auto [a, b, c, kept] :
       {std::tuple{10, 20, 30, true}, {0, 20, 30, false}, {10, 10, 30, false}, {10, 30, 20, false}}) {
    p->firstStarScore = a;
    p->secondStarScore = b;
    p->thirdStarScore = c;
    EXPECT_EQ(ruleNamed("star thresholds rise").check(*p).empty(), kept) << a << "/" << b << "/" << c;
  }
}

}  // namespace
