/*
 * Tests WindowsInstaller, a simulated store of installer products kept on the test machine.
 * Products are registered with addProduct, queried with getProductInfo and getProductInfoEx,
 * listed with enumProducts, and removed with removeProduct or with configureProduct set to absent.
 * Products live in the machine's state rather than in the WindowsInstaller object, so a second
 * instance sees what a first one added. Items recorded with recordInstalledItem are what removal
 * deletes from files and registry, and a failed deletion keeps the product with only the items
 * still left. Calls return Windows Installer error codes, with 0 as success.
 */
#include "platform/windows_installer.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/registry.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using lv::platform::Hive;
using lv::platform::InstalledItem;
using lv::platform::InstalledItemKind;
using lv::platform::MsiProduct;
using lv::platform::Registry;
using lv::platform::RegistryValue;
using lv::platform::WindowsInstaller;
namespace win = lv::win;

namespace {

constexpr const char* kRuntime = "{5B1D7E40-2C9A-4E61-8F3B-A07C6D2E9F14}";
constexpr const char* kVc2005 = "{7299052b-02a4-4627-81f2-1818da5d550d}";
constexpr const char* kPython = "{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}";
constexpr const char* kTightVnc = "{1ACD399C-7F26-43A6-9F16-3AB28F63FDC7}";

// Builds the runtime product with its code, name, version text and install location, installed in
// the given context, which is machine-wide by default.
MsiProduct runtime(int context = win::MSIINSTALLCONTEXT_MACHINE) {
  return {kRuntime, "Lumivant 9.3.0.526 Runtime", "9.3.0.526", context, "C:\\Program Files\\Norvanta AS\\Runtime\\"};
}

}  // namespace

TEST(WindowsInstaller, ProductInfoAnswersOnlyInItsContext) {
  const int contexts[] = {win::MSIINSTALLCONTEXT_MACHINE, win::MSIINSTALLCONTEXT_USERMANAGED,
                          win::MSIINSTALLCONTEXT_USERUNMANAGED};
  // Each context gets a fresh world. The product is added through a WindowsInstaller that goes out
  // of scope before the queries, which shows the product persists on the machine rather than in
  // the object.
  for (int context : contexts) {
    lv::test::TestWorld w;
    {
      WindowsInstaller installer(*w.machine);
      ASSERT_EQ(installer.addProduct(runtime(context)), 0u);
    }
    WindowsInstaller msi(*w.machine);
    // getProductInfoEx finds the product only when asked in the context it was installed in; any
    // other context reports it unknown.
    for (int asked : contexts) {
      std::string value;
      EXPECT_EQ(msi.getProductInfoEx(kRuntime, asked, "VersionString", value, 64),
                asked == context ? win::ERROR_SUCCESS : win::ERROR_UNKNOWN_PRODUCT)
          << context << " asked " << asked;
    }
    struct Case {
      const char* property;
      const char* want;
    } cases[] = {
        {"InstalledProductName", "Lumivant 9.3.0.526 Runtime"},
        {"ProductName", "Lumivant 9.3.0.526 Runtime"},
        {"VersionString", "9.3.0.526"},
        {"Version", "151191552"},  // 9 << 24 | 3 << 16 | 0
        {"InstallLocation", "C:\\Program Files\\Norvanta AS\\Runtime\\"},
        {"AssignmentType", context == win::MSIINSTALLCONTEXT_MACHINE ? "1" : "0"},
    };
    // Each property reads the same through getProductInfoEx with its matching context and default
    // buffer size, and through getProductInfo, which takes no context. AssignmentType is 1 only
    // for a machine install.
    for (const auto& c : cases) {
      std::string ex, any;
      EXPECT_EQ(msi.getProductInfoEx(kRuntime, context, c.property, ex), 0u) << c.property;
      EXPECT_EQ(ex, c.want) << c.property;
      EXPECT_EQ(msi.getProductInfo(kRuntime, c.property, any, 512), 0u) << c.property;
      EXPECT_EQ(any, c.want) << c.property;
    }
  }
}

