/*
 * Checks how the installer guards against a second copy of itself on one machine, and what it does
 * with no display or with only `--help`. `Installation` puts a copy of the installer binary in a
 * temporary app folder and builds an environment with an offscreen Qt platform, a machine folder
 * and an event log. `logged` polls that log for a line carrying a process's `[pid] ` tag and the
 * wanted text. The first test starts wizard processes and one-shot commands side by side and reads
 * each outcome from the log or the exit status. The other two run the binary through a shell to
 * strip the display variables or capture output.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace fs = std::filesystem;
using lv::test::ChildProcess;

namespace {

constexpr const char* kExeName = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";
constexpr const char* kRefusal = "Error: Another instance of the installer is already running.";

struct Installation {
  lv::test::TempDir dir;
  fs::path app = dir.path() / "app";
  fs::path log = dir.path() / "events.log";
  // Element order is relied on: the second test body replaces index 1, the `LUMIVANT_MACHINE`
  // entry, to point at another machine.
  std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "LUMIVANT_MACHINE=" + (dir.path() / "machine").string(),
                               "LUMIVANT_LOG=" + log.string()};

  Installation() {
    fs::create_directories(app);
    fs::copy_file(LV_INSTALLER_EXE, app / kExeName);
  }
  std::string copyAs(const std::string& name) {
    fs::copy_file(app / kExeName, app / name);
    return (app / name).string();
  }
  // Waits for a log line of that process that contains `text`.
  bool logged(int pid, const std::string& text) {
    // Each log line written by a process starts with its pid in brackets, which lets several
    // processes share one log file.
    const std::string tag = "[" + std::to_string(pid) + "] ";
    return lv::test::waitFor([&] {
      const std::string all = lv::test::readFile(log);
      size_t pos = 0;
      // Checks each tagged line in turn. On the last line without a newline, `end` is npos,
      // `substr` takes the rest, and `pos` becomes npos, which ends the loop.
      while ((pos = all.find(tag, pos)) != std::string::npos) {
        const size_t end = all.find('\n', pos);
        if (all.substr(pos, end - pos).find(text) != std::string::npos) return true;
        pos = end;
      }
      return false;
    });
  }
};

}  // namespace

TEST(Instances, ASecondInstanceIsRefusedButARenamedCopyStarts) {
  Installation inst;
  const std::string exe = (inst.app / kExeName).string();
  ChildProcess first(exe, {}, inst.env);
  // Waiting for the welcome page ensures the first instance has fully started before the second is
  // launched.
  ASSERT_TRUE(inst.logged(first.pid(), "page: Lumivant Vision Software 9.3.0.526 Installer - Welcome to"));

  ChildProcess second(exe, {}, inst.env);
  EXPECT_TRUE(inst.logged(second.pid(), std::string("message: ") + kRefusal));
  // While its refusal box is open the second process still counts.
  second.kill();

  // Copied from the original binary under another name; the test expects this copy to start while
  // the first instance is still running.
  const std::string renamed = inst.copyAs("Lumivant Installer (copy).exe");
  ChildProcess copy(renamed, {}, inst.env);
  EXPECT_TRUE(inst.logged(copy.pid(), "page: Lumivant Vision Software 9.3.0.526 Installer - Welcome to"));
  EXPECT_TRUE(first.running());

  // Another machine is another computer: its installer starts.
  std::vector<std::string> otherEnv = inst.env;
  // Changing only the machine folder is enough for a third wizard to start alongside the first.
  otherEnv[1] = "LUMIVANT_MACHINE=" + (inst.dir.path() / "other machine").string();
  ChildProcess other(exe, {}, otherEnv);
  EXPECT_TRUE(inst.logged(other.pid(), "page: Lumivant Vision Software 9.3.0.526 Installer - Welcome to"));
  // A command on the first one's machine is refused, with a status of its own.
  ChildProcess command(exe, {"status"}, inst.env);
  // A command-line run on the busy machine is refused with status 4, distinct from the wizard's
  // refusal message.
  EXPECT_EQ(command.waitExit(std::chrono::seconds(20)), 4);
  ChildProcess elsewhere(exe, {"--machine", (inst.dir.path() / "third").string(), "status"}, inst.env);
  EXPECT_EQ(elsewhere.waitExit(std::chrono::seconds(20)), 0);
}

TEST(Instances, WithoutADisplayTheWizardSaysHowToSeeIt) {
  Installation inst;
  lv::test::TempDir out;
  const std::string stderrFile = (out.path() / "stderr").string();
  // `$0` is the installer path passed after the script. The shell clears every display variable
  // and sends standard error to a file that can be read after exit.
  ChildProcess p("/bin/sh",
                 {"-c", "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; exec \"$0\" 2>" + stderrFile,
                  (inst.app / kExeName).string()},
                 inst.env);
  EXPECT_EQ(p.waitExit(std::chrono::seconds(20)), 1);
  EXPECT_NE(lv::test::readFile(stderrFile).find("-platform vnc"), std::string::npos);
}

TEST(Instances, HelpAndVersionNeedNoMachineOrDisplay) {
  Installation inst;
  lv::test::TempDir out;
  const std::string file = (out.path() / "out").string();
  // No environment is passed here, so `--help` must work with no machine folder and no Qt platform
  // set.
  ChildProcess help("/bin/sh", {"-c", "exec \"$0\" --help >" + file, (inst.app / kExeName).string()});
  EXPECT_EQ(help.waitExit(std::chrono::seconds(20)), 0);
  const std::string text = lv::test::readFile(file);
  for (const char* option : {"--machine", "--server", "--server2", "--version"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
  ChildProcess bad((inst.app / kExeName).string(), {"--bogus"}, inst.env);
  // An unknown option is a usage error, status 2.
  EXPECT_EQ(bad.waitExit(std::chrono::seconds(20)), 2);
}
