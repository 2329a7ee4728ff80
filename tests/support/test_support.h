#pragma once
// What every test needs: its own temporary folder with a fresh machine and an
// application folder, removed afterwards.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/scripted_user_interface.h"
#include "platform/machine.h"

namespace lv::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A temporary world: machine folder, application folder beside it, and a
// context whose user interface answers from a script.
struct TestWorld {
  TestWorld();
  TempDir dir;
  std::filesystem::path machineDir;
  std::filesystem::path appDir;
  std::shared_ptr<platform::Machine> machine;
  ScriptedUserInterface ui;
  AppContext context;
};

void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);

// A child process of a test, killed when the test ends.
class ChildProcess {
 public:
  // With an `output` file, the child's standard output and error go there.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnvironment = {}, const std::filesystem::path& output = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  int pid() const { return pid_; }
  bool running();
  // The exit status once it ended (-1 while it runs or when it was killed).
  int waitExit(std::chrono::milliseconds timeout);
  // Asks it to end, as Ctrl+C (SIGINT) or a shutdown (SIGTERM) does.
  void signal(int number);
  void kill();

 private:
  int pid_ = -1;
  int status_ = -1;
  bool reaped_ = false;
};

// Polls `condition` until it holds or `timeout` passes.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace lv::test