TEST(WindowsInstaller, QueriesFailWithInstallerCodes) {
  lv::test::TestWorld w;
  WindowsInstaller msi(*w.machine);
  ASSERT_EQ(msi.addProduct(runtime()), 0u);
  const std::string name = "Lumivant 9.3.0.526 Runtime";
  std::string value;
  // Each got value is computed while the array is built, so the calls run in the listed order
  // against the one store holding the runtime product.
  struct Case {
    const char* what;
    std::uint32_t got;
    std::uint32_t want;
  } cases[] = {
      {"unknown product", msi.getProductInfo(kPython, "VersionString", value), win::ERROR_UNKNOWN_PRODUCT},
      {"unknown product ex", msi.getProductInfoEx(kPython, 4, "VersionString", value), win::ERROR_UNKNOWN_PRODUCT},
      {"unknown property", msi.getProductInfo(kRuntime, "DisplayVersion", value), win::ERROR_UNKNOWN_PROPERTY},
      {"property names are case-sensitive", msi.getProductInfo(kRuntime, "versionstring", value), win::ERROR_UNKNOWN_PROPERTY},
      {"code without braces", msi.getProductInfo("5B1D7E40-2C9A-4E61-8F3B-A07C6D2E9F14", "VersionString", value), win::ERROR_INVALID_PARAMETER},
      {"code with a bad digit", msi.getProductInfo("{5B1D7E40-2C9A-4E61-8F3B-A07C6D2E9F1G}", "VersionString", value), win::ERROR_INVALID_PARAMETER},
      {"context 3", msi.getProductInfoEx(kRuntime, 3, "VersionString", value), win::ERROR_INVALID_PARAMETER},
      {"name exactly fills the buffer", msi.getProductInfo(kRuntime, "InstalledProductName", value, name.size()), win::ERROR_MORE_DATA},
      {"name and zero fit", msi.getProductInfo(kRuntime, "InstalledProductName", value, name.size() + 1), win::ERROR_SUCCESS},
      {"version in 64", msi.getProductInfoEx(kRuntime, 4, "VersionString", value, 64), win::ERROR_SUCCESS},
      {"add with bad code", msi.addProduct({"{nope}", "x", "1", 4, ""}), win::ERROR_INVALID_PARAMETER},
      {"add with context 8", msi.addProduct({kPython, "x", "1", 8, ""}), win::ERROR_INVALID_PARAMETER},
      {"record for unknown product", msi.recordInstalledItem(kPython, {InstalledItemKind::File, "C:\\x", "", Hive::LocalMachine}), win::ERROR_UNKNOWN_PRODUCT},
      {"configure to another state", msi.configureProduct(kRuntime, 0, win::INSTALLSTATE_DEFAULT), win::ERROR_INVALID_PARAMETER},
      {"remove unknown product", msi.removeProduct(kPython), win::ERROR_UNKNOWN_PRODUCT},
  };
  // Buffer sizes count the terminating zero: the 26-character product name fails in 26 and fits in
  // 27. Context 3 is not one of the single contexts 1, 2 and 4, an add in context 8 is refused,
  // and configureProduct accepts only the absent state.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // A cut value holds what the caller's buffer would.
  EXPECT_EQ(msi.getProductInfo(kRuntime, "InstalledProductName", value, 9), win::ERROR_MORE_DATA);
  // With a buffer of 9, the value is cut to the 8 characters that fit before the zero, which is
  // the first word of the name.
  EXPECT_EQ(value, "Lumivant");
  // Neither rejected addProduct call registered anything, so only the runtime product remains.
  EXPECT_EQ(msi.listProducts().size(), 1u);
}

