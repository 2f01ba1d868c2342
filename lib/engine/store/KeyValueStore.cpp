#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Integers and reals as SQLite holds them, so that a value written by something else
// is kept whole (and clamped only when read); the store's own floats are exact doubles.
using Value = std::variant<std::int64_t, double, std::string>;

// The value column has no declared type, so SQLite keeps each value's storage
// class (INTEGER, REAL, TEXT) and that class is the key's type.
constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* UPSERT_SQL =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// A row added to the endless wall rewrites a hundred cells or more in one commit:
// one statement for many cells spares SQLite most of its per-statement work.
constexpr int UPSERT_BATCH = 16;
std::string BatchUpsertSql() {
  std::string sql = "INSERT INTO kv(key, value) VALUES(?, ?)";
  for (int i = 1; i < UPSERT_BATCH; ++i) sql += ", (?, ?)";
  return sql + " ON CONFLICT(key) DO UPDATE SET value = excluded.value";
}
constexpr const char* SELECT_ALL_SQL = "SELECT key, value FROM kv";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM kv";
// Log size (pages) from which it is copied back into the database file, in the background.
constexpr int CHECKPOINT_PAGES = 1000;
// Without the background copy (its connection failed), the size the commit copies from.
constexpr int NO_COPY_LOG_PAGES = 8 * CHECKPOINT_PAGES;

struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  // Bitwise for floats: -0 and 0 differ, and a NaN equals itself.
  if (auto* f = std::get_if<double>(&a)) return std::bit_cast<std::uint64_t>(*f) == std::bit_cast<std::uint64_t>(std::get<double>(b));
  return a == b;
}

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Rounded down, so that an int read never exceeds the real it came from.
int ClampToInt(double v) {
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(std::floor(v));
}

float ClampToFloat(double v) {
  constexpr double LIMIT = std::numeric_limits<float>::max();
  if (std::isfinite(v)) v = std::clamp(v, -LIMIT, LIMIT);  // beyond it the conversion is undefined
  return static_cast<float>(v);
}

// The number a whole text spells (an integer, else a finite decimal), if any.
std::optional<Value> ParseNumber(const std::string& text) {
  const char* end = text.data() + text.size();
  std::int64_t i = 0;
  auto [intEnd, intError] = std::from_chars(text.data(), end, i);
  if (intError == std::errc() && intEnd == end) return Value(i);
  double d = 0;
  auto [realEnd, realError] = std::from_chars(text.data(), end, d);
  if (realError == std::errc() && realEnd == end && std::isfinite(d)) return Value(d);
  return std::nullopt;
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
  int sysErrno = 0;
  bool Ok() const { return code == SQLITE_OK; }
  // SQLite itself found the file is no database or a damaged one: the only failures
  // that may move it aside. Anything else (a full disk, no permission, another
  // process's lock) says nothing about the file, which must stay where it is.
  bool Damaged() const { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }
};

KeyValueStore::SaveFault FaultOf(int code, int sysErrno) {
  switch (code & 0xff) {
    case SQLITE_OK: return KeyValueStore::SaveFault::None;
    case SQLITE_FULL: return KeyValueStore::SaveFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return KeyValueStore::SaveFault::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return KeyValueStore::SaveFault::Locked;
    default: break;
  }
  // A full disk met while growing the shared-memory index, or a write refused.
  if (code == SQLITE_IOERR_SHMSIZE || code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_TRUNCATE ||
      code == SQLITE_IOERR_SHMMAP)
    return sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM ? KeyValueStore::SaveFault::ReadOnly
                                                                : KeyValueStore::SaveFault::DiskFull;
  return KeyValueStore::SaveFault::Failed;
}

using Values = std::map<std::string, Value, std::less<>>;

