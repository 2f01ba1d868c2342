/*
 * Keeps the board in a Redis sorted set, with the player's name as member and the best score as
 * its score. Each operation borrows a connection from the idle pool or opens one, sends its
 * commands, checks the replies and hands the connection back only on success.
 */
#include <hiredis.h>

#include <mutex>

#include "BoardStore.h"

namespace board {

namespace {

struct ContextFree {
  void operator()(redisContext* c) const { redisFree(c); }
};
struct ReplyFree {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Context = std::unique_ptr<redisContext, ContextFree>;
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// A sorted set per board: ZADD GT keeps each player's best, ZREMRANGEBYRANK keeps the
// board's length. Connections are pooled, one per request in flight, since a hiredis
// context is not safe to share between threads.
class RedisStore final : public BoardStore {
 public:
  RedisStore(const std::string& hostPort, const std::string& board, size_t capacity)
      : key("brickfall-board:" + board), capacity(capacity) {
    // The last colon splits the text, so a host may hold colons itself: "::1:6379" gives host
    // "::1" and port 6379.
    size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos) throw StoreError("--redis wants HOST:PORT, not " + hostPort);
    host = hostPort.substr(0, colon);
    try {
      port = std::stoi(hostPort.substr(colon + 1));
    } catch (const std::exception&) {
      throw StoreError("--redis wants HOST:PORT, not " + hostPort);
    }
    // Fail at start-up, not on the first request, when Redis is not there.
    Release(Acquire());
  }

  void Add(const std::string& name, int score) override {
    Context c = Acquire();
    std::string scoreText = std::to_string(score);
    // A negative rank counts from the highest score. With a capacity of 10000 this is -10001: a
    // set of 10001 members loses rank 0, its lowest, while one of 10000 has no such rank and loses
    // nothing.
    std::string lastKept = std::to_string(-static_cast<long long>(capacity) - 1);
    // Appending only queues a command, so both travel together when the first reply is asked for.
    // %b takes a pointer and a length, which lets a name hold spaces or other bytes unchanged.
    redisAppendCommand(c.get(), "ZADD %b GT %b %b", key.data(), key.size(), scoreText.data(), scoreText.size(),
                       name.data(), name.size());
    redisAppendCommand(c.get(), "ZREMRANGEBYRANK %b 0 %b", key.data(), key.size(), lastKept.data(),
                       lastKept.size());
    // Both replies must be read before the release, or the next borrower would get a leftover one
    // as its own answer.
    for (int i = 0; i < 2; ++i) Check(c, GetReply(c));
    Release(std::move(c));
  }

  std::vector<Entry> Top(size_t limit) override {
    if (limit == 0) return {};
    Context c = Acquire();
    // The end rank is inclusive, so a limit of 1000 asks for 0 to 999; the early return above
    // keeps 0 from wrapping round.
    std::string last = std::to_string(limit - 1);
    Reply r(static_cast<redisReply*>(
        redisCommand(c.get(), "ZREVRANGE %b 0 %b WITHSCORES", key.data(), key.size(), last.data(), last.size())));
    Check(c, r);
    if (r->type != REDIS_REPLY_ARRAY) throw StoreError("Redis: unexpected reply to ZREVRANGE");
    std::vector<Entry> entries;
    // The reply is one flat array of name, score, name, score, hence the step of two.
    for (size_t i = 0; i + 1 < r->elements; i += 2) {
      const redisReply* name = r->element[i];
      const redisReply* score = r->element[i + 1];
      entries.push_back({std::string(name->str, name->len), std::stoi(std::string(score->str, score->len))});
    }
    Release(std::move(c));
    return entries;
  }

 private:
  Context Acquire() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        Context c = std::move(idle.back());
        idle.pop_back();
        return c;
      }
    }
    // Connecting may take up to these two seconds, so it happens outside the lock and other
    // threads can still use the pool.
    timeval timeout{2, 0};
    Context c(redisConnectWithTimeout(host.c_str(), port, timeout));
    if (!c || c->err)
      throw StoreError("cannot reach Redis at " + host + ":" + std::to_string(port) + (c ? ": " + std::string(c->errstr) : ""));
    redisSetTimeout(c.get(), timeout);
    return c;
  }

  void Release(Context c) {
    std::lock_guard lock(mutex);
    idle.push_back(std::move(c));
  }

  static Reply GetReply(const Context& c) {
    void* r = nullptr;
    if (redisGetReply(c.get(), &r) != REDIS_OK) return nullptr;
    return Reply(static_cast<redisReply*>(r));
  }

  // A broken connection is dropped with c (not returned to the pool); the next request
  // connects again.
  static void Check(const Context& c, const Reply& r) {
    if (!r) throw StoreError("Redis: " + std::string(c->errstr));
    if (r->type == REDIS_REPLY_ERROR) throw StoreError("Redis: " + std::string(r->str, r->len));
  }

  std::string key;
  size_t capacity;
  std::string host;
  int port = 0;
  // Guards idle only; the other fields do not change after construction.
  std::mutex mutex;
  std::vector<Context> idle;
};

}  // namespace

std::unique_ptr<BoardStore> OpenRedisStore(const std::string& hostPort, const std::string& board, size_t capacity) {
  return std::make_unique<RedisStore>(hostPort, board, capacity);
}

}  // namespace board