TEST(WindowsInstaller, ProductCodesCompareIgnoringCase) {
  lv::test::TestWorld w;
  WindowsInstaller msi(*w.machine);
  ASSERT_EQ(msi.addProduct({kVc2005, "Microsoft Visual C++ 2005 Redistributable", "8.0.61001", 4, ""}), 0u);
  std::string value, code;
  // An upper-case spelling finds a product whose code was added in lower case.
  EXPECT_EQ(msi.getProductInfo("{7299052B-02A4-4627-81F2-1818DA5D550D}", "VersionString", value), 0u);
  EXPECT_EQ(value, "8.0.61001");
  // Installing it again updates the one product.
  ASSERT_EQ(msi.addProduct({"{7299052B-02A4-4627-81F2-1818DA5D550D}", "Microsoft Visual C++ 2005 Redistributable", "8.0.61002", 4, ""}), 0u);
  // Re-adding under the other spelling kept a single entry, and enumeration now reports the code
  // in the upper case it was last added with.
  ASSERT_EQ(msi.enumProducts(0, code), 0u);
  EXPECT_EQ(code, "{7299052B-02A4-4627-81F2-1818DA5D550D}");
  EXPECT_EQ(msi.enumProducts(1, code), win::ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(msi.getProductInfo(kVc2005, "VersionString", value), 0u);
  EXPECT_EQ(value, "8.0.61002");
  // Removal also matches the code when it is given in mixed case.
  EXPECT_EQ(msi.configureProduct("{7299052b-02A4-4627-81f2-1818DA5D550D}", 0, win::INSTALLSTATE_ABSENT), 0u);
  EXPECT_TRUE(msi.listProducts().empty());
}

TEST(WindowsInstaller, EnumProductsEndsWithNoMoreItemsAndStaysDense) {
  lv::test::TestWorld w;
  WindowsInstaller msi(*w.machine);
  std::string code;
  // An empty store ends enumeration at index 0 and leaves the output string untouched.
  EXPECT_EQ(msi.enumProducts(0, code), win::ERROR_NO_MORE_ITEMS);
  EXPECT_TRUE(code.empty());
  const std::vector<std::string> codes = {kRuntime, kPython, kTightVnc, "{E27C9A54-0B6D-4F83-A1E6-7D4B2C95F018}"};
  for (const auto& c : codes) ASSERT_EQ(msi.addProduct({c, "p", "1.0", 4, ""}), 0u);

  auto enumerate = [&] {
    std::vector<std::string> seen;
    std::string c;
    // Counts up from index 0 until the first result that is not success, so it sees every product
    // only if indexes have no gaps.
    for (std::uint32_t i = 0; msi.enumProducts(i, c) == win::ERROR_SUCCESS; ++i) seen.push_back(c);
    return seen;
  };
  // Codes come back in the order they were added, and any index at or past the count, such as 4 or
  // 1000, gives ERROR_NO_MORE_ITEMS.
  EXPECT_EQ(enumerate(), codes);
  EXPECT_EQ(msi.enumProducts(4, code), win::ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(msi.enumProducts(1000, code), win::ERROR_NO_MORE_ITEMS);

  // Removing from the middle leaves no hole, and a new product goes last.
  ASSERT_EQ(msi.removeProduct(kPython), 0u);
  ASSERT_EQ(msi.addProduct({kPython, "p", "1.0", 2, ""}), 0u);
  // After the second code is removed, the later codes move up one place, and re-adding it, here in
  // context 2, puts it at the end.
  EXPECT_EQ(enumerate(), (std::vector<std::string>{kRuntime, kTightVnc, codes[3], kPython}));
  ASSERT_EQ(msi.removeProduct(kRuntime), 0u);
  // Removing the first product shifts every remaining code down by one, starting at index 0.
  EXPECT_EQ(enumerate(), (std::vector<std::string>{kTightVnc, codes[3], kPython}));
}

TEST(WindowsInstaller, ConfigureAbsentRemovesWhatTheProductInstalled) {
  lv::test::TestWorld w;
  WindowsInstaller msi(*w.machine);
  lv::platform::Files files(*w.machine);
  Registry registry(*w.machine);
  const std::string dir = "C:\\Program Files\\TightVNC";
  const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TightVNC";
  // Sets up files including a read-only one, a shortcut, an unrelated file in the parent folder,
  // an uninstall key with a subkey, and two values under one user key, of which only one is
  // recorded.
  ASSERT_TRUE(files.createDirectories(dir + "\\docs"));
  ASSERT_TRUE(files.writeFile(dir + "\\tvnserver.exe", "x"));
  ASSERT_TRUE(files.writeFile(dir + "\\docs\\readme.txt", "x"));
  ASSERT_TRUE(files.setAttributes(dir + "\\docs\\readme.txt", win::FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(files.writeFile("C:\\Users\\Public\\Desktop\\TightVNC.lnk", "L"));
  ASSERT_TRUE(files.writeFile("C:\\Program Files\\keep.txt", "keep"));
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, uninstall, "DisplayVersion", RegistryValue::string("2.5.2.0")), 0u);
  ASSERT_EQ(registry.setValue(Hive::LocalMachine, uninstall + "\\Sub", "X", RegistryValue::dword(1)), 0u);
  ASSERT_EQ(registry.setValue(Hive::CurrentUser, "Software\\TightVNC", "Password", RegistryValue::string("p")), 0u);
  ASSERT_EQ(registry.setValue(Hive::CurrentUser, "Software\\TightVNC", "Other", RegistryValue::string("o")), 0u);

  ASSERT_EQ(msi.addProduct({kTightVnc, "TightVNC", "2.5.2.0", 4, dir + "\\"}), 0u);
  const std::vector<InstalledItem> items = {
      // Folders recorded before what is inside them still go last.
      {InstalledItemKind::Folder, dir, "", Hive::LocalMachine},
      {InstalledItemKind::Folder, dir + "\\docs", "", Hive::LocalMachine},
      {InstalledItemKind::Folder, "C:\\Program Files", "", Hive::LocalMachine},  // not empty: stays
      {InstalledItemKind::File, dir + "\\tvnserver.exe", "", Hive::LocalMachine},
      {InstalledItemKind::File, dir + "\\docs\\readme.txt", "", Hive::LocalMachine},
      {InstalledItemKind::File, dir + "\\already-gone.dll", "", Hive::LocalMachine},
      {InstalledItemKind::Shortcut, "C:\\Users\\Public\\Desktop\\TightVNC.lnk", "", Hive::LocalMachine},
      {InstalledItemKind::RegistryKey, uninstall, "", Hive::LocalMachine},
      {InstalledItemKind::RegistryValue, "Software\\TightVNC", "Password", Hive::CurrentUser},
  };
  // installedItems returns the items in the order they were recorded, with the folders still
  // first.
  for (const auto& item : items) ASSERT_EQ(msi.recordInstalledItem(kTightVnc, item), 0u);
  EXPECT_EQ(msi.installedItems(kTightVnc), items);

  // Setting the state to absent deletes the recorded items and then unregisters the product.
  ASSERT_EQ(msi.configureProduct(kTightVnc, 0, win::INSTALLSTATE_ABSENT), 0u);

  // The install folder is gone, so the read-only readme and the docs folder were removed before
  // it, and the already missing DLL did not stop removal. The non-empty Program Files folder keeps
  // its other file, the uninstall key goes with its subkey while its parent stays, and only the
  // recorded user value is deleted.
  EXPECT_FALSE(fs::exists(w.machine->hostPath(dir)));
  EXPECT_FALSE(fs::exists(w.machine->hostPath("C:\\Users\\Public\\Desktop\\TightVNC.lnk")));
  EXPECT_TRUE(fs::exists(w.machine->hostPath("C:\\Program Files\\keep.txt")));
  EXPECT_FALSE(registry.keyExists(Hive::LocalMachine, uninstall));
  EXPECT_TRUE(registry.keyExists(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
  EXPECT_FALSE(registry.queryValue(Hive::CurrentUser, "Software\\TightVNC", "Password"));
  EXPECT_TRUE(registry.queryValue(Hive::CurrentUser, "Software\\TightVNC", "Other"));
  std::string value;
  // Afterwards the product is unknown, its item list is empty, and removing it again reports it
  // unknown.
  EXPECT_EQ(msi.getProductInfo(kTightVnc, "VersionString", value), win::ERROR_UNKNOWN_PRODUCT);
  EXPECT_TRUE(msi.installedItems(kTightVnc).empty());
  EXPECT_EQ(msi.removeProduct(kTightVnc), win::ERROR_UNKNOWN_PRODUCT);
}

TEST(WindowsInstaller, FileThatCannotBeDeletedKeepsTheProduct) {
  lv::test::TestWorld w;
  WindowsInstaller msi(*w.machine);
  lv::platform::Files files(*w.machine);
  ASSERT_EQ(msi.addProduct(runtime()), 0u);
  // A folder stands where the product's file was: DeleteFile refuses it.
  ASSERT_TRUE(files.createDirectories("C:\\Runtime\\lumivant.dll"));
  ASSERT_TRUE(files.writeFile("C:\\Runtime\\other.dll", "x"));
  ASSERT_EQ(msi.recordInstalledItem(kRuntime, {InstalledItemKind::File, "C:\\Runtime\\other.dll", "", Hive::LocalMachine}), 0u);
  ASSERT_EQ(msi.recordInstalledItem(kRuntime, {InstalledItemKind::File, "C:\\Runtime\\lumivant.dll", "", Hive::LocalMachine}), 0u);

  // Removal reports ERROR_INSTALL_FAILURE and keeps the product registered. other.dll is still
  // deleted and dropped from the item list, which keeps only the item that failed.
  EXPECT_EQ(msi.removeProduct(kRuntime), win::ERROR_INSTALL_FAILURE);
  std::string value;
  EXPECT_EQ(msi.getProductInfo(kRuntime, "VersionString", value), 0u);
  EXPECT_FALSE(fs::exists(w.machine->hostPath("C:\\Runtime\\other.dll")));
  ASSERT_EQ(msi.installedItems(kRuntime).size(), 1u);
  EXPECT_EQ(msi.installedItems(kRuntime)[0].path, "C:\\Runtime\\lumivant.dll");

  // Once the obstacle is gone, removing again finishes the job.
  ASSERT_TRUE(files.removeDirectory("C:\\Runtime\\lumivant.dll"));
  // With only the left-over item to delete, the retry succeeds and the product is gone.
  EXPECT_EQ(msi.removeProduct(kRuntime), 0u);
  EXPECT_TRUE(msi.listProducts().empty());
}
