#pragma once
// The installer copied into a fresh application folder, as a user runs it,
// with a machine of its own beside it, started as a separate process.
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_processes.h"
#include "support/test_support.h"

namespace lv::test {

struct InstallerCopy {
  TempDir dir;
  std::filesystem::path app = dir.path() / "app";
  std::filesystem::path machine = dir.path() / "machine";
  std::filesystem::path exe = app / std::filesystem::path(LV_INSTALLER_EXE).filename();

  InstallerCopy() {
    std::filesystem::create_directories(app);
    std::filesystem::copy_file(LV_INSTALLER_EXE, exe);
  }

  // The copy with --machine and --server, then `args`.
  ToolRun run(const std::string& server, std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", machine.string(), "--server", server});
    return runProgram(exe.string(), args, dir.path());
  }

  // The same as a user who is not root, for whom the application folder
  // (root's) cannot be written: permission bits do not stop root. The
  // machine is open to that user.
  static bool canDropRoot() { return std::filesystem::exists(kSetpriv); }
  ToolRun runAsNobody(const std::string& server, std::vector<std::string> args) {
    namespace fs = std::filesystem;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(machine);
    fs::permissions(machine, fs::perms::all);
    const fs::path scratch = dir.path() / "scratch";
    fs::create_directories(scratch);
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", exe.string(), "--machine",
                               machine.string(), "--server", server});
    return runProgram(kSetpriv, args, scratch);
  }

 private:
  static constexpr const char* kSetpriv = "/usr/bin/setpriv";
};

}  // namespace lv::test
