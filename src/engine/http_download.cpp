#include "engine/http_download.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/start_up.h"
#include "engine/background_hasher.h"
#include "engine/custom_session.h"
#include "engine/download_trust.h"
#include "engine/partial_download.h"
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
// gets one more request with the credentials the user gives; they are kept
// for a request that starts a resumed download over. A part of the file
// (206) is welcome only when one was asked for.
TransferEnd sendRequest(AppContext& context, HttpTransport& connection, const platform::ParsedUrl& url,
                        const RefusalCodes& codes, const std::atomic<bool>& abort, const HttpTransport::Headers& extra,
                        std::optional<HttpTransport::Credentials>& credentials) {
  if (abort.load()) return {TransferEnd::Aborted};
  auto result = connection.open(url, credentials ? &*credentials : nullptr, extra);
  if (result != HttpTransport::Result::Ok) return endOfFailedOpen(result);
  if (connection.status() == 401 && !credentials) {
    if (abort.load()) return {TransferEnd::Aborted};
    HttpTransport::Credentials given;
    logQuestion(QuestionId::Credentials, url.server);
    const bool confirmed = context.ui().askCredentials(QuestionId::Credentials, url.server, given.user, given.password);
    logAnswer(QuestionId::Credentials, confirmed ? "given" : "no");
    if (!confirmed) return {TransferEnd::Refused, codes.loginRejected};
    credentials = std::move(given);
    result = connection.open(url, &*credentials, extra);
    if (result != HttpTransport::Result::Ok) return endOfFailedOpen(result);
  }
  const int status = connection.status();
  if (status == 301 || status == 302 || status == 303) return {TransferEnd::Refused, codes.redirect};
  if (status != 200 && !(status == 206 && !extra.empty())) return {TransferEnd::Refused, status};
  return {TransferEnd::Completed};
}

// The temporary file of one download, held by this process alone, and what
// an earlier download left in it.
struct KeptPart {
  platform::FileHandle file;
  long long size = 0;
  std::optional<PartialRecord> record;
  // The temporary path still names this file: false once it was moved or
  // deleted, when the path may already be another process's file.
  bool named = true;
};

