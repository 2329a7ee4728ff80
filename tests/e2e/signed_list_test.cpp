// Installs against a server's signed list under each policy: the installer
// a list refuses is never run, which the machine's command log shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "cli/command_line.h"
#include "engine/download_trust.h"
#include "platform/command_log.h"
#include "support/child_processes.h"
#include "support/component_fixtures.h"
#include "support/program_fixtures.h"
#include "vendor_world/list_signer.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

constexpr const char* kExe = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";
constexpr const char* kComponent = "pywin32-216.win32-py2.6";

// Hashes the bytes with SHA-256 and returns the hex digits that begin each line of the list;
// listOf and the "file missing" case build their lines from it.
std::string hexOf(std::string_view bytes) {
  Sha256Hasher hasher;
  hasher.update(bytes);
  const Sha256 hash = hasher.finish();
  return toHex(hash.data(), hash.size());
}

// The installer copied into the world's application folder, run against the
// world's machine and server; the server serves the pywin32 setup.
struct SignedWorld : test::ComponentWorld {
  fs::path scratch = w.dir.path() / "scratch";
  fs::path log = w.dir.path() / "events.log";
  // The setup package the server hands out, with two files packed inside, one of them the
  // uninstaller package; every case serves these bytes or a flipped copy of them.
  std::string setup = test::packageBytes(
      w.dir, test::kPywin32Setup,
      {{"win32api.pyd", "MZ"}, {"Removepywin32.exe", test::packageBytes(w.dir, test::kPywin32Uninstaller)}});
  // The name the list gives the component: its server path without the first character, then its
  // file name. For a server path "/a/" and file "s.exe" this is "a/s.exe".
  std::string listPath = std::string(row(kComponent).serverPath).substr(1) + row(kComponent).fileName;
  // Points LUMIVANT_LOG at events.log, so the refusal checks can read the installer's own account
  // back from log.
  test::EnvironmentOverride logTo{"LUMIVANT_LOG", log.string()};

  // Members are set up in declaration order after the base, so w is ready here; the built
  // installer is copied over any earlier copy so that install() always runs this build.
  SignedWorld() {
    fs::create_directories(scratch);
    fs::copy_file(LV_INSTALLER_EXE, w.appDir / kExe, fs::copy_options::overwrite_existing);
  }
  // Two lines in "hash  path" form: an unrelated entry first, so the component's line is not the
  // only one, then the hash of bytes under listPath. Passing the good setup while a flipped one is
  // served is how the mismatch cases are made.
  std::string listOf(const std::string& bytes) const {
    return hexOf("another file") + "  lumivant/files/other.exe\n" + hexOf(bytes) + "  " + listPath + "\n";
  }
  // Serves the list and a signature over exactly that list text; the default development key is
  // the one every case without --trusted-key installs under, and any other key makes the "unknown
  // key" refusal.
  void serveList(const std::string& list, const vendor::MinisignSecretKey& key = vendor::developmentSecretKey()) {
    serveFile("/SHA256SUMS", list);
    serveFile("/SHA256SUMS.minisig", vendor::signatureText(key, list, "file:SHA256SUMS\thashed"));
  }
  // Both server options name the same test server. Options such as --verify go before the command,
  // and --on-failure quit answers the download-failure question in advance, so a refusal ends the
  // run.
  test::ToolRun install(const std::vector<std::string>& options) {
    std::vector<std::string> args{"--machine", w.machineDir.string(), "--server", server.url(""), "--server2",
                                  server.url("")};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"install", kComponent, "--on-failure", "quit"});
    return test::runProgram((w.appDir / kExe).string(), args, scratch);
  }
  // True on the first recorded command whose program is the component's file name. This is the
  // only proof that the setup ran, since pywin32 does not end "Installed" here.
  bool installerRan() const {
    for (const auto& command : platform::recordedCommands(machine())) {
      if (command.program == row(kComponent).fileName) return true;
    }
    return false;
  }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Toggles the lowest bit of the middle byte, so for 10 bytes index 5 changes and the length stays
