#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/command_log.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "support/child_processes.h"
#include "support/component_fixtures.h"
#include "support/installer_fixtures.h"
#include "support/disk_fixtures.h"
#include "support/program_fixtures.h"

namespace fs = std::filesystem;
using namespace lv;
using platform::Hive;
using platform::Registry;

namespace {

using Commands = test::InstallerWorld;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string line(const std::string& name, const std::string& state, const std::string& action) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%-40s %-18s %s\n", name.c_str(), state.c_str(), action.c_str());
  return buffer;
}

}  // namespace

TEST(ComponentCommands, InstallAndUninstallServedPackages) {
  Commands c;
  c.servePython();
  c.servePywin32();
  auto install = c.run({"install", "python 2.6.6", "PYWIN32-216.win32-py2.6"});
  EXPECT_EQ(install.status, 0) << install.err;
  EXPECT_EQ(install.out, line("Python 2.6.6", "Installed", "Ok") + line("pywin32-216.win32-py2.6", "Installed", "Ok"));
  EXPECT_TRUE(has(install.err, "Installing component 1 of 2: Python 2.6.6")) << install.err;
  EXPECT_TRUE(has(install.err, "Installing component 2 of 2: pywin32-216.win32-py2.6")) << install.err;
  EXPECT_TRUE(Registry(c.machine()).keyExists(Hive::LocalMachine, "SOFTWARE\\Python\\PythonCore\\2.6\\PythonPath"));
  EXPECT_TRUE(c.exists(c.w.appDir.string() + "\\_LumivantInstallData\\Extensions\\Python2D\\python-2.6.6.msi"));

  auto uninstall = c.run({"uninstall", "Python 2.6.6", "pywin32-216.win32-py2.6"});
  EXPECT_EQ(uninstall.status, 0) << uninstall.err;
  EXPECT_EQ(uninstall.out,
            line("Python 2.6.6", "Not Installed", "Ok") + line("pywin32-216.win32-py2.6", "Not Installed", "Ok"));
  // Backwards: pywin32's uninstaller, answered, before Python's msiexec /x.
  EXPECT_TRUE(has(uninstall.err, "Uninstalling component 1 of 2: pywin32-216.win32-py2.6")) << uninstall.err;
  const auto commands = platform::recordedCommands(c.machine());
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[2].program, "Removepywin32.exe");
  EXPECT_EQ(commands[3].program, "msiexec.exe");
  EXPECT_FALSE(Registry(c.machine()).keyExists(Hive::LocalMachine, test::kPywin32Key));
  EXPECT_FALSE(c.exists("C:\\Python26\\python.exe"));
}

