// Answers of the download server: the status line, the headers (parsed in
// the transport's libcurl header callback, so they are reached through a
// real request) and the body, as the download dialog's worker fetches a
// file. The server is our own, on 127.0.0.1, inside this process.
//
// Whatever the answer, the download either completes with the file under
// its name, or leaves nothing under that name. Now and then a kept part of
// an earlier download waits, so that the answer is one to a resumed request.
#include <stdlib.h>

#include <atomic>
#include <string>

#include "core/app_context.h"
#include "core/scripted_user_interface.h"
#include "engine/http_download.h"
#include "engine/partial_download.h"
#include "fuzz_support.h"
#include "support/loopback_server.h"
#include "platform/files.h"
#include "platform/win_types.h"

namespace {

constexpr const char* kFolder = "C:\\Temp\\Download";

class Progress : public lv::DownloadProgress {
 public:
  void sizeKnown(long) override {}
  void progress(const std::string&) override {}
  void completed() override { ++completions; }
  void failed() override { ++failures; }
  int completions = 0;
  int failures = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Only our own server may be asked, never a proxy the environment names.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
  ::setenv("no_proxy", "*", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  static test::LoopbackServer server;
  static const bool made = platform::Files(*fuzz::machine()).createDirectories(kFolder);
  if (!made) fuzz::fail("cannot make the download folder");
  if (size == 0) return 0;

  server.setResponse(std::string(fuzz::asText(data + 1, size - 1)));
  ScriptedUserInterface ui;
  // The first byte decides whether a login asked for is given.
  if (data[0] & 1) ui.answerCredentials(std::make_pair(std::string("user"), std::string("pass word")));
  AppContext context(fuzz::machine(), &ui);

  DownloadRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/526demo/file name.zip";
  request.paths = downloadPathsFor(kFolder, "file.zip");
  request.showErrors = (data[0] & 2) != 0;
  platform::Files& files = context.files();
  const std::string record = resumeRecordPath(request.paths);
  for (const auto& path : {request.paths.target, request.paths.temporary, request.paths.backup, record}) {
    files.setAttributes(path, lv::win::FILE_ATTRIBUTE_ARCHIVE);
    files.deleteFile(path);
  }
  // The third bit leaves five bytes of a ten-byte file with ETag "v1".
  if (data[0] & 4) {
    files.writeFile(request.paths.temporary, "01234");
    files.writeFile(record, partialRecordText({request.url, "\"v1\"", "", 10}));
  }

  Progress progress;
  std::atomic<bool> abort{false};
  const DownloadOutcome outcome = downloadWithProgress(context, request, progress, abort);

  const bool present = files.getAttributes(request.paths.target) != lv::win::INVALID_FILE_ATTRIBUTES;
  if (outcome == DownloadOutcome::Completed) {
    if (!present) fuzz::fail("a completed download left no file");
    if (progress.completions != 1 || progress.failures != 0) fuzz::fail("a completed download reported otherwise");
    if (files.getAttributes(record) != lv::win::INVALID_FILE_ATTRIBUTES) fuzz::fail("a completed download kept its record");
  } else {
    if (present) fuzz::fail("a download that did not complete left a file under the target name");
    if (progress.completions != 0) fuzz::fail("a failed download reported completion");
  }
  return 0;
}
