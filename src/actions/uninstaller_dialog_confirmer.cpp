#include "actions/uninstaller_dialog_confirmer.h"

#include <chrono>
#include <thread>

#include "platform/desktop_windows.h"
#include "platform/win_types.h"

namespace lv {

namespace {

// Looks for a window of that title up to `looks` times; the handle, or 0 when
// it never came or the looking was stopped.
platform::WindowHandle lookFor(const platform::DesktopWindows& windows, const char* title, int looks,
                               const std::atomic<bool>& stop) {
  for (int i = 0; i < looks && !stop; ++i) {
    if (platform::WindowHandle window = windows.findWindow(title)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(UninstallerDialogConfirmer::kPollMs));
  }
  return 0;
}

}  // namespace

UninstallerDialogConfirmer::UninstallerDialogConfirmer(std::shared_ptr<const platform::Machine> machine) {
  worker_.start([machine](const std::atomic<bool>& stop) {
    platform::DesktopWindows windows(*machine);
    if (auto confirm = lookFor(windows, kConfirmWindowTitle, kConfirmLooks, stop)) {
      windows.sendCommand(confirm, win::IDYES);
    }
    if (auto finished = lookFor(windows, kFinishedWindowTitle, kFinishedLooks, stop)) windows.sendClose(finished);
  });
}

UninstallerDialogConfirmer::~UninstallerDialogConfirmer() { worker_.stop(); }

}  // namespace lv
