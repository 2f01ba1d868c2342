#include <hiredis.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <mutex>

#include "BoardRules.h"
#include "BoardStore.h"
#include "LogLimit.h"

namespace board {

namespace {

using Clock = std::chrono::steady_clock;

struct ContextFree {
  void operator()(redisContext* c) const { redisFree(c); }
};
struct ReplyFree {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Context = std::unique_ptr<redisContext, ContextFree>;
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// How long a read may show the board without asking Redis whether another server
// changed it; this server's own adds show at once.
constexpr auto SHARED_CHECK = std::chrono::milliseconds(50);
// After Redis could not be reached, requests fail at once for this long instead of
// each waiting for a connection time-out.
constexpr auto RETRY_AFTER = std::chrono::milliseconds(200);
constexpr timeval CONNECT_TIMEOUT{0, 500'000};
constexpr timeval COMMAND_TIMEOUT{2, 0};

bool SplitHostPort(const std::string& hostPort, std::string& host, int& port) {
  size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  char* end = nullptr;
  long p = std::strtol(hostPort.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || p < 1 || p > 65535) return false;
  host = hostPort.substr(0, colon);
  port = static_cast<int>(p);
  return true;
}

Reply Command(const Context& c, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  void* r = redisvCommand(c.get(), format, ap);
  va_end(ap);
  return Reply(static_cast<redisReply*>(r));
}

// A stored score as the board shows it: an integer within the range an add accepts.
// Another writer of a shared board may have put anything there.
std::optional<int> StoredScore(const redisReply* r) {
  if (!r || r->type != REDIS_REPLY_STRING) return std::nullopt;
  std::string text(r->str, r->len);
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v != std::floor(v) ||
      std::fabs(v) > static_cast<double>(MAX_SCORE))
    return std::nullopt;
  return static_cast<int>(v);
}

// A sorted set per board: ZADD GT keeps each player's best, ZREMRANGEBYRANK keeps the
// board's length, and a counter beside it tells every server that the board changed.
// Connections are pooled, one per request in flight, since a hiredis context is not
// safe to share between threads; a failure drops the pool and, with Sentinels, asks them
// for the primary again.
class RedisStore final : public BoardStore {
 public:
  RedisStore(const RedisTarget& target, const std::string& board, size_t capacity)
      : target(target), key("brickfall-board:" + board), versionKey(key + ":version"), capacity(capacity) {
    if (target.sentinels.empty()) {
      if (!SplitHostPort(target.hostPort, host, port))
        throw StoreError("--redis wants HOST:PORT, not " + target.hostPort);
    } else {
      for (const std::string& s : target.sentinels) {
        std::string h;
        int p = 0;
        if (!SplitHostPort(s, h, p)) throw StoreError("--sentinel wants HOST:PORT, not " + s);
      }
    }
    // Fail at start-up, not on the first request, when Redis is not there.
    Release(Acquire());
  }

  void Add(const std::string& name, int score) override { AddAll({{name, score}}); }

  void AddAll(const std::vector<std::pair<std::string, int>>& adds) override {
    if (adds.empty()) return;
    Context c = Acquire();
    std::string lastKept = std::to_string(-static_cast<long long>(capacity) - 1);
    // One round trip for the batch; the counter moves even when no best did, which is
    // cheaper than asking.
    for (const auto& [name, score] : adds) {
      std::string scoreText = std::to_string(score);
      redisAppendCommand(c.get(), "ZADD %b GT %b %b", key.data(), key.size(), scoreText.data(), scoreText.size(),
                         name.data(), name.size());
    }
    redisAppendCommand(c.get(), "ZREMRANGEBYRANK %b 0 %b", key.data(), key.size(), lastKept.data(), lastKept.size());
    redisAppendCommand(c.get(), "INCR %b", versionKey.data(), versionKey.size());
    size_t replies = adds.size() + 2;
    if (target.replicas > 0) {
      redisAppendCommand(c.get(), "WAIT %d %d", target.replicas, target.waitMilliseconds);
      ++replies;
    }
    Reply last;
    for (size_t i = 0; i < replies; ++i) {
      last = GetReply(c);
      Check(c, last);
    }
    if (target.replicas > 0 && (last->type != REDIS_REPLY_INTEGER || last->integer < target.replicas)) {
      Release(std::move(c));
      throw StoreError("Redis: the add reached " + std::to_string(last->integer) + " of " +
                       std::to_string(target.replicas) + " replicas in time");
    }
    ++localVersion;
    Release(std::move(c));
  }

