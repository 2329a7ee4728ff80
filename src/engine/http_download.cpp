#include "engine/http_download.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/start_up.h"
#include "engine/custom_session.h"
#include "engine/download_trust.h"
#include "platform/buffered_writer.h"
#include "platform/last_error.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

using platform::HttpTransport;

// The codes each form gives the refusals of a request.
struct RefusalCodes {
  int invalidUrl;
  int notHttp;
  int loginRejected;
  int redirect;
};
constexpr RefusalCodes kFileCodes{kDownloadInvalidUrl, kDownloadNotHttp, kDownloadLoginRejected, kDownloadRedirected};
constexpr RefusalCodes kDialogCodes{-1001, -1002, -1003, -1004};

// How the download itself ended.
struct TransferEnd {
  enum Kind { Completed, Aborted, Refused, InternetError, MoveFailed, Unexpected, Untrusted };
  Kind kind;
  int code = 0;  // Refused: the form's code or the HTTP status; InternetError: the WinINet code
  std::string text = {};  // Untrusted: why the signed list refuses the file
};

// Each read of the body asks for at most this much (a 1024-byte buffer).
constexpr std::size_t kMaxPiece = 1023;
constexpr std::size_t kLongestInternetText = 1023;
constexpr std::size_t kLongestMessage = 2047;
constexpr std::chrono::milliseconds kPausePoll{50};

bool pathTooLong(const DownloadPaths& paths) { return paths.temporary.size() >= win::MAX_PATH; }

std::string cut(std::string text, std::size_t longest) {
  if (text.size() > longest) text.resize(longest);
  return text;
}

TransferEnd endOfFailedOpen(HttpTransport::Result result) {
  if (result == HttpTransport::Result::Aborted) return {TransferEnd::Aborted};
  return {TransferEnd::InternetError, static_cast<int>(platform::lastError())};
}

// Sends the request and judges the status. A server that asks for a login
// gets one more request with the credentials the user gives.
TransferEnd sendRequest(AppContext& context, HttpTransport& connection, const platform::ParsedUrl& url,
                        const RefusalCodes& codes, const std::atomic<bool>& abort) {
  if (abort.load()) return {TransferEnd::Aborted};
  auto result = connection.open(url);
  if (result != HttpTransport::Result::Ok) return endOfFailedOpen(result);
  if (connection.status() == 401) {
    if (abort.load()) return {TransferEnd::Aborted};
    HttpTransport::Credentials credentials;
    logQuestion(QuestionId::Credentials, url.server);
    const bool given =
        context.ui().askCredentials(QuestionId::Credentials, url.server, credentials.user, credentials.password);
    logAnswer(QuestionId::Credentials, given ? "given" : "no");
    if (!given) return {TransferEnd::Refused, codes.loginRejected};
    result = connection.open(url, &credentials);
    if (result != HttpTransport::Result::Ok) return endOfFailedOpen(result);
  }
  const int status = connection.status();
  if (status == 301 || status == 302 || status == 303) return {TransferEnd::Refused, codes.redirect};
  if (status != 200) return {TransferEnd::Refused, status};
  return {TransferEnd::Completed};
}

// Copies the body into the temporary file and moves that to the target name.
TransferEnd receiveBody(platform::Files& files, HttpTransport& connection, const DownloadPaths& paths,
                        const DownloadCheck& check, DownloadProgress* progress, const std::atomic<bool>& abort,
                        long& received) {
  if (abort.load()) return {TransferEnd::Aborted};
  // Another process fetching the same file (a second copy of the installer
  // in this folder) writes the same temporary file: each waits for the other
  // and moves into place only what it wrote itself.
  platform::FileHandle file = files.createExclusiveFile(paths.temporary, abort);
  if (!file.valid()) return {abort.load() ? TransferEnd::Aborted : TransferEnd::Unexpected};
  platform::BufferedWriter out(file);
  if (progress) progress->sizeKnown(std::atol(connection.header("Content-Length").c_str()) / 1024);

  // The body is taken in pieces of at most 1023 bytes, and the abort flag is
  // looked at before each piece is written. Pieces that arrived together are
  // written together: one write per piece would cost more than the transfer.
  long reported = 0;
  bool writeFailed = false;
  // Hashed as it passes to the file, so that the check costs no second read.
  Sha256Hasher hasher;
  const bool hashing = check.active();
  const auto consume = [&](std::string_view data) {
    std::size_t taken = 0;
    while (taken < data.size() && !abort.load()) {
      const std::size_t piece = std::min(kMaxPiece, data.size() - taken);
      taken += piece;
      received += static_cast<long>(piece);
      if (progress && received > reported + kProgressReportStep) {
        reported += kProgressReportStep;
        progress->progress(format("%ld", received / 1024));
      }
    }
    if (hashing) hasher.update(data.substr(0, taken));
    if (!out.write(data.data(), taken)) {
      writeFailed = true;
      return false;
    }
    return taken == data.size();
  };
  const HttpTransport::Result result = connection.receive(consume);
  if (writeFailed) return {TransferEnd::Unexpected};
  if (result != HttpTransport::Result::Ok) {
    // What arrived stays in the temporary file; the next download of this
    // name truncates it.
    const auto error = static_cast<int>(platform::lastError());
    out.flush();
    file.close();
    if (result == HttpTransport::Result::Aborted) return {TransferEnd::Aborted};
    return {TransferEnd::InternetError, error};
  }
  if (!out.flush()) return {TransferEnd::Unexpected};
  connection.close();
  if (hashing) {
    if (auto refusal = check.judge(hasher.finish())) {
      // Never moved into place, so never run: what came is thrown away.
      file.close();
      deleteClearingAttributes(files, paths.temporary);
      return {TransferEnd::Untrusted, 0, std::move(*refusal)};
    }
  }

  // Moved while the file is still held, so that no other writer can start on
  // it between the last byte and the move.
  const bool moved = moveReplacing(files, paths.temporary, paths.target);
  if (!file.close()) return {TransferEnd::Unexpected};
  // An abort now still counts, even though the file is in place.
  if (abort.load()) return {TransferEnd::Aborted};
  return {moved ? TransferEnd::Completed : TransferEnd::MoveFailed};
}