TEST(ComponentCommands, WrongNamesAndFailedInstalls) {
  Commands c;
  auto unknown = c.run({"install", "Python 2.6.6", "Python 3"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(has(unknown.err, "unknown component 'Python 3'")) << unknown.err;
  EXPECT_TRUE(has(unknown.err, "  PX Controller 1.0.0.1(3587)\n")) << unknown.err;
  EXPECT_FALSE(has(unknown.err, "526demo.txt"));
  for (const char* command : {"install", "uninstall"}) {
    auto none = c.run({command});
    EXPECT_EQ(none.status, 2) << command;
    EXPECT_TRUE(has(none.err, "name at least one component")) << command;
  }
  EXPECT_EQ(c.run({"repair", "Nothing Such"}).status, 2);
  EXPECT_TRUE(platform::recordedCommands(c.machine()).empty());

  // The installer runs, but what it installs is not what the probes look for.
  c.servePackage("MS VC++ 2008 SP1 Redist", test::redistSetup("{11111111-2222-3333-4444-555555555555}"),
                 {{"msvcr.dll", "MZ"}});
  auto failed = c.run({"install", "MS VC++ 2008 SP1 Redist"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, line("MS VC++ 2008 SP1 Redist", "Not Installed", "Failed"));

  // What cannot be removed says so.
  auto kept = c.run({"uninstall", "Windows Installer 3.1"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.out, line("Windows Installer 3.1", "Installed", "Uninstall Error"));
  EXPECT_TRUE(has(kept.err, "Unable to uninstall the product.")) << kept.err;
}

TEST(ComponentCommands, AnswersByIdAreCheckedAndListed) {
  Commands c;
  for (const char* bad : {"repair", "repair=maybe", "nothing=yes", "download-failure=yes", "abort=yes"}) {
    auto run = c.run({"install", "Python 2.6.6", "--answer", bad});
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_TRUE(has(run.err, "--answer")) << bad << run.err;
  }
  auto help = test::runProgram(c.exe.string(), {"--help"}, c.scratch);
  EXPECT_EQ(help.status, 0);
  for (const char* id : {"repair ", "download-failure ", "credentials "}) {
    EXPECT_TRUE(has(help.out, std::string("\n  ") + id)) << id << help.out;
  }
}

// The installer copied alone into a fresh folder, as copies and other builds
// are: it finds its tools on PATH, and without them it says which is missing
// instead of reporting an install that never ran.
TEST(ComponentCommands, ToolsAreFoundOnPathAndAMissingOneIsNamed) {
  Commands c;
  c.servePython();
  const fs::path prefix = c.w.dir.path() / "prefix" / "bin";
  fs::create_directories(prefix);
  for (const char* tool : {"msiexec", "lvsetup"}) fs::copy_file(fs::path(LV_BIN_DIR) / tool, prefix / tool);
  const std::string systemPath = "/usr/local/bin:/usr/bin:/bin";
  test::EnvironmentOverride tools(platform::kToolsVariable, std::nullopt);
  auto runOn = [&](const fs::path& machine, const std::string& path) {
    test::EnvironmentOverride searchPath("PATH", path);
    return test::runProgram(c.exe.string(),
                            {"--machine", machine.string(), "--server", c.server.url(""), "install", "Python 2.6.6"},
                            c.scratch);
  };

  auto installed = runOn(c.w.dir.path() / "fresh-machine", prefix.string() + ":" + systemPath);
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_EQ(installed.out, line("Python 2.6.6", "Installed", "Ok"));

  // Nothing of ours anywhere: PATH holds an empty folder only.
  const fs::path nothing = c.w.dir.path() / "nothing";
  fs::create_directories(nothing);
  const fs::path configured = platform::currentToolPlaces().installed / "msiexec";
  if (platform::carriesToolMark(configured)) GTEST_SKIP() << "the tools are installed at " << configured;
  auto missing = runOn(c.w.dir.path() / "bare-machine", nothing.string());
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(has(missing.err, "The program msiexec that runs its installer was not found.")) << missing.err;
  EXPECT_TRUE(has(missing.err, "(beside the program)")) << missing.err;
  EXPECT_FALSE(has(missing.err, "Installation completed")) << missing.err;
  EXPECT_EQ(missing.out, line("Python 2.6.6", "Not Installed", "Failed"));
}

// An error page that a server sent with status 200 is no installer: after
// the failed install it leaves the cache, so that a later try fetches the
// file again; --redownload fetches a cached file again in any case.
TEST(ComponentCommands, ABadCachedFileIsNotReusedForEver) {
  Commands c;
  c.serveComponent("Python 2.6.6", "<html><body>Service temporarily unavailable</body></html>");
  auto failed = c.run({"install", "Python 2.6.6"});
  EXPECT_EQ(failed.status, 1);
  const std::string cached = c.w.appDir.string() + "\\_LumivantInstallData\\Extensions\\Python2D\\python-2.6.6.msi";
  EXPECT_FALSE(c.exists(cached));

  c.servePython();
  auto installed = c.run({"install", "Python 2.6.6"});
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_TRUE(c.exists(cached));

  const auto before = c.server.requestCount();
  EXPECT_EQ(c.run({"download", "Python 2.6.6"}).status, 0);
  EXPECT_EQ(c.server.requestCount(), before);
  EXPECT_EQ(c.run({"download", "--redownload", "Python 2.6.6"}).status, 0);
  EXPECT_EQ(c.server.requestCount(), before + 1);
}

TEST(ComponentCommands, RepairRemovesABrokenPythonAndInstallsItAgain) {
  Commands c;
  c.servePython();
  // Another Python 2.6 than the one wanted: "Version Mismatch".
  const std::string other = "{0A2C5854-557E-48C8-835A-3B9F074BDCAA}";
  std::string manifest = test::pythonMsi(other, "Python 2.6.5");
  c.writePackage("C:\\Data\\python-2.6.5.msi", manifest, {{"python.exe", "MZ 2.6.5"}});
  ASSERT_EQ(platform::spawnProcess(c.machine(), win::_P_WAIT, test::kMsiexec,
                                   {test::kMsiexec, "/i", "\"C:\\Data\\python-2.6.5.msi\"", "/passive"}),
            0);
  InstallationProbes probes(c.machine());

  // An answer by id goes before --yes, which answers the rest.
  auto byId = c.run({"repair", "--yes", "--answer", "repair=no"});
  EXPECT_EQ(byId.status, 1);
  EXPECT_TRUE(has(byId.err, "> no (--answer repair)")) << byId.err;
  EXPECT_TRUE(probes.isMsiProductInstalled(other));

  auto refused = c.run({"repair"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(has(refused.err, "Do you want to repair these components?")) << refused.err;
  EXPECT_EQ(refused.out, line("Python 2.6.6", "Version Mismatch", ""));
  EXPECT_TRUE(probes.isMsiProductInstalled(other));

  auto repaired = c.run({"repair", "--yes"});
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(repaired.out, line("Python 2.6.6", "Installed", "Ok"));
  EXPECT_FALSE(probes.isMsiProductInstalled(other));
  EXPECT_TRUE(probes.isMsiProductInstalled(product_code::kPython266));

  auto healthy = c.run({"repair", "Python 2.6.6"});
  EXPECT_EQ(healthy.status, 3) << healthy.err;  // nothing to do
  EXPECT_TRUE(has(healthy.err, "No component needs a repair.")) << healthy.err;
}

// An archive component whose archive fails, each time after files that
// would satisfy its probe: the command fails, says why, and the machine holds
// nothing new; a damaged archive leaves the cache, so that the next try
// fetches it again, while one that met a full disk stays. The disk runs full on a small file system where the test may
// mount one; the free space the platform reads stands in for it elsewhere.
TEST(ComponentCommands, AFailedArchiveFailsTheInstallAndLeavesNothing) {
  Commands c;
  c.installRuntime();
  const char* ipp = "Lumivant 9.3.0.524 IPP";
  const std::string marker = "MARKER-OF-A-DAMAGED-FILE";
  auto ippItems = [](std::size_t size) {
    std::vector<test::ZipItem> items;
    for (std::string name : InstallationProbes::ippFiles()) {
      std::replace(name.begin(), name.end(), '\\', '/');
      items.emplace_back(name, test::patternBody(size));
    }
    return items;
  };
  auto with = [&](std::vector<test::ZipItem> items, test::ZipItem last) {
    items.push_back(std::move(last));
    return items;
  };
  test::ZipItem bomb("bomb.bin", std::string(1024, '\0'));
  bomb.declaredSize = 2ull << 30;
  const fs::path archive = c.w.dir.path() / "ipp.zip";
  constexpr std::uint64_t kSmallDisk = 1024 * 1024;
  const struct Case {
    const char* name;
    std::vector<test::ZipItem> items;
    std::string reason;
    bool smallDisk = false;
    std::optional<std::string> freeSpace = std::nullopt;  // when no small disk could be mounted
    std::function<void()> damage = [] {};
  } cases[] = {
      {"refused entry last", with(ippItems(100), {"../escaped.dll", "x"}), "would be written outside"},
      {"check sum does not match",
       with(ippItems(100), {"last.dll", marker, test::dosDateTime(2020, 1, 1, 0, 0, 0), 0, 0, true}), "is damaged",
       false, std::nullopt,
       [&] {
         std::string bytes = test::readFile(archive);
         bytes[bytes.find(marker)] = 'X';
         test::writeFile(archive, bytes);
       }},
      {"bomb", with(ippItems(100), bomb), "would unpack to 2048.0 MB"},
      {"declared sizes above the free space", ippItems(16 * 1024), "Not enough free disk space", true, "1000000"},
      {"disk full while writing", ippItems(16 * 1024), "the disk is full", true, std::nullopt},
      {"truncated archive", ippItems(100), "", false, std::nullopt,
       [&] { fs::resize_file(archive, fs::file_size(archive) * 2 / 3); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::optional<test::SmallFileSystem> disk;
    std::optional<test::EnvironmentOverride> space;
    if (k.smallDisk) {
      disk.emplace(c.host(test::kRuntimeFolder), kSmallDisk);
      if (disk->mounted()) {
        // The check before writing would refuse the archive; the disk itself
        // must run full.
        if (!k.freeSpace) space.emplace(platform::kFreeSpaceVariable, std::to_string(1ull << 30));
      } else if (k.freeSpace) {
        space.emplace(platform::kFreeSpaceVariable, *k.freeSpace);
      } else {
        std::printf("[ SKIPPED  ] %s: no small file system could be mounted\n", k.name);
        continue;
      }
    }
    ASSERT_TRUE(test::writeZip(archive, k.items));
    k.damage();
    c.serveComponent(ipp, test::readFile(archive));
    fs::remove_all(c.w.appDir / "_LumivantInstallData");
    const auto before = test::treeSnapshot(c.host("C:\\"));

    auto run = c.run({"install", ipp});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, line(ipp, "Not Installed", "Failed"));
    EXPECT_EQ(test::treeSnapshot(c.host("C:\\")), before);
    EXPECT_TRUE(has(run.err, k.reason)) << run.err;
    EXPECT_TRUE(has(run.err, "Error: Unable to extract the IPP module files. Please try again.")) << run.err;
    const ComponentRecord record = c.record(ipp);
    EXPECT_EQ(c.exists(record.downloadFolder + "\\" + record.fileName), k.smallDisk);
  }
}

// The files arrive and satisfy the probe, but a step of the install fails
// (no system Path to add the module's folder to): the row reads "Installed"
// with the action "Failed", and the command fails with it.
TEST(ComponentCommands, AnInstallWhoseStepFailsFailsTheCommandThoughItsFilesArrived) {
  Commands c;
  c.installRuntime();
  c.serveArchive("Lumivant 9.3.0.524 IPP", InstallationProbes::ippFiles());
  ASSERT_EQ(Registry(c.machine()).deleteValue(Hive::LocalMachine, test::kSystemPathKey, "Path"), 0u);
  auto run = c.run({"install", "Lumivant 9.3.0.524 IPP"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, line("Lumivant 9.3.0.524 IPP", "Installed", "Failed"));
}