// the same.
std::string flipped(std::string bytes) {
  bytes[bytes.size() / 2] ^= 0x01;
  return bytes;
}

// What a policy makes of a case: installed, or refused with this text.
struct Expect {
  // A refusal is only read when installs is false; {true} leaves it null.
  bool installs;
  const char* refusal = nullptr;
};

struct Case {
  const char* what;
  // Prepares the server of a fresh world; one Expect follows for each --verify policy.
  std::function<void(SignedWorld&)> serve;
  Expect require;
  Expect prefer;
  Expect off;
};

}  // namespace

TEST(SignedDownloads, EachListCaseUnderEachPolicy) {
  // A key the installer has never been told of, captured by reference in the "unknown key" case.
  const vendor::MinisignSecretKey stranger = vendor::newSecretKey();
  const Case cases[] = {
      {"valid list",
       [](SignedWorld& s) {
         s.serveComponent(kComponent, s.setup);
         s.serveList(s.listOf(s.setup));
       },
       {true}, {true}, {true}},
      {"one byte flipped in the served installer",
       [](SignedWorld& s) {
         s.serveComponent(kComponent, flipped(s.setup));
         s.serveList(s.listOf(s.setup));
       },
       {false, kFileDoesNotMatchText}, {false, kFileDoesNotMatchText}, {true}},
      {"file missing from the list",
       [](SignedWorld& s) {
         s.serveComponent(kComponent, s.setup);
         s.serveList(hexOf("another file") + "  lumivant/files/other.exe\n");
       },
       {false, kFileNotListedText}, {true}, {true}},
      {"bad signature",
       [](SignedWorld& s) {
         s.serveComponent(kComponent, s.setup);
         const std::string list = s.listOf(s.setup);
         std::string signature = vendor::signatureText(vendor::developmentSecretKey(), list, "file:SHA256SUMS");
         // A character of the signature line itself.
         const auto at = signature.find('\n') + 20;
         signature[at] = signature[at] == 'A' ? 'B' : 'A';
         s.serveFile("/SHA256SUMS", list);
         s.serveFile("/SHA256SUMS.minisig", signature);
       },
       {false, kListUntrustedText}, {false, kListUntrustedText}, {true}},
      {"list changed after signing",
       [](SignedWorld& s) {
         s.serveComponent(kComponent, flipped(s.setup));
         // The signature is made over a list that hashes the good setup. The list then served at
         // the same path hashes the flipped bytes actually served, so only the signature can tell.
         const std::string list = s.listOf(s.setup);
         s.serveList(list);
         s.serveFile("/SHA256SUMS", s.listOf(flipped(s.setup)));
       },
       {false, kListUntrustedText}, {false, kListUntrustedText}, {true}},
      {"unknown key",
       [&](SignedWorld& s) {
         s.serveComponent(kComponent, s.setup);
         s.serveList(s.listOf(s.setup), stranger);
       },
       {false, kListUntrustedText}, {false, kListUntrustedText}, {true}},
      {"no list",
       [](SignedWorld& s) { s.serveComponent(kComponent, s.setup); },
       {false, kNoListText}, {true}, {true}},
  };
  for (const Case& c : cases) {
    // Each case runs under all three policies, each pair in a new SignedWorld, so no served file,
    // cache or command record carries from one to the next.
    for (const auto& [policy, expect] : {std::pair{"require", c.require}, {"prefer", c.prefer}, {"off", c.off}}) {
      SCOPED_TRACE(std::string(c.what) + ", --verify " + policy);
      SignedWorld s;
      c.serve(s);
      const auto run = s.install({"--verify", policy});
      // The Windows path where a kept download would lie; a refused file must leave neither it nor
      // its "tmp" partial behind.
      const std::string cached = s.w.appDir.string() + "\\_LumivantInstallData\\Extensions\\Python2D\\" +
                                 SignedWorld::row(kComponent).fileName;
      if (expect.installs) {
        // The setup runs; without Python on the machine pywin32 does not end
        // "Installed", which is no concern of the list.
        EXPECT_TRUE(s.installerRan()) << run.err;
        EXPECT_FALSE(has(run.err, "Unable to download file")) << run.err;
        continue;
      }
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_TRUE(has(run.err, std::string("Error. Unable to download file - ") + expect.refusal)) << run.err;
      // The refusal text must also reach the log named by LUMIVANT_LOG, not only standard error.
      EXPECT_TRUE(has(test::readFile(s.log), expect.refusal));
      EXPECT_FALSE(s.installerRan()) << "the refused installer was run";
      EXPECT_FALSE(s.exists(cached)) << "the refused file was kept";
      EXPECT_FALSE(s.exists(cached + "tmp"));
    }
  }
}

