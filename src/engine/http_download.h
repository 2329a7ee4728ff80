#pragma once
// Fetching one file from the download server over plain HTTP, in two forms:
// downloadFile (blocking, shows nothing, returns a code) and
// downloadWithProgress (the download-and-install dialog's worker: reports
// size and progress, shows its failures). Both write a temporary file beside
// the target and move it into place only when the whole body is in, so an
// interrupted download never leaves a truncated file under the target name.
// What an interrupted download kept there is resumed by the next download
// of the same URL when the server can send the rest of the same file.
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "core/app_context.h"
#include "engine/download_progress.h"

namespace lv {

// Results of downloadFile; callers count anything above 0 as success.
inline constexpr int kDownloadSucceeded = 1;
inline constexpr int kDownloadUnexpectedError = 0;
inline constexpr int kDownloadPathTooLong = -2004;
inline constexpr int kDownloadAborted = -2005;
inline constexpr int kDownloadInvalidUrl = -3001;
inline constexpr int kDownloadNotHttp = -3002;
inline constexpr int kDownloadLoginRejected = -3003;
inline constexpr int kDownloadRedirected = -3004;
inline constexpr int kDownloadMoveFailed = -3006;
inline constexpr int kDownloadInternetError = -3007;
inline constexpr int kDownloadHttpError = -3008;
// The file does not pass the vendor's signed list (see download_trust.h).
inline constexpr int kDownloadUntrusted = -3009;

// Messages of downloadWithProgress.
inline constexpr const char* kDownloadPathTooLongMessage =
    "Error. Download path too long. Please copy the installer EXE to shorter path and try again.";
inline constexpr const char* kDownloadProcessFailedMessage = "Error. Unable to process the downloaded file";
inline constexpr const char* kDownloadFailedFormat = "Error. Unable to download file - %s";
inline constexpr const char* kInvalidUrlText = "Error - Invalid URL";
inline constexpr const char* kNotHttpText = "Error - Server does not provide HTTP service";
inline constexpr const char* kLoginRejectedText = "Error - Login rejected by the server";
inline constexpr const char* kRedirectText = "Error - Server Redirection";
inline constexpr const char* kHttpErrorFormat = "Server responded with HTTP error - %d";
inline constexpr const char* kUnexpectedText = "Unexpected error";

// A progress report follows each further 100 KB received.
inline constexpr long kProgressReportStep = 102400;
// How long the worker stays after the path-too-long message.
inline constexpr std::chrono::milliseconds kPathTooLongPause{5000};

struct DownloadPaths {
  std::string temporary;  // the target name with "tmp" appended, no dot
  std::string target;
  std::string backup;  // the target name with "bk" appended, no dot
};

// The three paths of `fileName` in `folder` ("%s\\%s" and the two suffixes).
DownloadPaths downloadPathsFor(std::string_view folder, std::string_view fileName);

// The record beside the temporary file of what it holds, so that the next
// download of the same URL goes on from there (see partial_download.h).
std::string resumeRecordPath(const DownloadPaths& paths);

// Moves `from` over `to`, clearing a read-only `to` first; false when `from`
// is missing or the move fails.
bool moveReplacing(platform::Files& files, std::string_view from, std::string_view to);

// Downloads `url` into `folder` (which must exist) as `fileName`. An existing
// target is moved to the backup name first (or deleted); when it can be
// neither, it counts as the result and nothing is fetched.
int downloadFile(AppContext& context, std::string_view folder, std::string_view fileName,
                 const std::atomic<bool>& abort, std::string_view url);

struct DownloadRequest {
  std::string url;
  DownloadPaths paths;
  bool redownload = false;   // refresh an existing file, keeping it as the backup
  bool forceReload = false;  // the record's forceReload
  bool showErrors = false;
};

enum class DownloadOutcome {
  Completed,   // reported through completed()
  Failed,      // reported through failed()
  Aborted,     // nothing reported
  Unexpected,  // nothing reported: the temporary file could not be made or written
};

// The dialog form. Failures are shown (framework message boxes) only with
// showErrors. A path too long is reported as failed at once and the call
// then stays kPathTooLongPause, or until the abort flag is set.
DownloadOutcome downloadWithProgress(AppContext& context, const DownloadRequest& request, DownloadProgress& progress,
                                     const std::atomic<bool>& abort);

}  // namespace lv
