/*
 * Turns the command line into options, opens a SQLite or Redis store from them and gives it to an
 * HTTP server that runs until a stop signal arrives. The main thread stays in Listen while a
 * second thread waits for the signal and calls Stop. The exit code is 2 for rejected arguments, 1
 * when opening or serving throws, and 0 after the help text or a normal stop.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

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
  // Threads inherit this mask, so the signals stay pending until sigwait in the stopper thread
  // takes one.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A write to a connection the peer has closed then fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  // Every open connection is a descriptor: allow as many as the system lets us.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  try {
    std::unique_ptr<board::BoardStore> store =
        !options.UsesRedis() ? board::OpenSqliteStore(options.dbFile, options.maxEntries)
                             : board::OpenRedisStore(options.redis, options.boardName, options.maxEntries);
    board::BoardServer server(options.server, std::move(store));
    int port = server.Bind();
    // Started after Bind, so an exception from opening the store or binding reaches the catch
    // below with no thread left to join.
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      server.Stop();
    });
    std::string where = !options.UsesRedis()              ? "SQLite " + options.dbFile
                        : options.redis.sentinels.empty() ? "Redis " + options.redis.hostPort
                                                          : "Redis through Sentinel " + options.redis.sentinels[0];
    std::fprintf(stderr, "brickfall-board: serving on http://%s:%d (%s)\n", options.server.bind.c_str(), port,
                 where.c_str());
    server.Listen();
    // The thread uses server and stopSignals by reference, so it has to end before they go out of
    // scope.
    stopper.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brickfall-board: %s\n", e.what());
    return 1;
  }
  return 0;
}
