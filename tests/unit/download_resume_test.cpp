// Downloads that go on from what an interrupted one kept, against servers
// that answer ranges, ignore them, or have changed the file meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/start_up.h"
#include "engine/download_trust.h"
#include "engine/http_download.h"
#include "engine/partial_download.h"
#include "support/child_processes.h"
#include "support/recording_progress.h"
#include "support/test_http_server.h"
#include "support/test_support.h"
#include "vendor_world/list_signer.h"

using namespace lv;

namespace {

constexpr std::size_t kSize = 300 * 1024;

struct ResumeWorld {
  ResumeWorld() { files.createDirectories(folder); }

  // What an interrupted download of `url` left: `kept` and its record.
  void leave(const std::string& kept, const std::string& recordText) {
    ASSERT_TRUE(files.writeFile(paths.temporary, kept));
    ASSERT_TRUE(files.writeFile(resumeRecordPath(paths), recordText));
  }
  std::string content(const std::string& path) {
    std::string out;
    files.readFile(path, out);
    return out;
  }
  // The Range header of each request for the file ("" when none).
  std::vector<std::string> ranges() const {
    std::vector<std::string> out;
    for (const auto& seen : server.requests()) {
      const auto range = seen.headers.find("Range");
      out.push_back(range == seen.headers.end() ? "" : range->second);
    }
    return out;
  }

  test::TestWorld w;
  test::TestHttpServer server;
  platform::Files& files = w.context.files();
  std::atomic<bool> abort{false};
  const std::string folder = "C:\\Downloads";
  const DownloadPaths paths = downloadPathsFor(folder, "setup.exe");
  const std::string body = test::patternBody(kSize);
  std::string url;
};

std::string recordOf(const std::string& url, const std::string& etag, long long length) {
  return partialRecordText({url, etag, "", length});
}

}  // namespace

