#pragma once
// brickfall-board's HTTP side: the add and read endpoints over a BoardStore.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BoardStore.h"
#include "RateLimiter.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace board {

struct ServerSettings {
  std::string writeCode;
  std::string readCode;
  std::string bind = "127.0.0.1";
  int port = 0;  // 0: any free port (tests)
  int addBurst = 20;  // adds per address per addWindowSeconds; 0 turns the limit off
  double addWindowSeconds = 10;
  size_t replyLines = 1000;
  size_t maxTargetBytes = 2048;
  int threads = 64;  // an idle keep-alive connection holds one until its time-out
  // Web pages (by origin, such as "https://play.example.org", or "*" for any) that
  // may read the replies; none by default, so a browser keeps other sites out.
  std::vector<std::string> allowOrigins;
};

class BoardServer {
 public:
  BoardServer(ServerSettings settings, std::unique_ptr<BoardStore> store);
  ~BoardServer();

  // Binds the listening socket and returns its port; throws std::runtime_error.
  int Bind();
  // Serves until Stop(); Bind() first.
  void Listen();
  // Bind() and Listen() on a thread of its own.
  int Start();
  void Stop();

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  void ReplyBoard(httplib::Response& res);
  // The cross-origin headers for a page allowed to read the reply; true when the
  // request was a browser's preflight, which is answered here.
  bool AllowOrigin(const httplib::Request& req, httplib::Response& res) const;

  ServerSettings settings;
  std::unique_ptr<BoardStore> store;
  RateLimiter addLimiter;
  std::unique_ptr<httplib::Server> http;
  std::thread listener;
};

}  // namespace board
