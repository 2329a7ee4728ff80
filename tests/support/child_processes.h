#pragma once
// Child processes for tests that need a second process on the same machine:
// a forked function, or one of our tools with its output captured.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace lv::test {

// Runs `body` in a forked child that exits with its result. The child must
// open its own machine objects: a database connection does not survive fork.
inline pid_t forkChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

// The child's exit status, or -1 when it did not end normally in time (it is
// then killed).
inline int waitForChild(pid_t pid, std::chrono::milliseconds timeout = std::chrono::milliseconds(60000)) {
  int status = 0;
  bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeout);
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program `exe` with `args`; stdout and stderr go to files in
// `scratch`, stdin reads nothing. $LUMIVANT_MACHINE is taken away so that
// only --machine counts.
inline ToolRun runProgram(const std::string& exe, const std::vector<std::string>& args,
                          const std::filesystem::path& scratch) {
  const auto outFile = scratch / "tool.out";
  const auto errFile = scratch / "tool.err";
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::unsetenv("LUMIVANT_MACHINE");
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ToolRun run;
  run.status = waitForChild(pid);
  run.out = readFile(outFile);
  run.err = readFile(errFile);
  return run;
}

// Runs build/bin/<tool> with `args`, as runProgram does.
inline ToolRun runTool(const std::string& tool, const std::vector<std::string>& args,
                       const std::filesystem::path& scratch) {
  return runProgram(std::string(LV_BIN_DIR) + "/" + tool, args, scratch);
}

}  // namespace lv::test
