#include "platform/operation_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/atomic_file.h"
#include "platform/last_error.h"
#include "platform/log.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/package_uninstaller.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

using Mode = MachineDatabase::Mode;

constexpr const char* kJournalFolder = "journal";

enum class StepKind { Folder = 1, File = 2 };

struct Owner {
  std::int64_t pid = 0;
  std::int64_t started = 0;
};

Owner thisProcess() {
  const int pid = static_cast<int>(::getpid());
  return {pid, static_cast<std::int64_t>(processStartTime(pid).value_or(0))};
}

bool isRunning(const Owner& owner) { return processIsRunning(static_cast<int>(owner.pid), owner.started); }

// An operation's folder is named after the process that opened it,
// "<pid>-<start time>-<number>", so that its litter can be told from the
// folder of a running operation that has no row yet.
std::string folderName(const Owner& owner) {
  static std::atomic<unsigned> number{0};
  return std::to_string(owner.pid) + "-" + std::to_string(owner.started) + "-" + std::to_string(number++);
}

std::optional<Owner> folderOwner(const std::string& name) {
  const auto parts = split(name, '-');
  if (parts.size() != 3) return std::nullopt;
  char* end = nullptr;
  Owner owner;
  owner.pid = std::strtoll(parts[0].c_str(), &end, 10);
  if (parts[0].empty() || *end) return std::nullopt;
  owner.started = std::strtoll(parts[1].c_str(), &end, 10);
  if (parts[1].empty() || *end) return std::nullopt;
  return owner;
}

bool syncFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failWithErrno(errno);
  const bool synced = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  return synced || failWithErrno(err);
}

// A whole copy with the file's mode and time, made under a temporary name
// and renamed, so that `to` is never a part of `from`.
bool copyWhole(const fs::path& from, const fs::path& to) {
  fs::path part = to;
  part += ".lvpart";
  std::error_code ec;
  fs::remove(part, ec);
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return failWithErrno(errno);
  if (S_ISLNK(st.st_mode)) {
    fs::copy_symlink(from, part, ec);
  } else {
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      ::utimensat(AT_FDCWD, part.c_str(), times, 0);
      if (!syncFile(part)) ec.assign(static_cast<int>(EIO), std::generic_category());
    }
  }
  if (ec || ::rename(part.c_str(), to.c_str()) != 0) {
    const int err = ec ? ec.value() : errno;
    fs::remove(part, ec);
    return failWithErrno(err);
  }
  return true;
}

// The replaced file kept as it was: a second name for it (the new content
// comes as a new file, so this one stays untouched), or, where the file
// system cannot give one, a copy.
bool keepCopy(const fs::path& file, const fs::path& copy) {
  return ::link(file.c_str(), copy.c_str()) == 0 || copyWhole(file, copy);
}

bool restoreCopy(const fs::path& copy, const fs::path& file) {
  if (::rename(copy.c_str(), file.c_str()) == 0) return true;
  // A file outside the machine's file system gets a copy back; the kept
  // one goes only once that is in place, so a kill meanwhile repeats this.
  return errno == EXDEV && copyWhole(copy, file) && ::unlink(copy.c_str()) == 0;
}

bool removeIfThere(const fs::path& file) { return ::unlink(file.c_str()) == 0 || errno == ENOENT; }

struct Step {
  std::int64_t id = 0;
  StepKind kind = StepKind::File;
  fs::path path;
  bool replaced = false;
  fs::path temporary;
};

// Undoes the steps newest first, so that files go before their folders.
// Every undo may run again after a kill. False when something could not be
// undone: the operation then stays, with its copies, for another try.
bool undoSteps(MachineDatabase& database, std::int64_t operation, const fs::path& folder) {
  std::vector<Step> steps;
  const std::uint32_t read = database.transaction(Mode::Read, [&] {
    auto s = database.prepare(
        "SELECT id, kind, path, replaced, temporary FROM journal_steps WHERE operation = ? ORDER BY id DESC");
    s.bind(1, operation);
    while (s.step()) {
      steps.push_back({s.integer(0), static_cast<StepKind>(s.integer(1)), s.text(2), s.integer(3) != 0, s.text(4)});
    }
    return win::ERROR_SUCCESS;
  });
  bool undone = read == win::ERROR_SUCCESS;
  for (const Step& step : steps) {
    if (step.kind == StepKind::Folder) {
      ::rmdir(step.path.c_str());  // only when empty: what others put there stays
    } else {
      if (!step.temporary.empty()) undone = removeIfThere(step.temporary) && undone;
      // Without its copy a replaced file was never touched, or is already restored.
      const fs::path copy = folder / std::to_string(step.id);
      struct stat st;
      if (!step.replaced) {
        undone = removeIfThere(step.path) && undone;
      } else if (::lstat(copy.c_str(), &st) == 0) {
        undone = restoreCopy(copy, step.path) && undone;
      }
    }
    passTestStopPoint();
  }
  return undone;
}

