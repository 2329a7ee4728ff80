#pragma once
// Ctrl+C (SIGINT) and a polite kill (SIGTERM) turned into a flag while a
// guard lives, so that a command stops its work between two steps and
// reports what it did, instead of ending in the middle of a file.
#include <atomic>

namespace lv::platform {

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // Set by the signal; stays set until the guard goes.
  const std::atomic<bool>& requested() const;
};

}  // namespace lv::platform
