#pragma once
// A real brickfall-board on a free 127.0.0.1 port, over SQLite in a temporary folder
// or over a redis-server of its own.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BoardServer.h"
#include "common/TempDir.h"
#include "exchange/BoardText.h"
#include "testing/RedisProcess.h"

namespace board_test {

inline const std::string WRITE = "w-secret_42-add-only";
inline const std::string READ = "r-public_7-read-only";

using test_support::TempDir;

inline board::ServerSettings Settings() {
  board::ServerSettings s;
  s.writeCode = WRITE;
  s.readCode = READ;
  s.addBurst = 0;  // tests that want the limit turn it on
  return s;
}

struct RunningBoard {
  std::unique_ptr<board::BoardServer> server;
  int port = 0;

  RunningBoard(board::ServerSettings s, std::unique_ptr<board::BoardStore> store)
      : server(std::make_unique<board::BoardServer>(std::move(s), std::move(store))) {
    port = server->Start();
  }

  // Each call uses a new connection. The result is empty when no reply came, so check it before
  // reading the status.
  httplib::Result Get(const std::string& target) const {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client.Get(target.c_str());
  }
  // Name and score go into the path as they are; a test that wants special characters passes them
  // percent-encoded.
  httplib::Result Add(const std::string& name, const std::string& score) const {
    return Get("/" + WRITE + "/add-pipe/" + name + "/" + score);
  }
  std::vector<exchange::Record> List() const {
    auto r = Get("/" + READ + "/pipe");
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded and
    // the list may come back empty.
    EXPECT_TRUE(r && r->status == 200);
    return r ? exchange::Parse(r->body) : std::vector<exchange::Record>{};
  }
};

enum class StoreKind { Sqlite, Redis };

inline std::ostream& operator<<(std::ostream& out, StoreKind kind) {
  return out << (kind == StoreKind::Sqlite ? "SQLite" : "Redis");
}

inline std::string KindName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
}

// Owns whatever the store needs (a file or a redis-server) for the test's duration.
struct StoreHost {
  TempDir dir;
  std::unique_ptr<board::testing::RedisProcess> redis;

  // Null (after GTEST_SKIP) when Redis is wanted and redis-server is not installed.
  std::unique_ptr<board::BoardStore> Open(StoreKind kind, size_t capacity = 10'000) {
    if (kind == StoreKind::Sqlite) return board::OpenSqliteStore((dir.Path() / "board.db").string(), capacity);
    if (!redis) {
      std::string program = board::testing::RedisProcess::FindServer();
      if (program.empty()) return nullptr;
      redis = std::make_unique<board::testing::RedisProcess>(program);
    }
    return board::OpenRedisStore(redis->HostPort(), "test", capacity);
  }
};

#define OPEN_OR_SKIP(var, host, kind, capacity)                                          \
  auto var = (host).Open(kind, capacity);                                                \
  if (!var)                                                                              \
  GTEST_SKIP() << "redis-server is not installed (apt-get install redis-server): Redis " \
                  "store not tested"

}  // namespace board_test
