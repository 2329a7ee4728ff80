/*
 * Checks the package format end to end: the lvpack tool turns a manifest and its payload folder
 * into a zip-based package, and readPackage gives back the manifest text, its parse and every
 * payload file. Each case builds a fresh PackSource, so a spoiled source never reaches another
 * case. Failures are checked by exit status and message, and neither lvpack nor writePackage may
 * leave a partial output. The command log must round-trip every field of a recorded command.
 */
#include <gtest/gtest.h>

#include "platform/command_log.h"
#include "platform/package.h"
#include "support/child_processes.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using lv::platform::PackageKind;
using lv::platform::readPackage;

namespace {

// Payload=files names the folder whose files become the payload; Source=bin\cv110.dll is stored
// under the key bin/cv110.dll.
constexpr const char* kManifest = R"ini([Package]
Kind=setup
ProductName=OpenCV 1.1pre1a
Version=1.1.0
InstallDir=[ProgramFilesFolder]OpenCV
Payload=files

[File 1]
Source=bin\cv110.dll
Target=[INSTALLDIR]bin\cv110.dll

[File 2]
Source=readme.txt
Target=[INSTALLDIR]readme.txt

[Uninstall]
Key=Open Source Computer Vision Library_is1
DisplayName=OpenCV 1.1pre1a
InstallLocation=[INSTALLDIR]
)ini";

// A manifest and its payload folder, as an author lays them out for lvpack.
struct PackSource {
  lv::test::TempDir dir;
  fs::path manifest = dir.path() / "opencv" / "manifest.ini";
  // The explicit length of 12 keeps the zero byte and the bytes after it, so binary content is
  // checked exactly.
  const std::string dll = std::string("MZ\0\x01\xff binary", 12);
  PackSource() {
    lv::test::writeFile(manifest, kManifest);
    lv::test::writeFile(dir.path() / "opencv/files/bin/cv110.dll", dll);
    lv::test::writeFile(dir.path() / "opencv/files/readme.txt", "Open Source Computer Vision Library\n");
  }
  lv::test::ToolRun lvpack(const std::string& kind, const fs::path& out) {
    // Runs the tool with the source folder as working directory, passing the kind first, then the
    // manifest and the output.
    return lv::test::runTool("lvpack", {kind, manifest.string(), out.string()}, dir.path());
  }
};

}  // namespace

TEST(Package, LvpackBuildsWhatReadPackageReadsBack) {
  PackSource src;
  const fs::path out = src.dir.path() / "OpenCV_1.1pre1a.exe";
  auto run = src.lvpack("setup", out);
  ASSERT_EQ(run.status, 0) << run.err;
  // Our packages start with a zip's local header: the platform runs them through the runner.
  EXPECT_EQ(lv::test::readFile(out).substr(0, 4), "PK\x03\x04");

  std::string error;
  auto package = readPackage(out, error);
  ASSERT_TRUE(package) << error;
  EXPECT_EQ(package->manifestText, kManifest);
  EXPECT_EQ(package->manifest, *lv::platform::PackageManifest::parse(kManifest, error));
  EXPECT_EQ(package->payload.size(), 2u);
  EXPECT_EQ(package->payload["bin/cv110.dll"], src.dll);
  EXPECT_EQ(package->payload["readme.txt"], "Open Source Computer Vision Library\n");

  // The same input gives the same bytes.
  const fs::path again = src.dir.path() / "again.exe";
  ASSERT_EQ(src.lvpack("setup", again).status, 0);
  EXPECT_EQ(lv::test::readFile(again), lv::test::readFile(out));
}

