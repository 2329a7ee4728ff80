#pragma once
// The journal of an install or uninstall while it runs, kept in the machine
// (rows in machine.db, copies of replaced files in <machine>/journal), so
// that an operation whose process was killed halfway is undone or finished
// by the next program that opens the machine (see
// recoverInterruptedOperations) and the state the probes read is true again.
//
// An install journals each folder and file before it touches it, and makes
// its registry values and its registration last, in the one transaction
// that also closes its journal. An open install journal thus means nothing
// of it is registered, and undoing it means: the new files and folders go,
// replaced files get their old content back.
//
// An uninstall journals only what it removes (a product, a setup). It is
// finished, not undone: once a file is gone the product is broken anyway,
// the user asked for it to go, and removal passes over what is already
// gone, so running it again is its own recovery and needs no copy of
// anything it removes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

class Machine;
class MachineDatabase;

enum class JournalKind { Install = 1, RemoveProduct = 2, RemoveSetup = 3 };

class OperationJournal {
 public:
  // Opens an operation of this process through `database`, which must not
  // be inside a transaction: its folder first, then its row, so that a
  // folder without a row of a process that is gone is known to be litter.
  OperationJournal(const Machine& machine, MachineDatabase& database, JournalKind kind, std::string_view target);
  // An install still open is undone; an uninstall still open stays for the
  // first program that opens the machine after this process has ended.
  ~OperationJournal();
  OperationJournal(const OperationJournal&) = delete;
  OperationJournal& operator=(const OperationJournal&) = delete;

  // 0 when the journal is open; else the Windows code of why not.
  std::uint32_t openError() const { return openError_; }

  // Makes a folder (`create` does) after journaling it as new.
  bool createFolder(const std::filesystem::path& host, const std::function<bool()>& create);
  // Puts a file in place: `write` writes the whole new content to the
  // temporary host path it gets (beside `host`), which is then renamed over
  // `host`, so that the target holds the old content or the new one, never
  // a mix. A file that was there is kept first as a copy in the journal.
  // False (with lastError) when something failed; the journal still knows
  // what to undo. Nothing is flushed here: a kill loses nothing the kernel
  // has, and syncing each file would make a large install many times
  // slower; the caller syncs once before it registers (see close()).
  bool putFile(const std::filesystem::path& host, const std::function<bool(const std::string& temporary)>& write);

  // Puts what the steps wrote on disk, once, before the registration that
  // says it is there: a power loss may then cost the registration, never
  // the files of a registered product.
  void syncSteps();
  // Inside the transaction that makes the operation's last change, so that
  // the operation is done exactly when that change is.
  std::uint32_t close();
  // After that transaction: when it committed, the copies go; else an
  // install is undone now.
  void finish(bool committed);

 private:
  const Machine& machine_;
  MachineDatabase& database_;
  JournalKind kind_;
  std::int64_t id_ = 0;
  std::filesystem::path folder_;
  std::uint32_t openError_ = 0;
  bool finished_ = false;
  // A file put in place on each file system the steps wrote to.
  std::map<std::uint64_t, std::filesystem::path> fileSystems_;
};

// What the first program to open a machine does (Machine::open calls it):
// every operation whose process is gone (a pid whose start time differs is
// another process) is taken over by this process, an install undone, an
// uninstall run again to its end; litter of finished operations goes. An
// operation of a running process is never touched. Being killed itself
// leaves an operation that the next program recovers the same way.
void recoverInterruptedOperations(const Machine& machine);

// Test seam, never set outside tests: with LUMIVANT_TEST_STOP_AFTER_STEP=N
// in its environment, a process kills itself (SIGKILL) right after the Nth
// change an install or uninstall makes to the machine, so that tests can cut
// an operation short at a known point.
inline constexpr const char* kTestStopVariable = "LUMIVANT_TEST_STOP_AFTER_STEP";
void passTestStopPoint();

}  // namespace lv::platform