// Drops an operation's rows, then its folder.
void forget(MachineDatabase& database, std::int64_t operation, const fs::path& folder) {
  const std::uint32_t code = database.transaction(Mode::Write, [&] {
    database.prepare("DELETE FROM journal_steps WHERE operation = ?").bind(1, operation).run();
    database.prepare("DELETE FROM journal_operations WHERE id = ?").bind(1, operation).run();
    return win::ERROR_SUCCESS;
  });
  std::error_code ec;
  if (code == win::ERROR_SUCCESS) fs::remove_all(folder, ec);
}

}  // namespace

OperationJournal::OperationJournal(const Machine& machine, MachineDatabase& database, JournalKind kind,
                                   std::string_view target)
    : machine_(machine), database_(database), kind_(kind) {
  const Owner me = thisProcess();
  const std::string name = folderName(me);
  folder_ = machine.root() / kJournalFolder / name;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    failWithErrno(ec.value());
    openError_ = lastError();
    finished_ = true;
    return;
  }
  openError_ = database_.transaction(Mode::Write, [&] {
    database_.prepare("INSERT INTO journal_operations(kind, target, pid, started, folder) VALUES (?, ?, ?, ?, ?)")
        .bind(1, static_cast<int>(kind))
        .bind(2, target)
        .bind(3, me.pid)
        .bind(4, me.started)
        .bind(5, name)
        .run();
    id_ = database_.lastInsertId();
    return win::ERROR_SUCCESS;
  });
  if (openError_ != win::ERROR_SUCCESS) {
    fs::remove_all(folder_, ec);
    finished_ = true;
  }
}

OperationJournal::~OperationJournal() { finish(false); }

namespace {

std::int64_t addStep(MachineDatabase& database, std::int64_t operation, StepKind kind, const fs::path& path,
                     bool replaced, const fs::path& temporary) {
  std::int64_t id = 0;
  const std::uint32_t code = database.transaction(Mode::Write, [&] {
    database.prepare("INSERT INTO journal_steps(operation, kind, path, replaced, temporary) VALUES (?, ?, ?, ?, ?)")
        .bind(1, operation)
        .bind(2, static_cast<int>(kind))
        .bind(3, path.string())
        .bind(4, replaced ? 1 : 0)
        .bind(5, temporary.string())
        .run();
    id = database.lastInsertId();
    return win::ERROR_SUCCESS;
  });
  if (code != win::ERROR_SUCCESS) setLastError(code);
  return code == win::ERROR_SUCCESS ? id : 0;
}

}  // namespace

bool OperationJournal::createFolder(const fs::path& host, const std::function<bool()>& create) {
  if (!addStep(database_, id_, StepKind::Folder, host, false, {})) return false;
  if (!create()) return false;
  passTestStopPoint();
  return true;
}

bool OperationJournal::putFile(const fs::path& host, const std::function<bool(const std::string&)>& write) {
  static std::atomic<unsigned> number{0};
  fs::path temporary = host;
  temporary += ".lvtmp" + std::to_string(::getpid()) + "_" + std::to_string(number++);
  struct stat st;
  const bool replaced = ::lstat(host.c_str(), &st) == 0;
  const std::int64_t step = addStep(database_, id_, StepKind::File, host, replaced, temporary);
  if (!step) return false;
  if (replaced && !keepCopy(host, folder_ / std::to_string(step))) return false;
  if (!write(temporary.string())) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), host.c_str()) != 0) {
    const int err = errno;
    ::unlink(temporary.c_str());
    return failWithErrno(err);
  }
  if (::lstat(host.c_str(), &st) == 0) fileSystems_.emplace(static_cast<std::uint64_t>(st.st_dev), host.parent_path());
  passTestStopPoint();
  return true;
}

void OperationJournal::syncSteps() {
  for (const auto& [device, path] : fileSystems_) syncFileSystem(path);
}

std::uint32_t OperationJournal::close() {
  return database_.transaction(Mode::Write, [&] {
    database_.prepare("DELETE FROM journal_steps WHERE operation = ?").bind(1, id_).run();
    database_.prepare("DELETE FROM journal_operations WHERE id = ?").bind(1, id_).run();
    return win::ERROR_SUCCESS;
  });
}

