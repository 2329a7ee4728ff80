/*
 * Keeps a record of installed Windows Installer products and of what each installation created, in
 * the msi_products and msi_items tables, and answers msi.dll-style queries from it. Public calls
 * check the product code, upper-case it as the lookup key, and run inside one read or write
 * transaction begun through database(). Products carry a dense ordinal that enumeration indexes
 * by: adding appends at the end, and removal shifts later ones down. Removal reads the recorded
 * items, deletes them from the machine under an operation journal, then drops their rows and, only
 * when all of them went, the product.
 */
#include "platform/windows_installer.h"

#include <cctype>
#include <cstdlib>

#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/operation_journal.h"
#include "platform/text.h"

namespace lv::platform {

namespace {

using Mode = MachineDatabase::Mode;

// Stored codes are upper case, so every key passes through here before a lookup or insert, and
// codes differing only in case name the same product.
std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The three concrete install contexts; kAnyContext (0) is none of them, so addProduct refuses it
// and productInfo accepts it only as its own case.
bool isContext(int context) {
  return context == win::MSIINSTALLCONTEXT_MACHINE || context == win::MSIINSTALLCONTEXT_USERMANAGED ||
         context == win::MSIINSTALLCONTEXT_USERUNMANAGED;
}

// "Version" packs "major.minor.build" as the installer's ProductVersion does.
std::string packedVersion(const std::string& versionString) {
  // Missing parts stay 0 and parts past the third are ignored; each field is masked to its width,
  // so "1.2.3" gives (1 << 24) | (2 << 16) | 3 = 16908291 and "5" gives 83886080.
  const auto parts = split(versionString, '.');
  std::uint32_t fields[3] = {0, 0, 0};
  for (size_t i = 0; i < 3 && i < parts.size(); ++i) {
    fields[i] = static_cast<std::uint32_t>(std::strtoul(parts[i].c_str(), nullptr, 10));
  }
  return std::to_string(((fields[0] & 0xFF) << 24) | ((fields[1] & 0xFF) << 16) | (fields[2] & 0xFFFF));
}

// A known property's value; false for a property Windows Installer does not know.
bool productProperty(const MsiProduct& product, std::string_view property, std::string& value) {
  // Both name properties read the same stored field, and "State" is the same constant for every
  // product that is found.
  if (property == "InstalledProductName" || property == "ProductName") {
    value = product.name;
  } else if (property == "VersionString") {
    value = product.version;
  } else if (property == "Version") {
    value = packedVersion(product.version);
  } else if (property == "InstallLocation") {
    value = product.installLocation;
  } else if (property == "AssignmentType") {
    // 1 only for the machine context; both user contexts give 0.
    value = std::to_string(product.context == win::MSIINSTALLCONTEXT_MACHINE ? 1 : 0);
  } else if (property == "State") {
    value = std::to_string(win::INSTALLSTATE_DEFAULT);
  } else {
    return false;
  }
  return true;
}

// What a caller's buffer of bufferSize characters (with the terminating
// zero) receives.
std::uint32_t fitToBuffer(std::string& value, std::size_t bufferSize) {
  // The value fits only with room left for the terminating zero: with bufferSize 5, "abcd"
  // succeeds while "abcdef" is cut to "abcd" with ERROR_MORE_DATA; bufferSize 0 leaves it empty,
  // and kWholeValue never cuts.
  if (value.size() < bufferSize) return win::ERROR_SUCCESS;
  value.resize(bufferSize > 0 ? bufferSize - 1 : 0);
  return win::ERROR_MORE_DATA;
}

// Column order must match the SELECTs in findProduct and listProducts: code, name, version,
// context, install_location.
MsiProduct productOfRow(const MachineDatabase::Statement& s) {
  return {s.text(0), s.text(1), s.text(2), static_cast<int>(s.integer(3)), s.text(4)};
}

}  // namespace

// Braces at both ends and dashes at positions 9, 14, 19 and 24 split 32 hex digits 8-4-4-4-12; hex
// digits of either case pass, so callers still upper-case the code before using it as a key.
bool isProductCode(std::string_view code) {
  if (code.size() != 38 || code.front() != '{' || code.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? code[i] != '-' : !std::isxdigit(static_cast<unsigned char>(code[i]))) return false;
  }
  return true;
}

WindowsInstaller::WindowsInstaller(const Machine& machine) : machine_(machine) {}

WindowsInstaller::WindowsInstaller(const Machine& machine, MachineDatabase& database)
    : machine_(machine), database_(&database) {}

WindowsInstaller::~WindowsInstaller() = default;

// Creates the private connection on first use when none was given; every transaction starts here,
// which is what makes database_ non-null for the private helpers that use it directly.
MachineDatabase& WindowsInstaller::database() const {
  if (!database_) {
    own_ = std::make_unique<MachineDatabase>(machine_);
    database_ = own_.get();
  }
  return *database_;
}

