/*
 * Gives each test a private temporary folder, a machine and application folder inside it, small
 * file helpers, child processes that are always reaped, and a polling wait. TempDir is built first
 * in TestWorld, so every other path hangs off a folder that already exists, and it is removed
 * last. ChildProcess keeps a reaped flag that running(), waitExit(), signal() and kill() all
 * check. Once a child has been collected, its pid is never signalled again.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace lv::test {

TempDir::TempDir() {
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's writable buffer; path_
  // is assigned only after it succeeds.
  std::string pattern = (fs::temp_directory_path() / "lvtest-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Only error_code overloads are used, so the destructor never throws. The walk stops at the
  // first error, and remove_all still runs.
  std::error_code ec;
  // Read-only files made by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Symlinks are skipped because fs::permissions follows links by default and would change a
    // target outside the folder.
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

// Members start in their declaration order in the header: dir, then the two paths, machine, ui and
// context. That order lets the paths use the existing temporary folder and lets context keep the
// address of a constructed ui.
TestWorld::TestWorld()
    : machineDir(dir.path() / "machine"),
      appDir(dir.path() / "app"),
      machine(platform::Machine::open(machineDir)),
      context(machine, &ui) {
  fs::create_directories(appDir);
  // Only the file name is set; no executable is created in appDir.
  context.exePath = (appDir / "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe").string();
  context.appPath = appDir.string();
  context.canWriteAppFolder = true;
  context.servers = {"http://127.0.0.1:9", "http://127.0.0.1:9"};
}

// Missing parent folders are created and any existing file is replaced. A failed write is not
// reported.
void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  // When the file is missing, nothing is copied and the result is an empty string; waitFor loops
  // in the tests depend on that.
  ss << in.rdbuf();
  return ss.str();
}

extern "C" char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnvironment, const fs::path& output) {
  std::vector<std::string> env;
  // The child starts from a copy of this process's whole environment.
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& extra : extraEnvironment) {
    // The name keeps its '=', so an override of "PATH=..." removes "PATH=..." but not "PATHX=...".
    // The new entry is appended after the old one is removed.
    const auto name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(env, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
    env.push_back(extra);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // envp points into env's strings, which stay alive until posix_spawn has returned.
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  // Descriptor 1 is opened on the file, then duplicated onto 2, so standard output and error share
  // one truncated file.
  if (!output.empty()) {
    ::posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // A failed spawn leaves pid_ at -1, so running() is false, signal() and kill() do nothing, and
  // waitExit returns -1 at once.
  if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  ::posix_spawn_file_actions_destroy(&actions);
}

void ChildProcess::signal(int number) {
  if (running()) ::kill(pid_, number);
}

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::running() {
  // After a reap the pid may belong to another process, so it is never waited on again.
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    // A child ended by a signal records -1, the same value as a child that is still running.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  return true;
}

// On timeout status_ is still -1, so a timeout and a signal death look alike to the caller.
int ChildProcess::waitExit(std::chrono::milliseconds timeout) {
  waitFor([&] { return !running(); }, timeout);
  return status_;
}

// SIGKILL is followed by a blocking waitpid so no zombie is left behind. status_ stays -1 here.
void ChildProcess::kill() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  reaped_ = true;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so a condition that already holds returns true
  // even with a zero timeout. Otherwise it is re-tested every 5 ms until the deadline has passed.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace lv::test
