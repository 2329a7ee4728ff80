#include "platform/machine_database.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/machine.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

// Thrown inside a transaction by a failing statement; transaction() turns it
// into the Windows code and rolls back.
struct DatabaseFailure {
  int rc;
};

std::uint32_t windowsErrorFromSqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK: return win::ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return win::ERROR_SHARING_VIOLATION;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return win::ERROR_ACCESS_DENIED;
    case SQLITE_FULL: return win::ERROR_DISK_FULL;
    case SQLITE_NOMEM: return win::ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return win::ERROR_BADDB;
    default: return win::ERROR_GEN_FAILURE;
  }
}

// The schema's version in PRAGMA user_version; 0 is an empty file. Every
// statement of the schema may run again, so an older file is brought up to
// date by running all of it.
constexpr int kSchemaVersion = 3;

// Keys form a tree (parent) and also carry their whole path below the hive,
// so that opening a key is one indexed look-up. Names compare ignoring case
// (NOCASE, which we replace by Unicode simple case folding; files of version 2
// were indexed with SQLite's ASCII folding and are re-indexed once) and keep
// the case they were created with. Every hive has a
// root row with the empty path. Products keep a dense ordinal so that
// MsiEnumProducts reaches any index through the index, not a scan.
// A setup that registers no product keeps what it installed under its
// Uninstall key's name, for its uninstaller. Windows of other programs
// carry their owner's pid and start time, so that a window of a process
// that died (or whose pid was reused) is known to be gone. The journal of
// installs and uninstalls that run (operation_journal.h) names its
// operations' owners the same way.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS registry_keys(
  id INTEGER PRIMARY KEY,
  hive INTEGER NOT NULL,
  parent INTEGER REFERENCES registry_keys(id) ON DELETE CASCADE,
  path TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE,
  UNIQUE(hive, path));
CREATE INDEX IF NOT EXISTS registry_keys_by_parent ON registry_keys(parent, name);
CREATE TABLE IF NOT EXISTS registry_values(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL REFERENCES registry_keys(id) ON DELETE CASCADE,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data,
  UNIQUE(key, name));
