// The cluster test's client: adds under names of its own and reads through the proxy for a
// bounded time, then checks that every acknowledged add is on the board.
//   brickfall-board-cluster-load URL WRITE READ SECONDS MAX_ADDS OUT_FILE
// Prints "acknowledged N", "found N", "read outage longest MS" (and more) on stdout.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "exchange/BoardText.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Target {
  std::string host;
  int port = 0;
};

Target Parse(const std::string& url) {
  std::string rest = url.substr(url.find("://") + 3);
  size_t colon = rest.find(':');
  return {rest.substr(0, colon), std::stoi(rest.substr(colon + 1))};
}

// Each thread makes its own client and so keeps its own connection. The time-outs are in seconds:
// a request begun just before the deadline can hold up the final join for that long.
httplib::Client MakeClient(const Target& t) {
  httplib::Client c(t.host, t.port);
  c.set_connection_timeout(2);
  c.set_read_timeout(6);
  c.set_keep_alive(true);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fputs("usage: brickfall-board-cluster-load URL WRITE READ SECONDS MAX_ADDS OUT_FILE\n", stderr);
    return 2;
  }
  Target target = Parse(argv[1]);
  std::string write = argv[2], read = argv[3];
  double seconds = std::stod(argv[4]);
  int maxAdds = std::stoi(argv[5]);
  constexpr int WRITERS = 8, READERS = 4;
  auto start = Clock::now();
  // The cast is needed because a duration in doubles does not convert implicitly to the clock's
  // integer ticks; it lets SECONDS be a fraction such as 0.5.
  auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));

  std::mutex mutex;
  std::vector<std::pair<std::string, int>> acknowledged;
  std::atomic<int> sent{0}, refused{0}, reads{0}, readFailures{0};
  std::atomic<long long> longestOutageMs{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < WRITERS; ++w)
    threads.emplace_back([&, w] {
      httplib::Client c = MakeClient(target);
      // fetch_add returns the count before the increment, so with MAX_ADDS 100 the tickets 0 to 99
      // pass, across all writers together. A refused add uses up its ticket too and is not
      // retried.
      for (int i = 0; Clock::now() < end && sent.fetch_add(1) < maxAdds; ++i) {
        std::string name = "c" + std::to_string(w) + "-" + std::to_string(i);
        // Writer 1 at i = 2 sends 1 + 7919 + 209458 = 217378. The leading 1 keeps the very first
        // score, writer 0 at i = 0, above zero.
        int score = 1 + (w * 7919 + i * 104729) % 99'999'999;
        auto r = c.Get(("/" + write + "/add-pipe/" + name + "/" + std::to_string(score)).c_str());
        // No reply at all counts as refused, although the add may have been stored: only a 200 is
        // a promise to check later.
        if (r && r->status == 200) {
          std::lock_guard lock(mutex);
          acknowledged.emplace_back(name, score);
        } else {
          ++refused;
          // Without the pause, quick refusals would use up the shared tickets during an outage.
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      }
    });
  for (int r = 0; r < READERS; ++r)
    threads.emplace_back([&] {
      httplib::Client c = MakeClient(target);
      bool failing = false;
      Clock::time_point failingSince{};
      while (Clock::now() < end) {
        auto t0 = Clock::now();
        auto res = c.Get(("/" + read + "/pipe").c_str());
        ++reads;
        if (res && res->status == 200) {
          if (failing) {
            long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - failingSince).count();
            long long prev = longestOutageMs.load();
            // Raises the maximum shared by the readers: a failed exchange reloads prev, and the
            // loop ends once ms is no longer the larger.
            while (ms > prev && !longestOutageMs.compare_exchange_weak(prev, ms)) {
            }
            failing = false;
          }
        } else {
          ++readFailures;
          // Counted from before the first failed request, so the time spent waiting on it belongs
          // to the outage.
          if (!failing) failingSince = t0;
          failing = true;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // An outage still open at the deadline has no good read to end it, so it is reported as at
      // least 1000000 ms.
      if (failing) longestOutageMs = std::max<long long>(longestOutageMs, 1'000'000);  // never recovered
    });
  for (std::thread& t : threads) t.join();

  // The whole board, through the proxy, once the faults are over (a few tries: a service
  // may just be coming back). A service sees another's adds within 50 ms: wait longer.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::map<std::string, int> board;
  bool gotBoard = false;
  for (int attempt = 0; attempt < 20 && !gotBoard; ++attempt) {
    httplib::Client c = MakeClient(target);
    auto res = c.Get(("/" + read + "/pipe").c_str());
    if (res && res->status == 200) {
      for (const exchange::Record& r : exchange::Parse(res->body)) board[r.name] = r.score;
      gotBoard = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
  int found = 0;
  std::ofstream out(argv[6]);
  for (const auto& [name, score] : acknowledged) {
    auto it = board.find(name);
    // A higher score passes because the board keeps each name's best. The board must have room for
    // every add, since an entry dropped for length counts as missing.
    bool there = it != board.end() && it->second >= score;
    found += there ? 1 : 0;
    out << name << " " << score << (there ? " found" : " MISSING") << "\n";
  }
  std::printf(
      "acknowledged %zu\nfound %d\nadds refused %d\nreads %d\nreads failed %d\nread outage longest %lld ms\n"
      "board read %s\n",
      acknowledged.size(), found, refused.load(), reads.load(), readFailures.load(), longestOutageMs.load(),
      gotBoard ? "yes" : "no");
  // Refused adds and outages are printed but do not affect the exit code. gotBoard matters when
  // nothing was acknowledged: 0 found of 0 would otherwise pass without a board.
  return gotBoard && found == static_cast<int>(acknowledged.size()) ? 0 : 1;
}
