// Opening the store's file with its checks: a damaged file is moved aside, a file that
// cannot be written is read and tried again later.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/StoreImpl.h"

namespace engine {

using namespace detail;

namespace {

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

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

void KeyValueStore::Impl::Close() {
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

OpenResult KeyValueStore::Impl::Fail(int code) {
  OpenResult r{code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code), db ? sqlite3_system_errno(db) : 0};
  Close();
  return r;
}

int KeyValueStore::Impl::Prepare(const char* sql, Statement& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  out.reset(s);
  return rc;
}

int KeyValueStore::Impl::QueryText(const char* sql, std::string& row) {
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

OpenResult KeyValueStore::Impl::OpenFile(Values& into) {
  std::error_code ec;
  const std::filesystem::path log = file.string() + "-wal";
  const bool noLog = !std::filesystem::exists(log, ec) || std::filesystem::file_size(log, ec) == 0;
  const bool exists = std::filesystem::exists(file, ec);
  const bool fresh = noLog && (!exists || std::filesystem::file_size(file, ec) == 0);
  // An empty file holds nothing to lose, but a store that was there is gone: say so.
  if (fresh && exists) Log::Warning("store " + Quoted(file) + " is an empty file (0 bytes); starting from defaults");
  int rc =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
  if (row != "wal")
    Log::Warning("store " + Quoted(file) + " runs without a write-ahead log (journal mode " + row + ")");
  if ((rc = sqlite3_exec(db, SCHEMA_SQL, nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
  // The first write into a new log syncs its header (and the folder): that sync only
  // guards against a log started over on top of older entries, and a new log has none.
  unsyncedLogStart = noLog && !fresh;
  // NORMAL in WAL mode survives a killed process; Flush syncs for power loss.
  if ((rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
  sqlite3_wal_hook(db, &Impl::OnLogWritten, this);

  if ((rc = Prepare(UPSERT_SQL, upsert)) != SQLITE_OK ||
      (rc = Prepare(BatchUpsertSql().c_str(), upsertBatch)) != SQLITE_OK ||
      (rc = Prepare(DELETE_ALL_SQL, deleteAll)) != SQLITE_OK || (rc = Prepare("BEGIN IMMEDIATE", begin)) != SQLITE_OK ||
      (rc = Prepare("COMMIT", commit)) != SQLITE_OK || (rc = Prepare("ROLLBACK", rollback)) != SQLITE_OK)
    return Fail(rc);

  Values read;
  if ((rc = LoadValues(db, read)) != SQLITE_OK) return Fail(rc);
  into = std::move(read);
  ForgetFound();
  return {};
}

void KeyValueStore::Impl::Reattach() {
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
    Log::Error("store " + Quoted(file) + " could not be opened (" + result.message + ") nor moved to " + Quoted(aside) +
               " (" + moveError.message() + "); keeping values in memory only");
    return store;
  }
  Log::Error("store " + Quoted(file) + " could not be opened (" + result.message + "); moved it to " + Quoted(aside) +
             " and starting from defaults");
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

}  // namespace engine
