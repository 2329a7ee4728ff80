#pragma once
// What an installation put on the machine, recorded so that removing the
// product (or running a setup's uninstaller) takes away exactly that.
#include <string>
#include <vector>

#include "platform/registry.h"

namespace lv::platform {

class Machine;

enum class InstalledItemKind {
  File = 1,             // path: a file
  Folder = 2,           // path: a folder the installation created; removed when empty
  RegistryValue = 3,    // hive, path: the key, name: the value ("" = default)
  RegistryKey = 4,      // hive, path: a key removed with all below it
  Shortcut = 5,         // path: a .lnk file
  EmptyRegistryKey = 6, // hive, path: a key the installation created; removed when empty
};

struct InstalledItem {
  InstalledItemKind kind = InstalledItemKind::File;
  std::string path;  // Windows or host path, or the registry key
  std::string name;  // the registry value's name
  Hive hive = Hive::LocalMachine;
  bool operator==(const InstalledItem&) const = default;
};

// Removes the items in an order that lets each step succeed: shortcuts and
// files (their read-only attribute cleared first), registry values, whole
// keys, then keys and folders that are left empty, deepest first. Items
// already gone count as removed; a folder or key that still holds something
// stays without failing. The answer says, item by item, whether it is gone;
// false only for something that should have gone and could not (a file that
// cannot be deleted).
std::vector<bool> removeInstalledItems(const Machine& machine, Registry& registry,
                                       const std::vector<InstalledItem>& items);

}  // namespace lv::platform
