/*
 * Runs the import of an older version's data folder from the command line. `runImport` parses
 * --templates and --from, holds an interrupt guard for Ctrl+C, and hands off to `importData`.
 * `importData` first checks that there is something to import, selects the named source when one
 * was given, prints the dialog's texts and starts the session. It then pumps the session's queued
 * channel on this thread until the worker stops, feeding `ProgressLine` through `session.changed`.
 * The outcome decides the messages and the exit status.
 */
#include "cli/import_command.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "core/headless_progress.h"
#include "import/config_rewrite.h"
#include "import/import_session.h"
#include "platform/files.h"
#include "platform/interrupt_guard.h"
#include "platform/terminal.h"
#include "platform/text.h"

namespace lv::cli {

namespace {

constexpr const char* kUsage = "import [--from NAME] [--templates] [--yes|--no]";
// The interval given to the channel pump along with its stop check.
constexpr std::chrono::milliseconds kInterruptPoll{50};

// "Import Progress: (83%)": rewritten in place on a terminal; into a file or
// a pipe a line for each tenth reached, and the last one.
class ProgressLine {
 public:
  ProgressLine() : tty_(platform::stderrIsTerminal()) {}
  void show(const nvImportSession& session) {
    if (session.percentText.empty() || session.percentText == shown_) return;
    // The maximum is clamped to 1 so that a zero maximum cannot divide by zero: position 83 of 100
    // gives tenth 8.
    const int tenth = session.progressPosition * 10 / std::max(session.progressMaximum, 1);
    const bool last = !session.running();
    // Into a file, only a new tenth or the final report prints; a terminal shows every new text.
    if (!tty_ && !last && tenth == tenth_) return;
    tenth_ = tenth;
    shown_ = session.percentText;
    std::fprintf(stderr, tty_ ? "\r\033[KImport Progress: %s" : "Import Progress: %s\n", shown_.c_str());
    std::fflush(stderr);
    // Marks a terminal line still open, which `finish` must end with a newline.
    open_ = tty_;
  }
  void finish() {
    if (open_) std::fputc('\n', stderr);
    open_ = false;
  }

 private:
  bool tty_;
  bool open_ = false;
  int tenth_ = -1;
  std::string shown_;
};

}  // namespace

ExitStatus runImport(AppContext& context, const CommandLine& commandLine) {
  ImportOptions options;
  const auto& args = commandLine.arguments;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--templates") {
      options.templates = true;
    } else if (a == "--from" || a.rfind("--from=", 0) == 0) {
      // "--from NAME" consumes the next word. A trailing "--from" or an empty "--from=" yields an
      // empty name, which is rejected below.
      options.from = a == "--from" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(7);
      if (options.from.empty()) {
        std::fprintf(stderr, "import: --from needs a folder name. Usage: %s\n", kUsage);
        return ExitStatus::Usage;
      }
    } else {
      std::fprintf(stderr, "import: unexpected '%s'. Usage: %s\n", a.c_str(), kUsage);
      return ExitStatus::Usage;
    }
  }
  const platform::InterruptGuard interrupt;
  // The guard's flag stays valid for the whole import, because the guard outlives the call.
  return importData(context, options, interrupt.requested());
}

ExitStatus importData(AppContext& context, const ImportOptions& options, const std::atomic<bool>& interrupted) {
  nvImportSession session(context);
  if (session.documentsFolder.empty()) {
    std::fprintf(stderr, "Nothing to import: the machine has no documents folder.\n");
    return ExitStatus::NothingToDo;
  }
  const std::string current = platform::userVisiblePath(session.currentFolder());
  // An existing current folder is never imported into; the import only creates it.
  if (platform::fileExists(context.files(), session.currentFolder())) {
    std::fprintf(stderr, "Nothing to import: %s exists already.\n", current.c_str());
    return ExitStatus::NothingToDo;
  }
  if (!session.hasOlderData()) {
    std::fprintf(stderr, "Nothing to import: no data folder of an older Lumivant %u version in %s.\n",
                 session.currentMajor, platform::userVisiblePath(session.documentsFolder).c_str());
    return ExitStatus::NothingToDo;
  }
  auto channel = std::make_shared<QueuedChannel>();
  session.initDialog(channel);
  if (!options.from.empty()) {
    int index = -1;
    for (std::size_t i = 0; i < session.sourceList.size(); ++i) {
      // Matching ignores case, and the loop does not stop early, so the last matching name wins.
      if (equalsIgnoreCase(session.sourceList[i], options.from)) index = static_cast<int>(i);
    }
    if (index < 0) {
      std::string offered;
      for (const auto& name : session.sourceList) offered += (offered.empty() ? "'" : ", '") + name + "'";
      std::fprintf(stderr, "import: no older data folder '%s'. Offered: %s.\n", options.from.c_str(),
                   offered.c_str());
      return ExitStatus::Usage;
    }
    // Without --from, the session's own preselected source stays selected.
    session.select(index);
  }
  session.importTemplates = options.templates;
  const std::string source = platform::userVisiblePath(session.versionFolder(session.sourceList[session.selected]));
  std::printf("Import From: %s\n%s\n%s\n%s\n", source.c_str(), session.requiredText.c_str(),
              session.availableText.c_str(), session.statusText.c_str());
  std::fflush(stdout);

  ProgressLine line;
  // Progress reaches the line only through this callback; it is cleared before `finish`, so no
  // output follows the final newline.
  session.changed = [&] { line.show(session); };
  // A start result other than 1 fails the command before any pumping.
  if (session.import() != 1) return ExitStatus::Failed;
  // This thread plays the window's: it runs the worker's reports and
  // watches for Ctrl+C, which aborts as a confirmed Abort does.
  channel->pump(
      [&] {
        // The interrupt flag is read on each check, and the abort is requested only while the
        // worker still runs.
        if (interrupted && session.running()) session.abortNow();
        return !session.running();
      },
      [] {}, kInterruptPoll);
  channel->close();
  session.changed = nullptr;
  line.finish();

  const ImportOutcome& outcome = session.outcome();
  // Abort and unexpected failure each end the command at once. Otherwise uncopied files and a
  // failed config rewrite are both reported, and either one makes the result Failed.
  if (outcome.aborted) {
    std::fprintf(stderr, "%s The files copied so far stay in %s.\n", kImportAbortedText, current.c_str());
    return ExitStatus::Failed;
  }
  if (outcome.failed) {
    std::fprintf(stderr, "Error: the import stopped unexpectedly%s%s.\n", outcome.failure.empty() ? "" : ": ",
                 outcome.failure.c_str());
    return ExitStatus::Failed;
  }
  ExitStatus status = ExitStatus::Done;
  if (!outcome.notCopied.empty()) {
    std::fprintf(stderr, "Error: %zu file(s) could not be copied:\n", outcome.notCopied.size());
    for (const auto& path : outcome.notCopied) std::fprintf(stderr, "  %s\n", platform::userVisiblePath(path).c_str());
    status = ExitStatus::Failed;
  }
  if (outcome.configRewriteFailed) {
    std::fprintf(stderr, "Error: %s was copied, but could not be changed to name %s.\n",
                 platform::userVisiblePath(format(kConfigFileFormat, session.currentFolder())).c_str(), current.c_str());
    status = ExitStatus::Failed;
  }
  // The success line is printed only when nothing failed.
  if (status == ExitStatus::Done) std::printf("Imported %s into %s.\n", source.c_str(), current.c_str());
  return status;
}

}  // namespace lv::cli
