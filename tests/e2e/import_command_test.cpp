/*
 * Runs the installer's `import` command end to end against a throwaway machine folder and checks
 * its output, exit status and copied files. `ImportMachine` opens a `platform::Machine` on a
 * temporary folder, resolves the operator's Documents folder to a host path and seeds it with
 * older `Lumivant` folders. Its `run` method starts the installer binary with `--machine DIR
 * import` in front of the test's own words. The first test follows one successful import and a
 * repeat run. The second runs a table of refusals, each on a fresh machine, and checks the status
 * and message of each.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/machine.h"
#include "support/child_processes.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// File name the installer binary is expected to have under `LV_BIN_DIR`; `run` joins the two to
// find the program.
constexpr const char* kExe = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";

// A machine with older data folders, and the installer run on it.
struct ImportMachine {
  test::TempDir dir;
  fs::path machineDir = dir.path() / "machine";
  // Member order matters here: `machineDir` must be set before the machine opens on it, and `docs`
  // needs the open machine to turn the Windows path into a host path.
  std::shared_ptr<platform::Machine> machine = platform::Machine::open(machineDir);
  fs::path docs = machine->hostPath("C:\\Users\\Operator\\Documents");

  void files(const std::string& folder, int count) const {
    fs::create_directories(docs / folder);
    for (int i = 0; i < count; ++i) test::writeFile(docs / folder / ("f" + std::to_string(i) + ".txt"), "x");
  }
  // A file as large as `size` that takes no room: the disk-space check
  // measures what it would copy.
  void sparse(const std::string& folder, std::uintmax_t size) const {
    fs::create_directories(docs / folder);
    // The empty write creates the file so `resize_file` has something to extend to `size`.
    test::writeFile(docs / folder / "big.bin", "");
    fs::resize_file(docs / folder / "big.bin", size);
  }
  test::ToolRun run(std::vector<std::string> args) const {
    // Prepended so the global `--machine` option comes before the `import` subcommand and any
    // words the test passes.
    args.insert(args.begin(), {"--machine", machineDir.string(), "import"});
    // The temporary folder is the working directory, so nothing the program writes relative to it
    // leaks out of the test.
    return test::runProgram(std::string(LV_BIN_DIR) + "/" + kExe, args, dir.path());
  }
};

}  // namespace

TEST(ImportCommand, CopiesTheNewestOlderFolder) {
  ImportMachine m;
  m.files("Lumivant 9.1", 1);
  // 31 files with the configuration: the report at 25 is 80 %.
  m.files("Lumivant 9.2/Profiles", 30);
  // The ini file points into the 9.2 folder; after the import the same line must name the 9.3
  // folder, so paths in copied configuration are rewritten.
  test::writeFile(m.docs / "Lumivant 9.2" / "Lumivant.ini",
                  "[Config]\r\nLast=C:\\Users\\Operator\\Documents\\Lumivant 9.2\\Profiles\\f0.txt\r\n");
  const auto run = m.run({"--yes"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Thirty-one one-byte files round to 0.00 MB, so the required space shown is zero.
  EXPECT_NE(run.out.find("Import From: C:\\Users\\Operator\\Documents\\Lumivant 9.2\nDisk Space Required: 0.00 MB\n"
                         "Disk Space Available: "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Status: "), std::string::npos);
  EXPECT_NE(run.err.find("Import Progress: (80%)\nImport Progress: (100%)\n"), std::string::npos) << run.err;
  // All 30 profile files arrive in the new 9.3 folder, while the 9.1 folder is ignored because 9.2
  // is newer.
  EXPECT_EQ(std::distance(fs::directory_iterator(m.docs / "Lumivant 9.3" / "Profiles"), fs::directory_iterator()), 30);
  EXPECT_EQ(test::readFile(m.docs / "Lumivant 9.3" / "Lumivant.ini"),
            "[Config]\r\nLast=C:\\Users\\Operator\\Documents\\Lumivant 9.3\\Profiles\\f0.txt\r\n");
  // Now the current folder exists: nothing more to import.
  EXPECT_EQ(m.run({"--yes"}).status, 3);
}

TEST(ImportCommand, ExitStatusOfEachRefusal) {
  struct Case {
    const char* what;
    std::function<void(ImportMachine&)> setup;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"no older folder", [](ImportMachine& m) { m.files("Lumivant 8.2", 1); }, {"--yes"}, 3, "Nothing to import"},
      {"an unknown name lists the offered ones",
       [](ImportMachine& m) {
         m.files("Lumivant 9.0", 1);
         m.files("Lumivant 9.2", 1);
       },
       {"--from", "Lumivant 9.1"}, 2, "Offered: 'Lumivant 9.0', 'Lumivant 9.2'."},
      {"an unknown option", [](ImportMachine& m) { m.files("Lumivant 9.2", 1); }, {"--force"}, 2, "Usage: import"},
      {"not enough space", [](ImportMachine& m) { m.sparse("Lumivant 9.2", std::uintmax_t{1} << 42); }, {"--yes"}, 1,
       "Sufficient disk space is not available."},
      {"low space declined",
       [](ImportMachine& m) {
         // Leaves less than 2048 MB free after the import, more than nothing.
         const auto free = fs::space(m.docs).available;
         // Sizing the file at free minus 1 GiB leaves about 1024 MB after the import, under the
         // 2048 MB mark. When free space is 1 GiB or less, a 1-byte file is used instead. `--no`
         // then declines the warning.
         m.sparse("Lumivant 9.2", free > (std::uintmax_t{1} << 30) ? free - (std::uintmax_t{1} << 30) : 1);
       },
       {"--no"}, 1, "After importing the data, system drive will have low disk space."},
      {"a file that cannot be copied",
       [](ImportMachine& m) {
         // Two ordinary files copy, but the named pipe beside them cannot, so the run ends with
         // status 1 and names the pipe's Windows path.
         m.files("Lumivant 9.2", 2);
         ::mkfifo((m.docs / "Lumivant 9.2" / "pipe").c_str(), 0644);
       },
       {"--yes"}, 1, "Error: 1 file(s) could not be copied:\n  C:\\Users\\Operator\\Documents\\Lumivant 9.2\\pipe\n"},
  };
  for (const auto& c : cases) {
    ImportMachine m;
    c.setup(m);
    const auto run = m.run(c.args);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << c.what << "\n" << run.out << run.err;
    // Every other status-1 refusal must stop before any copying, so no 9.3 folder may exist. The
    // copy-failure case is left out because its two files may already have been copied.
    if (c.status == 1 && std::string(c.what) != "a file that cannot be copied") {
      EXPECT_FALSE(fs::exists(m.docs / "Lumivant 9.3")) << c.what;
    }
  }
}