// Claimed before the request: what is kept decides what is asked for, and
// another process fetching the same file must neither cut nor extend it
// meanwhile. The record is read only by the holder.
KeptPart claimKeptPart(platform::Files& files, const DownloadPaths& paths, const std::atomic<bool>& abort) {
  KeptPart kept;
  kept.file = files.claimFile(paths.temporary, abort);
  if (!kept.file.valid()) return kept;
  kept.size = kept.file.size();
  if (kept.size <= 0) return kept;
  // Read with a bound: whatever lies under the record's name is untrusted.
  platform::FileHandle record = files.createFile(resumeRecordPath(paths), win::GENERIC_READ, win::OPEN_EXISTING);
  if (!record.valid()) return kept;
  std::string text(kLongestPartialRecord + 1, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const long long got = record.read(text.data() + length, text.size() - length);
    if (got < 0) return kept;
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  text.resize(length);
  kept.record = parsePartialRecord(text);
  return kept;
}

// An empty temporary file is worth nothing: it goes with its record, so a
// refused request leaves no file behind, as before it was claimed.
void dropIfEmpty(platform::Files& files, const DownloadPaths& paths, KeptPart& kept) {
  if (!kept.named || !kept.file.valid() || kept.file.size() != 0) return;
  files.deleteFile(paths.temporary);
  files.deleteFile(resumeRecordPath(paths));
}

// Hashes the kept part again, so that the hash of a resumed download covers
// the whole file: the kept bytes are read back once.
bool hashKeptPart(platform::FileHandle& file, long long length, BackgroundHasher& hasher) {
  if (!file.seek(0)) return false;
  std::string buffer(1024 * 1024, '\0');
  for (long long left = length; left > 0;) {
    const long long got = file.read(buffer.data(), static_cast<std::size_t>(std::min<long long>(left, buffer.size())));
    if (got <= 0) return false;
    hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    left -= got;
  }
  return true;
}

// Where the body goes: after the kept part (206), or over it (200), in which
// case the record first describes the new file.
bool prepareFile(platform::Files& files, HttpTransport& connection, const DownloadPaths& paths, std::string_view url,
                 KeptPart& kept, long long offset) {
  if (offset > 0) return kept.file.truncate(offset);
  if (!kept.file.truncate(0)) return false;
  const PartialRecord record = recordOfAnswer(url, connection.header("ETag"), connection.header("Last-Modified"),
                                              connection.header("Content-Length"));
  // Without a record that holds, none: an old one must never describe new bytes.
  if (record.url.empty() || !files.writeFile(resumeRecordPath(paths), partialRecordText(record))) {
    files.deleteFile(resumeRecordPath(paths));
  }
  return true;
}

// Copies the body into the temporary file after `offset` kept bytes and
// moves the whole to the target name.
TransferEnd receiveBody(platform::Files& files, HttpTransport& connection, const DownloadPaths& paths,
                        std::string_view url, KeptPart& kept, long long offset, const DownloadCheck& check,
                        DownloadProgress* progress, const std::atomic<bool>& abort, long long& received) {
  if (abort.load()) return {TransferEnd::Aborted};
  platform::FileHandle& file = kept.file;
  if (!prepareFile(files, connection, paths, url, kept, offset)) return {TransferEnd::Unexpected};
  // Hashed as it passes to the file, so that the check costs no second read,
  // and beside the transfer, so that it costs no time either.
  std::optional<BackgroundHasher> hasher;
  if (check.active()) hasher.emplace();
  if (hasher && offset > 0 && !hashKeptPart(file, offset, *hasher)) return {TransferEnd::Unexpected};
  platform::BufferedWriter out(file, platform::BufferedWriter::kDefaultCapacity, offset);
  const long long total = offset > 0 ? parseContentRange(connection.header("Content-Range"))->total : -1;
  if (progress) {
    if (offset > 0) {
      progress->sizeKnown(static_cast<long>(total / 1024));
      progress->progress(format("%ld", static_cast<long>(offset / 1024)));
    } else {
      progress->sizeKnown(std::atol(connection.header("Content-Length").c_str()) / 1024);
    }
  }

  // The body is taken in pieces of at most 1023 bytes, and the abort flag is
  // looked at before each piece is written. Pieces that arrived together are
  // written together: one write per piece would cost more than the transfer.
  // Progress goes on from the kept part.
  received = offset;
  long long reported = offset - offset % kProgressReportStep;
  bool writeFailed = false;
  const auto consume = [&](std::string_view data) {
    std::size_t taken = 0;
    while (taken < data.size() && !abort.load()) {
      const std::size_t piece = std::min(kMaxPiece, data.size() - taken);
      taken += piece;
      received += static_cast<long long>(piece);
      if (progress && received > reported + kProgressReportStep) {
        reported += kProgressReportStep;
        progress->progress(format("%ld", static_cast<long>(received / 1024)));
      }
    }
    if (hasher) hasher->update(data.substr(0, taken));
    if (!out.write(data.data(), taken)) {
      writeFailed = true;
      return false;
    }
    return taken == data.size();
  };
  HttpTransport::Result result = connection.receive(consume);
  if (writeFailed) return {TransferEnd::Unexpected};
  // A part that ends before the file does (a body without a length that
  // stops early) is a cut connection, never a whole file.
  if (result == HttpTransport::Result::Ok && total >= 0 && received != total) {
    platform::setLastError(win::ERROR_INTERNET_CONNECTION_ABORTED);
    result = HttpTransport::Result::Failed;
  }
  if (result != HttpTransport::Result::Ok) {
    // What arrived stays in the temporary file with its record, for the
    // next download of this URL to go on from.
    const auto error = static_cast<int>(platform::lastError());
    out.flush();
    if (result == HttpTransport::Result::Aborted) return {TransferEnd::Aborted};
    return {TransferEnd::InternetError, error};
  }
  if (!out.flush()) return {TransferEnd::Unexpected};
  connection.close();
  if (hasher) {
    if (auto refusal = check.judge(hasher->finish())) {
      // Never moved into place, so never run: what came is thrown away.
      files.deleteFile(resumeRecordPath(paths));
      deleteClearingAttributes(files, paths.temporary);
      kept.named = false;
      return {TransferEnd::Untrusted, 0, std::move(*refusal)};
    }
  }

  // Moved while the file is still held, so that no other writer can start on
  // it between the last byte and the move. The record goes first: once the
  // name is free, it is the next holder's.
  files.deleteFile(resumeRecordPath(paths));
  const bool moved = moveReplacing(files, paths.temporary, paths.target);
  if (moved) kept.named = false;
  if (!file.close()) return {TransferEnd::Unexpected};
  // An abort now still counts, even though the file is in place.
  if (abort.load()) return {TransferEnd::Aborted};
  return {moved ? TransferEnd::Completed : TransferEnd::MoveFailed};
}

// Asks for the rest of the kept part when it can be resumed, and starts
// over when the server's answer does not continue it. `offset` is where the
// body of the answer goes.
TransferEnd requestRestOrWhole(AppContext& context, HttpTransport& connection, const platform::ParsedUrl& parsed,
                               std::string_view url, const RefusalCodes& codes, const KeptPart& kept,
                               const std::atomic<bool>& abort, long long& offset) {
  std::optional<HttpTransport::Credentials> credentials;
  const auto resume = resumePointFor(kept.record, url, kept.size);
  offset = 0;
  if (!resume) {
    if (kept.size > 0) {
      platform::logEvent("download", format("%s: the %lld bytes kept in the temporary file are not resumed: %s",
                                            std::string(url), kept.size,
                                            kept.record ? "they are no part of this file as the server last sent it"
                                                        : "nothing tells what they are"));
    }
    return sendRequest(context, connection, parsed, codes, abort, {}, credentials);
  }
  const HttpTransport::Headers headers{format("Range: bytes=%lld-", resume->offset), "If-Range: " + resume->validator};
  TransferEnd answer = sendRequest(context, connection, parsed, codes, abort, headers, credentials);
  std::optional<std::string> startOver;
  if (answer.kind == TransferEnd::Refused && answer.code == 416) {
    startOver = "the server cannot send the rest (416)";
  } else if (answer.kind == TransferEnd::Completed && connection.status() == 200) {
    platform::logEvent("download", std::string(url) + ": the server sent the whole file; starting over");
    return answer;
  } else if (answer.kind == TransferEnd::Completed) {
    startOver = rangeAnswerMismatch(*kept.record, resume->offset,
                                    {connection.header("Content-Range"), connection.header("Content-Length"),
                                     connection.header("ETag"), connection.header("Last-Modified")});
    if (!startOver) {
      offset = resume->offset;
      return answer;
    }
  } else {
    return answer;
  }
  platform::logEvent("download", std::string(url) + ": not resumed, " + *startOver + "; starting over");
  return sendRequest(context, connection, parsed, codes, abort, {}, credentials);
}

// The download itself, shared by both forms. The session and its connection
// live only for this call.
TransferEnd transferUnlogged(AppContext& context, std::string_view url, const DownloadPaths& paths,
                             const RefusalCodes& codes, DownloadProgress* progress, const std::atomic<bool>& abort,
                             long long& received, long long& offset) {
  CCustomSession session(abort);
  platform::ParsedUrl parsed;
  if (!platform::parseUrl(url, parsed)) return {TransferEnd::Refused, codes.invalidUrl};
  if (parsed.scheme != "http") return {TransferEnd::Refused, codes.notHttp};
  const DownloadCheck check = DownloadCheck::forUrl(context, url, abort);
  if (auto refusal = check.refusalBeforeTransfer()) return {TransferEnd::Untrusted, 0, std::move(*refusal)};
  if (abort.load()) return {TransferEnd::Aborted};
  platform::Files& files = context.files();
  KeptPart kept = claimKeptPart(files, paths, abort);
  if (!kept.file.valid()) return {abort.load() ? TransferEnd::Aborted : TransferEnd::Unexpected};
  TransferEnd end = requestRestOrWhole(context, session.connection(), parsed, url, codes, kept, abort, offset);
  if (end.kind == TransferEnd::Completed) {
    end = receiveBody(files, session.connection(), paths, url, kept, offset, check, progress, abort, received);
  }
  if (end.kind != TransferEnd::Completed) dropIfEmpty(files, paths, kept);
  return end;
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
  long long received = 0;
  long long offset = 0;
  const TransferEnd end = transferUnlogged(context, url, paths, codes, progress, abort, received, offset);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  // The bytes fetched by this run; a resumed download had the rest already.
  const long long fetched = std::max(0LL, received - offset);
  platform::logEvent("download", format("%s to %s, %lld bytes, %.2f s, resumed from %lld: %s", std::string(url),
                                        platform::logQuoted(paths.target), fetched, seconds, offset,
                                        outcomeText(end)));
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

std::string resumeRecordPath(const DownloadPaths& paths) { return paths.temporary + kPartialRecordSuffix; }

bool moveReplacing(platform::Files& files, std::string_view from, std::string_view to) {
  if (!fileExists(files, from)) return false;
  if (fileExists(files, to)) files.setAttributes(to, win::FILE_ATTRIBUTE_ARCHIVE);
  return files.moveFile(from, to, win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_WRITE_THROUGH);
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