// Reads every row of the kv table into `into`; SQLITE_OK when all were read.
int LoadValues(sqlite3* db, Values& into) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, SELECT_ALL_SQL, -1, &raw, nullptr);
  Statement select(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
    switch (sqlite3_column_type(raw, 1)) {
      case SQLITE_INTEGER:
        into[key] = static_cast<std::int64_t>(sqlite3_column_int64(raw, 1));
        break;
      case SQLITE_FLOAT:
        into[key] = sqlite3_column_double(raw, 1);
        break;
      case SQLITE_TEXT: {
        auto* v = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
        into[key] = std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, 1)));
        break;
      }
      default:  // never written by the store (a NaN float comes back as NULL)
        break;
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads a file that cannot be opened for writing. A plain read-only connection needs
// the log's shared-memory index, which a full disk or a read-only folder may refuse to
// make; a file with no log to replay is then read as unchanging, and as a last resort
// exclusive locking keeps the index in memory.
bool LoadReadOnly(const std::filesystem::path& file, Values& into) {
  std::error_code ec;
  const std::filesystem::path log = file.string() + "-wal";
  const bool noLog = !std::filesystem::exists(log, ec) || std::filesystem::file_size(log, ec) == 0;
  struct Way {
    std::string uri;
    int flags;
    const char* first;
  };
  std::string path;
  for (char c : file.string()) {  // the URI form escapes what would end or split the path
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      path += hex;
    } else {
      path += c;
    }
  }
  std::vector<Way> ways{{"file:" + path + "?mode=ro", SQLITE_OPEN_READONLY, nullptr}};
  if (noLog) ways.push_back({"file:" + path + "?immutable=1", SQLITE_OPEN_READONLY, nullptr});
  ways.push_back({"file:" + path, SQLITE_OPEN_READWRITE, "PRAGMA locking_mode=EXCLUSIVE"});
  for (const Way& way : ways) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(way.uri.c_str(), &db, way.flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) ==
                  SQLITE_OK &&
              (!way.first || sqlite3_exec(db, way.first, nullptr, nullptr, nullptr) == SQLITE_OK);
    Values read;
    ok = ok && LoadValues(db, read) == SQLITE_OK;
    sqlite3_close(db);
    if (ok) {
      into = std::move(read);
      return true;
    }
  }
  return false;
}

// Copies the write-ahead log back into the database file on a thread of its own,
// with a connection of its own (opened there too): the copy syncs the disk, which can
// take longer than a frame. It copies holding `turn`, which the frame's commit only
// tries to take (a commit that finds it taken is held for a later frame), so no
// commit lands during the copy: the copy completes, and the thread starts the log
// over itself with a write of its own. That write syncs the log's new header, which
// would otherwise fall to the next commit, in a frame. Started at the first request;
// a request while a copy runs makes one more copy after it.
class Checkpointer {
 public:
  explicit Checkpointer(std::mutex& turn) : turn(turn) {}
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;
  ~Checkpointer() { Stop(); }

  void Request(const std::filesystem::path& file) {
    if (failed) return;
    std::lock_guard<std::mutex> lock(mutex);
    if (!thread.joinable()) thread = std::thread([this, file] { Run(file); });
    wanted = true;
    wake.notify_all();
  }

  /// Waits for the copies asked for so far.
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return !(wanted || copying) || !thread.joinable() || failed; });
  }

  /// True when no connection of its own could be made: the log is copied by flushes only.
  bool Failed() const { return failed; }

  /// Ends the thread after the copy under way, and closes its connection.
  void Stop() {
    std::unique_lock<std::mutex> lock(mutex);
    if (!thread.joinable()) return;
    stopping = true;
    wake.notify_all();
    lock.unlock();
    thread.join();
    lock.lock();
    thread = std::thread();
    stopping = wanted = copying = false;
    idle.notify_all();
  }

 private:
  void Run(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // The connection learns that the file keeps a log only once it has read it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
      Log::Warning("store " + Quoted(file) + ": no background copy of the log (" + sqlite3_errmsg(db) +
                   "); it is copied when the store is flushed");
      sqlite3_close(db);
      std::lock_guard<std::mutex> lock(mutex);
      failed = true;
      wanted = false;
      idle.notify_all();
      return;
    }
    // Only the header of a log started over is synced here, not each write.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 100);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return wanted || stopping; });
      if (stopping) break;
      wanted = false;
      copying = true;
      lock.unlock();
      bool complete = Copy(db);
      lock.lock();
      copying = false;
      // Another process reads an older state, so the copy cannot complete: do not
      // spin on it (and on its syncs) while the game writes on.
      if (!complete) wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping; });
      if (!wanted) idle.notify_all();
    }
    lock.unlock();
    sqlite3_close(db);
  }

  // Copies the log into the database file and, when all of it went there, starts it
  // over. True when the log was copied whole.
  bool Copy(sqlite3* db) {
    std::lock_guard<std::mutex> writing(turn);
    int logFrames = 0, copiedFrames = 0;
    // Passive: waits for no other process; what it cannot copy now is copied next time.
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK)
      return false;
    if (logFrames <= 0 || copiedFrames != logFrames) return logFrames <= 0;
    // A write into a log copied whole starts it over; rewriting the unused header field
    // user_version changes nothing the store reads.
    Statement read;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return true;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK;
    read.reset(s);
    ok = ok && sqlite3_step(s) == SQLITE_ROW;
    std::string write = "PRAGMA user_version=" + std::to_string(ok ? sqlite3_column_int(s, 0) : 0);
    read.reset();
    ok = ok && sqlite3_exec(db, write.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
  }

  std::mutex& turn;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake, idle;
  bool wanted = false;
  bool copying = false;
  bool stopping = false;
  std::atomic<bool> failed = false;
};

}  // namespace