TEST(SignedDownloads, AnotherKeyIsTrustedByOptionOrVariable) {
  const vendor::MinisignSecretKey key = vendor::newSecretKey();
  // The two runs differ only in how the public key file reaches the installer. variable holds its
  // override until the end of the loop body, which is past the install call.
  for (bool byVariable : {false, true}) {
    SCOPED_TRACE(byVariable ? "$LUMIVANT_TRUSTED_KEYS" : "--trusted-key");
    SignedWorld s;
    const fs::path pub = s.w.dir.path() / "vendor.pub";
    test::writeFile(pub, vendor::publicKeyText(key.publicKey(), "minisign public key"));
    s.serveComponent(kComponent, s.setup);
    s.serveList(s.listOf(s.setup), key);
    std::optional<test::EnvironmentOverride> variable;
    std::vector<std::string> options{"--verify", "require"};
    if (byVariable) {
      variable.emplace(cli::kTrustedKeysVariable, pub.string());
    } else {
      options.insert(options.end(), {"--trusted-key", pub.string()});
    }
    const auto run = s.install(options);
    EXPECT_TRUE(s.installerRan()) << run.err;
    EXPECT_FALSE(has(run.err, "Unable to download file")) << run.err;
  }
  SignedWorld s;
  // A key file that cannot be read is a command-line error with status 2, before anything is
  // downloaded.
  const auto run = s.install({"--trusted-key", (s.w.dir.path() / "missing.pub").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(has(run.err, "cannot be read as a minisign public key")) << run.err;
}

TEST(SignedDownloads, TheCacheKeepsTheListAndACachedInstallerIsCheckedBeforeItRuns) {
  SignedWorld s;
  s.serveComponent(kComponent, s.setup);
  s.serveList(s.listOf(s.setup));
  // Downloads only, with the default policy, so the setup and the list both land in the cache.
  const std::vector<std::string> args{"--machine", s.w.machineDir.string(), "--server", s.server.url(""),
                                      "--server2", s.server.url(""), "download", kComponent};
  const auto download = test::runProgram((s.w.appDir / kExe).string(), args, s.scratch);
  ASSERT_EQ(download.status, 0) << download.err;
  // host turns the machine's Windows path into the host file that the test can rewrite.
  const fs::path cached = s.host(s.w.appDir.string() + "\\_LumivantInstallData\\Extensions\\Python2D\\" +
                                 SignedWorld::row(kComponent).fileName);
  ASSERT_TRUE(fs::exists(cached));
  // The file changes in the cache, and the server no longer has the list:
  // the list kept beside the installer still judges it.
  test::writeFile(cached, flipped(s.setup));
  s.stopServing("/SHA256SUMS");
  s.stopServing("/SHA256SUMS.minisig");
  // With no list on the server, the list kept in the cache is what refuses the changed file, and
  // the file is removed instead of run.
  const auto run = s.install({});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(has(run.err, std::string("Error. Unable to download file - ") + kFileDoesNotMatchText)) << run.err;
  EXPECT_FALSE(s.installerRan());
  EXPECT_FALSE(fs::exists(cached));
}
