#pragma once
namespace lv::platform {
class Machine;
// Lays out a fresh machine: machine.ini and the folders of drive C. Later
// layers of the machine (registry, Windows Installer) add their own first
// state here.
void setUpFreshMachine(Machine& machine);
}  // namespace lv::platform
