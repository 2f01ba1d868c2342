#include <sqlite3.h>

#include <chrono>
#include <mutex>

#include "BoardStore.h"

namespace board {

namespace {

class SqliteStore final : public BoardStore {
 public:
  SqliteStore(const std::string& file, size_t capacity) : capacity(capacity) {
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      std::string message = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StoreError("cannot open " + file + ": " + message);
    }
    try {
      Init();
    } catch (...) {
      Close();
      throw;
    }
  }

  ~SqliteStore() override { Close(); }

  void Add(const std::string& name, int score) override {
    // One connection, one caller at a time: SQLite serialises writes anyway.
    std::lock_guard lock(mutex);
    AddLocked(name, score);
  }

  // One transaction for the lot: one commit instead of one per add.
  void AddAll(const std::vector<std::pair<std::string, int>>& adds) override {
    std::lock_guard lock(mutex);
    int64_t rowsBefore = rows;
    Exec("BEGIN IMMEDIATE");
    try {
      for (const auto& [name, score] : adds) AddLocked(name, score);
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      rows = rowsBefore;
      throw;
    }
  }

 private:
  void AddLocked(const std::string& name,
                 int score) {  // A raise of a known player, else a newcomer: only a newcomer can make the board
    // longer, so the length is kept here rather than counted on every add.
    sqlite3_reset(raise);
    sqlite3_bind_text(raise, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(raise, 2, score);
    Step(raise);
    if (sqlite3_changes(db) > 0) return;
    sqlite3_reset(insert);
    sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 2, score);
    Step(insert);
    if (sqlite3_changes(db) == 0) return;
    if (++rows > static_cast<int64_t>(capacity)) {
      sqlite3_reset(trim);
      sqlite3_bind_int64(trim, 1, rows - static_cast<int64_t>(capacity));
      Step(trim);
      rows = static_cast<int64_t>(capacity);
    }
  }

 public:
  std::shared_ptr<const std::vector<Entry>> Snapshot(size_t limit) override {
    std::lock_guard lock(mutex);
    // Most requests read an unchanged board: keep the last answer until this connection
    // or another process writes. This connection's writes show at once; another
    // process's (data_version counts its commits) within 50 ms.
    int64_t changes = sqlite3_total_changes64(db);
    auto now = std::chrono::steady_clock::now();
    bool same = cacheValid && limit == cachedLimit && changes == cachedChanges;
    if (same && now - versionChecked < std::chrono::milliseconds(50)) return cached;
    int64_t version = DataVersion();
    versionChecked = now;
    if (same && version == cachedVersion) return cached;
    auto entries = std::make_shared<std::vector<Entry>>();
    sqlite3_reset(top);
    sqlite3_bind_int64(top, 1, static_cast<int64_t>(limit));
    int rc;
    while ((rc = sqlite3_step(top)) == SQLITE_ROW) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(top, 0));
      entries->push_back({std::string(text, sqlite3_column_bytes(top, 0)), sqlite3_column_int(top, 1)});
    }
    sqlite3_reset(top);
    if (rc != SQLITE_DONE) Fail("reading the board");
    cached = entries;
    cachedLimit = limit;
    cachedVersion = version;
    cachedChanges = changes;
    cacheValid = true;
    return entries;
  }

 private:
  void Init() {
    // Another process on the same file waits a little instead of failing at once.
    sqlite3_busy_timeout(db, 2000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("CREATE TABLE IF NOT EXISTS scores (name TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL) WITHOUT ROWID");
    Exec("CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (score DESC, name DESC)");
    raise = Prepare("UPDATE scores SET score = ?2 WHERE name = ?1 AND score < ?2");
    insert = Prepare("INSERT OR IGNORE INTO scores (name, score) VALUES (?1, ?2)");
    count = Prepare("SELECT count(*) FROM scores");
    trim = Prepare(
        "DELETE FROM scores WHERE name IN "
        "(SELECT name FROM scores ORDER BY score ASC, name ASC LIMIT ?1)");
    top = Prepare("SELECT name, score FROM scores ORDER BY score DESC, name DESC LIMIT ?1");
    dataVersion = Prepare("PRAGMA data_version");
    rows = Count();
  }

  void Close() {
    for (sqlite3_stmt* s : {raise, insert, count, trim, top, dataVersion}) sqlite3_finalize(s);
    sqlite3_close(db);
  }

  int64_t DataVersion() { return ReadNumber(dataVersion, "reading the data version"); }
  int64_t Count() { return ReadNumber(count, "counting the board"); }

  // Reset at once: a statement left on its row keeps its read transaction open, which
  // pins an old snapshot and keeps the WAL from being checkpointed.
  int64_t ReadNumber(sqlite3_stmt* s, const char* what) {
    sqlite3_reset(s);
    int rc = sqlite3_step(s);
    int64_t value = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
    if (rc != SQLITE_ROW) Fail(what);
    return value;
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
  }

  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) Fail(sql);
    return s;
  }

  void Step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    // Reset before the check, so that a failed write does not leave the statement active for the
    // next caller.
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) Fail("writing the board");
  }

  [[noreturn]] void Fail(const std::string& what) { throw StoreError(what + ": " + sqlite3_errmsg(db)); }

  size_t capacity;
  sqlite3* db = nullptr;
  sqlite3_stmt* raise = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* count = nullptr;
  sqlite3_stmt* trim = nullptr;
  sqlite3_stmt* top = nullptr;
  sqlite3_stmt* dataVersion = nullptr;
  std::mutex mutex;
  bool cacheValid = false;
  std::shared_ptr<const std::vector<Entry>> cached;
  int64_t rows = 0;  // another process's newcomers are not seen here: it trims for itself
  size_t cachedLimit = 0;
  int64_t cachedVersion = 0;
  int64_t cachedChanges = 0;
  std::chrono::steady_clock::time_point versionChecked{};
};

}  // namespace

std::unique_ptr<BoardStore> OpenSqliteStore(const std::string& file, size_t capacity) {
  return std::make_unique<SqliteStore>(file, capacity);
}

}  // namespace board
