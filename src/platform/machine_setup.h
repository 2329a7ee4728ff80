#pragma once
namespace lv::platform {
class Machine;
// Lays out a fresh machine: machine.ini and the folders of drive C. Later
// layers of the machine (registry, Windows Installer) add their own first
// state here.
void setUpFreshMachine(Machine& machine);

// C:\Windows\system32\msiexec.exe starts our msiexec tool: a tool launcher
// that names it (see ProgramKind::Tool), never a link into the host, so that
// nothing written to the machine's system folder can reach the tool's file.
// Written when the machine has none (or an older machine's link). False when
// it cannot be written.
inline constexpr const char* kMsiexecTool = "msiexec";
inline constexpr const char* kMsiexecPath = "C:\\Windows\\system32\\msiexec.exe";
bool installSystemTools(const Machine& machine);
}  // namespace lv::platform
