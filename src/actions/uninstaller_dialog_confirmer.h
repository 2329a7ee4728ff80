#pragma once
// Answers the Python package uninstallers' own windows while they run:
// "Please confirm" gets Yes, then "Uninstall Finished!" is closed. It looks
// from a worker of its own, every 10 ms, for at most about 10 s and 20 s.
#include <memory>

#include "platform/machine.h"
#include "platform/worker_thread.h"

namespace lv {

inline constexpr const char* kConfirmWindowTitle = "Please confirm";
inline constexpr const char* kFinishedWindowTitle = "Uninstall Finished!";

class UninstallerDialogConfirmer {
 public:
  static constexpr int kPollMs = 10;
  static constexpr int kConfirmLooks = 1000;
  static constexpr int kFinishedLooks = 2000;

  // confirmUninstallerDialogs: starts looking.
  explicit UninstallerDialogConfirmer(std::shared_ptr<const platform::Machine> machine);
  // Stops looking: sets the flag and waits at most five seconds.
  ~UninstallerDialogConfirmer();
  UninstallerDialogConfirmer(const UninstallerDialogConfirmer&) = delete;
  UninstallerDialogConfirmer& operator=(const UninstallerDialogConfirmer&) = delete;

 private:
  platform::WorkerThread worker_;
};

}  // namespace lv
