#pragma once
// brickfall-board's HTTP side: the add and read endpoints over a BoardStore.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BoardStore.h"
#include "RateLimiter.h"

struct MHD_Daemon;
struct MHD_Connection;
struct MHD_Response;

namespace board {

struct ServerSettings {
  std::string writeCode;
  std::string readCode;
  std::string bind = "127.0.0.1";
  int port = 0;       // 0: any free port (tests)
  int addBurst = 20;  // adds per address per addWindowSeconds; 0 turns the limit off
  double addWindowSeconds = 10;
  size_t replyLines = 1000;
  size_t maxTargetBytes = 2048;
  int threads = 4;  // event threads, each serving many connections
  // What one client can hold: its connections (counted per address), the memory of each,
  // and how long a connection may sit without sending a byte.
  int maxConnections = 8192;
  int connectionsPerAddress = 64;
  size_t connectionMemory = 16 * 1024;
  int idleSeconds = 10;
  // How long a request's line and headers may take to arrive in full, however steadily
  // they trickle in.
  int headerSeconds = 10;
  // Proxies (by address) whose X-Forwarded-For names the client, for the rate limits;
  // from anyone else the header is ignored.
  std::vector<std::string> trustedProxies;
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
  // Bind(): the server answers from its own threads until Stop().
  int Start();
  void Stop();

  struct Request;
  struct Reply;
  struct Call;
  struct Watch;

 private:
  static int Access(void* self, MHD_Connection* connection, const char* url, const char* method, const char* version,
                    const char* upload, size_t* uploadSize, void** context);
  Reply Handle(Request& req);
  Reply ReplyBoard();
  // Adds wait in a queue, their connections suspended, and are written in batches by a
  // writer thread: a batch costs the store one round trip (and one wait for the replicas).
  void Enqueue(Call* call);
  void WriteAdds();
  // Connections whose request has not come in full by its deadline are shut down here.
  void Arm(Watch* watch, bool on);
  void SweepSlowRequests();
  static void Notify(void* self, MHD_Connection* connection, void** socketContext, int code);
  static void Completed(void* self, MHD_Connection* connection, void** context, int code);
  std::string ClientAddress(MHD_Connection* connection) const;

  ServerSettings settings;
  std::unique_ptr<BoardStore> store;
  RateLimiter addLimiter;
  RateLimiter readGuessLimiter;
  MHD_Daemon* daemon = nullptr;
  std::mutex stopMutex;
  std::condition_variable stopped;
  bool stopping = false;

  std::mutex addMutex;
  std::condition_variable addReady;
  std::vector<Call*> adds;
  bool writerDone = false;
  std::vector<std::thread> writers;

  std::mutex watchMutex;
  std::condition_variable sweepWake;
  std::vector<Watch*> watches;
  bool sweeperDone = false;
  std::thread sweeper;

  // The last board reply, kept until an add changes the board.
  std::mutex cacheMutex;
  std::shared_ptr<const std::vector<Entry>> cachedBoard;
  std::shared_ptr<const std::string> cachedText;
  std::shared_ptr<MHD_Response> cachedResponse;
};

}  // namespace board
