#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <variant>

#include "engine/core/Log.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

// The value column has no declared type, so SQLite keeps each value's storage
// class (INTEGER, REAL, TEXT) and that class is the key's type.
constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* UPSERT_SQL =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* SELECT_ALL_SQL = "SELECT key, value FROM kv";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM kv";
constexpr int BUSY_TIMEOUT_MS = 2000;
// Log size (pages) from which it is copied back into the database file, in the
// background; and the size from which the copy is made in the commit itself, because
// writes so steady that the background copy never catches up would grow the log for good.
constexpr int CHECKPOINT_PAGES = 1000;
constexpr int CHECKPOINT_IN_COMMIT_PAGES = 8 * CHECKPOINT_PAGES;

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  // Bitwise for floats: -0 and 0 differ, and a NaN equals itself.
  if (auto* f = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Outcome of opening and checking the file.
struct OpenResult {
  int code = SQLITE_OK;
  std::string message;
  bool Ok() const { return code == SQLITE_OK; }
  // The file is held by another process: it is fine, so it must not be moved aside.
  bool Busy() const { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
};

// Copies the write-ahead log back into the database file on a thread of its own,
// with a connection of its own: the copy syncs the disk, which can take longer than
// a frame. Started at the first request; a request while one runs is merged into it.
class Checkpointer {
 public:
  Checkpointer() = default;
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;
  ~Checkpointer() { Stop(); }

  void Request(const std::filesystem::path& file) {
    if (!thread.joinable()) {
      if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Log::Warning("store " + Quoted(file) + ": no background copy of the log (" + sqlite3_errmsg(db) +
                     "); it is copied when the store is flushed");
        sqlite3_close(db);
        db = nullptr;
        failed = true;
      }
      // The connection learns that the file keeps a log only once it has read it.
      if (!failed && sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Warning("store " + Quoted(file) + ": no background copy of the log (" + sqlite3_errmsg(db) +
                     "); it is copied when the store is flushed");
        sqlite3_close(db);
        db = nullptr;
        failed = true;
      }
      if (failed) return;
      sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
      thread = std::thread([this] { Run(); });
    }
    std::lock_guard<std::mutex> lock(mutex);
    wanted = true;
    wake.notify_one();
  }

  /// Ends the thread after the copy under way, and closes its connection.
  void Stop() {
    if (thread.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        wake.notify_one();
      }
      thread.join();
    }
    if (db) sqlite3_close(db);
    db = nullptr;
    stopping = false;
    failed = false;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return wanted || stopping; });
      if (stopping) return;
      wanted = false;
      lock.unlock();
      // Passive: never waits for the game's writes; what it cannot copy now is copied next time.
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  sqlite3* db = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool wanted = false;
  bool stopping = false;
  bool failed = false;
};

}  // namespace

