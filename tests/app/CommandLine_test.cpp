// The one command line of both executables: which run a command line picks, which of
// them go behind the drawing seam (the plain executable's hand-off to the window
// build), and that a headless run never takes it, whatever the data folder holds.
#include "CommandLine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneBuilder.h"

namespace {

namespace fs = std::filesystem;
using brickfall::RunKind;

fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("brickfall-front-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WriteConfig(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / brickfall::LEADERBOARD_CONFIG) << "http://127.0.0.1:9/code\n";
}

TEST(CommandLine, PicksOneRunForEachCommandLine) {
  struct Case {
    std::vector<std::string> args;
    RunKind run;
  };
  const Case cases[] = {
      {{}, RunKind::Window},
      {{"--frames", "10"}, RunKind::Window},
      {{"--screenshot", "s.png", "--frames", "5"}, RunKind::Window},
      {{"--edit", "l.json"}, RunKind::Window},
      {{"--headless"}, RunKind::Headless},
      {{"--headless", "--frames", "5", "--leaderboard", "http://127.0.0.1:9/code"}, RunKind::Headless},
      {{"--headless", "--autoplay"}, RunKind::HeadlessAutoplay},
      {{"--headless", "--autoplay", "--endless", "--data-dir", "/tmp/x"}, RunKind::HeadlessAutoplay},
      {{"--autoplay"}, RunKind::WatchedAutoplay},
      {{"--autoplay", "--screenshot", "s.png"}, RunKind::WatchedAutoplay},
      {{"--write-sounds", "d"}, RunKind::WriteSounds},
      {{"--headless", "--write-sounds", "d"}, RunKind::WriteSounds},
      {{"--rate-levels", "d", "--seeds", "3"}, RunKind::RateLevels},
      {{"--write-icon", "i.png"}, RunKind::WriteIcon},
      {{"--write-icon", "i.png", "--write-sounds", "d"}, RunKind::WriteIcon},
      {{"--gallery", "g"}, RunKind::Gallery},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    brickfall::ParseResult parsed = brickfall::ParseOptions(c.args);
    ASSERT_EQ(parsed.error, "") << line;
    const RunKind run = brickfall::ChooseRun(parsed.options);
    EXPECT_EQ(run, c.run) << line;
    if (parsed.options.headless) {
      EXPECT_FALSE(brickfall::Draws(run)) << line;
    }
    // What draws is the window build's; everything else runs where it was started.
    const bool draws = c.run == RunKind::Window || c.run == RunKind::WatchedAutoplay || c.run == RunKind::WriteIcon ||
                       c.run == RunKind::Gallery;
    EXPECT_EQ(brickfall::Draws(run), draws) << line;
  }
}

// Runs the command line on an executable whose drawing seam only records that it was taken.
struct Front {
  int Run(std::vector<std::string> args, brickfall::NetworkFactory network = {}) {
    brickfall::Executable exe;
    exe.Network = std::move(network);
    exe.Draw = [this](RunKind run, const brickfall::Options&, const std::vector<std::string>& all) {
      drawn.push_back(run);
      forwarded = all;
      return 7;
    };
    args.insert(args.begin(), "brickfall");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    const int code = brickfall::RunCommandLine(static_cast<int>(argv.size()), argv.data(), exe);
    err = testing::internal::GetCapturedStderr();
    return code;
  }
  std::vector<RunKind> drawn;
  std::vector<std::string> forwarded;
  std::string err;
};

TEST(CommandLine, RunsThatDrawGoThroughTheSeamWithTheWholeCommandLine) {
  Front front;
  EXPECT_EQ(front.Run({"--gallery", "g", "--seed", "3"}), 7);
  EXPECT_EQ(front.Run({"--autoplay", "--levels", "1-2"}), 7);
  EXPECT_EQ(front.drawn, (std::vector<RunKind>{RunKind::Gallery, RunKind::WatchedAutoplay}));
  EXPECT_EQ(front.forwarded, (std::vector<std::string>{"brickfall", "--autoplay", "--levels", "1-2"}));
}

TEST(CommandLine, BadInputEndsWithOneLineAndCodeTwoBeforeAnyRun) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--nope"}, "--nope"},
      {{"--frames", "0"}, "--frames"},
      {{"--headless", "--screenshot", "s.png"}, "--headless"},
      {{"--headless", "--gallery", "g"}, "--headless"},
      {{"--write-icon", "i.png", "--headless"}, "--headless"},
      {{"--gallery"}, "--gallery"},
      {{"--levels", "1-2"}, "--autoplay"},
      // A headless run stays here: a service this executable cannot reach is refused,
      // not silently played offline nor handed to the window build.
      {{"--headless", "--autoplay", "--endless", "--leaderboard", "http://127.0.0.1:9/code"}, "no network"},
  };
  for (const Case& c : cases) {
    Front front;
    EXPECT_EQ(front.Run(c.args), 2) << c.mentions;
    EXPECT_TRUE(front.drawn.empty()) << c.mentions;
    EXPECT_NE(front.err.find(c.mentions), std::string::npos) << front.err;
    EXPECT_EQ(front.err.find('\n'), front.err.size() - 1) << "one line: " << front.err;
  }
}

// The plain executable as a process, copied alone into a folder: a hand-off from there
// fails, so a run that ends well did not take it.
class PlainExecutable : public testing::Test {
 protected:
  void SetUp() override {
    bin = FreshDir("bin");
    exe = bin / "brickfall";
    fs::copy_file(BRICKFALL_EXE, exe);
  }
  void TearDown() override { fs::remove_all(bin); }

  // Exit code, stdout and stderr of the lonely copy run with these arguments.
  int Run(const std::string& args, const std::string& env = "") {
    const fs::path out = bin / "out.txt", err = bin / "err.txt";
    const std::string command = env + " ALSOFT_DRIVERS=null " + exe.string() + " --assets '" +
                                std::string(BRICKFALL_ASSETS_DIR) + "' " + args + " >'" + out.string() + "' 2>'" +
                                err.string() + "'";
    const int status = std::system(command.c_str());
    stdoutText = Read(out);
    stderrText = Read(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path bin, exe;
  std::string stdoutText, stderrText;
};

TEST_F(PlainExecutable, AHeadlessRunWithALeaderboardFileRunsHeadless) {
  const fs::path data = FreshDir("data"), home = FreshDir("xdg");
  WriteConfig(data);
  WriteConfig(home / "brickfall");
  for (const std::string& where : {"--data-dir '" + data.string() + "'", std::string()}) {
    SCOPED_TRACE(where.empty() ? "the default data folder" : "--data-dir");
    EXPECT_EQ(Run("--headless --frames 30 --seed 4 " + where, "XDG_DATA_HOME='" + home.string() + "'"), 0)
        << stderrText;
    EXPECT_NE(stdoutText.find("\"frames\":30"), std::string::npos) << stdoutText;
    EXPECT_EQ(stderrText.find("cannot start"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("reaches no network"), std::string::npos) << stderrText;
  }
  fs::remove_all(data);
  fs::remove_all(home);
}

TEST_F(PlainExecutable, ARunThatDrawsIsHandedToTheWindowBuild) {
  EXPECT_EQ(Run("--gallery '" + (bin / "g").string() + "'"), 1);
  EXPECT_NE(stderrText.find("cannot start " + (bin / "brickfall-window").string()), std::string::npos) << stderrText;
  EXPECT_FALSE(fs::exists(bin / "g"));
}

}  // namespace
