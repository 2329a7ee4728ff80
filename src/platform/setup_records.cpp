/*
 * Keeps, for each Uninstall key name, the product code and the items a setup reported, in two
 * tables of the machine database: setup_records holds one row per key, and setup_items holds one
 * row per item, tied to its record by the key text. Each public call runs as one transaction
 * through database(), which either uses the connection given to the constructor or opens one of
 * its own on first use. store adds items, find reads a record back, and keepOnly replaces a
 * record's items or drops the record when none are left.
 */
#include "platform/setup_records.h"

#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/win_types.h"

namespace lv::platform {

namespace {

using Mode = MachineDatabase::Mode;

// Inserts one row per item in the given order, because find reads items back by row id; the hive
// is stored as its HKEY number.
void insertItems(MachineDatabase& db, const std::string& key, const std::vector<InstalledItem>& items) {
  for (const auto& item : items) {
    db.prepare("INSERT INTO setup_items(setup, kind, hive, path, name) VALUES (?, ?, ?, ?, ?)")
        .bind(1, key)
        .bind(2, static_cast<int>(item.kind))
        .bind(3, static_cast<std::int64_t>(item.hive))
        .bind(4, item.path)
        .bind(5, item.name)
        .run();
  }
}

// The key name as first stored (records keep the case of their first run).
std::optional<std::string> storedKey(MachineDatabase& db, std::string_view uninstallKey) {
  // Returns the key text as the row holds it, so items are attached under that spelling even when
  // the caller spells the key differently.
  auto s = db.prepare("SELECT uninstall_key FROM setup_records WHERE uninstall_key = ?");
  s.bind(1, uninstallKey);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

}  // namespace

SetupRecords::SetupRecords(const Machine& machine) : machine_(machine) {}

SetupRecords::SetupRecords(const Machine& machine, MachineDatabase& database)
    : machine_(machine), database_(&database) {}

SetupRecords::~SetupRecords() = default;

// The public methods use database_ directly inside their transaction callbacks, which relies on
// this call having set it first.
MachineDatabase& SetupRecords::database() const {
  if (!database_) {
    own_ = std::make_unique<MachineDatabase>(machine_);
    database_ = own_.get();
  }
  return *database_;
}

std::uint32_t SetupRecords::store(const SetupRecord& record) {
  // An empty key name is rejected before any transaction starts.
  if (record.uninstallKey.empty()) return win::ERROR_INVALID_PARAMETER;
  return database().transaction(Mode::Write, [&] {
    database_->prepare(
        "INSERT INTO setup_records(uninstall_key, product) VALUES (?, ?) "
        "ON CONFLICT(uninstall_key) DO UPDATE SET product = excluded.product")
        .bind(1, record.uninstallKey)
        .bind(2, record.productCode)
        .run();
    // Items are appended to those already stored; if the record cannot be read back, value_or
    // falls back to the caller's spelling.
    insertItems(*database_, storedKey(*database_, record.uninstallKey).value_or(record.uninstallKey), record.items);
    return win::ERROR_SUCCESS;
  });
}

std::optional<SetupRecord> SetupRecords::find(std::string_view uninstallKey) const {
  std::optional<SetupRecord> found;
  database().transaction(Mode::Read, [&] {
    auto s = database_->prepare("SELECT uninstall_key, product FROM setup_records WHERE uninstall_key = ?");
    s.bind(1, uninstallKey);
    // With no record, found stays nullopt and the transaction still reports success.
    if (!s.step()) return win::ERROR_SUCCESS;
    found = SetupRecord{s.text(0), s.text(1), {}};
    auto items = database_->prepare("SELECT kind, hive, path, name FROM setup_items WHERE setup = ? ORDER BY id");
    items.bind(1, found->uninstallKey);
    while (items.step()) {
      found->items.push_back({static_cast<InstalledItemKind>(items.integer(0)), items.text(2), items.text(3),
                              static_cast<Hive>(items.integer(1))});
    }
    return win::ERROR_SUCCESS;
  });
  return found;
}

std::uint32_t SetupRecords::keepOnly(std::string_view uninstallKey, const std::vector<InstalledItem>& remaining) {
  return database().transaction(Mode::Write, [&] {
    const auto stored = storedKey(*database_, uninstallKey);
    // A key with no record is not an error; nothing changes.
    if (!stored) return win::ERROR_SUCCESS;
    const std::string& key = *stored;
    // All items are removed first and `remaining` is inserted again, so any item not listed is
    // dropped and the listed ones get new ids in the given order.
    database_->prepare("DELETE FROM setup_items WHERE setup = ?").bind(1, key).run();
    if (remaining.empty()) {
      database_->prepare("DELETE FROM setup_records WHERE uninstall_key = ?").bind(1, key).run();
    } else {
      insertItems(*database_, key, remaining);
    }
    return win::ERROR_SUCCESS;
  });
}

}  // namespace lv::platform
