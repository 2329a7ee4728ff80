#pragma once
// The machine's SQLite file (machine.db): the registry, the Windows
// Installer product list, the records of setups and the top-level windows.
// Several processes (the wizard, msiexec, setup packages) use it at once, so
// it runs in WAL mode with a busy time-out and every registry or product call
// is one transaction.
//
// One connection per object; opening is cheap, so callers open one per group
// of operations. An object may be shared between threads: transactions on it
// are serialised. It must not be used across fork().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace lv::platform {

class Machine;

class MachineDatabase {
 public:
  // How long a call waits for another process's write to finish.
  static constexpr int kBusyTimeoutMs = 10000;

  // Opens the database, creating the file and its schema when missing. A
  // failure leaves the object closed: isOpen() false, openError() the code.
  explicit MachineDatabase(const Machine& machine);
  explicit MachineDatabase(const std::filesystem::path& file);
  ~MachineDatabase();
  MachineDatabase(const MachineDatabase&) = delete;
  MachineDatabase& operator=(const MachineDatabase&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  std::uint32_t openError() const { return openError_; }
  // Empty when the file opens, is whole and takes a write; else what is
  // wrong with it, for a message: "is damaged", "cannot be written (...)".
  std::string problem();
  // Throws std::runtime_error naming the file when problem() finds one: for
  // the programs a user runs, so that such a database is never read as a
  // machine with nothing on it.
  static void requireSound(const Machine& machine);

  // A prepared statement from the object's cache; reset when it goes away.
  // Only valid inside transaction(); failures throw and end the transaction.
  class Statement {
   public:
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t number);
    Statement& bind(int index, int number) { return bind(index, static_cast<std::int64_t>(number)); }
    // True while there is a row to read.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

   private:
    friend class MachineDatabase;
    Statement(MachineDatabase& db, sqlite3_stmt* stmt, bool owned) : db_(&db), stmt_(stmt), owned_(owned) {}
    MachineDatabase* db_;
    sqlite3_stmt* stmt_;
    bool owned_;
  };

  Statement prepare(const char* sql);
  std::int64_t lastInsertId() const;
  int changes() const;

  enum class Mode { Read, Write };
  // Runs `body` as one transaction and returns its code. A write transaction
  // takes the write lock at its start, so concurrent writers wait for each
  // other instead of failing halfway. ERROR_SUCCESS commits; any other code,
  // or a database failure (reported as its Windows code), rolls back. A call
  // from inside a running body joins the outer transaction.
  std::uint32_t transaction(Mode mode, const std::function<std::uint32_t()>& body);

 private:
  friend class Statement;
  void open(const std::filesystem::path& file);
  void setUpSchema();
  void exec(const char* sql);
  [[noreturn]] void fail(int rc) const;
  void release(sqlite3_stmt* stmt, bool owned);

  sqlite3* db_ = nullptr;
  std::uint32_t openError_ = 0;
  std::recursive_mutex mutex_;
  int depth_ = 0;
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  std::unordered_map<std::string, Cached> cache_;
};

}  // namespace lv::platform
