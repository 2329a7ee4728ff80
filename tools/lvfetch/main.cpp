// lvfetch: fetches one file into a folder of a machine with the installer's
// own download sequence (temporary file, backup, no redirects), for scripts
// and for the tests that kill a download part-way.
//
//   lvfetch [--machine DIR] FOLDER NAME URL
//
// Prints the sequence's result code; exits 0 when it is above 0.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "cli/console_user_interface.h"
#include "engine/http_download.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string machineDir;
  if (args.size() >= 2 && args[0] == "--machine") {
    machineDir = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: lvfetch [--machine DIR] FOLDER NAME URL\n");
    return 2;
  }
  try {
    auto machine = lv::platform::Machine::open(machineDir.empty() ? lv::platform::Machine::defaultLocation()
                                                                  : std::filesystem::path(machineDir));
    lv::cli::ConsoleUserInterface ui;
    lv::AppContext context(machine, &ui);
    context.exePath = argv[0];
    std::atomic<bool> abort{false};
    const int result = lv::downloadFile(context, args[0], args[1], abort, args[2]);
    std::printf("%d\n", result);
    return result > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lvfetch: %s\n", e.what());
    return 2;
  }
}
