/*
 * Tests shellExecute on a test machine. It returns a value above 32 on success and an SE_ERR code
 * otherwise, starts programs with their split parameters in the given folder, and hands documents
 * and addresses to the desktop opener found on PATH. ShellWorld sets PATH to one bin folder and
 * puts argument recorders in place of the program and, when asked, of the opener. Each start then
 * leaves its arguments and folder in a file the tests read back.
 */
#include "platform/shell_execute.h"

#include <gtest/gtest.h>

#include "platform/processes.h"
#include "support/program_fixtures.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::platform::shellExecute;
using lv::test::EnvironmentOverride;

namespace {

// A machine with a program, a document and a folder, and a PATH that holds a
// recording xdg-open or none at all.
struct ShellWorld : lv::test::TestWorld {
  // bin is declared before path, and members initialize in declaration order, so path can use
  // bin.string(). Because PATH holds only bin, the opener is found exactly when it is written
  // here.
  explicit ShellWorld(bool withOpener)
      : bin(dir.path() / "bin"), path("PATH", bin.string()), noTools(lv::platform::kToolsVariable, std::nullopt) {
    fs::create_directories(bin);
    if (withOpener) lv::test::writeArgumentRecorder(bin / lv::platform::kDocumentOpener, dir.path() / "opened.txt");
    lv::test::writeArgumentRecorder(machine->hostPath("C:\\Runtime\\Lumivant.exe"), dir.path() / "started.txt");
    lv::test::writeFile(machine->hostPath("C:\\Runtime\\Documentation\\User manual Lumivant.pdf"), "%PDF-1.4");
    lv::test::writeFile(machine->hostPath("C:\\Runtime\\setup.exe"), std::string("PK\x03\x04", 4));
    // An empty runner leaves packages with nothing to run them, which the SE_ERR_BAD_FORMAT case
    // relies on.
    lv::platform::setPackageRunner({});
  }
  fs::path bin;
  EnvironmentOverride path;
  EnvironmentOverride noTools;
};

}  // namespace

TEST(ShellExecute, ResultCodes) {
  // An empty verb acts as open, and an empty file gives SE_ERR_FNF. A missing folder, in the file
  // or as the working folder, gives SE_ERR_PNF, and print has no association.
  struct Case {
    bool withOpener;
    std::string verb;
    std::string file;
    std::string folder;
    int result;
  } cases[] = {
      {true, "open", "C:\\Runtime\\Lumivant.exe", "C:\\Runtime", lv::platform::kShellExecuteSuccess},
      {true, "", "C:\\Runtime\\Lumivant.exe", "", lv::platform::kShellExecuteSuccess},
      {true, "open", "C:\\Runtime\\missing.exe", "", win::SE_ERR_FNF},
      {true, "open", "C:\\Missing\\Lumivant.exe", "", win::SE_ERR_PNF},
      {true, "open", "C:\\Runtime\\Lumivant.exe", "C:\\Missing", win::SE_ERR_PNF},
      {true, "open", "", "", win::SE_ERR_FNF},
      {true, "print", "C:\\Runtime\\Documentation\\User manual Lumivant.pdf", "", win::SE_ERR_NOASSOC},
      // Without a desktop opener, documents and addresses have no association.
      {false, "open", "C:\\Runtime\\Documentation\\User manual Lumivant.pdf", "", win::SE_ERR_NOASSOC},
      {false, "open", "http://127.0.0.1/lumivant", "", win::SE_ERR_NOASSOC},
      {false, "open", "C:\\Runtime", "", win::SE_ERR_NOASSOC},
      {true, "open", "C:\\Runtime\\Documentation\\User manual Lumivant.pdf", "", lv::platform::kShellExecuteSuccess},
      // A package without its runner is no valid program.
      {true, "open", "C:\\Runtime\\setup.exe", "", win::SE_ERR_BAD_FORMAT},
  };
  for (const auto& c : cases) {
    ShellWorld w(c.withOpener);
    EXPECT_EQ(shellExecute(*w.machine, c.verb, c.file, "", c.folder), c.result) << c.verb << " " << c.file;
    if (c.result > 32) {
      // What was started has left its record before the folder goes.
      EXPECT_TRUE(lv::test::waitFor([&] {
        // Programs and documents go to different recorders, so either file counts as the record of
        // the start.
        return lv::test::readRecordedStart(w.dir.path() / "started.txt") ||
               lv::test::readRecordedStart(w.dir.path() / "opened.txt");
      }));
    }
  }
}

TEST(ShellExecute, ProgramStartsWithSplitParametersInItsFolder) {
  ShellWorld w(true);
  // The main application with a profile, as the catalog pages start it.
  EXPECT_GT(shellExecute(*w.machine, "open", "C:\\Runtime\\Lumivant.exe",
                         "\"System=C:\\Users\\Operator\\Documents\\Lumivant 9.3\\Profiles\\Demo\" /x",
                         "C:\\Runtime"),
            32);
  // waitForRecordedStart polls until the recorder has written its file.
  auto r = lv::test::waitForRecordedStart(w.dir.path() / "started.txt");
  ASSERT_TRUE(r);
  // The quoted parameter becomes one argument with its quotes removed and /x another, after the
  // program path as argv[0].
  EXPECT_EQ(r->arguments,
            "[C:\\Runtime\\Lumivant.exe][System=C:\\Users\\Operator\\Documents\\Lumivant 9.3\\Profiles\\Demo][/x]");
  // The working folder arrives as the host path of the machine folder.
  EXPECT_EQ(r->folder, w.machine->hostPath("C:\\Runtime").string());
}

TEST(ShellExecute, DocumentsAndAddressesGoToTheDesktopOpener) {
  struct Case {
    std::string file;
    std::string opened;
  } cases[] = {
      {"C:\\Runtime\\Documentation\\User manual Lumivant.pdf", ""},
      {"http://127.0.0.1/lumivant/help.htm", "http://127.0.0.1/lumivant/help.htm"},
  };
  for (const auto& c : cases) {
    ShellWorld w(true);
    // Documents reach the opener as host paths, while addresses go through unchanged.
    const std::string expected = c.opened.empty() ? w.machine->hostPath(c.file).string() : c.opened;
    EXPECT_GT(shellExecute(*w.machine, "open", c.file, "", ""), 32);
    auto r = lv::test::waitForRecordedStart(w.dir.path() / "opened.txt");
    ASSERT_TRUE(r) << c.file;
    // The opener's own name is recorded as argv[0].
    EXPECT_EQ(r->arguments, "[xdg-open][" + expected + "]");
  }
}