// Each row starts from a good source and spoils one thing; an unknown kind exits with 2, every
// other refusal with 1, and the output file must never exist.
TEST(Package, LvpackRefusesWhatWouldMakeABrokenPackage) {
  struct Case {
    std::string kind;
    std::function<void(PackSource&)> spoil;
    int status;
    std::string error;
  } cases[] = {
      {"msi", [](PackSource&) {}, 1, "[Package] Kind=setup, not msi"},
      {"zip", [](PackSource&) {}, 2, "unknown kind zip"},
      {"setup", [](PackSource& s) { fs::remove(s.dir.path() / "opencv/files/readme.txt"); }, 1,
       "opencv/files/readme.txt: cannot be read"},
      {"setup", [](PackSource& s) { fs::remove(s.manifest); }, 1, "manifest.ini: cannot be read"},
      {"setup", [](PackSource& s) { lv::test::writeFile(s.manifest, "[Package]\nKind=setup\n"); }, 1,
       "manifest.ini: [Package] ProductName is missing"},
  };
  for (const auto& c : cases) {
    PackSource src;
    c.spoil(src);
    const fs::path out = src.dir.path() / "out.exe";
    auto run = src.lvpack(c.kind, out);
    EXPECT_EQ(run.status, c.status) << c.error;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out)) << c.error;
  }
}

TEST(Package, FilesThatAreNoPackagesAreRefusedWithAReason) {
  lv::test::TempDir dir;
  lv::test::writeFile(dir.path() / "text.msi", "not a zip");
  // Begins with the zip signature but holds nothing valid after it, so it is refused just like
  // plain text.
  lv::test::writeFile(dir.path() / "cut.msi", std::string("PK\x03\x04", 4) + std::string(100, 'x'));
  std::string error;
  ASSERT_TRUE(lv::platform::writePackage(dir.path() / "good.msi",
                                         "[Package]\nKind=uninstaller\n[Uninstaller]\nRemoves=X\n", {}, error));
  // A damaged copy: a byte of the manifest's compressed data, just after its
  // local header (30 bytes and the 12 of "manifest.ini"), is changed.
  std::string bytes = lv::test::readFile(dir.path() / "good.msi");
  // XOR with the nonzero 0x55 changes the byte whatever its value was.
  bytes[44] = static_cast<char>(bytes[44] ^ 0x55);
  lv::test::writeFile(dir.path() / "damaged.msi", bytes);
  struct Case {
    std::string file;
    std::string error;
  } cases[] = {
      {"missing.msi", "no such package"},
      {"text.msi", "not a package (no zip archive)"},
      {"cut.msi", "not a package (no zip archive)"},
      {"damaged.msi", "damaged"},
  };
  for (const auto& c : cases) {
    // Cleared per case, so a message left by an earlier case cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(readPackage(dir.path() / c.file, error)) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
  }
  // A package is written whole or not at all.
  EXPECT_FALSE(lv::platform::writePackage(dir.path() / "bad.msi", "[Package]\nKind=setup\nProductName=X\nVersion=1\n"
                                          "[File 1]\nSource=a.dll\nTarget=C:\\a.dll\n", {}, error));
  // The empty payload lacks the a.dll that [File 1] names, so the write fails and leaves no file.
  EXPECT_NE(error.find("the payload has no a.dll"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "bad.msi"));
}

// Each field must come back exactly as recorded: spaces around an argument, percent signs, mixed
// slashes, an empty argument, tabs, newlines and a carriage return.
TEST(CommandLog, KeepsEveryFieldExactly) {
  lv::test::TestWorld w;
  const lv::platform::RecordedCommand commands[] = {
      {"vcredist_x86.exe", " /q:a ", {" /q:a "}},
      {"msiexec.exe", "C:/Windows/system32\\msiexec.exe /i \"C:\\Data\\100%\\a b.msi\" /passive",
       {"C:/Windows/system32\\msiexec.exe", "/i", "C:\\Data\\100%\\a b.msi", "/passive"}},
      {"odd.exe", "tab\there", {"", "line\nbreak", "%09 stays", "cr\r"}},
  };
  for (const auto& c : commands) ASSERT_TRUE(lv::platform::recordCommand(*w.machine, c));
  auto recorded = lv::platform::recordedCommands(*w.machine);
  ASSERT_EQ(recorded.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(recorded[i], commands[i]);
}
