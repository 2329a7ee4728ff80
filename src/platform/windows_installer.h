#pragma once
// Windows Installer on the machine: the installed products in machine.db and,
// per product, what its installation put on the machine, so that configuring
// it to absent removes exactly that.
//
// The Msi* calls return Windows codes as msi.dll does: ERROR_SUCCESS,
// ERROR_UNKNOWN_PRODUCT (1605), ERROR_UNKNOWN_PROPERTY (1608), ERROR_MORE_DATA
// (234) for a value that does not fit the caller's buffer, ERROR_NO_MORE_ITEMS
// (259) past the last product, ERROR_INVALID_PARAMETER for a malformed
// product code or context. Every call is one transaction.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/installed_items.h"
#include "platform/registry.h"
#include "platform/win_types.h"

namespace lv::platform {

class Machine;
class MachineDatabase;

struct MsiProduct {
  std::string code;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", kept in upper case
  std::string name;  // "InstalledProductName" and "ProductName"
  std::string version;  // "VersionString"
  int context = win::MSIINSTALLCONTEXT_MACHINE;
  std::string installLocation;  // "InstallLocation"
};

// A product code is a GUID in braces: 38 characters, hex digits and dashes.
bool isProductCode(std::string_view code);

// An object belongs to one thread; they are cheap, so make one per thread.
class WindowsInstaller {
 public:
  static constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

  // Opens its own connection to machine.db on first use.
  explicit WindowsInstaller(const Machine& machine);
  // Works through the caller's connection (and inside its transactions).
  WindowsInstaller(const Machine& machine, MachineDatabase& database);
  ~WindowsInstaller();
  WindowsInstaller(const WindowsInstaller&) = delete;
  WindowsInstaller& operator=(const WindowsInstaller&) = delete;

  // MsiGetProductInfoExA (no user SID: the machine has one user). The buffer
  // counts characters with the terminating zero; a value of bufferSize
  // characters or more fails with ERROR_MORE_DATA and `value` holds what the
  // buffer would: its first bufferSize - 1 characters. Known properties are
  // "InstalledProductName", "ProductName", "VersionString", "Version"
  // (major << 24 | minor << 16 | build, in decimal), "InstallLocation",
  // "AssignmentType" (1 per machine, 0 per user) and "State" (5).
  std::uint32_t getProductInfoEx(std::string_view code, int context, std::string_view property,
                                 std::string& value, std::size_t bufferSize = kWholeValue) const;
  // MsiGetProductInfoA: the same in whichever context the product is in.
  std::uint32_t getProductInfo(std::string_view code, std::string_view property, std::string& value,
                               std::size_t bufferSize = kWholeValue) const;
  // MsiEnumProductsA: the code of the product at `index` (in the order they
  // were added); ERROR_NO_MORE_ITEMS from the count on.
  std::uint32_t enumProducts(std::uint32_t index, std::string& code) const;
  // MsiConfigureProductA. Only the absent state (2) is modelled: it runs
  // removeProduct. Any other state is ERROR_INVALID_PARAMETER.
  std::uint32_t configureProduct(std::string_view code, int installLevel, int installState);

  // Registers a product, or updates one of that code (then its recorded
  // items stay). ERROR_INVALID_PARAMETER for a bad code or context.
  std::uint32_t addProduct(const MsiProduct& product);
  // The same together with what its installation put on the machine, in one
  // transaction: either both are recorded or neither.
  std::uint32_t addProduct(const MsiProduct& product, const std::vector<InstalledItem>& items);
  // Records something the product's installation created.
  std::uint32_t recordInstalledItem(std::string_view code, const InstalledItem& item);
  // Configure-absent: deletes the recorded shortcuts and files (clearing
  // their read-only attribute first), the registry values and keys, then the
  // recorded folders that are left empty, deepest first, and finally the
  // product. Items already gone are passed over. ERROR_UNKNOWN_PRODUCT when
  // it is not installed; ERROR_INSTALL_FAILURE when a file cannot be
  // deleted, and then the product stays with the items not yet removed.
  // Journaled: a removal killed halfway is finished by the next program
  // that opens the machine.
  std::uint32_t removeProduct(std::string_view code);

  std::vector<MsiProduct> listProducts() const;
  // The recorded items in the order they were recorded; empty for an
  // unknown product.
  std::vector<InstalledItem> installedItems(std::string_view code) const;

 private:
  static constexpr int kAnyContext = 0;
  struct RecordedItem {
    std::int64_t id;
    InstalledItem item;
  };
  MachineDatabase& database() const;
  std::uint32_t productInfo(std::string_view code, int context, std::string_view property, std::string& value,
                            std::size_t bufferSize) const;
  // Inside a transaction, with the code in upper case.
  std::uint32_t findProduct(const std::string& code, MsiProduct& product) const;
  std::vector<RecordedItem> recordedItems(const std::string& code) const;

  const Machine& machine_;
  mutable std::unique_ptr<MachineDatabase> own_;
  mutable MachineDatabase* database_ = nullptr;
};

}  // namespace lv::platform
