/*
 * Turns SIGINT and SIGTERM into a lock-free atomic flag that a handler sets, and restores the
 * earlier handlers when the guard ends. The flag is file-wide, so all guards share it.
 */
#include "platform/interrupt_guard.h"

#include <signal.h>

namespace lv::platform {

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

struct sigaction previousInt;
struct sigaction previousTerm;

void onSignal(int) { interrupted = true; }

}  // namespace

InterruptGuard::InterruptGuard() {
  // Cleared on entry, so a signal from an earlier guard does not carry over.
  interrupted = false;
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, &previousInt);
  ::sigaction(SIGTERM, &action, &previousTerm);
}

InterruptGuard::~InterruptGuard() {
  ::sigaction(SIGINT, &previousInt, nullptr);
  ::sigaction(SIGTERM, &previousTerm, nullptr);
}

const std::atomic<bool>& InterruptGuard::requested() const { return interrupted; }

}  // namespace lv::platform
