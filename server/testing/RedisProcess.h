#pragma once
// A throwaway redis-server on a free loopback port, for the tests and the benchmark.
#include <sys/types.h>

#include <string>

namespace board::testing {

// A port that was free a moment ago on 127.0.0.1.
int FreeLoopbackPort();

class RedisProcess {
 public:
  // Empty when redis-server is not installed.
  static std::string FindServer();

  // Starts it with nothing saved to disk and waits until it answers; throws on failure.
  explicit RedisProcess(const std::string& program);
  ~RedisProcess();
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port); }

 private:
  pid_t pid = -1;
  int port = 0;
};

}  // namespace board::testing
