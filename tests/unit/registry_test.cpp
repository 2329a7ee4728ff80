/*
 * Tests the registry kept in a machine database. Values written through one Registry are read
 * through another on the same Machine. Key and value names compare without case, with simple
 * Unicode folding, and keep the case they were first written with. Failures come back as Windows
 * error codes, both as return values and through lastError. Several forked processes can share the
 * one database. Each test starts from a fresh TestWorld, whose machine already holds some system
 * keys and values.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include "platform/last_error.h"
#include "platform/machine_database.h"
#include "platform/text.h"
#include "support/test_support.h"
#include "support/child_processes.h"

namespace fs = std::filesystem;
using lv::platform::Hive;
using lv::platform::Registry;
using lv::platform::RegistryValue;
namespace win = lv::win;

namespace {

// The key most tests write under in either hive.
constexpr const char* kRuntimeKey = "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime";

}  // namespace

TEST(Registry, ValuesRoundTripThroughAnotherConnection) {
  lv::test::TestWorld w;
  struct Case {
    Hive hive;
    const char* name;
    RegistryValue value;
  } cases[] = {
      {Hive::LocalMachine, "", RegistryValue::string("default text")},
      {Hive::LocalMachine, "InstallPath", RegistryValue::string("C:\\Program Files\\Norvanta AS\\Runtime\\")},
      {Hive::LocalMachine, "Empty", RegistryValue::string("")},
      {Hive::LocalMachine, "Path", RegistryValue::expandString("%SystemRoot%\\system32;C:\\x")},
      {Hive::LocalMachine, "Install", RegistryValue::dword(1)},
      {Hive::LocalMachine, "Max", RegistryValue::dword(0xFFFFFFFFu)},
      {Hive::CurrentUser, "InstallPath", RegistryValue::string("C:\\Users\\Operator\\Python26\\")},
  };
  {
    // The writer ends with this block, so the reader below can only see what reached the machine's
    // shared store, not anything held in the writer object.
    Registry writer(*w.machine);
    // setValue returns 0 (ERROR_SUCCESS) on success. The cases cover the default value (empty
    // name), an empty string, an expand-string kept unexpanded, and the largest DWORD.
    for (const auto& c : cases) ASSERT_EQ(writer.setValue(c.hive, kRuntimeKey, c.name, c.value), 0u) << c.name;
  }
  Registry reader(*w.machine);
  for (const auto& c : cases) {
    auto v = reader.queryValue(c.hive, kRuntimeKey, c.name);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(*v, c.value) << c.name;
    // A successful query leaves lastError at ERROR_SUCCESS.
    EXPECT_EQ(lv::platform::lastError(), win::ERROR_SUCCESS);
  }
  // The two hives are separate: HKCU's InstallPath did not replace HKLM's.
  EXPECT_EQ(reader.queryValue(Hive::LocalMachine, kRuntimeKey, "InstallPath")->text,
            "C:\\Program Files\\Norvanta AS\\Runtime\\");
  // Install was written only under HKLM, so the HKCU key has no such value.
  EXPECT_FALSE(reader.queryValue(Hive::CurrentUser, kRuntimeKey, "Install"));
}

TEST(Registry, NamesIgnoreCaseAndKeepTheirFirstCase) {
  lv::test::TestWorld w;
  Registry r(*w.machine);
  ASSERT_EQ(r.setValue(Hive::LocalMachine, "SOFTWARE\\Python\\PythonCore\\2.6\\InstallPath", "", RegistryValue::string("C:\\Python26\\")), 0u);
  // The same key through a path in other case: the default value is replaced, and no second key is
  // made.
  ASSERT_EQ(r.setValue(Hive::LocalMachine, "software\\PYTHON\\pythoncore\\2.6\\installpath", "", RegistryValue::string("D:\\Python26\\")), 0u);
  ASSERT_EQ(r.setValue(Hive::LocalMachine, "SOFTWARE\\Python", "DisplayName", RegistryValue::string("a")), 0u);
  ASSERT_EQ(r.setValue(Hive::LocalMachine, "Software\\python", "DISPLAYNAME", RegistryValue::string("b")), 0u);

  // Lookups match in any case, but listings below show the case of the first write ("InstallPath",
  // "Python", "DisplayName"), not of later writes.
  EXPECT_TRUE(r.keyExists(Hive::LocalMachine, "sOfTwArE\\PyThOn\\PYTHONCORE\\2.6\\INSTALLPATH"));
  EXPECT_EQ(r.queryValue(Hive::LocalMachine, "SOFTWARE\\Python\\PythonCore\\2.6\\InstallPath", "")->text, "D:\\Python26\\");
  EXPECT_EQ(r.queryValue(Hive::LocalMachine, "SOFTWARE\\PYTHON", "displayname")->text, "b");
  EXPECT_EQ(r.valueNames(Hive::LocalMachine, "software\\python"), std::vector<std::string>{"DisplayName"});
  // SOFTWARE already holds Microsoft from the fresh machine, and listing sorts it before Python.
  EXPECT_EQ(r.subkeyNames(Hive::LocalMachine, "SOFTWARE"), (std::vector<std::string>{"Microsoft", "Python"}));
  EXPECT_EQ(r.subkeyNames(Hive::LocalMachine, "SOFTWARE\\PYTHON\\PYTHONCORE\\2.6"), std::vector<std::string>{"InstallPath"});
}

TEST(Registry, NamesFoldCaseBeyondAscii) {
  lv::test::TestWorld w;
  Registry r(*w.machine);
  // The second write differs only in case, except for the accented Greek name, which makes a
  // second key beside the first.
  ASSERT_EQ(r.setValue(Hive::LocalMachine, "SOFTWARE\\Ölwerk Straße\\ΚΑΜΕΡΑ", "Größe", RegistryValue::string("a")), 0u);
  ASSERT_EQ(r.setValue(Hive::LocalMachine, "software\\ölwerk straße\\κάμερα", "x", RegistryValue::string("b")), 0u);
  struct Case {
    const char* key;
    const char* value;
    bool found;
  } cases[] = {
      {"SOFTWARE\\ÖLWERK STRASSE\\ΚΑΜΕΡΑ", "Größe", false},  // full folding (ß = ss) is not simple folding
      {"software\\ölwerk STRAẞE\\καμερα", "GRÖSSE", false},
      {"software\\ölwerk STRAẞE\\καμερα", "GRÖßE", true},
      {"SOFTWARE\\ÖLWERK STRAßE\\ΚΑΜΕΡΑ", "größe", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.queryValue(Hive::LocalMachine, c.key, c.value).has_value(), c.found) << c.key << " " << c.value;
  }
  // "κάμερα" carries an accent: another key, not another spelling of "ΚΑΜΕΡΑ".
  EXPECT_EQ(r.subkeyNames(Hive::LocalMachine, "SOFTWARE\\ÖLWERK STRAßE").size(), 2u);
}

// The array initialiser runs each call in the order listed, before any expectation is checked.
TEST(Registry, FailuresAnswerWithWindowsCodes) {
  lv::test::TestWorld w;
  Registry r(*w.machine);
  ASSERT_EQ(r.setValue(Hive::LocalMachine, kRuntimeKey, "InstallPath", RegistryValue::string("x")), 0u);
  struct Case {
    const char* what;
    std::uint32_t got;
    std::uint32_t want;
  } cases[] = {
      {"open missing key", r.openKey(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Nothing"), win::ERROR_FILE_NOT_FOUND},
      {"open in the other hive", r.openKey(Hive::CurrentUser, kRuntimeKey), win::ERROR_FILE_NOT_FOUND},
      {"open leading backslash", r.openKey(Hive::LocalMachine, "\\SOFTWARE"), win::ERROR_BAD_PATHNAME},
      {"open trailing backslash", r.openKey(Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\"), win::ERROR_SUCCESS},
      {"delete missing value", r.deleteValue(Hive::LocalMachine, kRuntimeKey, "Nothing"), win::ERROR_FILE_NOT_FOUND},
      {"delete value of missing key", r.deleteValue(Hive::LocalMachine, "SOFTWARE\\X", "InstallPath"), win::ERROR_FILE_NOT_FOUND},
      {"delete missing key", r.deleteKey(Hive::LocalMachine, "SOFTWARE\\X"), win::ERROR_FILE_NOT_FOUND},
      {"delete a hive", r.deleteKey(Hive::CurrentUser, ""), win::ERROR_ACCESS_DENIED},
      {"set an unkept type", r.setValue(Hive::LocalMachine, kRuntimeKey, "B", RegistryValue{win::REG_BINARY, "x", 0}), win::ERROR_INVALID_PARAMETER},
      {"create leading backslash", r.createKey(Hive::LocalMachine, "\\SOFTWARE\\Y"), win::ERROR_BAD_PATHNAME},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // A failed lookup gives an empty optional and reports its reason only through lastError, both
  // for a missing value and a missing key.
  EXPECT_FALSE(r.queryValue(Hive::LocalMachine, kRuntimeKey, "Nothing"));
  EXPECT_EQ(lv::platform::lastError(), win::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(r.queryValue(Hive::LocalMachine, "SOFTWARE\\Nothing", "InstallPath"));
  EXPECT_EQ(lv::platform::lastError(), win::ERROR_FILE_NOT_FOUND);
  // Listing a missing key returns an empty list, so lastError is the only way to tell it from a
  // key with no subkeys.
  EXPECT_TRUE(r.subkeyNames(Hive::LocalMachine, "SOFTWARE\\Nothing").empty());
  EXPECT_EQ(lv::platform::lastError(), win::ERROR_FILE_NOT_FOUND);
  // The refused createKey left no key behind.
  EXPECT_FALSE(r.keyExists(Hive::LocalMachine, "SOFTWARE\\Y"));
}

TEST(Registry, BufferTooSmallGivesMoreData) {
  lv::test::TestWorld w;
  Registry r(*w.machine);
  // queryValue's fourth argument is the room offered for the data. "abc" needs 4 with its
  // terminating zero, and a DWORD needs 4.
  ASSERT_EQ(r.setValue(Hive::LocalMachine, kRuntimeKey, "S", RegistryValue::string("abc")), 0u);
  ASSERT_EQ(r.setValue(Hive::LocalMachine, kRuntimeKey, "D", RegistryValue::dword(7)), 0u);
  struct Case {
    const char* name;
    std::size_t buffer;
    std::uint32_t want;
  } cases[] = {
      {"S", 3, win::ERROR_MORE_DATA},  // the text needs its terminating zero too
      {"S", 4, win::ERROR_SUCCESS},
      {"S", 0, win::ERROR_MORE_DATA},
      {"D", 3, win::ERROR_MORE_DATA},
      {"D", 4, win::ERROR_SUCCESS},
      {"Missing", 0, win::ERROR_FILE_NOT_FOUND},  // a missing value is not "more data"
  };
  // On ERROR_MORE_DATA no value is returned. A missing name reports not found even with no room,
  // so the lookup comes before the size check.
  for (const auto& c : cases) {
    auto v = r.queryValue(Hive::LocalMachine, kRuntimeKey, c.name, c.buffer);
    EXPECT_EQ(lv::platform::lastError(), c.want) << c.name << " in " << c.buffer;
    EXPECT_EQ(v.has_value(), c.want == win::ERROR_SUCCESS) << c.name << " in " << c.buffer;
  }
  // The reported size counts the terminator: 3 characters plus 1.
  EXPECT_EQ(r.queryValue(Hive::LocalMachine, kRuntimeKey, "S")->dataSize(), 4u);
}

TEST(Registry, DeleteKeyTakesItsSubkeysAndValuesOnly) {
  lv::test::TestWorld w;
  Registry r(*w.machine);
  const std::string base = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  // Besides the key and its two levels of subkeys, three siblings share its name as a prefix, to
  // show that deletion matches whole path components.
  for (const char* key : {"TightVNC", "TightVNC\\Sub", "TightVNC\\Sub\\Deeper", "TightVNC2", "TightVNC]", "TightVNC 2"}) {
    ASSERT_EQ(r.setValue(Hive::LocalMachine, base + key, "DisplayName", RegistryValue::string(key)), 0u) << key;
  }
  ASSERT_EQ(r.setValue(Hive::CurrentUser, base + "TightVNC", "DisplayName", RegistryValue::string("user")), 0u);

  // The lower-case path still finds the key. The delete takes its whole subtree but leaves the
  // siblings and the HKCU key of the same path.
  ASSERT_EQ(r.deleteKey(Hive::LocalMachine, base + "tightvnc"), 0u);

  for (const char* gone : {"TightVNC", "TightVNC\\Sub", "TightVNC\\Sub\\Deeper"}) {
    EXPECT_FALSE(r.keyExists(Hive::LocalMachine, base + gone)) << gone;
  }
  for (const char* kept : {"TightVNC2", "TightVNC]", "TightVNC 2"}) {
    EXPECT_EQ(r.queryValue(Hive::LocalMachine, base + kept, "DisplayName")->text, kept) << kept;
  }
  EXPECT_EQ(r.queryValue(Hive::CurrentUser, base + "TightVNC", "DisplayName")->text, "user");
  // A key made again under the old name starts empty.
  ASSERT_EQ(r.createKey(Hive::LocalMachine, base + "TightVNC\\Sub"), 0u);
  EXPECT_FALSE(r.queryValue(Hive::LocalMachine, base + "TightVNC", "DisplayName"));
  EXPECT_TRUE(r.valueNames(Hive::LocalMachine, base + "TightVNC\\Sub").empty());
  EXPECT_TRUE(r.subkeyNames(Hive::LocalMachine, base + "TightVNC\\Sub").empty());
}

TEST(Registry, EnumeratesSubkeysSortedAndValuesInOrderSet) {
  lv::test::TestWorld w;
  Registry r(*w.machine);
  for (const char* k : {"numpy-py2.6", "Open Source Computer Vision Library_is1", "ctypes-opencv-py2.6", "TightVNC"}) {
    // createKey makes missing parents; the HKCU Uninstall key does not exist before this loop.
    ASSERT_EQ(r.createKey(Hive::CurrentUser, std::string("Uninstall\\") + k), 0u);
  }
  for (const char* v : {"UninstallString", "DisplayName", "", "DisplayVersion"}) {
    ASSERT_EQ(r.setValue(Hive::CurrentUser, "Uninstall\\TightVNC", v, RegistryValue::string(v)), 0u);
  }
  // Setting an existing name in other case changes its data but keeps its first spelling and its
  // place in the order.
  ASSERT_EQ(r.setValue(Hive::CurrentUser, "Uninstall\\TightVNC", "displayname", RegistryValue::string("again")), 0u);
  ASSERT_EQ(r.deleteValue(Hive::CurrentUser, "Uninstall\\TightVNC", "UNINSTALLSTRING"), 0u);

  // Subkeys sort without case: "ctypes" comes before "numpy", which comes before the capitalised
  // names. Values keep the order they were first set, minus the one deleted.
  EXPECT_EQ(r.subkeyNames(Hive::CurrentUser, "Uninstall"),
            (std::vector<std::string>{"ctypes-opencv-py2.6", "numpy-py2.6", "Open Source Computer Vision Library_is1", "TightVNC"}));
  EXPECT_EQ(r.valueNames(Hive::CurrentUser, "Uninstall\\TightVNC"),
            (std::vector<std::string>{"DisplayName", "", "DisplayVersion"}));
}

TEST(Registry, FreshMachineHasTheSystemPath) {
  lv::test::TestWorld w;
  Registry r(*w.machine);
  // A fresh machine is seeded with the system Path as REG_EXPAND_SZ and with the Uninstall key,
  // and its database file exists on disk.
  auto path = r.queryValue(Hive::LocalMachine, "System\\CurrentControlSet\\Control\\Session Manager\\Environment", "Path");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->type, win::REG_EXPAND_SZ);
  EXPECT_NE(path->text.find("%SystemRoot%\\system32"), std::string::npos);
  EXPECT_TRUE(r.keyExists(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
  EXPECT_TRUE(fs::exists(w.machine->databasePath()));
}

TEST(Registry, FourProcessesWritingAtOnceLoseNothing) {
  lv::test::TestWorld w;
  constexpr int kChildren = 4;
  constexpr int kValues = 500;
  const fs::path root = w.machine->root();
  std::vector<pid_t> children;
  for (int child = 0; child < kChildren; ++child) {
    // Each child writes 500 DWORDs into one shared key and makes a key at every tenth step. Exit
    // codes 1 and 2 tell which kind of call failed.
    children.push_back(lv::test::forkChild([&, child] {
      // Each child opens the machine itself from the root path and works through its own Registry.
      auto machine = lv::platform::Machine::open(root);
      Registry r(*machine);
      for (int i = 0; i < kValues; ++i) {
        // All write into one shared key and also create keys of their own
        // below a shared parent.
        const std::string name = lv::format("child%d-value%d", child, i);
        // Each value is child*1000+i, so child 3's value 7 must read back as 3007.
        if (r.setValue(Hive::LocalMachine, "SOFTWARE\\Shared", name, RegistryValue::dword(static_cast<std::uint32_t>(child * 1000 + i)))) return 1;
        if (i % 10 == 0 && r.createKey(Hive::LocalMachine, lv::format("SOFTWARE\\Shared\\child%d\\key%d", child, i))) return 2;
      }
      return 0;
    }));
  }
  for (pid_t pid : children) EXPECT_EQ(lv::test::waitForChild(pid), 0);

  Registry r(*w.machine);
  // 4 children × 500 values = 2000 names, and one child%d subkey per child.
  EXPECT_EQ(r.valueNames(Hive::LocalMachine, "SOFTWARE\\Shared").size(), static_cast<size_t>(kChildren * kValues));
  EXPECT_EQ(r.subkeyNames(Hive::LocalMachine, "SOFTWARE\\Shared").size(), static_cast<size_t>(kChildren));
  for (int child = 0; child < kChildren; ++child) {
    // i % 10 == 0 for i in 0..499 holds for 50 values of i, so each child made 50 keys.
    EXPECT_EQ(r.subkeyNames(Hive::LocalMachine, lv::format("SOFTWARE\\Shared\\child%d", child)).size(), kValues / 10u);
    for (int i = 0; i < kValues; ++i) {
      auto v = r.queryValue(Hive::LocalMachine, "SOFTWARE\\Shared", lv::format("child%d-value%d", child, i));
      ASSERT_TRUE(v) << child << " " << i;
      EXPECT_EQ(v->number, static_cast<std::uint32_t>(child * 1000 + i));
    }
  }
}

TEST(Registry, ProcessesOpeningAFreshMachineTogetherAllSucceed) {
  lv::test::TempDir dir;
  // The folder does not exist yet, so all four children race to create and seed the same machine.
  const fs::path root = dir.path() / "machine";
  std::vector<pid_t> children;
  for (int child = 0; child < 4; ++child) {
    children.push_back(lv::test::forkChild([&, child] {
      auto machine = lv::platform::Machine::open(root);
      Registry r(*machine);
      return r.setValue(Hive::CurrentUser, "Software\\Test", lv::format("v%d", child), RegistryValue::dword(1)) == 0 ? 0 : 1;
    }));
  }
  // Every child must have written its value, and the seeded system Path must still be present
  // afterwards.
  for (pid_t pid : children) EXPECT_EQ(lv::test::waitForChild(pid), 0);
  auto machine = lv::platform::Machine::open(root);
  Registry r(*machine);
  EXPECT_EQ(r.valueNames(Hive::CurrentUser, "Software\\Test").size(), 4u);
  EXPECT_TRUE(r.queryValue(Hive::LocalMachine, "System\\CurrentControlSet\\Control\\Session Manager\\Environment", "Path"));
}

TEST(Registry, DatabaseThatCannotBeOpenedFailsEveryCall) {
  lv::test::TestWorld w;
  // A folder where the file should be: SQLite cannot open it.
  fs::remove(w.machine->databasePath());
  // A directory now stands where the database file goes.
  fs::create_directories(w.machine->databasePath());
  lv::platform::MachineDatabase db(*w.machine);
  // MachineDatabase reports the failure through isOpen and a nonzero openError instead of
  // throwing.
  EXPECT_FALSE(db.isOpen());
  EXPECT_NE(db.openError(), win::ERROR_SUCCESS);
  Registry r(*w.machine);
  // With no database, a write returns a nonzero code and a read gives nothing, with lastError set.
  EXPECT_NE(r.setValue(Hive::LocalMachine, "SOFTWARE\\X", "A", RegistryValue::dword(1)), win::ERROR_SUCCESS);
  EXPECT_FALSE(r.queryValue(Hive::LocalMachine, "SOFTWARE\\X", "A"));
  EXPECT_NE(lv::platform::lastError(), win::ERROR_SUCCESS);
}

TEST(Registry, ParsesHiveNamesOfRegExe) {
  struct Case {
    const char* path;
    bool ok;
    Hive hive;
    const char* key;
  } cases[] = {
      {"HKLM\\SOFTWARE\\X", true, Hive::LocalMachine, "SOFTWARE\\X"},
      {"hkey_local_machine\\SOFTWARE", true, Hive::LocalMachine, "SOFTWARE"},
      {"HKCU", true, Hive::CurrentUser, ""},
      {"HKEY_CURRENT_USER\\Software\\Python", true, Hive::CurrentUser, "Software\\Python"},
      {"HKCR\\x", false, Hive::LocalMachine, ""},
      {"HKLMX\\x", false, Hive::LocalMachine, ""},
      {"", false, Hive::LocalMachine, ""},
  };
  for (const auto& c : cases) {
    // parseRegistryPath accepts the short and long names of HKLM and HKCU in any case. A bare hive
    // name gives an empty key. Other hives, extra letters and an empty path are refused. The hive
    // and key of refused rows are not checked.
    auto parsed = lv::platform::parseRegistryPath(c.path);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.path;
    if (!c.ok) continue;
    EXPECT_EQ(parsed->first, c.hive) << c.path;
    EXPECT_EQ(parsed->second, c.key) << c.path;
  }
}
