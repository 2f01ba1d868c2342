// A tiny HTTP server on 127.0.0.1 for the tests of HTTP clients (the transports and
// the leaderboard client): it answers every request the way it is told (a reply,
// optionally late, or one of the ways a service goes wrong) and remembers the request
// paths it saw. One thread per connection; everything ends when the server is destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class FakeHttpServer {
 public:
  enum class Mode {
    Reply,        ///< status and body, after `delaySeconds`
    NeverAnswer,  ///< reads the request and stays silent
    Trickle,      ///< a reply of one byte a second
    Endless,      ///< a reply announcing 100 MB, sent until the client stops reading
    Garbage,      ///< bytes that are no HTTP at all, then closes
  };
  struct Behaviour {
    Mode mode = Mode::Reply;
    int status = 200;
    std::string body;
    double delaySeconds = 0;
  };

  /// Listens on a free loopback port at once.
  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  int Port() const { return port_; }
  /// "http://127.0.0.1:PORT"
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Set(Behaviour b) {
    std::lock_guard lock(mutex_);
    behaviour_ = std::move(b);
  }
  void Reply(std::string body, double delaySeconds = 0) { Set({Mode::Reply, 200, std::move(body), delaySeconds}); }
  /// The request paths seen so far, in arrival order.
  std::vector<std::string> Paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
  }

  /// A loopback port on which nothing listens (connections are refused).
  static int ClosedPort();

 private:
  using Clock = std::chrono::steady_clock;

  void AcceptLoop();
  bool TimeUp(Clock::time_point start) const;
  bool Wait(int fd, double seconds, Clock::time_point start);
  bool SendAll(int fd, const char* data, std::size_t size, Clock::time_point start);
  void Serve(int fd);

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
  mutable std::mutex mutex_;
  Behaviour behaviour_;
  std::vector<std::string> paths_;
};

}  // namespace test_support
