#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <thread>

#include "BoardOptions.h"

int main(int argc, char** argv) {
  board::BoardOptions options;
  try {
    options = board::ParseBoardOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "brickfall-board: %s\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(board::USAGE, stdout);
    return 0;
  }

  // Ctrl+C and SIGTERM end the server through a thread of their own, blocked everywhere
  // else before any thread starts.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    std::unique_ptr<board::BoardStore> store =
        options.redis.empty() ? board::OpenSqliteStore(options.dbFile, options.maxEntries)
                              : board::OpenRedisStore(options.redis, options.boardName, options.maxEntries);
    board::BoardServer server(options.server, std::move(store));
    int port = server.Bind();
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      server.Stop();
    });
    std::fprintf(stderr, "brickfall-board: serving on http://%s:%d (%s %s)\n", options.server.bind.c_str(), port,
                 options.redis.empty() ? "SQLite" : "Redis",
                 options.redis.empty() ? options.dbFile.c_str() : options.redis.c_str());
    server.Listen();
    // Listen() also returns when the socket fails; wake the stopper so that it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brickfall-board: %s\n", e.what());
    return 1;
  }
  return 0;
}