// Must run inside a transaction begun through database(), since it reads database_ directly; a
// missing row gives ERROR_UNKNOWN_PRODUCT, which callers pass on unchanged.
std::uint32_t WindowsInstaller::findProduct(const std::string& code, MsiProduct& product) const {
  auto s = database_->prepare(
      "SELECT code, name, version, context, install_location FROM msi_products WHERE code = ?");
  s.bind(1, code);
  if (!s.step()) return win::ERROR_UNKNOWN_PRODUCT;
  product = productOfRow(s);
  return win::ERROR_SUCCESS;
}

// Each item is paired with its row id so removeProduct can delete exactly the rows whose items
// left the machine.
std::vector<WindowsInstaller::RecordedItem> WindowsInstaller::recordedItems(const std::string& code) const {
  std::vector<RecordedItem> items;
  auto s = database_->prepare("SELECT id, kind, hive, path, name FROM msi_items WHERE product = ? ORDER BY id");
  s.bind(1, code);
  while (s.step()) {
    // InstalledItem is built as kind, path, name, hive, so the column indices run 1, 3, 4, 2
    // rather than in select order.
    items.push_back({s.integer(0),
                     {static_cast<InstalledItemKind>(s.integer(1)), s.text(3), s.text(4), static_cast<Hive>(s.integer(2))}});
  }
  return items;
}

std::uint32_t WindowsInstaller::productInfo(std::string_view code, int context, std::string_view property,
                                            std::string& value, std::size_t bufferSize) const {
  // Cleared first so every failure hands back an empty value.
  value.clear();
  if (!isProductCode(code) || (context != kAnyContext && !isContext(context))) return win::ERROR_INVALID_PARAMETER;
  MsiProduct product;
  std::uint32_t found = database().transaction(Mode::Read, [&] { return findProduct(upperCase(code), product); });
  if (found != win::ERROR_SUCCESS) return found;
  // A product found under another context is reported as unknown, not as a bad parameter.
  if (context != kAnyContext && product.context != context) return win::ERROR_UNKNOWN_PRODUCT;
  if (!productProperty(product, property, value)) return win::ERROR_UNKNOWN_PROPERTY;
  return fitToBuffer(value, bufferSize);
}

std::uint32_t WindowsInstaller::getProductInfoEx(std::string_view code, int context, std::string_view property,
                                                 std::string& value, std::size_t bufferSize) const {
  // The Ex form needs a concrete context, so 0 is refused here, while getProductInfo passes 0 to
  // accept a product in any context.
  if (context == kAnyContext) return win::ERROR_INVALID_PARAMETER;
  return productInfo(code, context, property, value, bufferSize);
}

std::uint32_t WindowsInstaller::getProductInfo(std::string_view code, std::string_view property, std::string& value,
                                               std::size_t bufferSize) const {
  return productInfo(code, kAnyContext, property, value, bufferSize);
}

std::uint32_t WindowsInstaller::enumProducts(std::uint32_t index, std::string& code) const {
  code.clear();
  return database().transaction(Mode::Read, [&] {
    // Works because ordinals stay 0..count-1 with no gaps: with three products index 2 is the last
    // and index 3 gives ERROR_NO_MORE_ITEMS.
    auto s = database_->prepare("SELECT code FROM msi_products WHERE ordinal = ?");
    s.bind(1, static_cast<std::int64_t>(index));
    if (!s.step()) return win::ERROR_NO_MORE_ITEMS;
    code = s.text(0);
    return win::ERROR_SUCCESS;
  });
}

// installLevel is not used.
std::uint32_t WindowsInstaller::configureProduct(std::string_view code, int /*installLevel*/, int installState) {
  if (installState != win::INSTALLSTATE_ABSENT) return win::ERROR_INVALID_PARAMETER;
  return removeProduct(code);
}

std::uint32_t WindowsInstaller::addProduct(const MsiProduct& product) {
  if (!isProductCode(product.code) || !isContext(product.context)) return win::ERROR_INVALID_PARAMETER;
  return database().transaction(Mode::Write, [&] {
    // A new product goes after the last one; ordinals stay 0..count-1.
    auto s = database_->prepare(
        "INSERT INTO msi_products(code, ordinal, context, name, version, install_location) "
        "VALUES (?, (SELECT COALESCE(MAX(ordinal) + 1, 0) FROM msi_products), ?, ?, ?, ?) "
        "ON CONFLICT(code) DO UPDATE SET context = excluded.context, name = excluded.name, "
        "version = excluded.version, install_location = excluded.install_location");
    // On a conflict only context, name, version and location change; the ordinal, and so the
    // enumeration position, stays, and so do the msi_items rows.
    s.bind(1, upperCase(product.code))
        .bind(2, product.context)
        .bind(3, product.name)
        .bind(4, product.version)
        .bind(5, product.installLocation);
    s.run();
    return win::ERROR_SUCCESS;
  });
}

std::uint32_t WindowsInstaller::addProduct(const MsiProduct& product, const std::vector<InstalledItem>& items) {
  return database().transaction(Mode::Write, [&] {
    // The first failing inner call's code ends the lambda and becomes the transaction's result;
    // the inner calls open their own transactions on the same connection.
    if (auto failed = addProduct(product)) return failed;
    for (const auto& item : items) {
      if (auto failed = recordInstalledItem(product.code, item)) return failed;
    }
    return win::ERROR_SUCCESS;
  });
}

