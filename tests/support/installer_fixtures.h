#pragma once
// The installer copied into a component world's application folder (where it
// keeps its download cache), run against the world's machine and server.
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_processes.h"
#include "support/component_fixtures.h"

namespace lv::test {

struct InstallerWorld : ComponentWorld {
  std::filesystem::path exe = w.appDir / std::filesystem::path(LV_INSTALLER_EXE).filename();
  std::filesystem::path scratch = w.dir.path() / "scratch";

  InstallerWorld() {
    std::filesystem::create_directories(scratch);
    std::filesystem::copy_file(LV_INSTALLER_EXE, exe, std::filesystem::copy_options::overwrite_existing);
  }
  ToolRun run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", w.machineDir.string(), "--server", server.url(""), "--server2",
                               server.url("")});
    return runProgram(exe.string(), args, scratch);
  }
  void servePython() { servePackage("Python 2.6.6", pythonMsi(), {{"python.exe", "MZ python"}}); }
  void servePywin32() {
    servePackage("pywin32-216.win32-py2.6", kPywin32Setup,
                 {{"win32api.pyd", "MZ"}, {"Removepywin32.exe", packageBytes(w.dir, kPywin32Uninstaller)}});
  }
};

}  // namespace lv::test
