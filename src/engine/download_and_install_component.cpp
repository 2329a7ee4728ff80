#include "engine/download_and_install_component.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "core/start_up.h"
#include "core/installer_constants.h"
#include "platform/last_error.h"
#include "platform/log.h"
#include "platform/machine_setup.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// Creates `folder` level by level, as the dialog's constructor does: at each
// separator after the first character the folder before it, then the whole.
void createFolderLevels(platform::Files& files, const std::string& folder) {
  if (folder.empty() || fileExists(files, folder)) return;
  for (size_t i = 1; i < folder.size(); ++i) {
    if (folder[i] == '\\' || folder[i] == '/') files.createDirectory(folder.substr(0, i));
  }
  if (!fileExists(files, folder)) files.createDirectory(folder);
}

}  // namespace

std::string msiexecProgramPath(const platform::Machine& machine) {
  std::string system = machine.systemDirectory();
  if (system.size() > static_cast<size_t>(win::MAX_PATH - 1)) system.resize(win::MAX_PATH - 1);
  std::replace(system.begin(), system.end(), '\\', '/');
  if (!system.empty() && system.back() == '/') system.pop_back();
  return format("%s\\msiexec.exe", system);
}

// What the worker needs, owned jointly so that a worker left running after
// the five-second wait never reaches a destroyed session: the context is a
// copy that shares the machine and the user interface.
struct DDownloadAndInstallComponent::Job : DownloadProgress {
  AppContext context;
  DownloadRequest request;
  ComponentRecord record;
  bool downloadOnly;
  std::shared_ptr<ProgressChannel> channel;
  std::function<void(int, std::string)> deliver;  // runs on the user-interface thread
  const std::atomic<bool>* stop = nullptr;
  struct Mailbox {
    std::atomic<long> kilobytes{0};
    std::atomic<bool> pending{false};
  };
  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
  std::chrono::steady_clock::time_point lastProgressPost{};  // the worker's own
  bool progressReported = false;                             // the worker's own

  Job(const AppContext& c, DownloadRequest r, ComponentRecord rec, bool only)
      : context(c), request(std::move(r)), record(std::move(rec)), downloadOnly(only) {}

  void send(int code, std::string text = {}) {
    auto d = deliver;
    channel->send([d, code, text] { d(code, text); }, *stop);
  }
  void sizeKnown(long kilobytes) override { send(kMsgSizeKnown, std::to_string(kilobytes)); }
  // The download goes on at once: the count is left in the mailbox, and one
  // delivery at a time, at most every kProgressIntervalMs, shows the latest.
  void progress(const std::string& kilobytes) override {
    progressReported = true;
    mailbox->kilobytes = std::atol(kilobytes.c_str());
    const auto now = std::chrono::steady_clock::now();
    if (mailbox->pending || now - lastProgressPost < std::chrono::milliseconds(kProgressIntervalMs)) return;
    lastProgressPost = now;
    mailbox->pending = true;
    channel->post([d = deliver, box = mailbox] {
      box->pending = false;
      d(kMsgProgress, std::to_string(box->kilobytes.load()));
    });
  }
  void completed() override {
    // The last count may still sit in the mailbox: the bar ends where the
    // download did.
    if (progressReported) send(kMsgProgress, std::to_string(mailbox->kilobytes.load()));
    send(kMsgDownloadCompleted);
  }
  void failed() override { send(kMsgDownloadFailed); }

  // Runs the record's installer and waits for it. Its exit code is not
  // trusted (the probes decide), but an installer that could not even be
  // started has failed: false, after telling the user why.
  bool runInstaller() {
    platform::Machine& machine = context.machine();
    platform::logEvent("install", record.componentName + " from " + platform::logQuoted(request.paths.target));
    int started;
    if (record.isMsiPackage) {
      const std::string program = msiexecProgramPath(machine);
      platform::installSystemTools(machine);
      // The machine's msiexec.exe starts our tool, which must be found.
      const std::string tool = platform::launcherTool(machine.hostPath(program));
      if (!tool.empty() && platform::findTool(tool).empty()) return toolMissing(tool.c_str());
      started = platform::spawnProcess(machine, win::_P_WAIT, program,
                                       {program, "/i", "\"" + request.paths.target + "\"", "/passive"});
    } else {
      if (platform::programKind(machine.hostPath(request.paths.target)) == platform::ProgramKind::Package &&
          platform::packageRunner().empty()) {
        return toolMissing(platform::kPackageRunnerName);
      }
      // The argument string alone is the command line; an empty one fails to start.
      started = platform::spawnProcess(machine, win::_P_WAIT, request.paths.target, {record.installArguments});
    }
    // -1 is also an exit code an installer may give; a start that failed
    // says so in the last error.
    if (started != -1 || platform::lastError() == win::ERROR_SUCCESS) return true;
    context.messageBox(format(kInstallerNotStartedFormat, record.componentName), win::MB_OK);
    return false;
  }

  bool toolMissing(const char* tool) {
    const platform::ToolSearch search = platform::searchTool(tool, platform::currentToolPlaces());
    context.messageBox(format(kToolMissingFormat, record.componentName, std::string(tool),
                              platform::describeToolSearch(search)),
                       win::MB_OK);
    return false;
  }
};

DDownloadAndInstallComponent::DDownloadAndInstallComponent(AppContext& context, int index, int count,
                                                           const ComponentRecord& record, bool downloadOnly,
                                                           bool redownload, bool showErrors)
    : context_(context),
      index_(index),
      count_(count),
      record_(record),
      downloadOnly_(downloadOnly),
      redownload_(redownload),
      showErrors_(showErrors),
      paths_(downloadPathsFor(record.downloadFolder, record.fileName)) {
  createFolderLevels(context_.files(), record.downloadFolder);
}

