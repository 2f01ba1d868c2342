// The brickfall-board program itself: its exit codes, and a run that serves and stops.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "BoardFixture.h"

// Runs the built program as a child process and judges it from outside, by its exit status, its
// HTTP replies and the file it leaves behind. Command lines that should end at once go through the
// shell. The serving run is spawned directly instead, so that the pid in hand is the server's own
// and can be signalled, and it gets this process's environment through environ.
extern char** environ;

namespace {

using namespace board_test;

// Blocks until the command ends, so it suits only command lines on which the program exits by
// itself. The shell splits args at spaces, and -1, for anything but a normal exit, matches none of
// the expected codes.
int ExitCode(const std::string& args) {
  std::string command = BRICKFALL_BOARD_EXE;
  command.append(" ").append(args).append(" >/dev/null 2>&1");
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BoardCommand, HelpAndBadCommandLines) {
  EXPECT_EQ(ExitCode("--help"), 0);
  EXPECT_EQ(ExitCode(""), 2);
  EXPECT_EQ(ExitCode("--port 1 --write-code W --read-code R"), 2);  // guessable codes
  EXPECT_EQ(ExitCode("--port 1 --write-code " + WRITE + " --read-code " + READ + " --bogus"), 2);
  EXPECT_EQ(ExitCode("--port 1 --write-code " + WRITE + " --read-code " + READ + " --allow-origin example.org"), 2);
  // A store that cannot be opened is a failure of its own.
  EXPECT_EQ(ExitCode("--port 1 --write-code " + WRITE + " --read-code " + READ + " --db /nonexistent-dir/b.db"), 1);
}

TEST(BoardCommand, ServesUntilTerminated) {
  TempDir dir;
  int port = board::testing::FreeLoopbackPort();
  std::vector<std::string> args = {BRICKFALL_BOARD_EXE,
                                   "--port",
                                   std::to_string(port),
                                   "--write-code",
                                   WRITE,
                                   "--read-code",
                                   READ,
                                   "--db",
                                   (dir.Path() / "board.db").string()};
  // These pointers lead into the strings of args, so args must stay unchanged until posix_spawn
  // has returned; the null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

  httplib::Client client("127.0.0.1", port);
  std::string body;
  bool answered = false;
  // The spawn returns before the server listens, so refused connections are retried: 250 tries 20
  // ms apart, about 5 seconds of sleep. A reply of any status ends the loop, which is why the body
  // is checked afterwards.
  for (int i = 0; i < 250 && !answered; ++i) {
    if (auto r = client.Get(("/" + WRITE + "/add-pipe/ann/50").c_str())) {
      answered = true;
      body = r->body;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ASSERT_TRUE(answered) << "brickfall-board did not answer";
  EXPECT_EQ(body, "ann|50|0||\n");

  // SIGTERM's default action would kill the process and make WIFEXITED false, so a status of 0
  // means the program caught the signal and left in order.
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "board.db"));
}

}  // namespace
