/*
 * Runs the lvmachine command-line tool as a child process against a test machine folder and checks
 * that what it writes to the registry and the installed-product list is what the in-process
 * Registry and WindowsInstaller classes read back, and the reverse. Each test gets a fresh world
 * through LvMachine, whose run method puts --machine and the machine folder in front of every
 * argument list, so the tool and the test act on the same data. The checks cover creating a
 * machine, reg add, query and delete with and without /f, msi add, list and remove, path mapping
 * and the environment. Malformed input must fail with status 1 and a message, and must leave the
 * machine untouched.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/windows_installer.h"
#include "support/test_support.h"
#include "support/child_processes.h"

namespace fs = std::filesystem;
using lv::platform::Hive;
using lv::platform::Registry;
using lv::platform::RegistryValue;
using lv::platform::WindowsInstaller;
using lv::test::ToolRun;

namespace {

// Product code in braces and upper case; the msi listing below prints it exactly as added.
constexpr const char* kRuntime = "{5B1D7E40-2C9A-4E61-8F3B-A07C6D2E9F14}";

// Pairs a fresh TestWorld with a way to run the tool on it: the world holds both the folder passed
// to the tool and the machine object the test queries directly.
struct LvMachine {
  lv::test::TestWorld w;
  // Taken by value so the insert leaves the caller's list alone; {"reg", "query", K} runs as
  // lvmachine --machine <folder> reg query K, started in the world's directory.
  ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {std::string("--machine"), w.machineDir.string()});
    return lv::test::runTool("lvmachine", args, w.dir.path());
  }
};

}  // namespace

// Not through LvMachine: the folder does not exist yet and its name contains a blank, so init must
// create it and take the path as one argument.
TEST(LvMachine, InitCreatesAMachine) {
  lv::test::TempDir dir;
  const fs::path root = dir.path() / "new machine";
  ToolRun r = lv::test::runTool("lvmachine", {"--machine", root.string(), "init"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(root / "machine.ini"));
  EXPECT_TRUE(fs::exists(root / "machine.db"));
  EXPECT_TRUE(fs::is_directory(root / "drive_c/Windows/system32"));
  // On success the tool prints the folder of the machine it made.
  EXPECT_NE(r.out.find(root.string()), std::string::npos);
}

// Values written by the tool must read back in-process with their types, and values set in-process
// must be listed by the tool in its reg query layout.
TEST(LvMachine, RegValuesCrossBetweenToolAndProgram) {
  LvMachine t;
  const std::string key = "HKLM\\SOFTWARE\\Python\\PythonCore\\2.6\\InstallPath";
  // /ve targets the key's default value, which the Registry API names with an empty string.
  ASSERT_EQ(t.run({"reg", "add", key, "/ve", "/d", "C:\\Python26\\"}).status, 0);
  // Roots are accepted both abbreviated and spelled out, and type names in any case; reg_expand_sz
  // is stored as an expandable string, not expanded when added.
  ASSERT_EQ(t.run({"reg", "add", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727", "/v", "Install", "/t", "REG_DWORD", "/d", "1"}).status, 0);
  ASSERT_EQ(t.run({"reg", "add", "HKCU\\Environment", "/v", "Path", "/t", "reg_expand_sz", "/d", "%USERPROFILE%\\bin"}).status, 0);
  // Without /v or /ve only the key itself is created.
  ASSERT_EQ(t.run({"reg", "add", "HKCU\\Software\\Empty"}).status, 0);

  Registry registry(*t.w.machine);
  EXPECT_EQ(registry.queryValue(Hive::LocalMachine, "SOFTWARE\\Python\\PythonCore\\2.6\\InstallPath", ""),
            RegistryValue::string("C:\\Python26\\"));
  EXPECT_EQ(registry.queryValue(Hive::LocalMachine, "SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727", "Install"),
            RegistryValue::dword(1));
  EXPECT_EQ(registry.queryValue(Hive::CurrentUser, "Environment", "Path"), RegistryValue::expandString("%USERPROFILE%\\bin"));
  EXPECT_TRUE(registry.keyExists(Hive::CurrentUser, "Software\\Empty"));

  const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TightVNC";
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, uninstall, "DisplayName", RegistryValue::string("TightVNC")), 0u);
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, uninstall, "", RegistryValue::string("default")), 0u);
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, uninstall, "EstimatedSize", RegistryValue::dword(0x1F4)), 0u);
  ASSERT_EQ(registry.createKey(Hive::LocalMachine, uninstall + "\\Sub"), 0u);

  // The root is given in lower case but printed in full upper case. Layout: a blank line, the key,
  // then each value indented as name, type and data joined by four blanks in the order set, the
  // default shown as (Default) and DWORDs in lower-case hex (0x1F4 prints as 0x1f4), then a blank
  // line and each subkey's full path.
  ToolRun q = t.run({"reg", "query", "hklm\\" + uninstall});
  ASSERT_EQ(q.status, 0) << q.err;
  EXPECT_EQ(q.out, "\nHKEY_LOCAL_MACHINE\\" + uninstall + "\n"
                   "    DisplayName    REG_SZ    TightVNC\n"
                   "    (Default)    REG_SZ    default\n"
                   "    EstimatedSize    REG_DWORD    0x1f4\n"
                   "\n"
                   "HKEY_LOCAL_MACHINE\\" + uninstall + "\\Sub\n");
  // With /v only that value is printed, under the name as the caller spelled it rather than as it
  // was stored.
  ToolRun v = t.run({"reg", "query", "HKLM\\" + uninstall, "/v", "displayname"});
  ASSERT_EQ(v.status, 0) << v.err;
  EXPECT_EQ(v.out, "\nHKEY_LOCAL_MACHINE\\" + uninstall + "\n    displayname    REG_SZ    TightVNC\n\n");
}

// An existing value is kept unless /f is given, and deleting a value or key without /f fails with
// status 1 and changes nothing.
TEST(LvMachine, RegAddNeedsForceToOverwriteAndDeleteNeedsForce) {
  LvMachine t;
  const std::string key = "HKLM\\SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime";
  ASSERT_EQ(t.run({"reg", "add", key, "/v", "InstallPath", "/d", "C:\\A\\"}).status, 0);
  ToolRun again = t.run({"reg", "add", key, "/v", "InstallPath", "/d", "C:\\B\\"});
  EXPECT_EQ(again.status, 1);
  // The refusal message points the user to /f.
  EXPECT_NE(again.err.find("/f"), std::string::npos);
  Registry registry(*t.w.machine);
  EXPECT_EQ(registry.queryValue(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath")->text, "C:\\A\\");
  ASSERT_EQ(t.run({"reg", "add", key, "/v", "InstallPath", "/d", "C:\\B\\", "/f"}).status, 0);
  EXPECT_EQ(registry.queryValue(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath")->text, "C:\\B\\");

  EXPECT_EQ(t.run({"reg", "delete", key, "/v", "InstallPath"}).status, 1);
  EXPECT_TRUE(registry.queryValue(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath"));
  ASSERT_EQ(t.run({"reg", "delete", key, "/v", "InstallPath", "/f"}).status, 0);
  EXPECT_FALSE(registry.queryValue(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath"));
  // Deleting a value leaves its key in place.
  EXPECT_TRUE(registry.keyExists(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime"));
  // Deleting a parent key with /f removes the whole subtree below it.
  ASSERT_EQ(t.run({"reg", "delete", "HKLM\\SOFTWARE\\NORVANTA AS", "/f"}).status, 0);
  EXPECT_FALSE(registry.keyExists(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime"));
}

// Products added by the tool are seen by WindowsInstaller, and products added in-process are
// listed and removed by the tool.
TEST(LvMachine, MsiProductsCrossBetweenToolAndProgram) {
  LvMachine t;
  // The product added with --context 2 is found below under MSIINSTALLCONTEXT_USERUNMANAGED.
  ASSERT_EQ(t.run({"msi", "add", kRuntime, "Lumivant 9.3.0.526 Runtime", "9.3.0.526", "--context", "2"}).status, 0);
  WindowsInstaller msi(*t.w.machine);
  std::string value;
  EXPECT_EQ(msi.getProductInfoEx(kRuntime, lv::win::MSIINSTALLCONTEXT_USERUNMANAGED, "InstalledProductName", value), 0u);
  EXPECT_EQ(value, "Lumivant 9.3.0.526 Runtime");

  // Added in-process with a lower-case code and context 4; the listing shows the code upper-cased.
  ASSERT_EQ(msi.addProduct({"{6151cf20-0bd8-4023-a4a0-6a86dcfe58e5}", "Python 2.6.6", "2.6.6150", 4, "C:\\Python26\\"}), 0u);
  ToolRun list = t.run({"msi", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  // One tab-separated line per product, in the order added: code, name, version, context.
  EXPECT_EQ(list.out, std::string(kRuntime) + "\tLumivant 9.3.0.526 Runtime\t9.3.0.526\t2\n"
                      "{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}\tPython 2.6.6\t2.6.6150\t4\n");

  ASSERT_EQ(t.run({"msi", "remove", "{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}"}).status, 0);
  EXPECT_EQ(msi.getProductInfo("{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}", "VersionString", value),
            lv::win::ERROR_UNKNOWN_PRODUCT);
  // A second remove of the same code fails with status 1 and an unknown product message.
  ToolRun gone = t.run({"msi", "remove", "{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find("unknown product"), std::string::npos);
}

// path maps a Windows path to the host file inside the machine, taking each existing level's real
// spelling (program files becomes Program Files) and keeping the given spelling of levels that do
// not exist; env prints the machine's variables as NAME=value lines.
TEST(LvMachine, PathAndEnvironmentOfTheMachine) {
  LvMachine t;
  ToolRun path = t.run({"path", "c:\\program files\\Norvanta AS"});
  ASSERT_EQ(path.status, 0) << path.err;
  EXPECT_EQ(path.out, (t.w.machineDir / "drive_c" / "Program Files" / "Norvanta AS").string() + "\n");
  ToolRun env = t.run({"env"});
  ASSERT_EQ(env.status, 0) << env.err;
  // The leading newline makes the match start a line rather than sit inside another variable's
  // value.
  EXPECT_NE(env.out.find("\nProgramFiles=C:\\Program Files\n"), std::string::npos);
  EXPECT_NE(env.out.find("\nProgramFiles(x86)=C:\\Program Files (x86)\n"), std::string::npos);
}

// Each malformed command must end with status 1 and a message naming the problem. 4294967296 is
// one past the largest 32-bit value, so it is refused rather than wrapped; a code without braces,
// or whose body is not a code, is refused; context 3 is refused while 2 and 4 are taken elsewhere.
TEST(LvMachine, BadInputFailsWithAMessage) {
  LvMachine t;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no command"},
      {{"frobnicate"}, "unknown command"},
      {{"init", "extra"}, "no arguments"},
      {{"reg"}, "query, add or delete"},
      {{"reg", "copy", "HKLM\\X"}, "unknown reg operation"},
      {{"reg", "query"}, "needs a KEY"},
      {{"reg", "query", "HKCR\\SOFTWARE"}, "HKLM or HKCU"},
      {{"reg", "query", "HKLM\\SOFTWARE\\Nothing"}, "unable to find"},
      {{"reg", "query", "HKLM\\SOFTWARE", "/v", "Nothing"}, "unable to find"},
      {{"reg", "query", "HKLM\\SOFTWARE", "/v"}, "needs a value"},
      {{"reg", "query", "HKLM\\SOFTWARE", "/d", "x"}, "invalid option"},
      {{"reg", "add", "HKLM\\SOFTWARE\\X", "/v", "A", "/t", "REG_BINARY", "/d", "00"}, "unsupported type"},
      {{"reg", "add", "HKLM\\SOFTWARE\\X", "/v", "A", "/t", "REG_DWORD", "/d", "12x"}, "invalid REG_DWORD"},
      {{"reg", "add", "HKLM\\SOFTWARE\\X", "/v", "A", "/t", "REG_DWORD", "/d", "4294967296"}, "invalid REG_DWORD"},
      {{"reg", "add", "HKLM\\SOFTWARE\\X", "/v", "A", "/ve"}, "one of /v and /ve"},
      {{"reg", "delete", "HKLM\\SOFTWARE\\Nothing", "/f"}, "unable to find"},
      {{"msi"}, "list, add or remove"},
      {{"msi", "add", kRuntime, "Runtime"}, "CODE NAME VERSION"},
      {{"msi", "add", "5B1D7E40-2C9A-4E61-8F3B-A07C6D2E9F14", "Runtime", "1"}, "invalid product code"},
      {{"msi", "add", kRuntime, "Runtime", "1", "--context", "3"}, "invalid context"},
      {{"msi", "add", kRuntime, "Runtime", "1", "--context"}, "needs a value"},
      {{"msi", "remove", kRuntime}, "unknown product"},
      {{"msi", "remove", "{bad}"}, "invalid product code"},
      {{"path"}, "one Windows path"},
  };
  // The joined arguments go out with any failing check so the case can be told apart.
  for (const auto& c : cases) {
    ToolRun r = t.run(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, 1) << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "-> " << r.err;
  }
  // Run directly because run always supplies a folder after --machine.
  ToolRun noFolder = lv::test::runTool("lvmachine", {"--machine"}, t.w.dir.path());
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("needs a folder"), std::string::npos);
  // Nothing of the failed adds reached the machine.
  Registry registry(*t.w.machine);
  // Checked after every case: the failing reg add of SOFTWARE\X and the failing msi adds left
  // neither a key nor a product.
  EXPECT_FALSE(registry.keyExists(Hive::LocalMachine, "SOFTWARE\\X"));
  EXPECT_TRUE(WindowsInstaller(*t.w.machine).listProducts().empty());
}
