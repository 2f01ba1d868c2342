#pragma once
// Per-address token buckets for adds: `burst` adds at once, refilled at burst/window.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // burst 0 turns the limit off.
  RateLimiter(int burst, std::chrono::duration<double> window);

  // Takes one token for address; false when its bucket is empty.
  bool Take(const std::string& address, Clock::time_point now = Clock::now());
  // Whether address has a token left, taking none.
  bool Has(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };

  int burst;
  double perSecond;
  std::mutex mutex;
  std::unordered_map<std::string, Bucket> buckets;
};

}  // namespace board
