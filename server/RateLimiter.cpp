#include "RateLimiter.h"

#include <algorithm>

namespace board {

namespace {
// Past this many addresses, full buckets are forgotten, so that a flood of sources
// cannot grow the table without end.
constexpr size_t MAX_TRACKED = 50'000;
}  // namespace

RateLimiter::RateLimiter(int burst, std::chrono::duration<double> window)
    : burst(burst), perSecond(window.count() > 0 ? burst / window.count() : 0) {}

bool RateLimiter::Has(const std::string& address, Clock::time_point now) {
  if (burst <= 0) return true;
  std::lock_guard lock(mutex);
  auto it = buckets.find(address);
  if (it == buckets.end()) return true;
  double elapsed = std::chrono::duration<double>(now - it->second.last).count();
  return it->second.tokens + std::max(0.0, elapsed) * perSecond >= 1;
}

bool RateLimiter::Take(const std::string& address, Clock::time_point now) {
  if (burst <= 0) return true;
  std::lock_guard lock(mutex);
  auto refilled = [&](const Bucket& b) {
    double elapsed = std::chrono::duration<double>(now - b.last).count();
    return std::min<double>(burst, b.tokens + std::max(0.0, elapsed) * perSecond);
  };
  if (buckets.size() >= MAX_TRACKED && !buckets.count(address)) {
    std::erase_if(buckets, [&](const auto& kv) { return refilled(kv.second) >= burst; });
    // Every tracked address is busy: refuse newcomers rather than grow.
    if (buckets.size() >= MAX_TRACKED) return false;
  }
  auto [it, inserted] = buckets.try_emplace(address, Bucket{static_cast<double>(burst), now});
  Bucket& b = it->second;
  b.tokens = refilled(b);
  b.last = now;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

}  // namespace board