INSERT OR IGNORE INTO registry_keys(hive, parent, path, name) VALUES (2147483649, NULL, '', '');
INSERT OR IGNORE INTO registry_keys(hive, parent, path, name) VALUES (2147483650, NULL, '', '');
CREATE TABLE IF NOT EXISTS msi_products(
  code TEXT PRIMARY KEY COLLATE NOCASE,
  ordinal INTEGER NOT NULL,
  context INTEGER NOT NULL,
  name TEXT NOT NULL,
  version TEXT NOT NULL,
  install_location TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS msi_products_by_ordinal ON msi_products(ordinal);
CREATE TABLE IF NOT EXISTS msi_items(
  id INTEGER PRIMARY KEY,
  product TEXT NOT NULL REFERENCES msi_products(code) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  hive INTEGER NOT NULL,
  path TEXT NOT NULL,
  name TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS msi_items_by_product ON msi_items(product);
CREATE TABLE IF NOT EXISTS setup_records(
  uninstall_key TEXT PRIMARY KEY COLLATE NOCASE,
  product TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS setup_items(
  id INTEGER PRIMARY KEY,
  setup TEXT NOT NULL COLLATE NOCASE REFERENCES setup_records(uninstall_key) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  hive INTEGER NOT NULL,
  path TEXT NOT NULL,
  name TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS setup_items_by_setup ON setup_items(setup);
CREATE TABLE IF NOT EXISTS desktop_windows(
  handle INTEGER PRIMARY KEY AUTOINCREMENT,
  pid INTEGER NOT NULL,
  started INTEGER NOT NULL,
  title TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS desktop_windows_by_title ON desktop_windows(title);
CREATE TABLE IF NOT EXISTS window_messages(
  id INTEGER PRIMARY KEY,
  window INTEGER NOT NULL REFERENCES desktop_windows(handle) ON DELETE CASCADE,
  message INTEGER NOT NULL,
  wparam INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS window_messages_by_window ON window_messages(window);
CREATE TABLE IF NOT EXISTS journal_operations(
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL,
  target TEXT NOT NULL,
  pid INTEGER NOT NULL,
  started INTEGER NOT NULL,
  folder TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS journal_steps(
  id INTEGER PRIMARY KEY,
  operation INTEGER NOT NULL REFERENCES journal_operations(id) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  path TEXT NOT NULL,
  replaced INTEGER NOT NULL,
  temporary TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS journal_steps_by_operation ON journal_steps(operation);
)sql";

}  // namespace

MachineDatabase::MachineDatabase(const Machine& machine) { open(machine.databasePath()); }

namespace {

// Registry names, product codes and the like: equal when Windows would find
// one by the other, whatever the script.
int compareNames(void*, int aSize, const void* a, int bSize, const void* b) {
  return compareFoldingCase(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(aSize)),
                            std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(bSize)));
}

}  // namespace

MachineDatabase::MachineDatabase(const std::filesystem::path& file) { open(file); }

MachineDatabase::~MachineDatabase() {
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
  if (db_) sqlite3_close(db_);
}

void MachineDatabase::open(const std::filesystem::path& file) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    rc = sqlite3_create_collation_v2(db_, "NOCASE", SQLITE_UTF8, nullptr, compareNames, nullptr);
  }
  if (rc == SQLITE_OK) {
    try {
      exec("PRAGMA foreign_keys = ON");
      setUpSchema();
      // WAL keeps the commits of several processes durable against a crash
      // with NORMAL syncing; a power loss may only drop the last commits.
      exec("PRAGMA synchronous = NORMAL");
      return;
    } catch (const DatabaseFailure& f) {
      rc = f.rc;
    }
  }
  openError_ = windowsErrorFromSqlite(rc);
  if (openError_ == win::ERROR_SUCCESS) openError_ = win::ERROR_GEN_FAILURE;
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
  cache_.clear();
  sqlite3_close(db_);
  db_ = nullptr;
}

void MachineDatabase::setUpSchema() {
  // The journal mode lives in the file. Switching needs the file to itself;
  // when several processes open a fresh machine at once, one switches and
  // the others wait here until they see it done.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  while (true) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string mode;
    if (rc == SQLITE_ROW) mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW && mode == "wal") break;
    if (rc != SQLITE_ROW && (rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED) fail(rc);
    if (std::chrono::steady_clock::now() > deadline) fail(rc == SQLITE_ROW ? SQLITE_BUSY : rc);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  auto version = [this] {
    Statement s = prepare("PRAGMA user_version");
    return s.step() ? s.integer(0) : 0;
  };
  if (version() >= kSchemaVersion) return;
  std::uint32_t code = transaction(Mode::Write, [&] {
    if (const int old = version(); old < kSchemaVersion) {
      exec(kSchema);
      if (old > 0 && old < 3) exec("REINDEX NOCASE");
      exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    }
    return win::ERROR_SUCCESS;
  });
  if (code != win::ERROR_SUCCESS) fail(SQLITE_ERROR);
}

void MachineDatabase::exec(const char* sql) {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(rc);
}

void MachineDatabase::fail(int rc) const { throw DatabaseFailure{rc}; }

MachineDatabase::Statement MachineDatabase::prepare(const char* sql) {
  Cached& cached = cache_[sql];
  if (cached.stmt && !cached.inUse) {
    cached.inUse = true;
    return Statement(*this, cached.stmt, false);
  }
  sqlite3_stmt* stmt = nullptr;
  const bool keep = cached.stmt == nullptr;
  int rc = sqlite3_prepare_v3(db_, sql, -1, keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    fail(rc);
  }
  if (!keep) return Statement(*this, stmt, true);  // the cached one is busy: a nested use
  cached.stmt = stmt;
  cached.inUse = true;
  return Statement(*this, stmt, false);
}

void MachineDatabase::release(sqlite3_stmt* stmt, bool owned) {
  if (owned) {
    sqlite3_finalize(stmt);
    return;
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  for (auto& [sql, cached] : cache_) {
    if (cached.stmt == stmt) {
      cached.inUse = false;
      break;
    }
  }
}

std::int64_t MachineDatabase::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int MachineDatabase::changes() const { return sqlite3_changes(db_); }

std::string MachineDatabase::problem() {
  if (!db_) return openError_ == win::ERROR_BADDB ? "is damaged" : "cannot be opened";
  std::string check;
  const std::uint32_t code = transaction(Mode::Write, [&] {
    auto s = prepare("PRAGMA quick_check");
    if (s.step()) check = s.text(0);
    return win::ERROR_SUCCESS;
  });
  if (code == win::ERROR_BADDB || (code == win::ERROR_SUCCESS && check != "ok")) return "is damaged";
  if (code != win::ERROR_SUCCESS) return "cannot be written (Windows error " + std::to_string(code) + ")";
  return {};
}

void MachineDatabase::requireSound(const Machine& machine) {
  if (const std::string found = MachineDatabase(machine).problem(); !found.empty()) {
    throw std::runtime_error("The machine database " + machine.databasePath().string() + " " + found + ".");
  }
}

std::uint32_t MachineDatabase::transaction(Mode mode, const std::function<std::uint32_t()>& body) {
  if (!db_) return openError_;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (depth_ > 0) return body();

  int rc = sqlite3_exec(db_, mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return windowsErrorFromSqlite(rc);
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depthGuard(depth_);

  std::uint32_t code;
  try {
    code = body();
  } catch (const DatabaseFailure& f) {
    code = windowsErrorFromSqlite(f.rc);
    if (code == win::ERROR_SUCCESS) code = win::ERROR_GEN_FAILURE;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  if (code == win::ERROR_SUCCESS) {
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return code;
    code = windowsErrorFromSqlite(rc);
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return code;
}

MachineDatabase::Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), owned_(other.owned_) {
  other.stmt_ = nullptr;
}

MachineDatabase::Statement::~Statement() {
  if (stmt_) db_->release(stmt_, owned_);
}

MachineDatabase::Statement& MachineDatabase::Statement::bind(int index, std::string_view text) {
  int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_->fail(rc);
  return *this;
}

MachineDatabase::Statement& MachineDatabase::Statement::bind(int index, std::int64_t number) {
  int rc = sqlite3_bind_int64(stmt_, index, number);
  if (rc != SQLITE_OK) db_->fail(rc);
  return *this;
}

bool MachineDatabase::Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_->fail(rc);
}

void MachineDatabase::Statement::run() {
  while (step()) {
  }
}

std::string MachineDatabase::Statement::text(int column) const {
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t MachineDatabase::Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

bool MachineDatabase::Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

}  // namespace lv::platform
