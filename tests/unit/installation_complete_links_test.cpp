#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "components/installation_complete_links.h"
#include "platform/registry.h"
#include "platform/win_types.h"
#include "support/test_support.h"

using namespace lv;
using platform::Hive;
using platform::RegistryValue;

namespace {

constexpr const char* kRuntimeKey = "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime";
constexpr const char* kSoftwareKey = "SOFTWARE\\NORVANTA AS\\Lumivant Vision Software 9.3.0.526";

}  // namespace

// The folders are read into a 260-byte buffer: a missing key keeps what the
// page had, a key whose value is missing or does not fit empties it.
TEST(InstallationCompleteLinks, FoldersAreReadAsTheirBufferAllows) {
  const std::string fits = "C:\\" + std::string(255, 'f') + "\\";  // 259 characters
  const struct {
    const char* what;
    std::optional<RegistryValue> value;  // nullopt: the key without the value
    bool createKey;
    std::string folder;
  } cases[] = {
      {"no key", std::nullopt, false, "C:\\Before\\"},
      {"key without the value", std::nullopt, true, ""},
      {"a folder", RegistryValue::string("C:\\Runtime\\"), true, "C:\\Runtime\\"},
      {"259 characters", RegistryValue::string(fits), true, fits},
      {"260 characters", RegistryValue::string(fits + "x"), true, ""},
  };
  test::TestWorld w;
  platform::Registry registry(*w.machine);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    registry.deleteKey(Hive::LocalMachine, kRuntimeKey);
    if (c.createKey) registry.createKey(Hive::LocalMachine, kRuntimeKey);
    if (c.value) registry.setValue(Hive::LocalMachine, kRuntimeKey, "InstallPath", *c.value);
    registry.setValue(Hive::LocalMachine, kSoftwareKey, "InstallPath", RegistryValue::string("C:\\Software\\"));
    ProductFolders folders{"C:\\Before\\", "C:\\Before\\"};
    readProductFolders(*w.machine, folders);
    EXPECT_EQ(folders.runtime, c.folder);
    EXPECT_EQ(folders.software, "C:\\Software\\");
  }
}

TEST(InstallationCompleteLinks, LinksOfMissingFoldersFailWithTheShellsCodes) {
  test::TestWorld w;
  ASSERT_EQ(installationCompleteLinks().size(), 11u);
  // A folder that does not exist: the shell says so, and so the link's
  // working folder stands below its product's folder.
  const ProductFolders folders{"C:\\Missing\\Software\\", "C:\\Missing\\Runtime\\"};
  for (const CompleteLink& link : installationCompleteLinks()) {
    SCOPED_TRACE(link.controlId);
    EXPECT_EQ(openCompleteLink(*w.machine, link, folders), win::SE_ERR_PNF);
    EXPECT_EQ(openCompleteLink(*w.machine, link, {}), win::SE_ERR_FNF);
  }
}
