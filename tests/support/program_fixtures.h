#pragma once
// Small programs and environment changes for the tests that start processes.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace lv::test {

// A "#!/bin/sh" script with the execute bit. Scripts use shell built-ins only,
// so that they run whatever PATH a test sets.
inline void writeScript(const std::filesystem::path& path, const std::string& body) {
  writeFile(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
}

// A script that records how it was started in `out`: its $0 and arguments
// as "[a][b]...", then LUMIVANT_MACHINE, LUMIVANT_PACKAGE,
// LUMIVANT_COMMAND_LINE and its current folder, one per line, and "end".
inline void writeArgumentRecorder(const std::filesystem::path& path, const std::filesystem::path& out,
                                  int exitCode = 0) {
  writeScript(path, "args=$(printf '[%s]' \"$0\" \"$@\")\n"
                    "printf '%s\\n' \"$args\" \"$LUMIVANT_MACHINE\" \"$LUMIVANT_PACKAGE\" \"$LUMIVANT_COMMAND_LINE\" "
                    "\"$(pwd)\" end > '" + out.string() + "'\n"
                    "exit " + std::to_string(exitCode) + "\n");
}

struct RecordedStart {
  std::string arguments;  // "[$0][$1]..."
  std::string machine;
  std::string package;
  std::string commandLine;
  std::string folder;
};

// The record once it is complete; nullopt before.
inline std::optional<RecordedStart> readRecordedStart(const std::filesystem::path& out) {
  std::string text = readFile(out);
  if (!text.ends_with("\nend\n")) return std::nullopt;
  auto next = [&text, at = size_t{0}]() mutable {
    auto nl = text.find('\n', at);
    std::string line = text.substr(at, nl - at);
    at = nl + 1;
    return line;
  };
  RecordedStart r;
  r.arguments = next();
  r.machine = next();
  r.package = next();
  r.commandLine = next();
  r.folder = next();
  return r;
}

// Waits for the record of a program that was started without waiting.
inline std::optional<RecordedStart> waitForRecordedStart(const std::filesystem::path& out) {
  std::optional<RecordedStart> r;
  waitFor([&] { return (r = readRecordedStart(out)).has_value(); });
  return r;
}

// Sets (or, with nullopt, removes) an environment variable for the scope.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentOverride() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace lv::test
