#include "Options.h"

#include <gtest/gtest.h>

#include "CommandLine.h"

using brickfall::ParseOptions;

TEST(Options, ParsesTheBaseline) {
  auto r = ParseOptions({"--headless", "--frames", "120", "--seed", "7", "--data-dir", "/tmp/x"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_FALSE(ParseOptions({}).options.frames.has_value());
}

TEST(Options, RejectsBadInputWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "--frobnicate"}, {{"--frames"}, "--frames"},     {{"--frames", "0"}, "'0'"},
      {{"--frames", "12x"}, "'12x'"},      {{"--frames", "-3"}, "'-3'"},   {{"--seed", "abc"}, "'abc'"},
      {{"--seed", "-1"}, "'-1'"},          {{"--data-dir"}, "--data-dir"}, {{"--data-dir", ""}, "--data-dir"},
  };
  for (const auto& c : cases) {
    auto r = ParseOptions(c.args);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(Options, BadOptionsExitWithCodeTwo) {
  char prog[] = "brickfall", bad[] = "--nope";
  char* argv[] = {prog, bad};
  testing::internal::CaptureStderr();
  EXPECT_EQ(brickfall::RunCommandLine(2, argv), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("--nope"), std::string::npos);
}
