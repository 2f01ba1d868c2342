/*
 * Runs a redis-server as a child process for as long as a RedisProcess object lives. The
 * constructor probes for a port, spawns the program on it and polls with PING until it answers,
 * starting over on another port if that fails. The pid member is set only once the server has
 * answered, and the destructor uses it to stop and reap the child.
 */
#include "RedisProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace board::testing {

// Binds to port 0, which makes the kernel choose a free port, and reads the choice back with
// getsockname. The socket is closed before returning, so the port is not reserved for the caller.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free loopback port");
  }
  close(fd);
  return ntohs(addr.sin_port);
}

// Looks in these three directories in order and takes the first executable match; PATH is not
// consulted.
std::string RedisProcess::FindServer() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/usr/sbin"}) {
    std::filesystem::path p = std::filesystem::path(dir) / "redis-server";
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

RedisProcess::RedisProcess(const std::string& program) {
  // Another process may take the port between the probe and the start: try a few.
  for (int attempt = 0; attempt < 5 && pid < 0; ++attempt) {
    port = FreeLoopbackPort();
    std::string portText = std::to_string(port);
    std::vector<std::string> args = {program,        "--port", portText,      "--bind", "127.0.0.1",  "--save", "",
                                     "--appendonly", "no",     "--daemonize", "no",     "--loglevel", "warning"};
    std::vector<char*> argv;
    // The pointers refer to the strings inside args, so args must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // Its start-up banner and warnings would bury the test output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Sends stderr to where stdout points by now, so it has to come after the redirection to
    // /dev/null.
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    int spawned = posix_spawn(&child, program.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    // An error reported by the spawn itself is not retried, as another port would not help.
    if (spawned != 0) throw std::runtime_error("cannot start " + program);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // With WNOHANG the call returns 0 while the child is still running, so the loop goes on
      // polling.
      if (waitpid(child, &status, WNOHANG) == child) break;  // died: port taken, try another
      timeval timeout{0, 200'000};
      redisContext* c = redisConnectWithTimeout("127.0.0.1", port, timeout);
      bool up = false;
      if (c && !c->err) {
        auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
        // PONG arrives as a status reply; an error reply counts as not ready and is asked again
        // after the pause.
        up = r && r->type == REDIS_REPLY_STATUS;
        if (r) freeReplyObject(r);
      }
      if (c) redisFree(c);
      if (up) {
        pid = child;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  throw std::runtime_error("redis-server did not start");
}

RedisProcess::~RedisProcess() {
  // A pid of 0 or -1 would make kill signal a whole group of processes instead of one child.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Reaps the child, so no zombie remains and the server has exited when the destructor returns.
  waitpid(pid, nullptr, 0);
}

}  // namespace board::testing