// The download itself, shared by both forms. The session and its connection
// live only for this call.
TransferEnd transferUnlogged(AppContext& context, std::string_view url, const DownloadPaths& paths,
                             const RefusalCodes& codes, DownloadProgress* progress, const std::atomic<bool>& abort,
                             long& received) {
  CCustomSession session(abort);
  platform::ParsedUrl parsed;
  if (!platform::parseUrl(url, parsed)) return {TransferEnd::Refused, codes.invalidUrl};
  if (parsed.scheme != "http") return {TransferEnd::Refused, codes.notHttp};
  const DownloadCheck check = DownloadCheck::forUrl(context, url, abort);
  if (auto refusal = check.refusalBeforeTransfer()) return {TransferEnd::Untrusted, 0, std::move(*refusal)};
  const TransferEnd answer = sendRequest(context, session.connection(), parsed, codes, abort);
  if (answer.kind != TransferEnd::Completed) return answer;
  return receiveBody(context.files(), session.connection(), paths, check, progress, abort, received);
}

std::string outcomeText(const TransferEnd& end) {
  switch (end.kind) {
    case TransferEnd::Completed: return "completed";
    case TransferEnd::Aborted: return "aborted";
    case TransferEnd::Refused: return format("refused (%d)", end.code);
    case TransferEnd::InternetError: return format("connection failed (%d)", end.code);
    case TransferEnd::MoveFailed: return "not moved into place";
    case TransferEnd::Untrusted: return "refused by the signed list: " + end.text;
    case TransferEnd::Unexpected: break;
  }
  return "unexpected error";
}

// Every download leaves a line in the event log.
TransferEnd transfer(AppContext& context, std::string_view url, const DownloadPaths& paths, const RefusalCodes& codes,
                     DownloadProgress* progress, const std::atomic<bool>& abort) {
  const auto startedAt = std::chrono::steady_clock::now();
  long received = 0;
  const TransferEnd end = transferUnlogged(context, url, paths, codes, progress, abort, received);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  platform::logEvent("download", format("%s to %s, %ld bytes, %.2f s, resumed from 0: %s", std::string(url),
                                        platform::logQuoted(paths.target), received, seconds, outcomeText(end)));
  return end;
}

// The text that the dialog form puts into "Error. Unable to download file - %s".
std::string failureText(const TransferEnd& end) {
  if (end.kind == TransferEnd::Untrusted) return end.text;
  if (end.kind == TransferEnd::InternetError) {
    return cut(platform::internetErrorMessage(static_cast<std::uint32_t>(end.code)), kLongestInternetText);
  }
  if (end.code > 0) return format(kHttpErrorFormat, end.code);
  if (end.code == kDialogCodes.invalidUrl) return kInvalidUrlText;
  if (end.code == kDialogCodes.notHttp) return kNotHttpText;
  if (end.code == kDialogCodes.loginRejected) return kLoginRejectedText;
  if (end.code == kDialogCodes.redirect) return kRedirectText;
  return kUnexpectedText;
}

// Moves the present file out of the way for a fresh copy: to the backup name,
// else away altogether.
void clearTarget(platform::Files& files, const DownloadPaths& paths) {
  if (fileExists(files, paths.target)) moveReplacing(files, paths.target, paths.backup);
  if (fileExists(files, paths.target)) deleteClearingAttributes(files, paths.target);
}