struct KeyValueStore::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  Statement upsert, deleteAll, begin, commit, rollback;
  std::map<std::string, Value, std::less<>> values;
  std::set<std::string, std::less<>> dirty;
  bool clearAll = false;
  // Message of the failing commits in a row; empty while commits succeed.
  std::string failure;
  Checkpointer checkpointer;
  bool logTooLong = false;

  ~Impl() { Close(); }

  // Called by SQLite after each commit with the log's size; replaces its own
  // copy-back, which would run inside the commit, in the frame.
  static int OnLogWritten(void* self, sqlite3*, const char*, int pages) {
    auto* impl = static_cast<Impl*>(self);
    if (pages >= CHECKPOINT_IN_COMMIT_PAGES)
      impl->logTooLong = true;
    else if (pages >= CHECKPOINT_PAGES)
      impl->checkpointer.Request(impl->file);
    return SQLITE_OK;
  }

  // The background copy could not keep up: wait for the copy under way, then copy
  // the rest here and empty the log.
  void ShortenLog() {
    logTooLong = false;
    checkpointer.Stop();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  }

  void Close() {
    checkpointer.Stop();
    upsert.reset();
    deleteAll.reset();
    begin.reset();
    commit.reset();
    rollback.reset();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  OpenResult Fail(int code) {
    OpenResult r{code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
    Close();
    values.clear();
    return r;
  }

  int Prepare(const char* sql, Statement& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    out.reset(s);
    return rc;
  }

  // Runs a fixed statement that returns at most one text row, which lands in `row`.
  int QueryText(const char* sql, std::string& row) {
    Statement s;
    int rc = Prepare(sql, s);
    if (rc != SQLITE_OK) return rc;
    row.clear();
    bool first = true;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
      if (!first) row += '\n';
      row += text ? text : "";
      first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Opens the file, checks it, makes the table and loads every value.
  OpenResult OpenFile() {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

    std::string row;
    if ((rc = QueryText("PRAGMA quick_check", row)) != SQLITE_OK) return Fail(rc);
    if (row != "ok") {
      Close();
      return {SQLITE_CORRUPT, "integrity check failed: " + row.substr(0, row.find('\n'))};
    }
    if ((rc = QueryText("PRAGMA journal_mode=WAL", row)) != SQLITE_OK) return Fail(rc);
    if (row != "wal") Log::Warning("store " + Quoted(file) + " runs without a write-ahead log (journal mode " + row + ")");
    // NORMAL in WAL mode survives a killed process; Flush syncs for power loss.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
    if ((rc = sqlite3_exec(db, SCHEMA_SQL, nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
    sqlite3_wal_hook(db, &Impl::OnLogWritten, this);

    if ((rc = Prepare(UPSERT_SQL, upsert)) != SQLITE_OK || (rc = Prepare(DELETE_ALL_SQL, deleteAll)) != SQLITE_OK ||
        (rc = Prepare("BEGIN IMMEDIATE", begin)) != SQLITE_OK || (rc = Prepare("COMMIT", commit)) != SQLITE_OK ||
        (rc = Prepare("ROLLBACK", rollback)) != SQLITE_OK)
      return Fail(rc);

    Statement select;
    if ((rc = Prepare(SELECT_ALL_SQL, select)) != SQLITE_OK) return Fail(rc);
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
      std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
      switch (sqlite3_column_type(select.get(), 1)) {
        case SQLITE_INTEGER:
          values[key] = static_cast<int>(sqlite3_column_int64(select.get(), 1));
          break;
        case SQLITE_FLOAT:
          values[key] = static_cast<float>(sqlite3_column_double(select.get(), 1));
          break;
        case SQLITE_TEXT: {
          auto* v = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
          values[key] = std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)));
          break;
        }
        default:  // never written by the store (a NaN float comes back as NULL)
          break;
      }
    }
    if (rc != SQLITE_DONE) return Fail(rc);
    return {};
  }

  static int Step(const Statement& s) {
    int rc = sqlite3_step(s.get());
    sqlite3_reset(s.get());
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
  }

  int WriteValue(const std::string& key, const Value& value) {
    sqlite3_stmt* s = upsert.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(s, 2, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_double(s, 2, *f);
    } else {
      const auto& text = std::get<std::string>(value);
      sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    int rc = Step(upsert);
    sqlite3_clear_bindings(s);
    return rc;
  }

  // Writes the pending changes in one transaction; false (writes kept) on failure.
  bool Commit() {
    if (dirty.empty() && !clearAll) return true;
    if (!db) {  // memory only
      dirty.clear();
      clearAll = false;
      return true;
    }
    int rc = Step(begin);
    if (rc == SQLITE_OK && clearAll) rc = Step(deleteAll);
    for (auto it = dirty.begin(); rc == SQLITE_OK && it != dirty.end(); ++it) {
      auto v = values.find(*it);
      if (v != values.end()) rc = WriteValue(v->first, v->second);
    }
    if (rc == SQLITE_OK) rc = Step(commit);
    if (rc != SQLITE_OK) {
      std::string message = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) Step(rollback);
      // One line per run of failures with the same cause, not one per frame.
      if (message != failure) {
        Log::Error("store " + Quoted(file) + ": commit failed (" + message + "); keeping " +
                   std::to_string(dirty.size() + clearAll) + " pending writes for the next commit");
        failure = message;
      }
      return false;
    }
    dirty.clear();
    clearAll = false;
    if (logTooLong) ShortenLog();
    if (!failure.empty()) {
      Log::Info("store " + Quoted(file) + ": commits succeed again");
      failure.clear();
    }
    return true;
  }

  void Put(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it == values.end()) {
      values.emplace(std::string(key), std::move(value));
    } else {
      if (SameValue(it->second, value)) return;
      it->second = std::move(value);
    }
    dirty.emplace(key);
  }

  template <class T>
  const T* Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

namespace {

// Renames `from` (and its -wal/-shm companions) to `to` + the same suffixes.
std::error_code MoveAside(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) return ec;
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path companion = from.string() + suffix;
    std::error_code ignored;
    if (!std::filesystem::exists(companion, ignored)) continue;
    std::filesystem::rename(companion, to.string() + suffix, ignored);
    // A stale log left beside a fresh database would be replayed into it.
    if (ignored) std::filesystem::remove(companion, ignored);
  }
  return {};
}

