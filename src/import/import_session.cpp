/*
 * Imports the data of an older minor version's documents folder into the current version's folder.
 * The session lists the older folders, measures the selected one against free disk space to set
 * the status texts, and starts a worker with a Job holding all it needs. The worker copies the
 * folder, rewrites its configuration file and copies the templates when asked. It posts progress
 * and its outcome back through the channel. Each post carries a generation number and a weak
 * pointer to the session, so reports from a stopped or replaced worker, or sent after the session
 * is gone, are dropped.
 */
#include "import/import_session.h"

#include <algorithm>
#include <exception>

#include "components/installation_probes.h"
#include "import/config_rewrite.h"
#include "import/copy_folder_tree.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// The folder id passed to shGetFolderPath.
constexpr int kDocumentsFolder = 5;  // CSIDL_PERSONAL
constexpr double kBytesPerMegabyte = 1048576.0;

bool allDigits(std::string_view s) {
  // At most nine digits, so the later stoul and stoi never overflow an int.
  return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// What the worker is handed when it starts; it reads nothing of the session.
struct nvImportSession::Job {
  std::shared_ptr<platform::Machine> machine;
  std::string source;
  std::string target;
  std::string templatesSource;  // empty: no templates
  std::string templatesTarget;
  int fileCount = 0;
  unsigned generation = 0;
  std::shared_ptr<ProgressChannel> channel;
  // Points to a shared holder of the session's address; the destructor resets that holder so late
  // posts find nothing to lock.
  std::weak_ptr<nvImportSession*> session;

  // Runs `call` on the session on the user-interface thread, when the
  // session is still there and still waits for this worker.
  void post(std::function<void(nvImportSession&)> call) const {
    channel->post([session = session, generation = generation, call = std::move(call)] {
      // Checked on the UI thread: the session must still exist and its generation must match,
      // since each import and each stop increments it.
      if (const auto s = session.lock(); s && (*s)->generation_ == generation) call(**s);
    });
  }

  void run(const std::atomic<bool>& abort) const {
    ImportOutcome outcome;
    try {
      platform::Files files(*machine);
      const auto report = [this](int handled) { post([handled](nvImportSession& s) { s.onProgress(handled); }); };
      FolderCopy copy(abort);
      copy.report = report;
      if (!abort) copyFolderTree(files, source, target, false, copy);
      outcome.notCopied = std::move(copy.notCopied);
      if (platform::fileExists(files, format(kConfigFileFormat, target))) {
        outcome.configRewriteFailed = !rewriteConfigFile(files, target, source, target);
      }
      if (!templatesSource.empty() && !abort) {
        FolderCopy templates(abort);
        templates.report = report;
        copyFolderTree(files, templatesSource, templatesTarget, false, templates);
        outcome.notCopied.insert(outcome.notCopied.end(), templates.notCopied.begin(), templates.notCopied.end());
      }
      // A last report with the measured count lets the bar reach its end when the count is no
      // multiple of kCopyReportStep.
      if (!abort) report(fileCount);
      outcome.ended = !abort;
    } catch (const std::exception& e) {
      outcome.failed = true;
      outcome.failure = e.what();
    } catch (...) {
      outcome.failed = true;
    }
    // The outcome is always posted, after a failure too, so the session can leave its running
    // state.
    post([outcome = std::move(outcome), generation = generation](nvImportSession& s) mutable {
      s.workerEnded(generation, std::move(outcome));
    });
  }
};

nvImportSession::nvImportSession(AppContext& context, std::string_view productVersion)
    : context_(context), productVersion_(productVersion), self_(std::make_shared<nvImportSession*>(this)) {
  splitVersion(productVersion_, currentMajor, currentMinor);
  // A documents folder outside the machine is none: nothing is read from
  // or written to the host around it.
  const auto documents = platform::shGetFolderPath(context_.machine(), kDocumentsFolder);
  if (documents && context_.machine().holds(*documents)) documentsFolder = *documents;
  introText = format(kImportIntroFormat, productVersion_, productVersion_);
  // Yields nothing when the free-space query fails, which updateDiskSpace treats as zero megabytes
  // available.
  freeSpace_ = [machine = context_.sharedMachine()](std::string_view folder) -> std::optional<std::uint64_t> {
    const auto space = platform::getDiskFreeSpaceEx(*machine, folder);
    if (!space) return std::nullopt;
    return space->freeBytesAvailable;
  };
}

nvImportSession::~nvImportSession() {
  // Stopping first raises the generation, and resetting self_ then makes any later post find no
  // session.
  stopWorker();
  self_.reset();
}

// "Version 12.4" gives major 12 and minor 4. Without a blank before the last dot, or with a
// non-digit part, both stay zero and the result is false.
bool nvImportSession::splitVersion(std::string_view text, unsigned& major, int& minor) {
  major = 0;
  minor = 0;
  const auto dot = text.rfind('.');
  const auto blank = text.rfind(' ');
  if (dot == std::string_view::npos || blank == std::string_view::npos || blank > dot) return false;
  const std::string_view majorText = text.substr(blank + 1, dot - blank - 1);
  const std::string_view minorText = text.substr(dot + 1);
  if (!allDigits(majorText) || !allDigits(minorText)) return false;
  major = static_cast<unsigned>(std::stoul(std::string(majorText)));
  minor = std::stoi(std::string(minorText));
  return true;
}

std::string nvImportSession::versionName(int minor) const {
  return format(kVersionNameFormat, static_cast<int>(currentMajor), minor);
}

std::string nvImportSession::versionFolder(std::string_view name) const {
  return format(kVersionFolderFormat, documentsFolder, std::string(name));
}

std::string nvImportSession::currentFolder() const { return versionFolder(productVersion_); }

bool nvImportSession::hasOlderData() const {
  if (documentsFolder.empty()) return false;
  const platform::Files& files = context_.files();
  // An existing current folder means there is nothing to import.
  if (platform::fileExists(files, currentFolder())) return false;
  // Only minors below the current one of the same major are looked for.
  for (int minor = 0; minor < currentMinor; ++minor) {
    if (platform::fileExists(files, versionFolder(versionName(minor)))) return true;
  }
  return false;
}

void nvImportSession::initDialog(std::shared_ptr<ProgressChannel> channel) {
  channel_ = std::move(channel);
  progressMaximum = 1000;
  progressPosition = 0;
  sourceList.clear();
  if (!documentsFolder.empty()) {
    for (int minor = 0; minor < currentMinor; ++minor) {
      const std::string name = versionName(minor);
      if (platform::fileExists(context_.files(), versionFolder(name))) sourceList.push_back(name);
    }
  }
  // The newest older version is preselected; with none, selected becomes -1.
  selected = static_cast<int>(sourceList.size()) - 1;
  updateDiskSpace();
  setRunning(false);
  notify();
}

void nvImportSession::select(int index) {
  // An index out of range clears the selection; updateDiskSpace then resets only the file count.
  selected = index >= 0 && index < static_cast<int>(sourceList.size()) ? index : -1;
  updateDiskSpace();
}

void nvImportSession::updateDiskSpace() {
  fileCount = 0;
  const auto size = selected >= 0 ? measureFolder(context_.files(), versionFolder(sourceList[selected]))
                                  : std::optional<FolderSize>();
  if (size) {
    // Both sides are compared in megabytes: 5120 KB requires 5.0, and with 6.0 available the
    // margin of 1.0 is checked against kLowSpaceMegabytes.
    const double required = static_cast<double>(size->kilobytes) / 1024.0;
    const auto free = freeSpace_ ? freeSpace_(documentsFolder) : std::nullopt;
    // A failed free-space query counts as zero, which reads as insufficient whenever anything is
    // required.
    const double available = free ? static_cast<double>(*free) / kBytesPerMegabyte : 0.0;
    requiredText = format(kRequiredSpaceFormat, required);
    availableText = format(kAvailableSpaceFormat, available);
    const char* status = available < required                         ? kInsufficientSpaceStatus
                         : available - required < kLowSpaceMegabytes ? kLowSpaceStatus
                                                                      : kSpaceOkStatus;
    statusText = format(kImportStatusFormat, status);
    fileCount = size->files;
  }
  notify();
}

void nvImportSession::templateFolders(std::string& source, std::string& target) const {
  source.clear();
  target.clear();
  std::string runtime;
  if (!importTemplates || !InstallationProbes(context_.machine()).runtimeInstallFolder(runtime)) return;
  // The older runtime lies beside this one: its folder without the version
  // and "Runtime" at its end. A shorter path holds no such tail.
  const std::string tail = format(kRuntimeTailFormat, productVersion_, kRuntimeFolderName);
  if (runtime.size() <= tail.size()) return;
  const std::string base = runtime.substr(0, runtime.size() - tail.size());
  const std::string from =
      format(kOlderTemplatesFormat, base, sourceList[selected], kRuntimeFolderName, kTemplatesFolderName);
  const std::string to = format("%s%s", runtime, kTemplatesFolderName);
  // Both template paths must lie on the machine, or no templates are copied.
  if (!context_.machine().holds(from) || !context_.machine().holds(to)) return;
  source = from;
  target = to;
}

int nvImportSession::import() {
  if (running_) return -1;
  // The decision reads the status words that updateDiskSpace put into statusText.
  if (statusText.find(kInsufficientSpaceStatus) != std::string::npos) {
    context_.messageBox(kInsufficientSpaceMessage);
    return -1;
  }
  if (statusText.find(kLowSpaceStatus) != std::string::npos &&
      context_.ask(QuestionId::ImportLowSpace, kLowSpaceQuestion, win::MB_YESNO) != win::IDYES) {
    return -1;
  }
  // Without a chosen folder the source would be the documents folder itself,
  // the current version's folder among it.
  if (selected < 0 || documentsFolder.empty() || !channel_) return -1;
  auto job = std::make_shared<Job>();
  job->machine = context_.sharedMachine();
  job->source = versionFolder(sourceList[selected]);
  job->target = currentFolder();
  templateFolders(job->templatesSource, job->templatesTarget);
  job->fileCount = fileCount;
  // A new generation makes anything an earlier worker still posts be ignored.
  job->generation = ++generation_;
  job->channel = channel_;
  job->session = self_;
  // At least 1, so an empty folder still gives the bar a non-zero range.
  progressMaximum = std::max(fileCount, 1);
  progressPosition = 0;
  outcome_ = {};
  setRunning(true);
  worker_.start([job](const std::atomic<bool>& abort) { job->run(abort); });
  importStarted = true;
  notify();
  return 1;
}

void nvImportSession::abort() {
  if (!running_) return;
  // Only a Yes stops the worker; any other answer leaves the import running.
  if (context_.ask(QuestionId::AbortConfirmation, kAbortImportQuestion, win::MB_YESNO) == win::IDYES) abortNow();
}

void nvImportSession::abortNow() {
  if (!running_) return;
  stopWorker();
  percentText = kImportAbortedText;
  outcome_.aborted = true;
  setRunning(false);
  notify();
}

bool nvImportSession::close() {
  if (!running_) return true;
  context_.messageBox(kImportRunningMessage);
  return false;
}

void nvImportSession::stopWorker() {
  if (!running_) return;
  // No thread is killed: one that does not stop in time goes on alone with
  // what it was handed, and what it still reports is dropped.
  worker_.stop();
  // Raised so the stopped worker's later posts fail the generation check in Job::post.
  ++generation_;
  running_ = false;
}

void nvImportSession::onProgress(int handled) {
  // Clamped to the measured count, so 50 of 200 files shows 25 percent and more files than
  // measured shows 100.
  const int n = std::min(handled, fileCount);
  if (fileCount > 0) {
    progressPosition = n;
    percentText = format(kImportPercentFormat, static_cast<int>(n * 100.0 / fileCount));
  } else {
    // Nothing to copy is all of it copied.
    progressPosition = progressMaximum;
    percentText = format(kImportPercentFormat, 100);
  }
  notify();
}

void nvImportSession::workerEnded(unsigned generation, ImportOutcome outcome) {
  // Ignores the end of a worker that was already stopped or replaced.
  if (generation != generation_ || !running_) return;
  outcome_ = std::move(outcome);
  // The worker is at its end: this only waits for its last step.
  worker_.stop();
  setRunning(false);
  notify();
}

void nvImportSession::setRunning(bool running) { running_ = running; }

ImportControls nvImportSession::controls() const {
  ImportControls c;
  c.inputsEnabled = !running_;
  c.abortEnabled = running_;
  // Once an import has started, the progress stays visible after it ends.
  c.progressVisible = importStarted || running_;
  c.progressEnabled = running_;
  return c;
}

void nvImportSession::notify() {
  if (changed) changed();
}

}  // namespace lv