  // While Redis cannot answer (a failover, a restart), reads get the last board this
  // server saw rather than an error; adds still fail, so nothing unstored is acknowledged.
  std::shared_ptr<const std::vector<Entry>> Snapshot(size_t limit) override {
    std::lock_guard lock(cacheMutex);  // one reader asks Redis; the others wait for its answer
    try {
      return Fetch(limit);
    } catch (const StoreError& e) {
      if (!cached || limit != cachedLimit) throw;
      LogLimited("redis-stale", std::string(e.what()) + "; reads get the last board meanwhile");
      return cached;
    }
  }

 private:
  std::shared_ptr<const std::vector<Entry>> Fetch(size_t limit) {
    Clock::time_point now = Clock::now();
    long long mine = localVersion.load();
    if (cached && limit == cachedLimit && mine == cachedLocal && now - checked < SHARED_CHECK) return cached;
    Context c = Acquire();
    std::string count = std::to_string(limit);
    redisAppendCommand(c.get(), "GET %b", versionKey.data(), versionKey.size());
    if (!cached || limit != cachedLimit || mine != cachedLocal) {
      AppendRange(c, count);
    }
    Reply version = GetReply(c);
    Check(c, version);
    std::string shared = version->type == REDIS_REPLY_STRING ? std::string(version->str, version->len) : "";
    if (cached && limit == cachedLimit && mine == cachedLocal) {
      if (shared == cachedShared) {
        checked = now;
        Release(std::move(c));
        return cached;
      }
      AppendRange(c, count);
    }
    Reply r = GetReply(c);
    Check(c, r);
    if (r->type != REDIS_REPLY_ARRAY) throw StoreError("Redis: unexpected reply to ZREVRANGEBYSCORE");
    auto entries = std::make_shared<std::vector<Entry>>();
    for (size_t i = 0; i + 1 < r->elements; i += 2) {
      const redisReply* name = r->element[i];
      std::optional<int> score = StoredScore(r->element[i + 1]);
      if (!score || name->type != REDIS_REPLY_STRING) {
        LogLimited("redis-score", "Redis: skipped a member of " + key + " whose score is not an integer within " +
                                      std::to_string(MAX_SCORE));
        continue;
      }
      entries->push_back({std::string(name->str, name->len), *score});
    }
    Release(std::move(c));
    cached = entries;
    cachedLimit = limit;
    cachedLocal = mine;
    cachedShared = shared;
    checked = now;
    return cached;
  }

  // Scores over the board's top (put there by another writer) are left out by Redis itself.
  void AppendRange(const Context& c, const std::string& count) {
    std::string top = std::to_string(MAX_SCORE);
    redisAppendCommand(c.get(), "ZREVRANGEBYSCORE %b %b -inf WITHSCORES LIMIT 0 %b", key.data(), key.size(), top.data(),
                       top.size(), count.data(), count.size());
  }

  Context Acquire() {
    std::lock_guard lock(mutex);
    if (!idle.empty()) {
      Context c = std::move(idle.back());
      idle.pop_back();
      return c;
    }
    if (Clock::now() < retryAt) throw StoreError("Redis is unreachable: " + lastError);
    try {
      if (!target.sentinels.empty() && host.empty()) FindPrimary();
      return Connect(host, port);
    } catch (const StoreError& e) {
      lastError = e.what();
      retryAt = Clock::now() + RETRY_AFTER;
      if (!target.sentinels.empty()) host.clear();
      throw;
    }
  }

