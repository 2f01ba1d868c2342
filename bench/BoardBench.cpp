// brickfall-board under load on loopback: 16 keep-alive clients, 200 requests each,
// adding scores (each reply carries the board) or reading the board, over SQLite and
// over a redis-server of its own. Counters: requests per second and latency percentiles.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "BoardServer.h"
#include "testing/RedisProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Also the server's thread count, so there are as many server threads as clients.
constexpr int CLIENTS = 16;
constexpr int REQUESTS_PER_CLIENT = 200;
constexpr int BOARD_PLAYERS = 1000;  // a full reply of 1000 lines, about 20 KB
// Sent as the first path segment of each request and given to the server's settings below, so both
// sides must use the same constants.
const std::string WRITE = "bench-write-0123456789";
const std::string READ = "bench-read-0123456789";

enum class Kind { Sqlite, Redis };

void BoardLoad(benchmark::State& state, Kind kind, bool adds) {
  std::string pattern = (fs::temp_directory_path() / "brickfall-board-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the path is read from pattern only after this call.
  if (!mkdtemp(pattern.data())) std::abort();
  fs::path dir = pattern;
  std::unique_ptr<board::testing::RedisProcess> redis;
  std::unique_ptr<board::BoardStore> store;
  if (kind == Kind::Sqlite) {
    store = board::OpenSqliteStore((dir / "board.db").string(), 10'000);
  } else {
    std::string program = board::testing::RedisProcess::FindServer();
    if (program.empty()) {
      state.SkipWithError("redis-server is not installed");
      // The early return bypasses the cleanup at the end, so the directory goes here.
      fs::remove_all(dir);
      return;
    }
    redis = std::make_unique<board::testing::RedisProcess>(program);
    store = board::OpenRedisStore(redis->HostPort(), "bench", 10'000);
  }
  // Seeded before the store moves into the server. The scores are distinct: the last player gets 1
  // + 999 * 37 = 36964, so the modulo never wraps.
  for (int i = 0; i < BOARD_PLAYERS; ++i) store->Add("player" + std::to_string(i), 1 + i * 37 % 90'000);

  board::ServerSettings settings;
  settings.writeCode = WRITE;
  settings.readCode = READ;
  settings.addBurst = 0;  // one address sends everything here
  settings.threads = CLIENTS;
  board::BoardServer server(settings, std::move(store));
  int port = server.Start();

  std::vector<double> latencies;
  int errors = 0;
  double seconds = 0;
  for (auto _ : state) {
    // One slot per client lets the threads record without a lock; the slots are merged only after
    // the joins.
    std::vector<std::vector<double>> perClient(CLIENTS);
    std::vector<int> failed(CLIENTS);
    auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c)
      clients.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10);
        // Seeded by client number, so each iteration sends the same scores.
        std::mt19937 random(c);
        for (int i = 0; i < REQUESTS_PER_CLIENT; ++i) {
          // Names repeat every 50 requests: 16 clients add 800 players, each sent four times per
          // iteration.
          std::string target = adds ? "/" + WRITE + "/add-pipe/c" + std::to_string(c) + "-" + std::to_string(i % 50) +
                                          "/" + std::to_string(random() % 100'000 + 1)
                                    : "/" + READ + "/pipe";
          auto t0 = Clock::now();
          auto r = client.Get(target.c_str());
          // Failed requests are timed too, so they count in the percentiles and the request rate
          // as well as in errors.
          perClient[c].push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
          if (!r || r->status != 200) ++failed[c];
        }
      });
    for (std::thread& t : clients) t.join();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    for (int c = 0; c < CLIENTS; ++c) {
      latencies.insert(latencies.end(), perClient[c].begin(), perClient[c].end());
      errors += failed[c];
    }
  }
  // Serving ends before the redis process and the directory that its store relies on are taken
  // away.
  server.Stop();
  redis.reset();
  fs::remove_all(dir);

  std::sort(latencies.begin(), latencies.end());
  // Needs the sorted samples. Three iterations give 9600, so p99 reads index 9503 (0.99 * 9599,
  // rounded down).
  auto percentile = [&](double p) { return latencies[static_cast<size_t>(p * (latencies.size() - 1))]; };
  state.counters["req_per_s"] = static_cast<double>(latencies.size()) / seconds;
  state.counters["p50_us"] = percentile(0.50);
  state.counters["p99_us"] = percentile(0.99);
  state.counters["max_us"] = latencies.back();
  state.counters["errors"] = errors;
  state.counters["requests"] = static_cast<double>(latencies.size());
}

// Real time, because the work runs in other threads while this one mostly waits in join.
BENCHMARK_CAPTURE(BoardLoad, sqlite_adds, Kind::Sqlite, true)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoardLoad, sqlite_reads, Kind::Sqlite, false)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BoardLoad, redis_adds, Kind::Redis, true)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Reads add no players, so the board keeps its 1000 seeded lines throughout.
BENCHMARK_CAPTURE(BoardLoad, redis_reads, Kind::Redis, false)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