struct KeyValueStore::Impl {
  std::filesystem::path file;
  sqlite3* db = nullptr;
  Statement upsert, upsertBatch, deleteAll, begin, commit, rollback;
  Values values;
  // The nodes last found, by a cheap hash of their key: a game reads the same few
  // keys many times a frame (its state, its score). A map's nodes stay put until
  // erased, and only DeleteAll erases, which forgets them.
  static constexpr std::size_t FOUND_SLOTS = 16;
  mutable std::array<const Values::value_type*, FOUND_SLOTS> found{};

  static std::size_t Slot(std::string_view key) {
    const std::size_t n = key.size();
    return n == 0 ? 0 : (n + 7 * static_cast<unsigned char>(key[n - 1]) + 13 * static_cast<unsigned char>(key[n / 2])) % FOUND_SLOTS;
  }
  /// The value stored under `key`, or nullptr.
  const Value* Find(std::string_view key) const {
    const Values::value_type*& slot = found[Slot(key)];
    if (slot && slot->first == key) return &slot->second;
    auto it = values.find(key);
    if (it == values.end()) return nullptr;
    slot = &*it;
    return &it->second;
  }
  void ForgetFound() { found.fill(nullptr); }
  std::set<std::string, std::less<>> dirty;
  bool clearAll = false;
  // Message of the failing commits in a row; empty while commits succeed.
  std::string failure;
  // Why nothing reaches the file now (None while commits land, or by choice in memory).
  SaveFault fault = SaveFault::None;
  // A file that could not be opened for writing, tried again now and then: set only
  // while `values` are what it holds (plus this run's writes), so that writing them all
  // into it loses nothing.
  std::filesystem::path retryFile;
  std::chrono::steady_clock::time_point nextRetry;
  // Held by a commit, and by the log copy (see Checkpointer).
  std::mutex writeTurn;
  Checkpointer checkpointer{writeTurn};
  // Pages in the log after the last commit.
  int logPages = 0;
  // Lock waits: the bound of the call under way, and what it has slept so far.
  std::chrono::microseconds lockBudget = CLOSE_LOCK_WAIT;
  std::chrono::microseconds lockWaited{0};
  int lockedCommits = 0;
  int heldCommits = 0;
  // The next commit is the first into a new log (see OpenFile).
  bool unsyncedLogStart = false;

  ~Impl() { Close(); }

  // Called by SQLite after each commit with the log's size; replaces its own
  // copy-back, which would run inside the commit, in the frame.
  static int OnLogWritten(void* self, sqlite3*, const char*, int pages) {
    auto* impl = static_cast<Impl*>(self);
    impl->logPages = pages;
    if (pages >= CHECKPOINT_PAGES) impl->checkpointer.Request(impl->file);
    return SQLITE_OK;
  }

