#pragma once
// The download-and-install dialog's logic: fetches one record's file into its
// download folder on a worker and, in install mode, runs it silently (or
// through msiexec for an MSI package) and waits for it. The worker reports
// with the dialog's messages 100 to 104; the view shows them. The wizard
// shows this in a Qt dialog, the command line headless.
#include <atomic>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "core/progress_session.h"
#include "components/component_record.h"
#include "engine/http_download.h"
#include "platform/worker_thread.h"

namespace lv {

// The worker's messages (wParam of WM_USER + 5).
inline constexpr int kMsgSizeKnown = 100;
inline constexpr int kMsgProgress = 101;
inline constexpr int kMsgDownloadCompleted = 102;
inline constexpr int kMsgDownloadFailed = 103;
inline constexpr int kMsgInstalled = 104;
// The installer could not be started (a tool of the machine is missing).
inline constexpr int kMsgInstallerNotStarted = 106;

// msiexec of the system folder as the program names it: the folder with
// forward slashes, then "\\msiexec.exe" ("C:/Windows/system32\\msiexec.exe").
std::string msiexecProgramPath(const platform::Machine& machine);

class DDownloadAndInstallComponent : public ProgressSession {
 public:
  // Builds the paths and creates the record's download folder; starts nothing.
  DDownloadAndInstallComponent(AppContext& context, int index, int count, const ComponentRecord& record,
                               bool downloadOnly, bool redownload, bool showErrors);
  ~DDownloadAndInstallComponent() override;

  // DoModal through the user-interface port: IDOK or IDCANCEL.
  int DoModal();

  const std::string& temporaryPath() const { return paths_.temporary; }
  const std::string& targetPath() const { return paths_.target; }
  const std::string& backupPath() const { return paths_.backup; }
  // Deletes the temporary and the target file; false when the target exists
  // and cannot be deleted.
  bool deleteDownloadedFiles();

  // ProgressSession
  void start(ProgressView& view, std::shared_ptr<ProgressChannel> channel) override;
  void onCreep() override;
  int confirmAbort() override;
  void stop() override;

  // A message of the worker, on the user-interface thread.
  void handleMessage(int code, const std::string& kilobytesText = {});

 private:
  struct Job;
  void settleBackup();
  void show();

  AppContext& context_;
  int index_;
  int count_;
  ComponentRecord record_;
  bool downloadOnly_;
  bool redownload_;
  bool showErrors_;
  DownloadPaths paths_;
  long totalKilobytes_ = 0;
  ProgressView* view_ = nullptr;
  ProgressTexts texts_;
  platform::WorkerThread worker_;
};

inline constexpr const char* kDownloadOnlyCaptionFormat = "%s - Download Component Installables";
inline constexpr const char* kInstallCaptionFormat = "%s - Download and Install Components";
inline constexpr const char* kDownloadingBannerFormat = "Downloading component %d of %d";
inline constexpr const char* kInstallingBannerFormat = "Installing component %d of %d";
inline constexpr const char* kDownloadingText = "Downloading component... Please wait...";
inline constexpr const char* kSizeZeroFormat = "Downloaded 0 KB from %ld KB";
inline constexpr const char* kSizeFormat = "Downloaded %ld KB from %ld KB";
inline constexpr const char* kDownloadCompletedText = "Download completed";
inline constexpr const char* kInstallingText = "Installing... Please wait...";
inline constexpr const char* kDownloadFailedDownloadOnlyText =
    "Download failed. Please abort the current operation and try again.";
inline constexpr const char* kDownloadFailedInstallText = "Download failed. Please abort the installation and try again.";
inline constexpr const char* kInstallationCompletedText = "Installation completed";
inline constexpr const char* kInstallationFailedText = "Installation failed";
inline constexpr const char* kToolMissingFormat =
    "Error - Unable to install the component '%s'. The program %s that runs its installer was not found.\n"
    "Looked in: %s.";
inline constexpr const char* kInstallerNotStartedFormat =
    "Error - Unable to install the component '%s'. Its installer could not be started.";
inline constexpr const char* kAbortDownloadQuestion = "Do you want to abort download of the selected components?";
inline constexpr const char* kAbortInstallQuestion = "Do you want to abort installation of the selected components?";
inline constexpr const char* kUnexpectedDownloadError = "Error. Unable to download the component - Unexpected error";
inline constexpr const char* kUnexpectedInstallError = "Error. Unable to install the component - Unexpected error";
// The final texts stay this long before the dialog closes.
inline constexpr int kClosePauseMs = 100;

}  // namespace lv
