#pragma once
// How programs of ours were started on the machine. The package runner and
// msiexec append one line per start to commands.log in the machine folder,
// so that tests and checks can see exactly what an installer was run with.
//
// A line holds tab-separated fields: the started file's name, the Windows
// command line, then argv[0] and every further argument. '%', tab, carriage
// return and line feed inside a field are written as %25, %09, %0D and %0A.
#include <string>
#include <vector>

#include "platform/machine.h"

namespace lv::platform {

inline constexpr const char* kCommandLog = "commands.log";

struct RecordedCommand {
  std::string program;            // the started file: "python-2.6.6.msi", "msiexec.exe"
  std::string commandLine;        // GetCommandLineA: " /q:a ", "C:/Windows/system32\\msiexec.exe /i \"...\" /passive"
  std::vector<std::string> argv;  // argv[0] exactly as given, then the arguments as split
  bool operator==(const RecordedCommand&) const = default;
};

bool recordCommand(const Machine& machine, const RecordedCommand& command);
// Oldest first.
std::vector<RecordedCommand> recordedCommands(const Machine& machine);

}  // namespace lv::platform