void pauseUnlessAborted(std::chrono::milliseconds pause, const std::atomic<bool>& abort) {
  const auto until = std::chrono::steady_clock::now() + pause;
  while (!abort.load() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kPausePoll);
}

}  // namespace

DownloadPaths downloadPathsFor(std::string_view folder, std::string_view fileName) {
  const std::string f(folder);
  const std::string n(fileName);
  return {format("%s\\%stmp", f, n), format("%s\\%s", f, n), format("%s\\%sbk", f, n)};
}

bool moveReplacing(platform::Files& files, std::string_view from, std::string_view to) {
  if (!fileExists(files, from)) return false;
  if (fileExists(files, to)) files.setAttributes(to, win::FILE_ATTRIBUTE_ARCHIVE);
  return files.moveFile(from, to, win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_WRITE_THROUGH);
}

bool deleteClearingAttributes(platform::Files& files, std::string_view path) {
  files.setAttributes(path, win::FILE_ATTRIBUTE_ARCHIVE);
  return files.deleteFile(path);
}

int downloadFile(AppContext& context, std::string_view folder, std::string_view fileName,
                 const std::atomic<bool>& abort, std::string_view url) {
  const DownloadPaths paths = downloadPathsFor(folder, fileName);
  if (pathTooLong(paths)) return kDownloadPathTooLong;
  platform::Files& files = context.files();
  clearTarget(files, paths);
  // A file that can be neither moved nor deleted is the result.
  if (fileExists(files, paths.target)) return kDownloadSucceeded;

  const TransferEnd end = transfer(context, url, paths, kFileCodes, nullptr, abort);
  switch (end.kind) {
    case TransferEnd::Completed: return kDownloadSucceeded;
    case TransferEnd::Aborted: return kDownloadAborted;
    case TransferEnd::Refused: return end.code > 0 ? kDownloadHttpError : end.code;
    case TransferEnd::InternetError: return kDownloadInternetError;
    case TransferEnd::MoveFailed: return kDownloadMoveFailed;
    case TransferEnd::Untrusted: return kDownloadUntrusted;
    case TransferEnd::Unexpected: break;
  }
  return kDownloadUnexpectedError;
}

DownloadOutcome downloadWithProgress(AppContext& context, const DownloadRequest& request, DownloadProgress& progress,
                                     const std::atomic<bool>& abort) {
  const DownloadPaths& paths = request.paths;
  if (pathTooLong(paths)) {
    progress.failed();
    if (request.showErrors) context.frameworkMessageBox(kDownloadPathTooLongMessage, win::MB_OK);
    pauseUnlessAborted(kPathTooLongPause, abort);
    return DownloadOutcome::Failed;
  }
  platform::Files& files = context.files();
  // A refresh, or a record marked forceReload, must not be served from a
  // cache; the transport keeps none, so every request reaches the server and
  // a refresh only has to move the present file aside.
  if (request.redownload) clearTarget(files, paths);
  TransferEnd end{TransferEnd::Completed};
  if (fileExists(files, paths.target)) {
    // A file kept from an earlier run is held against the list again before
    // it is run or unpacked: it may have been changed since.
    const DownloadCheck check = DownloadCheck::forUrl(context, request.url, abort);
    std::optional<std::string> refusal = check.refusalBeforeTransfer();
    if (!refusal && check.active()) refusal = check.judgeFile(files, paths.target);
    if (!refusal) {
      platform::logEvent("download",
                         format("%s: taken from the cache %s", request.url, platform::logQuoted(paths.target)));
      progress.completed();
      return DownloadOutcome::Completed;
    }
    if (check.active() && refusal == kFileDoesNotMatchText) deleteClearingAttributes(files, paths.target);
    end = {TransferEnd::Untrusted, 0, std::move(*refusal)};
  } else {
    end = transfer(context, request.url, paths, kDialogCodes, &progress, abort);
  }
  switch (end.kind) {
    case TransferEnd::Completed:
      progress.completed();
      return DownloadOutcome::Completed;
    case TransferEnd::Aborted: return DownloadOutcome::Aborted;
    case TransferEnd::Unexpected: return DownloadOutcome::Unexpected;
    case TransferEnd::MoveFailed:
      if (request.showErrors) context.frameworkMessageBox(kDownloadProcessFailedMessage, win::MB_OK);
      break;
    case TransferEnd::Refused:
    case TransferEnd::InternetError:
    case TransferEnd::Untrusted:
      if (request.showErrors) {
        context.frameworkMessageBox(cut(format(kDownloadFailedFormat, failureText(end)), kLongestMessage),
                                    win::MB_OK);
      }
      break;
  }
  progress.failed();
  return DownloadOutcome::Failed;
}

}  // namespace lv
