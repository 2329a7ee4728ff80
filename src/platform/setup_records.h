#pragma once
// What a setup package installed, kept under the name of its Uninstall key
// so that the uninstaller it leaves behind can undo it. A setup that
// registers a Windows Installer product records its items with the product
// (MsiConfigureProductA removes them) and here only the product's code.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installed_items.h"

namespace lv::platform {

class Machine;
class MachineDatabase;

struct SetupRecord {
  std::string uninstallKey;  // the key's name below ...\CurrentVersion\Uninstall
  std::string productCode;   // empty: no product
  std::vector<InstalledItem> items;
};

// An object belongs to one thread; they are cheap, so make one per thread.
class SetupRecords {
 public:
  // Opens its own connection to machine.db on first use.
  explicit SetupRecords(const Machine& machine);
  // Works through the caller's connection (and inside its transactions).
  SetupRecords(const Machine& machine, MachineDatabase& database);
  ~SetupRecords();
  SetupRecords(const SetupRecords&) = delete;
  SetupRecords& operator=(const SetupRecords&) = delete;

  // Creates the record or updates its product code; the items are added to
  // those already recorded (a setup run again installs over itself). One
  // transaction.
  std::uint32_t store(const SetupRecord& record);
  // The record of a key name (ignoring case).
  std::optional<SetupRecord> find(std::string_view uninstallKey) const;
  // Keeps only `remaining` of the record's items, or, with none left,
  // removes the record.
  std::uint32_t keepOnly(std::string_view uninstallKey, const std::vector<InstalledItem>& remaining);

 private:
  MachineDatabase& database() const;

  const Machine& machine_;
  mutable std::unique_ptr<MachineDatabase> own_;
  mutable MachineDatabase* database_ = nullptr;
};

}  // namespace lv::platform
