// The installer's `status` (every page's refresh) on a machine with 10,000
// Windows Installer products against the same with 10, whole processes timed
// in turns, best of several. The Python 2.6 rows walk every product, so this
// shows what that walk costs where it matters. Goal: ratio <= 2.
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_support.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/text.h"
#include "platform/windows_installer.h"

using namespace lv;
namespace fs = std::filesystem;

namespace {

fs::path machineWith(const fs::path& dir, int count) {
  const fs::path root = dir / ("machine" + std::to_string(count));
  auto machine = platform::Machine::open(root);
  platform::MachineDatabase db(*machine);
  platform::WindowsInstaller msi(*machine, db);
  const int contexts[] = {win::MSIINSTALLCONTEXT_MACHINE, win::MSIINSTALLCONTEXT_USERMANAGED,
                          win::MSIINSTALLCONTEXT_USERUNMANAGED};
  db.transaction(platform::MachineDatabase::Mode::Write, [&] {
    for (int i = 0; i < count; ++i) {
      // A few of them are Python 2.6 products, as on a machine that has seen several.
      const std::string name = i % 2500 == 7 ? format("Python 2.6.%d", i % 10) : format("Product %d", i);
      msi.addProduct({format("{%08X-0000-4000-8000-%012X}", i, i), name, "1.0.0", contexts[i % 3], ""});
    }
    return win::ERROR_SUCCESS;
  });
  return root;
}

void runStatus(const fs::path& machine) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("LUMIVANT_MACHINE", machine.c_str(), 1);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    ::execl(LV_INSTALLER_EXE, LV_INSTALLER_EXE, "status", static_cast<char*>(nullptr));
    _exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  if (!WIFEXITED(st) || WEXITSTATUS(st) > 1) throw std::runtime_error("status failed");
}

}  // namespace

int main() {
  try {
    bench::ScratchDir scratch;
    const fs::path few = machineWith(scratch.path(), 10);
    const fs::path many = machineWith(scratch.path(), 10000);
    const auto [manyTime, fewTime] = bench::compare(7, [] {}, [&] { runStatus(many); }, [&] { runStatus(few); });
    bench::report("status, 10,000 products against 10", "10,000 products", manyTime, "10 products", fewTime, 2.0);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_status: %s\n", e.what());
    return 1;
  }
}