  static Context Connect(const std::string& h, int p) {
    Context c(redisConnectWithTimeout(h.c_str(), p, CONNECT_TIMEOUT));
    if (!c || c->err)
      throw StoreError("cannot reach Redis at " + h + ":" + std::to_string(p) +
                       (c ? ": " + std::string(c->errstr) : ""));
    redisSetTimeout(c.get(), COMMAND_TIMEOUT);
    redisEnableKeepAlive(c.get());
    return c;
  }

  // Asks each Sentinel in turn for the primary and checks that it says it is one: just
  // after a failover, a Sentinel may still name the old one. Under `mutex`.
  void FindPrimary() {
    std::string why = "no Sentinel answered";
    for (const std::string& s : target.sentinels) {
      std::string sh;
      int sp = 0;
      SplitHostPort(s, sh, sp);
      try {
        Context sentinel = Connect(sh, sp);
        Reply r = Command(sentinel, "SENTINEL get-master-addr-by-name %s", target.primaryName.c_str());
        if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2) {
          why = "Sentinel " + s + " does not know " + target.primaryName;
          continue;
        }
        std::string ph(r->element[0]->str, r->element[0]->len);
        int pp = std::atoi(r->element[1]->str);
        Context primary = Connect(ph, pp);
        Reply role = Command(primary, "ROLE");
        if (!role || role->type != REDIS_REPLY_ARRAY || role->elements < 1 ||
            std::string(role->element[0]->str, role->element[0]->len) != "master") {
          why = ph + ":" + std::to_string(pp) + " is not a primary yet";
          continue;
        }
        if (ph != host || pp != port) LogLimited("redis-primary", "Redis primary is " + ph + ":" + std::to_string(pp));
        host = ph;
        port = pp;
        return;
      } catch (const StoreError& e) {
        why = e.what();
      }
    }
    throw StoreError("no Redis primary: " + why);
  }

  void Release(Context c) {
    std::lock_guard lock(mutex);
    if (c->err) return;
    idle.push_back(std::move(c));
  }

  // Every pooled connection goes; the primary is looked up again.
  void Reset() {
    std::lock_guard lock(mutex);
    idle.clear();
    if (!target.sentinels.empty()) host.clear();
  }

  static Reply GetReply(const Context& c) {
    void* r = nullptr;
    if (redisGetReply(c.get(), &r) != REDIS_OK) return nullptr;
    return Reply(static_cast<redisReply*>(r));
  }

  // A broken connection is dropped with c (not returned to the pool); so is every other,
  // since they lead to the same server. A replica refusing a write means a failover.
  void Check(const Context& c, const Reply& r) {
    if (!r) {
      Reset();
      throw StoreError("Redis: " + std::string(c->errstr));
    }
    if (r->type == REDIS_REPLY_ERROR) {
      std::string message(r->str, r->len);
      if (message.rfind("READONLY", 0) == 0 || message.rfind("NOREPLICAS", 0) == 0 ||
          message.rfind("LOADING", 0) == 0 || message.rfind("MASTERDOWN", 0) == 0)
        Reset();
      throw StoreError("Redis: " + message);
    }
  }

  RedisTarget target;
  std::string key;
  std::string versionKey;
  size_t capacity;
  std::mutex mutex;  // the pool and the primary's address
  std::string host;
  int port = 0;
  std::vector<Context> idle;
  Clock::time_point retryAt{};
  std::string lastError;

  std::atomic<long long> localVersion{0};
  std::mutex cacheMutex;
  std::shared_ptr<const std::vector<Entry>> cached;
  size_t cachedLimit = 0;
  long long cachedLocal = -1;
  std::string cachedShared;
  Clock::time_point checked{};
};

}  // namespace

std::unique_ptr<BoardStore> OpenRedisStore(const RedisTarget& target, const std::string& board, size_t capacity) {
  return std::make_unique<RedisStore>(target, board, capacity);
}

std::unique_ptr<BoardStore> OpenRedisStore(const std::string& hostPort, const std::string& board, size_t capacity) {
  RedisTarget target;
  target.hostPort = hostPort;
  return OpenRedisStore(target, board, capacity);
}

}  // namespace board
