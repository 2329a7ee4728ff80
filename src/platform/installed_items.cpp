/*
 * Removes what an installation recorded, from the files and the registry. removeInstalledItems
 * sorts item positions by removal phase and, for containers, by depth. It then calls removeItem on
 * each in that order and keeps each result at the item's own position. Every step treats an item
 * that is already gone as removed.
 */
#include "platform/installed_items.h"

#include <algorithm>
#include <numeric>

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/operation_journal.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

// Removal order: files before the folders that hold them, values before keys.
int removalPhase(InstalledItemKind kind) {
  switch (kind) {
    case InstalledItemKind::File:
    case InstalledItemKind::Shortcut: return 0;
    case InstalledItemKind::RegistryValue: return 1;
    case InstalledItemKind::RegistryKey: return 2;
    case InstalledItemKind::EmptyRegistryKey: return 3;
    case InstalledItemKind::Folder: return 4;
  }
  // Reached only for a value outside the listed kinds, which is then removed last.
  return 4;
}

// Containers go deepest first, so that each is empty by the time its turn comes.
bool isContainer(InstalledItemKind kind) {
  // Only these two kinds are ordered by depth; other items keep their given order.
  return kind == InstalledItemKind::Folder || kind == InstalledItemKind::EmptyRegistryKey;
}

// A value or key that is already missing counts as removed.
bool isGoneOrMissing(std::uint32_t code) { return code == win::ERROR_SUCCESS || code == win::ERROR_FILE_NOT_FOUND; }

bool removeItem(Files& files, Registry& registry, const InstalledItem& item) {
  switch (item.kind) {
    case InstalledItemKind::File:
    case InstalledItemKind::Shortcut:
      if (files.getAttributes(item.path) == win::INVALID_FILE_ATTRIBUTES) return true;
      // Setting only the archive attribute clears read-only before the delete.
      files.setAttributes(item.path, win::FILE_ATTRIBUTE_ARCHIVE);
      return files.deleteFile(item.path);
    case InstalledItemKind::Folder:
      // The result of removeDirectory is ignored, so a folder that could not be removed still
      // reports true.
      files.removeDirectory(item.path);
      return true;
    case InstalledItemKind::RegistryValue:
      return isGoneOrMissing(registry.deleteValue(item.hive, item.path, item.name));
    case InstalledItemKind::RegistryKey:
      return isGoneOrMissing(registry.deleteKey(item.hive, item.path));
    case InstalledItemKind::EmptyRegistryKey:
      // A key is deleted only when it exists and has no subkeys and no values; otherwise it is
      // left and reported as gone.
      if (registry.keyExists(item.hive, item.path) && registry.subkeyNames(item.hive, item.path).empty() &&
          registry.valueNames(item.hive, item.path).empty()) {
        return isGoneOrMissing(registry.deleteKey(item.hive, item.path));
      }
      return true;
  }
  return true;
}

}  // namespace

std::vector<bool> removeInstalledItems(const Machine& machine, Registry& registry,
                                       const std::vector<InstalledItem>& items) {
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Path length stands for depth: within a phase, the container at "a/b/c" goes before "a/b".
  // stable_sort keeps the given order for ties.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const InstalledItem& x = items[a];
    const InstalledItem& y = items[b];
    const int px = removalPhase(x.kind), py = removalPhase(y.kind);
    if (px != py) return px < py;
    return isContainer(x.kind) && x.path.size() > y.path.size();
  });
  Files files(machine);
  std::vector<bool> gone(items.size(), false);
  for (size_t i : order) {
    // The loop walks the sorted order, but each result goes to the item's own position, so the
    // answer lines up with items.
    gone[i] = removeItem(files, registry, items[i]);
    passTestStopPoint();
  }
  return gone;
}

}  // namespace lv::platform
