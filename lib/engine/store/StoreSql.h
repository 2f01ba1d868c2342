// The store's table and the statements that read and write it, inside the store only.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/store/TypedValue.h"

namespace engine::detail {

// The value column has no declared type, so SQLite keeps each value's storage
// class (INTEGER, REAL, TEXT) and that class is the key's type.
constexpr const char* SCHEMA_SQL = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* UPSERT_SQL =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// A row added to the endless wall rewrites a hundred cells or more in one commit:
// one statement for many cells spares SQLite most of its per-statement work.
constexpr int UPSERT_BATCH = 16;
inline std::string BatchUpsertSql() {
  std::string sql = "INSERT INTO kv(key, value) VALUES(?, ?)";
  for (int i = 1; i < UPSERT_BATCH; ++i) sql += ", (?, ?)";
  return sql + " ON CONFLICT(key) DO UPDATE SET value = excluded.value";
}
constexpr const char* SELECT_ALL_SQL = "SELECT key, value FROM kv";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM kv";

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Every value of the store by key; a node stays put until erased (the store's
// last-found slots rely on it).
using Values = std::map<std::string, Value, std::less<>>;

/// A path as the store's log lines show it.
inline std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace engine::detail