// Each case: what was kept, how the server answers now, and what the next
// download asks for and ends with. The result is always the server's file
// as it is now, whole.
TEST(DownloadResume, GoesOnFromTheKeptPartOnlyWhenTheServerSendsItsRest) {
  const std::string body = test::patternBody(kSize);
  std::string changed = body;
  changed[1000] ^= 0x55;
  changed += "longer now";
  using File = test::TestHttpServer::RangedFile;
  struct Case {
    const char* name;
    std::size_t kept;      // bytes of the old file kept
    const char* record;    // "{url}" stands for the URL; nullptr: ETag "v1" and the old length
    File served;
    std::vector<std::string> ranges;  // asked for, request by request
  };
  const std::string rest = "bytes=100000-";
  const Case cases[] = {
      {"206 appends", 100000, nullptr, {body, "\"v1\""}, {rest}},
      {"server ignoring Range", 100000, nullptr, {body, "\"v1\"", false}, {rest}},
      {"changed ETag", 100000, nullptr, {changed, "\"v2\""}, {rest}},
      {"changed ETag, If-Range ignored", 100000, nullptr, {changed, "\"v2\"", true, false}, {rest, ""}},
      {"whole file kept", kSize, nullptr, {body, "\"v1\""}, {"bytes=" + std::to_string(kSize - 1) + "-"}},
      {"partial longer than the file", kSize + 10, nullptr, {body, "\"v1\""}, {""}},
      {"corrupt record", 100000, "lumivant partial download 1\nurl {url}\netag \"v1\x01\"\n", {body, "\"v1\""}, {""}},
      {"record of another URL", 100000, "lumivant partial download 1\nurl http://127.0.0.1:9/setup.exe\netag \"v1\"\n",
       {body, "\"v1\""}, {""}},
      {"no validator kept", 100000, "lumivant partial download 1\nurl {url}\n", {body, "\"v1\""}, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResumeWorld r;
    r.server.serveRanged("/setup.exe", c.served);
    r.server.start();
    r.url = r.server.url("/setup.exe");
    std::string kept = body.substr(0, std::min(c.kept, body.size()));
    kept.resize(c.kept, 'x');
    std::string record = c.record ? c.record : recordOf("{url}", "\"v1\"", static_cast<long long>(body.size()));
    if (const auto at = record.find("{url}"); at != std::string::npos) record.replace(at, 5, r.url);
    r.leave(kept, record);

    EXPECT_EQ(downloadFile(r.w.context, r.folder, "setup.exe", r.abort, r.url), kDownloadSucceeded);
    EXPECT_TRUE(r.content(r.paths.target) == c.served.body);
    EXPECT_EQ(r.ranges(), c.ranges);
    EXPECT_FALSE(fileExists(r.files, r.paths.temporary));
    EXPECT_FALSE(fileExists(r.files, resumeRecordPath(r.paths)));
  }
}

// The dialog's bar starts where the kept part ends, and the size it shows is
// the whole file's.
TEST(DownloadResume, ProgressStartsAtTheResumedPosition) {
  ResumeWorld r;
  r.server.serveRanged("/setup.exe", {r.body, "\"v1\""});
  r.server.start();
  r.url = r.server.url("/setup.exe");
  r.leave(r.body.substr(0, 150 * 1024), recordOf(r.url, "\"v1\"", kSize));
  test::RecordingProgress heard;
  DownloadRequest request{r.url, r.paths, false, false, true};
  ASSERT_EQ(downloadWithProgress(r.w.context, request, heard, r.abort), DownloadOutcome::Completed);
  EXPECT_EQ(heard.calls(), (std::vector<std::string>{"size 300", "progress 150", "progress 200", "completed"}));
  EXPECT_TRUE(r.content(r.paths.target) == r.body);
}

// An interrupted download keeps what came and a record of it; so does one
// whose connection was lost. A refused one leaves nothing.
TEST(DownloadResume, WhatIsKeptAfterAnInterruption) {
  ResumeWorld r;
  r.server.serveCutShort("/cut.exe", r.body, 120000);
  r.server.routes().Get("/gone.exe", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  r.server.start();
  const std::string cut = r.server.url("/cut.exe");
  EXPECT_EQ(downloadFile(r.w.context, r.folder, "setup.exe", r.abort, cut), kDownloadInternetError);
  EXPECT_TRUE(r.content(r.paths.temporary) == r.body.substr(0, 120000));
  const auto record = parsePartialRecord(r.content(resumeRecordPath(r.paths)));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->url, cut);
  EXPECT_EQ(record->length, static_cast<long long>(kSize));

  const DownloadPaths other = downloadPathsFor(r.folder, "other.exe");
  EXPECT_EQ(downloadFile(r.w.context, r.folder, "other.exe", r.abort, r.server.url("/gone.exe")), kDownloadHttpError);
  EXPECT_FALSE(fileExists(r.files, other.temporary));
  EXPECT_FALSE(fileExists(r.files, resumeRecordPath(other)));
}

// The hash check has the last word: kept bytes that were changed on disk
// make the resumed file fail the signed list, and everything is dropped.
TEST(DownloadResume, TheSignedListJudgesTheWholeResumedFile) {
  Sha256Hasher hasher;
  const std::string body = test::patternBody(kSize);
  hasher.update(body);
  const Sha256 hash = hasher.finish();
  const std::string list = toHex(hash.data(), hash.size()) + "  setup.exe\n";
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged kept part" : "sound kept part");
    ResumeWorld r;
    r.server.serve("/SHA256SUMS", list);
    r.server.serve("/SHA256SUMS.minisig",
                   vendor::signatureText(vendor::developmentSecretKey(), list, "file:SHA256SUMS"));
    r.server.serveRanged("/setup.exe", {body, "\"v1\""});
    r.server.start();
    r.url = r.server.url("/setup.exe");
    std::string kept = body.substr(0, 200000);
    if (damaged) kept[5000] ^= 0x01;
    r.leave(kept, recordOf(r.url, "\"v1\"", kSize));
    r.w.context.trust->policy = VerifyPolicy::Require;
    EXPECT_EQ(downloadFile(r.w.context, r.folder, "setup.exe", r.abort, r.url),
              damaged ? kDownloadUntrusted : kDownloadSucceeded);
    EXPECT_EQ(r.ranges(), std::vector<std::string>{"bytes=200000-"});
    EXPECT_EQ(fileExists(r.files, r.paths.target), !damaged);
    EXPECT_FALSE(fileExists(r.files, r.paths.temporary));
    EXPECT_FALSE(fileExists(r.files, resumeRecordPath(r.paths)));
  }
}

