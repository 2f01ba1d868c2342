/*
 * Checks the command line at two levels. ParseOptions takes the arguments without the program name
 * and returns the options beside an error text, where an empty error means the line was accepted.
 * RunCommandLine and ReadCommandLine take argc and argv as main does, so those tests judge exit
 * codes and captured output instead. PickSeed comes after parsing and settles the seed of a run
 * that was given none.
 */
#include "Options.h"

#include <gtest/gtest.h>

#include "CommandLine.h"
#include "SceneBuilder.h"
#include "window/WindowRuns.h"

using brickfall::ParseOptions;

TEST(Options, ParsesTheBaseline) {
  auto r = ParseOptions({"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x", "--assets", "/opt/a"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.assetsDir, "/opt/a");
  // An empty directory stands for "not given", which is why an explicit empty value is refused
  // further down. The frame count is optional instead, so a run without a limit differs from one
  // with a number.
  EXPECT_EQ(ParseOptions({}).options.assetsDir, "");
  EXPECT_FALSE(ParseOptions({}).options.frames.has_value());
}

TEST(Options, ParsesAutoplay) {
  auto r = ParseOptions({"--headless", "--autoplay", "--levels", "3-30"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.autoplay);
  ASSERT_TRUE(r.options.levels.has_value());
  EXPECT_EQ(r.options.levels->first, 3);
  EXPECT_EQ(r.options.levels->last, 30);
  EXPECT_FALSE(r.options.endless);
  // Both ends of the range belong to it, so equal ends name one level; only a falling range such
  // as 5-2 is refused.
  auto one = ParseOptions({"--autoplay", "--levels", "4-4"});
  ASSERT_EQ(one.error, "");
  EXPECT_EQ(one.options.levels->first, 4);
  auto endless = ParseOptions({"--autoplay", "--endless", "--frames", "100"});
  ASSERT_EQ(endless.error, "");
  EXPECT_TRUE(endless.options.endless);
  EXPECT_FALSE(endless.options.levels.has_value());
}

TEST(Options, TakesTheBotSkillAndTheRating) {
  EXPECT_EQ(ParseOptions({"--autoplay"}).options.bot, brickfall::BotSkill::Expert);
  EXPECT_EQ(ParseOptions({"--autoplay", "--bot", "casual"}).options.bot, brickfall::BotSkill::Casual);
  EXPECT_EQ(ParseOptions({"--autoplay", "--bot", "expert"}).options.bot, brickfall::BotSkill::Expert);
  auto rate = ParseOptions({"--rate-levels", "lv", "--seeds", "7", "--plot", "c.png"});
  ASSERT_EQ(rate.error, "");
  EXPECT_EQ(rate.options.rateLevels, "lv");
  EXPECT_EQ(rate.options.rateSeeds, 7);
  EXPECT_EQ(rate.options.plot, "c.png");
  // The default of 100 seeds applies only when --seeds is left out; an explicit 0 is an error.
  EXPECT_EQ(ParseOptions({"--rate-levels", "lv"}).options.rateSeeds, 100);
}

TEST(Options, TakesTheLeaderboardServiceUrl) {
  // The URL needs both its scheme and a path after the port: the rejected cases below drop one or
  // the other.
  auto r = ParseOptions({"--headless", "--autoplay", "--endless", "--leaderboard", "http://127.0.0.1:8080/W"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.leaderboard, "http://127.0.0.1:8080/W");
  EXPECT_EQ(ParseOptions({}).options.leaderboard, "");
}

TEST(Options, TakesTheIconSize) {
  EXPECT_EQ(ParseOptions({"--write-icon", "i.png", "--icon-size", "192"}).options.iconSize, 192);
  EXPECT_EQ(ParseOptions({}).options.iconSize, 256);
}

TEST(Options, TakesTheSoundsDirectory) {
  EXPECT_EQ(ParseOptions({"--write-sounds", "out/sounds"}).options.writeSounds, "out/sounds");
  EXPECT_EQ(ParseOptions({}).options.writeSounds, "");
}

TEST(Options, RejectsBadInputWithOneLine) {
  struct Case {
    // The arguments, and a text the error must contain: the quoted value where a value is bad,
    // otherwise the option at fault or a word of the reason. Control characters must come back
    // escaped, so a real line break in "1\n2" shows as a backslash and an n.
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "--frobnicate"},
      {{"--frames"}, "--frames"},
      {{"--frames", "0"}, "'0'"},
      {{"--frames", "12x"}, "'12x'"},
      {{"--frames", "-3"}, "'-3'"},
      {{"--seed", "abc"}, "'abc'"},
      {{"--seed", "-1"}, "'-1'"},
      {{"--data-dir"}, "--data-dir"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--assets"}, "--assets"},
      {{"--assets", ""}, "--assets"},
      {{"--autoplay", "--levels"}, "--levels"},
      {{"--autoplay", "--levels", "5-2"}, "'5-2'"},
      {{"--autoplay", "--levels", "0-3"}, "'0-3'"},
      {{"--autoplay", "--levels", "3"}, "'3'"},
      {{"--autoplay", "--levels", "1-x"}, "'1-x'"},
      {{"--autoplay", "--levels", "-2"}, "'-2'"},
      {{"--autoplay", "--levels", "1-2", "--endless"}, "together"},
      {{"--levels", "1-2"}, "--autoplay"},
      {{"--endless"}, "--autoplay"},
      {{"--autoplay", "--bot", "pro"}, "'pro'"},
      {{"--bot", "casual"}, "--autoplay"},
      {{"--rate-levels", "lv", "--seeds", "0"}, "'0'"},
      {{"--seeds", "5"}, "--rate-levels"},
      {{"--plot", "x.png"}, "--rate-levels"},
      {{"--rate-levels", "lv", "--autoplay"}, "--autoplay"},
      {{"--leaderboard"}, "--leaderboard"},
      {{"--leaderboard", "127.0.0.1:8080/W"}, "--leaderboard"},
      {{"--leaderboard", "http://127.0.0.1:8080"}, "--leaderboard"},
      {{"--write-sounds"}, "--write-sounds"},
      {{"--write-sounds", ""}, "--write-sounds"},
      {{"--frames", "1\n2"}, "'1\\n2'"},
      {{"--seed", "\r7"}, "'\\r7'"},
      {{"--window", "9x\x1b[2J"}, "'9x\\x1b[2J'"},
      {{"--icon-size"}, "--icon-size"},
      {{"--icon-size", "8"}, "'8'"},
      {{"--icon-size", "2048"}, "'2048'"},
      {{"--bad\noption"}, "'--bad\\noption'"},
  };
  for (const auto& c : cases) {
    auto r = ParseOptions(c.args);
    // A line wrongly accepted leaves the error empty, and then the mention is not found and the
    // case fails.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\r'), std::string::npos) << r.error;
  }
}

TEST(Options, BadOptionsExitWithCodeTwo) {
  // Writable arrays, since argv holds char* and a string literal does not convert to that. The
  // count passed on includes the program name.
  char prog[] = "brickfall", bad[] = "--nope";
  char* argv[] = {prog, bad};
  testing::internal::CaptureStderr();
  EXPECT_EQ(brickfall::RunCommandLine(2, argv, brickfall::WindowExecutable()), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("--nope"), std::string::npos);

  char headless[] = "--headless", autoplay[] = "--autoplay", levels[] = "--levels", range[] = "1-2",
       endless[] = "--endless";
  // Each option is valid alone; only --levels beside --endless makes the line an error.
  char* both[] = {prog, headless, autoplay, levels, range, endless};
  testing::internal::CaptureStderr();
  EXPECT_EQ(brickfall::RunCommandLine(6, both, brickfall::WindowExecutable()), 2);
  std::string line = testing::internal::GetCapturedStderr();
  EXPECT_NE(line.find("together"), std::string::npos);
  // The first line break must be the last character. Empty output would pass too, as npos equals
  // the wrapped size() - 1, but the check for "together" rules that out.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";

  // Levels that do not exist are a bad value too, found once the levels are loaded.
  char beyond[] = "998-999";
  char* missing[] = {prog, headless, autoplay, levels, beyond};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int code = brickfall::RunCommandLine(5, missing, brickfall::WindowExecutable());
  const std::string out = testing::internal::GetCapturedStdout();
  line = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_EQ(out, "") << "no JSON line for a run that never started";
  // Beside the log's tagged lines, the error is one line.
  std::vector<std::string> untagged;
  // Splits the output at line breaks; end is set in the body before the step uses it. With "[a]
  // x\nbad\n" the first line ends at 5 and is skipped as tagged, "bad" runs from 6 to 9 and is
  // kept, and 10 is the size, so the loop stops. A blank line would count as untagged.
  for (std::size_t at = 0, end; at < line.size(); at = end + 1) {
    end = line.find('\n', at);
    if (end == std::string::npos) end = line.size();
    if (line.compare(at, 1, "[") != 0) untagged.push_back(line.substr(at, end - at));
  }
  // Must stop the test on failure, as the next line reads the first element.
  ASSERT_EQ(untagged.size(), 1u) << line;
  EXPECT_NE(untagged[0].find("998-999"), std::string::npos) << line;
}

TEST(Options, WithoutSeedEveryRunDrawsItsOwnButTheGalleryAndTheIconKeepTheirs) {
  struct Case {
    std::vector<std::string> args;
    bool fresh;
  };
  const Case cases[] = {{{"--headless"}, true},
                        {{"--headless", "--seed", "1"}, false},
                        {{"--gallery", "/tmp/g"}, false},
                        {{"--write-icon", "/tmp/i.png"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    // Both copies start from the same parsed options, so a difference afterwards can only come
    // from PickSeed.
    brickfall::Options a = ParseOptions(c.args).options, b = a;
    brickfall::PickSeed(a);
    brickfall::PickSeed(b);
    if (c.fresh) {
      EXPECT_NE(a.seed, b.seed);
    } else {
      // The seed is 1 whether it was typed or left at its default, so gallery and icon runs are
      // repeatable.
      EXPECT_EQ(a.seed, 1u);
      EXPECT_EQ(b.seed, 1u);
    }
  }
}

TEST(Options, VersionPrintsOneLineAndEnds) {
  char prog[] = "brickfall", version[] = "--version";
  char* argv[] = {prog, version};
  brickfall::Options options;
  testing::internal::CaptureStdout();
  std::optional<int> code = brickfall::ReadCommandLine(2, argv, options);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "brickfall 1.1.0.0\n");
  // An empty optional never equals 0, so this also proves that an exit code was returned.
  EXPECT_EQ(code, 0);
}