DDownloadAndInstallComponent::~DDownloadAndInstallComponent() { stop(); }

int DDownloadAndInstallComponent::DoModal() { return context_.ui().runProgress(*this); }

bool DDownloadAndInstallComponent::deleteDownloadedFiles() {
  platform::Files& files = context_.files();
  bool temporaryDeleted = true;
  if (fileExists(files, paths_.temporary)) temporaryDeleted = deleteClearingAttributes(files, paths_.temporary);
  files.deleteFile(resumeRecordPath(paths_));
  if (fileExists(files, paths_.target) && !deleteClearingAttributes(files, paths_.target)) return false;
  return temporaryDeleted;
}

void DDownloadAndInstallComponent::show() { view_->showTexts(texts_); }

void DDownloadAndInstallComponent::start(ProgressView& view, std::shared_ptr<ProgressChannel> channel) {
  view_ = &view;
  texts_.caption = format(downloadOnly_ ? kDownloadOnlyCaptionFormat : kInstallCaptionFormat, kApplicationTitle);
  texts_.bannerTitle = format(downloadOnly_ ? kDownloadingBannerFormat : kInstallingBannerFormat, index_, count_);
  texts_.bannerName = record_.componentName;
  texts_.status = kDownloadingText;
  view.setProgress(0);
  show();

  DownloadRequest request{record_.downloadUrl, paths_, redownload_, record_.forceReload, showErrors_};
  auto job = std::make_shared<Job>(context_, std::move(request), record_, downloadOnly_);
  job->channel = std::move(channel);
  // Runs on the user-interface thread, only while the view is alive (the channel).
  job->deliver = [this](int code, const std::string& text) { handleMessage(code, text); };
  worker_.start([job](const std::atomic<bool>& stop) {
    job->stop = &stop;
    DownloadOutcome outcome;
    try {
      outcome = downloadWithProgress(job->context, job->request, *job, stop);
    } catch (...) {
      outcome = DownloadOutcome::Unexpected;
    }
    if (outcome == DownloadOutcome::Unexpected) {
      if (job->request.showErrors) {
        job->context.frameworkMessageBox(job->downloadOnly ? kUnexpectedDownloadError : kUnexpectedInstallError,
                                         win::MB_OK);
      }
      job->send(kMsgDownloadFailed);
      return;
    }
    if (outcome != DownloadOutcome::Completed || job->downloadOnly || stop) return;
    job->send(job->runInstaller() ? kMsgInstalled : kMsgInstallerNotStarted);
  });
}

void DDownloadAndInstallComponent::handleMessage(int code, const std::string& text) {
  switch (code) {
    case kMsgSizeKnown:
      totalKilobytes_ = std::atol(text.c_str());
      texts_.size = format(kSizeZeroFormat, totalKilobytes_);
      break;
    case kMsgProgress: {
      const long n = std::atol(text.c_str());
      texts_.size = format(kSizeFormat, n, totalKilobytes_);
      // Without an announced length the bar stays where it is.
      if (totalKilobytes_ > 0) view_->setProgress(static_cast<int>(std::min<long long>(1000, n * 1000LL / totalKilobytes_)));
      break;
    }
    case kMsgDownloadCompleted:
      texts_.status = kDownloadCompletedText;
      texts_.size.clear();
      settleBackup();
      if (downloadOnly_) {
        show();
        view_->end(win::IDOK, kClosePauseMs);
        return;
      }
      texts_.install = kInstallingText;
      view_->setProgress(0);
      view_->setCreep(true);
      break;
    case kMsgDownloadFailed:
      settleBackup();
      texts_.status = downloadOnly_ ? kDownloadFailedDownloadOnlyText : kDownloadFailedInstallText;
      texts_.size.clear();
      texts_.install.clear();
      view_->setProgress(1000);
      show();
      view_->end(win::IDCANCEL, kClosePauseMs);
      return;
    case kMsgInstallerNotStarted:
      texts_.install = kInstallationFailedText;
      view_->setProgress(1000);
      view_->setCreep(false);
      show();
      view_->end(win::IDCANCEL, kClosePauseMs);
      return;
    case kMsgInstalled:
      texts_.install = kInstallationCompletedText;
      view_->setProgress(1000);
      view_->setCreep(false);
      show();
      view_->end(win::IDOK, kClosePauseMs);
      return;
    default:
      return;
  }
  show();
}

void DDownloadAndInstallComponent::onCreep() { view_->setProgress(view_->progress() + 1); }

int DDownloadAndInstallComponent::confirmAbort() {
  const char* question = downloadOnly_ ? kAbortDownloadQuestion : kAbortInstallQuestion;
  logQuestion(QuestionId::AbortConfirmation, question);
  const int answer = context_.ui().messageBox(QuestionId::AbortConfirmation, question, kAbortCaption, win::MB_YESNO);
  logAnswer(QuestionId::AbortConfirmation, messageBoxAnswerName(answer));
  return answer;
}

void DDownloadAndInstallComponent::stop() { worker_.stop(); }

void DDownloadAndInstallComponent::settleBackup() {
  platform::Files& files = context_.files();
  if (!fileExists(files, paths_.target) && fileExists(files, paths_.backup)) {
    moveReplacing(files, paths_.backup, paths_.target);
  }
  if (fileExists(files, paths_.backup)) deleteClearingAttributes(files, paths_.backup);
}

}  // namespace lv
