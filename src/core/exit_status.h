#pragma once
// The exit status of every command, mapped once from the operations' results.
namespace lv {

enum class ExitStatus : int {
  Done = 0,
  Failed = 1,       // the user has been told why
  Usage = 2,        // the command line made no sense
  NothingToDo = 3,  // nothing needed doing, so nothing was done
  Busy = 4,         // another installer runs on this machine
};

// An operation's 1 is done; its -1 (failure or refusal) and the guarded
// wrappers' 0 (an unexpected error) are failures.
constexpr ExitStatus exitStatusOf(int operationResult) {
  return operationResult > 0 ? ExitStatus::Done : ExitStatus::Failed;
}

constexpr int exitCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace lv
