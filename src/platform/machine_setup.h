#pragma once
namespace lv::platform {
class Machine;
// Lays out a fresh machine: machine.ini and the folders of drive C. Later
// layers of the machine (registry, Windows Installer) add their own first
// state here.
void setUpFreshMachine(Machine& machine);

// C:\Windows\system32\msiexec.exe is our msiexec tool: a link to it, made
// when the machine has none yet (or its link lost its tool) and the tool can
// be found (see findTool). A fresh machine gets
// it, and so does a machine made without it when a program that can find
// the tool opens it. False when the tool cannot be found or linked.
inline constexpr const char* kMsiexecTool = "msiexec";
inline constexpr const char* kMsiexecPath = "C:\\Windows\\system32\\msiexec.exe";
bool installSystemTools(const Machine& machine);
}  // namespace lv::platform