  // SQLite's busy handler: sleeps in growing steps until the bound of the call is spent.
  static int OnBusy(void* self, int attempt) {
    auto* impl = static_cast<Impl*>(self);
    auto left = impl->lockBudget - impl->lockWaited;
    if (left <= std::chrono::microseconds::zero()) return 0;
    auto step = std::min(left, std::chrono::microseconds(std::min(50 << std::min(attempt, 8), 10000)));
    usleep(static_cast<useconds_t>(step.count()));
    impl->lockWaited += step;
    return 1;
  }

  // Sets the bound of the lock waits of the call that follows.
  void BoundLockWait(std::chrono::microseconds budget) {
    lockBudget = budget;
    lockWaited = std::chrono::microseconds::zero();
  }

  void Close() {
    checkpointer.Stop();
    upsert.reset();
    upsertBatch.reset();
    deleteAll.reset();
    begin.reset();
    commit.reset();
    rollback.reset();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  OpenResult Fail(int code) {
    OpenResult r{code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code), db ? sqlite3_system_errno(db) : 0};
    Close();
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

  // Opens the file, checks it, makes the table and loads every value into `into`.
  OpenResult OpenFile(Values& into) {
    std::error_code ec;
    const std::filesystem::path log = file.string() + "-wal";
    const bool noLog = !std::filesystem::exists(log, ec) || std::filesystem::file_size(log, ec) == 0;
    const bool exists = std::filesystem::exists(file, ec);
    const bool fresh = noLog && (!exists || std::filesystem::file_size(file, ec) == 0);
    // An empty file holds nothing to lose, but a store that was there is gone: say so.
    if (fresh && exists)
      Log::Warning("store " + Quoted(file) + " is an empty file (0 bytes); starting from defaults");
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(db, 1);
    BoundLockWait(CLOSE_LOCK_WAIT);
    sqlite3_busy_handler(db, &Impl::OnBusy, this);
    logPages = 0;

    std::string row;
    if (fresh) {
      // A new file is switched to WAL before it holds anything, and its table made,
      // without syncs. The switch writes the first page under a rollback journal, synced
      // (and the table's write syncs the new log's header); with the journal in memory
      // and no syncs they are plain writes: a file torn there holds nothing yet, and
      // is moved aside at the next open.
      if ((rc = sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr)) !=
          SQLITE_OK)
        return Fail(rc);
    } else {
      if ((rc = QueryText("PRAGMA quick_check", row)) != SQLITE_OK) return Fail(rc);
      if (row != "ok") {
        Close();
        return {SQLITE_CORRUPT, "integrity check failed: " + row.substr(0, row.find('\n'))};
      }
    }
    if ((rc = QueryText("PRAGMA journal_mode=WAL", row)) != SQLITE_OK) return Fail(rc);
    if (row != "wal") Log::Warning("store " + Quoted(file) + " runs without a write-ahead log (journal mode " + row + ")");
    if ((rc = sqlite3_exec(db, SCHEMA_SQL, nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
    // The first write into a new log syncs its header (and the folder): that sync only
    // guards against a log started over on top of older entries, and a new log has none.
    unsyncedLogStart = noLog && !fresh;
    // NORMAL in WAL mode survives a killed process; Flush syncs for power loss.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
    sqlite3_wal_hook(db, &Impl::OnLogWritten, this);

    if ((rc = Prepare(UPSERT_SQL, upsert)) != SQLITE_OK || (rc = Prepare(BatchUpsertSql().c_str(), upsertBatch)) != SQLITE_OK ||
        (rc = Prepare(DELETE_ALL_SQL, deleteAll)) != SQLITE_OK ||
        (rc = Prepare("BEGIN IMMEDIATE", begin)) != SQLITE_OK || (rc = Prepare("COMMIT", commit)) != SQLITE_OK ||
        (rc = Prepare("ROLLBACK", rollback)) != SQLITE_OK)
      return Fail(rc);

    Values read;
    if ((rc = LoadValues(db, read)) != SQLITE_OK) return Fail(rc);
    into = std::move(read);
    ForgetFound();
    return {};
  }

  static int Step(const Statement& s) {
    int rc = sqlite3_step(s.get());
    sqlite3_reset(s.get());
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
  }

  // Binds one cell to parameters `at` (key) and `at + 1` (value); both must outlive the step.
  static void BindCell(sqlite3_stmt* s, int at, const std::string& key, const Value& value) {
    sqlite3_bind_text(s, at, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (auto* i = std::get_if<std::int64_t>(&value)) {
      sqlite3_bind_int64(s, at + 1, *i);
    } else if (auto* f = std::get_if<double>(&value)) {
      sqlite3_bind_double(s, at + 1, *f);
    } else {
      const auto& text = std::get<std::string>(value);
      sqlite3_bind_text(s, at + 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
  }

  int WriteValue(const std::string& key, const Value& value) {
    BindCell(upsert.get(), 1, key, value);
    int rc = Step(upsert);
    sqlite3_clear_bindings(upsert.get());
    return rc;
  }

  // Writes every dirty key that has a value, UPSERT_BATCH at a time, the rest one by one.
  int WriteDirty() {
    const Values::value_type* batch[UPSERT_BATCH];
    int n = 0, rc = SQLITE_OK;
    for (auto it = dirty.begin(); rc == SQLITE_OK && it != dirty.end(); ++it) {
      auto v = values.find(*it);
      if (v == values.end()) continue;
      batch[n++] = &*v;
      if (n < UPSERT_BATCH) continue;
      for (int i = 0; i < n; ++i) BindCell(upsertBatch.get(), 2 * i + 1, batch[i]->first, batch[i]->second);
      rc = Step(upsertBatch);
      sqlite3_clear_bindings(upsertBatch.get());
      n = 0;
    }
    for (int i = 0; rc == SQLITE_OK && i < n; ++i) rc = WriteValue(batch[i]->first, batch[i]->second);
    return rc;
  }

  // Writes the pending changes in one transaction, waiting at most `lockWait` for
  // another process's lock; false (writes kept) on failure or when held back (only
  // when `mayHold`).
  bool Commit(std::chrono::microseconds lockWait, bool mayHold = true) {
    BoundLockWait(lockWait);
    if (!db && !retryFile.empty()) Reattach();
    if (dirty.empty() && !clearAll) return true;
    if (!db) {
      // Memory only: by choice nothing is lost; otherwise the writes wait for the file.
      if (fault != SaveFault::None) return false;
      dirty.clear();
      clearAll = false;
      return true;
    }
    std::unique_lock<std::mutex> turn(writeTurn, std::defer_lock);
    if (!mayHold) {
      turn.lock();
    } else if (!turn.try_lock()) {  // the log is being copied: this frame's writes go with the next
      ++heldCommits;
      return false;
    }
    // No copy of our own (see Checkpointer::Failed): the log is kept bounded here.
    if (logPages >= NO_COPY_LOG_PAGES && checkpointer.Failed())
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (unsyncedLogStart) sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    int rc = Step(begin);
    if (rc == SQLITE_OK && clearAll) rc = Step(deleteAll);
    if (rc == SQLITE_OK) rc = WriteDirty();
    if (rc == SQLITE_OK) rc = Step(commit);
    // The reason is read before anything else runs on the connection, which would
    // replace it; the safety level may change only outside the transaction.
    const int failedErrno = rc == SQLITE_OK ? 0 : sqlite3_system_errno(db);
    std::string message = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Step(rollback);
    if (unsyncedLogStart) {
      sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
      unsyncedLogStart = rc != SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
      if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) ++lockedCommits;
      fault = FaultOf(rc, failedErrno);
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
    fault = SaveFault::None;
    if (!failure.empty()) {
      Log::Info("store " + Quoted(file) + ": commits succeed again");
      failure.clear();
    }
    return true;
  }

  // A file that could not be opened for writing at start-up is tried again every
  // REOPEN_INTERVAL; once it opens, every value of this run is written into it.
  void Reattach() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRetry) return;
    nextRetry = now + REOPEN_INTERVAL;
    Values onFile;
    file = retryFile;
    if (!OpenFile(onFile).Ok()) {
      file.clear();
      return;
    }
    retryFile.clear();
    fault = SaveFault::None;
    // The file may hold keys this run erased: start it over from the values in memory.
    clearAll = true;
    for (const auto& [key, value] : values) dirty.insert(key);
    Log::Info("store " + Quoted(file) + " can be written again; saving");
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

KeyValueStore::~KeyValueStore() {
  Impl& impl = *impl_;
  impl.checkpointer.WaitIdle();
  // A store that let its file go keeps its later writes in memory on purpose.
  if (impl.fault != SaveFault::Detached && !impl.Commit(CLOSE_LOCK_WAIT, false))
    Log::Error("store " + Quoted(impl.file.empty() ? impl.retryFile : impl.file) + ": closed with " + std::to_string(impl.dirty.size() + impl.clearAll) +
               " writes that could not be committed");
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  return std::unique_ptr<KeyValueStore>(new KeyValueStore());
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  Impl& impl = *store->impl_;
  impl.file = file;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  OpenResult result = impl.OpenFile(impl.values);
  if (result.Ok()) return store;

  impl.file.clear();
  impl.fault = FaultOf(result.code, result.sysErrno);
  if (!std::filesystem::exists(file, ec)) {
    Log::Error("store " + Quoted(file) + " could not be created (" + result.message +
               "); keeping values in memory only, trying again while the game runs");
    impl.retryFile = file;
    impl.nextRetry = std::chrono::steady_clock::now() + REOPEN_INTERVAL;
    return store;
  }
  if (!result.Damaged()) {
    // The file is fine as far as anyone knows: it stays, and the game plays on what it
    // holds when it can be read, saving again once it can be written.
    if (LoadReadOnly(file, impl.values)) {
      impl.retryFile = file;
      impl.nextRetry = std::chrono::steady_clock::now() + REOPEN_INTERVAL;
      Log::Error("store " + Quoted(file) + " could not be opened for writing (" + result.message +
                 "); playing on the " + std::to_string(impl.values.size()) +
                 " values it holds, in memory only, trying again while the game runs");
    } else {
      Log::Error("store " + Quoted(file) + " could not be opened (" + result.message +
                 "); the file is left as it is and the game starts from defaults in memory only");
    }
    return store;
  }
  std::filesystem::path aside = AsideName(file);
  if (std::error_code moveError = MoveAside(file, aside)) {
    Log::Error("store " + Quoted(file) + " could not be opened (" + result.message + ") nor moved to " +
               Quoted(aside) + " (" + moveError.message() + "); keeping values in memory only");
    return store;
  }
  Log::Error("store " + Quoted(file) + " could not be opened (" + result.message + "); moved it to " +
             Quoted(aside) + " and starting from defaults");
  impl.fault = SaveFault::None;
  impl.file = file;
  result = impl.OpenFile(impl.values);
  if (!result.Ok()) {
    Log::Error("store " + Quoted(file) + " could not be created (" + result.message +
               "); keeping values in memory only, trying again while the game runs");
    impl.file.clear();
    impl.fault = FaultOf(result.code, result.sysErrno);
    impl.retryFile = file;
    impl.nextRetry = std::chrono::steady_clock::now() + REOPEN_INTERVAL;
  }
  return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInDirectory(const std::filesystem::path& directory) {
  return Open(directory / FILE_NAME);
}

std::filesystem::path KeyValueStore::DefaultDirectory() {
  // Relative values of XDG_DATA_HOME (and of HOME) are invalid and must be ignored.
  auto absolute = [](const char* v) { return v && *v && std::filesystem::path(v).is_absolute(); };
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (absolute(xdg)) return std::filesystem::path(xdg) / "brickfall";
  std::filesystem::path home;
  if (const char* h = std::getenv("HOME"); absolute(h)) {
    home = h;
  } else {
    // The home the password database gives, never the current folder.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && absolute(found->pw_dir))
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  return home / ".local" / "share" / "brickfall";
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* found = impl_->Find(key);
  if (!found) return defaultValue;
  if (auto* i = std::get_if<std::int64_t>(found)) return ClampToInt(*i);
  Value v = *found;
  if (auto* text = std::get_if<std::string>(&v)) {
    auto number = ParseNumber(*text);
    if (!number) return defaultValue;
    v = *number;
  }
  if (auto* i = std::get_if<std::int64_t>(&v)) return ClampToInt(*i);
  double d = std::get<double>(v);
  return std::isnan(d) ? defaultValue : ClampToInt(d);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* found = impl_->Find(key);
  if (!found) return defaultValue;
  if (auto* d = std::get_if<double>(found)) return ClampToFloat(*d);
  if (auto* i = std::get_if<std::int64_t>(found)) return static_cast<float>(*i);
  auto number = ParseNumber(std::get<std::string>(*found));
  if (!number) return defaultValue;
  if (auto* i = std::get_if<std::int64_t>(&*number)) return static_cast<float>(*i);
  return ClampToFloat(std::get<double>(*number));
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::string(defaultValue);
  if (auto* text = std::get_if<std::string>(&it->second)) return *text;
  if (auto* i = std::get_if<std::int64_t>(&it->second)) return std::to_string(*i);
  double d = std::get<double>(it->second);
  if (!std::isfinite(d)) return std::string(defaultValue);
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, d);  // shortest exact form
  return error == std::errc() ? std::string(buffer, end) : std::string(defaultValue);
}

void KeyValueStore::SetInt(std::string_view key, int value) { impl_->Put(key, static_cast<std::int64_t>(value)); }
void KeyValueStore::SetFloat(std::string_view key, float value) { impl_->Put(key, static_cast<double>(value)); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { impl_->Put(key, std::string(value)); }

bool KeyValueStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void KeyValueStore::DeleteAll() {
  impl_->values.clear();
  impl_->ForgetFound();
  impl_->dirty.clear();
  impl_->clearAll = true;
}

void KeyValueStore::CommitFrame() { impl_->Commit(COMMIT_LOCK_WAIT); }

void KeyValueStore::Flush() {
  Impl& impl = *impl_;
  // The copy under way would make the one below find the log busy.
  impl.checkpointer.WaitIdle();
  if (!impl.Commit(COMMIT_LOCK_WAIT, false) || !impl.db) return;
  // Syncs the log and copies it into the database file; TRUNCATE keeps the log small.
  // The turn keeps a copy asked for by the commit above from taking the log meanwhile.
  std::lock_guard<std::mutex> turn(impl.writeTurn);
  impl.BoundLockWait(COMMIT_LOCK_WAIT);
  int rc = sqlite3_wal_checkpoint_v2(impl.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    impl.logPages = 0;
    impl.unsyncedLogStart = true;  // the log is empty now: no older entries to guard against
  } else {
    Log::Error("store " + Quoted(impl.file) + ": flush failed (" + sqlite3_errmsg(impl.db) + ")");
  }
}

const std::filesystem::path& KeyValueStore::File() const { return impl_->file; }

KeyValueStore::SaveFault KeyValueStore::Fault() const { return impl_->fault; }

void KeyValueStore::Detach() {
  Impl& impl = *impl_;
  if (impl.fault == SaveFault::Detached) return;
  impl.checkpointer.WaitIdle();
  if (impl.db && !impl.Commit(CLOSE_LOCK_WAIT, false))
    Log::Error("store " + Quoted(impl.file) + ": let go with " + std::to_string(impl.dirty.size() + impl.clearAll) +
               " writes that could not be committed");
  impl.Close();
  impl.file.clear();
  impl.retryFile.clear();
  impl.fault = SaveFault::Detached;
}

std::optional<int> KeyValueStore::FindInt(std::string_view key) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::nullopt;
  if (auto* text = std::get_if<std::string>(&it->second)) {
    if (!ParseNumber(*text)) return std::nullopt;
  } else if (auto* d = std::get_if<double>(&it->second); d && std::isnan(*d)) {
    return std::nullopt;
  }
  return GetInt(key);
}

std::size_t KeyValueStore::PendingWrites() const { return impl_->dirty.size() + (impl_->clearAll ? 1 : 0); }

std::chrono::microseconds KeyValueStore::LastLockWait() const { return impl_->lockWaited; }
int KeyValueStore::LockedCommits() const { return impl_->lockedCommits; }
int KeyValueStore::HeldCommits() const { return impl_->heldCommits; }

}  // namespace engine