void OperationJournal::finish(bool committed) {
  if (finished_) return;
  finished_ = true;
  std::error_code ec;
  if (committed) {
    passTestStopPoint();
    fs::remove_all(folder_, ec);
  } else if (kind_ == JournalKind::Install && undoSteps(database_, id_, folder_)) {
    forget(database_, id_, folder_);
  }
}

namespace {

struct Interrupted {
  std::int64_t id = 0;
  JournalKind kind = JournalKind::Install;
  std::string target;
  Owner owner;
  std::string folder;
};

const char* kindName(JournalKind kind) {
  switch (kind) {
    case JournalKind::Install: return "install";
    case JournalKind::RemoveProduct: return "removal of the product";
    case JournalKind::RemoveSetup: return "removal of the setup";
  }
  return "operation";
}

// Takes an operation of a process that is gone over for this one, in one
// transaction, so that of two programs recovering at once only one does.
bool takeOver(MachineDatabase& database, const Interrupted& operation, const Owner& me) {
  bool taken = false;
  database.transaction(Mode::Write, [&] {
    database.prepare("UPDATE journal_operations SET pid = ?, started = ? WHERE id = ? AND pid = ? AND started = ?")
        .bind(1, me.pid)
        .bind(2, me.started)
        .bind(3, operation.id)
        .bind(4, operation.owner.pid)
        .bind(5, operation.owner.started)
        .run();
    taken = database.changes() == 1;
    return win::ERROR_SUCCESS;
  });
  return taken;
}

// A removal's answer that leaves a true state: done, nothing to remove, or
// something that could not be removed and stays recorded.
bool removalEnded(std::uint32_t code) {
  return code == win::ERROR_SUCCESS || code == win::ERROR_UNKNOWN_PRODUCT || code == win::ERROR_INSTALL_FAILURE;
}

void recover(const Machine& machine, MachineDatabase& database, const Interrupted& operation) {
  const fs::path folder = machine.root() / kJournalFolder / operation.folder;
  bool recovered = false;
  switch (operation.kind) {
    case JournalKind::Install: recovered = undoSteps(database, operation.id, folder); break;
    // Each run opens an operation of its own, so a kill now leaves that for the next program.
    case JournalKind::RemoveProduct:
      recovered = removalEnded(WindowsInstaller(machine).removeProduct(operation.target));
      break;
    case JournalKind::RemoveSetup: recovered = removalEnded(removeSetup(machine, operation.target)); break;
  }
  // Else it stays, taken over by this process, for the next program after it.
  if (!recovered) return;
  forget(database, operation.id, folder);
  logEvent("journal", format("recovered the interrupted %s %s of process %lld", kindName(operation.kind),
                             operation.target, static_cast<long long>(operation.owner.pid)));
}

}  // namespace

void recoverInterruptedOperations(const Machine& machine) {
  const fs::path journal = machine.root() / kJournalFolder;
  std::error_code ec;
  // The common case costs one look at a folder.
  if (fs::is_empty(journal, ec) || ec) return;
  MachineDatabase database(machine);
  if (!database.isOpen()) return;

  std::vector<Interrupted> operations;
  database.transaction(Mode::Read, [&] {
    auto s = database.prepare("SELECT id, kind, target, pid, started, folder FROM journal_operations ORDER BY id");
    while (s.step()) {
      operations.push_back(
          {s.integer(0), static_cast<JournalKind>(s.integer(1)), s.text(2), {s.integer(3), s.integer(4)}, s.text(5)});
    }
    return win::ERROR_SUCCESS;
  });
  const Owner me = thisProcess();
  for (const auto& operation : operations) {
    if (isRunning(operation.owner) || !takeOver(database, operation, me)) continue;
    recover(machine, database, operation);
  }

  // Folders that no operation names, of processes that are gone: an
  // operation done before its folder went, or one killed before its row.
  // The owner is looked at before the rows, since a process that is gone
  // adds none.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(journal, ec)) names.push_back(entry.path().filename().string());
  for (const auto& name : names) {
    const auto owner = folderOwner(name);
    if (owner && isRunning(*owner)) continue;
    bool named = true;
    database.transaction(Mode::Read, [&] {
      auto s = database.prepare("SELECT 1 FROM journal_operations WHERE folder = ?");
      s.bind(1, name);
      named = s.step();
      return win::ERROR_SUCCESS;
    });
    if (!named) fs::remove_all(journal / name, ec);
  }
}

void passTestStopPoint() {
  static std::atomic<long> passed{0};
  const char* stopAfter = std::getenv(kTestStopVariable);
  if (stopAfter && ++passed == std::atol(stopAfter)) ::raise(SIGKILL);
}

}  // namespace lv::platform
