// What the fuzz targets found, kept as cases: each input once made the
// program read past a buffer, overflow a number or read back a wrong value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <atomic>
#include <thread>

#include "engine/http_download.h"
#include "platform/package.h"
#include "platform/package_manifest.h"
#include "platform/shell_link.h"
#include "platform/version_resource.h"
#include "support/loopback_server.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

fs::path found(const char* name) { return fs::path(LV_FIXTURES_DIR) / "fuzz_found" / name; }

}  // namespace

// An entry name longer than the reader's buffer arrives without its NUL: the
// package is refused, never read past the buffer.
TEST(FuzzFound, APackageWithAnOverlongEntryNameIsRefused) {
  std::string error;
  EXPECT_FALSE(platform::readPackage(found("package-long-name.msi"), error));
}

// File times outside what 64-bit nanoseconds hold (1678 to 2262) are refused
// by the manifest and read as unknown from a shortcut, never wrapped around.
TEST(FuzzFound, TimesOutsideTheClockAreNeverWrapped) {
  std::string error;
  EXPECT_FALSE(platform::PackageManifest::parse(test::readFile(found("manifest-time-year-1006.ini")), error));
  EXPECT_FALSE(error.empty());
  // The sanitizer builds see the overflow itself; here, the time it gave.
  for (const char* name : {"shell-link-overflow-minus.lnk", "shell-link-overflow-times.lnk"}) {
    platform::decodeShellLink(test::readFile(found(name)));
  }
  const auto link = platform::decodeShellLink(test::readFile(found("shell-link-write-time-max.lnk")));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->targetWriteTime, 0);
}

// A version block cut short at the end of a file would be completed by a
// block appended after it and read back instead: such a file is not stamped,
// and a file that is stamped reads back what was written.
TEST(FuzzFound, AStampReadsBackWhatWasWrittenOrIsRefused) {
  test::TempDir dir;
  const platform::FileVersion wanted = *platform::parseFileVersion("9.3.0.527");
  for (const char* name :
       {"version-partial-block-at-end.bin", "version-stamp-reads-other-1.bin", "version-stamp-reads-other-2.bin"}) {
    const fs::path copy = dir.path() / name;
    fs::copy_file(found(name), copy);
    if (platform::writeFileVersion(copy, wanted)) {
      const auto back = platform::readFileVersion(copy);
      ASSERT_TRUE(back) << name;
      EXPECT_EQ(back->text(), "9.3.0.527") << name;
    }
  }
  EXPECT_FALSE(platform::writeFileVersion(dir.path() / "version-partial-block-at-end.bin", wanted));
}

// Answers whose header block ends in a line curl takes for its end ("\r" and
// more) while it is no blank line: the body then came before the headers
// seemed done, and the download waited for ever. Each input is the fuzz
// target's: a byte of flags, then the server's answer.
TEST(FuzzFound, HeadersEndingInAnOddLineNeverHoldTheDownload) {
  class Ignore : public DownloadProgress {
    void sizeKnown(long) override {}
    void progress(const std::string&) override {}
    void completed() override {}
    void failed() override {}
  };
  for (const char* name : {"http-headers-end-in-odd-line-1.bin", "http-headers-end-in-odd-line-2.bin",
                           "http-headers-end-in-odd-line-3.bin"}) {
    SCOPED_TRACE(name);
    const std::string input = test::readFile(found(name));
    ASSERT_FALSE(input.empty());
    test::TestWorld w;
    test::LoopbackServer server;
    server.setResponse(input.substr(1));
    ASSERT_TRUE(w.context.files().createDirectories("C:\\Temp\\Download"));
    DownloadRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/526demo/file.zip";
    request.paths = downloadPathsFor("C:\\Temp\\Download", "file.zip");
    std::atomic<bool> abort{false};
    std::atomic<bool> ended{false};
    Ignore progress;
    std::thread download([&] {
      downloadWithProgress(w.context, request, progress, abort);
      ended = true;
    });
    EXPECT_TRUE(test::waitFor([&] { return ended.load(); }, std::chrono::seconds(10)));
    abort = true;  // frees a download that hangs, so the test can end
    download.join();
  }
}