// A download killed part-way (the process gone, no chance to tidy up) is
// finished by the next run from where it stopped, with the right bytes.
TEST(DownloadResume, AKilledDownloadGoesOnWhereItStopped) {
  ResumeWorld r;
  const std::string body = test::patternBody(4 * 1024 * 1024);
  r.server.servePaced("/big.bin", body, 32 * 1024, std::chrono::milliseconds(2));
  r.server.start();
  const DownloadPaths paths = downloadPathsFor(r.folder, "big.bin");
  const std::vector<std::string> args{"--machine", r.w.machineDir.string(), r.folder, "big.bin",
                                      r.server.url("/big.bin")};
  const auto kept = [&] { return r.files.fileSize(paths.temporary); };
  {
    test::ChildProcess first(LV_BIN_DIR "/lvfetch", args);
    ASSERT_TRUE(test::waitFor([&] { return r.server.bytesSent() >= body.size() / 2 && kept() > 0; }));
    first.kill();
  }
  const long long keptBytes = kept();
  ASSERT_GT(keptBytes, 0);
  const std::size_t sentBefore = r.server.bytesSent();
  test::ChildProcess second(LV_BIN_DIR "/lvfetch", args);
  EXPECT_EQ(second.waitExit(std::chrono::seconds(30)), 0);
  EXPECT_TRUE(r.content(paths.target) == body);
  EXPECT_EQ(r.ranges(), (std::vector<std::string>{"", "bytes=" + std::to_string(keptBytes) + "-"}));
  // Far less than the file again: at most what was on its way when the
  // first one was killed.
  EXPECT_GE(r.server.bytesSent() - sentBefore, body.size() - static_cast<std::size_t>(keptBytes));
  EXPECT_LT(r.server.bytesSent(), body.size() + body.size() / 2);
  EXPECT_FALSE(fileExists(r.files, resumeRecordPath(paths)));
}

// Two processes fetching the same file while a kept part waits: the first
// to claim the temporary file goes on with it, the other waits and then
// fetches on its own; neither appends to the other's bytes.
TEST(DownloadResume, TwoProcessesNeverShareTheKeptPart) {
  ResumeWorld r;
  const std::string body = test::patternBody(2 * 1024 * 1024);
  r.server.servePaced("/big.bin", body, 32 * 1024, std::chrono::milliseconds(2));
  r.server.start();
  const std::string url = r.server.url("/big.bin");
  const DownloadPaths paths = downloadPathsFor(r.folder, "big.bin");
  ASSERT_TRUE(r.files.writeFile(paths.temporary, body.substr(0, 500000)));
  ASSERT_TRUE(r.files.writeFile(resumeRecordPath(paths), recordOf(url, "\"paced\"", body.size())));
  const std::vector<std::string> args{"--machine", r.w.machineDir.string(), r.folder, "big.bin", url};
  test::ChildProcess first(LV_BIN_DIR "/lvfetch", args);
  test::ChildProcess second(LV_BIN_DIR "/lvfetch", args);
  EXPECT_EQ(first.waitExit(std::chrono::seconds(30)), 0);
  EXPECT_EQ(second.waitExit(std::chrono::seconds(30)), 0);
  EXPECT_TRUE(r.content(paths.target) == body);
  auto ranges = r.ranges();
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=500000-"}));
  EXPECT_FALSE(fileExists(r.files, paths.temporary));
  EXPECT_FALSE(fileExists(r.files, resumeRecordPath(paths)));
}
