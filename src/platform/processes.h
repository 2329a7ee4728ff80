#pragma once
// Running processes of the host, as EnumProcesses/GetModuleBaseNameA see them:
// a process is known by the base name of its executable.
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

struct ProcessEntry {
  int pid = 0;
  std::string baseName;  // "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe"
};

// Every process whose executable can be read; processes that vanish or
// cannot be opened are passed over, as OpenProcess failures are.
std::vector<ProcessEntry> enumerateProcesses();

// How many running processes have an executable of that base name (ignoring case).
int countProcessesNamed(std::string_view baseName);

// The running program's own executable path (GetModuleFileNameA); empty when unknown.
std::string currentExecutablePath();

}  // namespace lv::platform