std::uint32_t WindowsInstaller::recordInstalledItem(std::string_view code, const InstalledItem& item) {
  if (!isProductCode(code)) return win::ERROR_INVALID_PARAMETER;
  return database().transaction(Mode::Write, [&] {
    MsiProduct product;
    // product.code is the stored upper-case code, so each item row links to the key removeProduct
    // later looks up.
    if (auto missing = findProduct(upperCase(code), product)) return missing;
    auto s = database_->prepare("INSERT INTO msi_items(product, kind, hive, path, name) VALUES (?, ?, ?, ?, ?)");
    s.bind(1, product.code)
        .bind(2, static_cast<int>(item.kind))
        .bind(3, static_cast<std::int64_t>(item.hive))
        .bind(4, item.path)
        .bind(5, item.name);
    s.run();
    return win::ERROR_SUCCESS;
  });
}

std::vector<InstalledItem> WindowsInstaller::installedItems(std::string_view code) const {
  std::vector<InstalledItem> items;
  // The transaction's code is ignored: an unknown product has no rows and so gives an empty list.
  database().transaction(Mode::Read, [&] {
    for (auto& recorded : recordedItems(upperCase(code))) items.push_back(std::move(recorded.item));
    return win::ERROR_SUCCESS;
  });
  return items;
}

std::vector<MsiProduct> WindowsInstaller::listProducts() const {
  std::vector<MsiProduct> products;
  database().transaction(Mode::Read, [&] {
    // Ordinal order is the order enumProducts walks.
    auto s = database_->prepare(
        "SELECT code, name, version, context, install_location FROM msi_products ORDER BY ordinal");
    while (s.step()) products.push_back(productOfRow(s));
    return win::ERROR_SUCCESS;
  });
  return products;
}

std::uint32_t WindowsInstaller::removeProduct(std::string_view code) {
  if (!isProductCode(code)) return win::ERROR_INVALID_PARAMETER;
  const std::string key = upperCase(code);
  std::vector<RecordedItem> recorded;
  // Confirms the product and copies its items in a short read transaction, so the file and
  // registry work below runs outside any transaction.
  std::uint32_t found = database().transaction(Mode::Read, [&] {
    MsiProduct product;
    if (auto missing = findProduct(key, product)) return missing;
    recorded = recordedItems(key);
    return win::ERROR_SUCCESS;
  });
  if (found != win::ERROR_SUCCESS) return found;

  // A removal killed halfway is finished by the next program to open the machine.
  OperationJournal journal(machine_, database(), JournalKind::RemoveProduct, key);
  // If the journal cannot be opened nothing has been touched yet, and its code is returned.
  if (auto code = journal.openError()) return code;
  std::vector<InstalledItem> items;
  for (const auto& r : recorded) items.push_back(r.item);
  Registry registry(machine_, database());
  // gone is indexed like items, which was built in the order of recorded, so gone[i] tells whether
  // recorded[i] left the machine; with three items and one file that cannot be deleted, two ids go
  // into removed and complete is false.
  const std::vector<bool> gone = removeInstalledItems(machine_, registry, items);
  std::vector<std::int64_t> removed;
  for (size_t i = 0; i < recorded.size(); ++i) {
    if (gone[i]) removed.push_back(recorded[i].id);
  }
  const bool complete = removed.size() == recorded.size();

  // Rows are dropped only for items that went, so the table keeps matching the machine even after
  // a partial removal.
  std::uint32_t stored = database().transaction(Mode::Write, [&] {
    for (std::int64_t id : removed) {
      database_->prepare("DELETE FROM msi_items WHERE id = ?").bind(1, id).run();
    }
    // What stayed is still there and still recorded: a true state, so the
    // removal is over either way.
    if (!complete) return journal.close();
    std::int64_t position;
    {
      auto s = database_->prepare("SELECT ordinal FROM msi_products WHERE code = ?");
      s.bind(1, key);
      if (!s.step()) return journal.close();  // removed meanwhile
      position = s.integer(0);
    }
    database_->prepare("DELETE FROM msi_products WHERE code = ?").bind(1, key).run();
    // With products at ordinals 0, 1 and 2, removing the one at 1 moves the last from 2 to 1,
    // keeping ordinals dense for enumProducts.
    database_->prepare("UPDATE msi_products SET ordinal = ordinal - 1 WHERE ordinal > ?").bind(1, position).run();
    return journal.close();
  });
  // The journal is told whether the database step succeeded before the result is returned; a
  // partial removal still returns ERROR_INSTALL_FAILURE.
  journal.finish(stored == win::ERROR_SUCCESS);
  if (stored != win::ERROR_SUCCESS) return stored;
  return complete ? win::ERROR_SUCCESS : win::ERROR_INSTALL_FAILURE;
}

}  // namespace lv::platform