std::filesystem::path AsideName(const std::filesystem::path& file) {
  std::string base = file.string() + ".corrupt-" + Timestamp();
  std::filesystem::path target = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  return target;
}

}  // namespace

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() { impl_->Commit(); }

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  Impl& impl = *store->impl_;
  impl.file = file;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  OpenResult result = impl.OpenFile();
  if (result.Ok()) return store;

  bool exists = std::filesystem::exists(file, ec);
  if (result.Busy() || !exists) {
    Log::Error("store " + Quoted(file) + " could not be opened (" + result.message +
               "); keeping values in memory only");
    impl.file.clear();
    return store;
  }
  std::filesystem::path aside = AsideName(file);
  if (std::error_code moveError = MoveAside(file, aside)) {
    Log::Error("store " + Quoted(file) + " could not be opened (" + result.message + ") nor moved to " +
               Quoted(aside) + " (" + moveError.message() + "); keeping values in memory only");
    impl.file.clear();
    return store;
  }
  Log::Error("store " + Quoted(file) + " could not be opened (" + result.message + "); moved it to " +
             Quoted(aside) + " and starting from defaults");
  result = impl.OpenFile();
  if (!result.Ok()) {
    Log::Error("store " + Quoted(file) + " could not be created (" + result.message +
               "); keeping values in memory only");
    impl.file.clear();
  }
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInDirectory(const std::filesystem::path& directory) {
  return Open(directory / FILE_NAME);
}

std::filesystem::path KeyValueStore::DefaultDirectory() {
  // Relative values of XDG_DATA_HOME are invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "brickfall";
  const char* home = std::getenv("HOME");
  std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
  return base / ".local" / "share" / "brickfall";
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const int* v = impl_->Find<int>(key);
  return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const float* v = impl_->Find<float>(key);
  return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = impl_->Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) { impl_->Put(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { impl_->Put(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { impl_->Put(key, std::string(value)); }

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void KeyValueStore::DeleteAll() {
  impl_->values.clear();
  impl_->dirty.clear();
  impl_->clearAll = true;
}

void KeyValueStore::CommitFrame() { impl_->Commit(); }

void KeyValueStore::Flush() {
  if (!impl_->Commit() || !impl_->db) return;
  // Syncs the log and copies it into the database file; TRUNCATE keeps the log small.
  int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK)
    Log::Error("store " + Quoted(impl_->file) + ": flush failed (" + sqlite3_errmsg(impl_->db) + ")");
}

const std::filesystem::path& KeyValueStore::File() const { return impl_->file; }

std::size_t KeyValueStore::PendingWrites() const { return impl_->dirty.size() + (impl_->clearAll ? 1 : 0); }

}  // namespace engine
