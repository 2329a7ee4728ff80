/*
 * Tests spawnProcess, which maps Windows-style program and folder paths onto a TestWorld machine
 * and passes the first argv element to the child verbatim. The later elements are joined into one
 * command line and split the way Windows does. Failures return -1 and set errno or a Windows
 * last-error code. Zip packages start through a package runner, and ELF programs run even without
 * an execute bit. The command-line splitter and quoter are checked on their own at the end.
 * SpawnWorld installs an argument recorder that writes its record to out and exits with 7.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/last_error.h"
#include "platform/processes.h"
#include "platform/win_types.h"
#include "support/program_fixtures.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::platform::spawnProcess;
using lv::test::EnvironmentOverride;

namespace {

// A machine with an argument-recording program at C:\Setup\setup.exe.
struct SpawnWorld : lv::test::TestWorld {
  SpawnWorld() {
    setup = machine->hostPath("C:\\Setup\\setup.exe");
    out = dir.path() / "started.txt";
    // The recorder exits with 7, which is the status spawnProcess returns under _P_WAIT.
    lv::test::writeArgumentRecorder(setup, out, 7);
  }
  fs::path setup;
  fs::path out;
};

// A zip of ours: what the package builder makes.
void writePackage(const fs::path& path) { lv::test::writeFile(path, std::string("PK\x03\x04", 4) + "manifest"); }

}  // namespace

TEST(SpawnProcess, ChildSeesFirstArgumentExactlyAndTheRestSplitLikeWindows) {
  struct Case {
    std::vector<std::string> argv;
    std::string recorded;
    std::string commandLine;
  } cases[] = {
      // An installer's argument string is its argv[0], blanks and all.
      {{" /q:a "}, "[ /q:a ]", " /q:a "},
      {{" "}, "[ ]", " "},
      // msiexec gets the package path without its quotes.
      {{"C:/Windows/system32\\msiexec.exe", "/i", "\"C:\\Data\\Python 2D\\python-2.6.6.msi\"", "/passive"},
       "[C:/Windows/system32\\msiexec.exe][/i][C:\\Data\\Python 2D\\python-2.6.6.msi][/passive]",
       "C:/Windows/system32\\msiexec.exe /i \"C:\\Data\\Python 2D\\python-2.6.6.msi\" /passive"},
      // One argument string of two quoted parts is two arguments.
      {{"Lumivant.exe", "\"SYSTEM=C:\\P\\Demo A\" \"UPGRADE=C:\\d\\a.zip\""},
       "[Lumivant.exe][SYSTEM=C:\\P\\Demo A][UPGRADE=C:\\d\\a.zip]",
       "Lumivant.exe \"SYSTEM=C:\\P\\Demo A\" \"UPGRADE=C:\\d\\a.zip\""},
  };
  for (const auto& c : cases) {
    SpawnWorld w;
    // The program path is mapped like any Windows path, ignoring case.
    EXPECT_EQ(spawnProcess(*w.machine, win::_P_WAIT, "c:\\SETUP\\Setup.EXE", c.argv), 7) << c.recorded;
    auto r = lv::test::readRecordedStart(w.out);
    ASSERT_TRUE(r) << c.recorded;
    EXPECT_EQ(r->arguments, c.recorded);
    EXPECT_EQ(r->commandLine, c.commandLine);
    EXPECT_EQ(r->machine, w.machine->root().string());
    // Started directly, not through the package runner, so no package is recorded.
    EXPECT_EQ(r->package, "");
  }
}

TEST(SpawnProcess, EmptyFirstArgumentStartsNothing) {
  for (const auto& argv : {std::vector<std::string>{""}, std::vector<std::string>{},
                           std::vector<std::string>{"", "/q"}}) {
    SpawnWorld w;
    // Clearing errno and the last error first proves that the values checked below come from this
    // call.
    errno = 0;
    lv::platform::setLastError(win::ERROR_SUCCESS);
    EXPECT_EQ(spawnProcess(*w.machine, win::_P_WAIT, "C:\\Setup\\setup.exe", argv), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(lv::platform::lastError(), win::ERROR_INVALID_PARAMETER);
    // _P_WAIT would have let a started program finish its record.
    EXPECT_FALSE(fs::exists(w.out));
  }
}

TEST(SpawnProcess, FailuresCarryWindowsCodes) {
  // With the tools variable unset and the runner cleared, no package runner can be found.
  EnvironmentOverride noTools(lv::platform::kToolsVariable, std::nullopt);
  lv::platform::setPackageRunner({});
  SpawnWorld w;
  lv::test::writeFile(w.machine->hostPath("C:\\Setup\\readme.txt"), "text");
  lv::test::writeFile(w.machine->hostPath("C:\\Setup\\plain.sh"), "#!/bin/sh\nexit 0\n");  // no execute bit
  writePackage(w.machine->hostPath("C:\\Setup\\package.exe"));
  struct Case {
    std::string program;
    std::string folder;
    std::uint32_t error;
  } cases[] = {
      {"C:\\Setup\\missing.exe", "", win::ERROR_FILE_NOT_FOUND},
      {"C:\\Nowhere\\setup.exe", "", win::ERROR_PATH_NOT_FOUND},
      {"", "", win::ERROR_FILE_NOT_FOUND},
      {"C:\\Setup", "", win::ERROR_ACCESS_DENIED},
      {"C:\\Setup\\readme.txt", "", win::ERROR_BAD_EXE_FORMAT},
      {"C:\\Setup\\plain.sh", "", win::ERROR_BAD_EXE_FORMAT},
      // A package needs the runner, and none is known here.
      {"C:\\Setup\\package.exe", "", win::ERROR_BAD_EXE_FORMAT},
      {"C:\\Setup\\setup.exe", "C:\\Nowhere", win::ERROR_DIRECTORY},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spawnProcess(*w.machine, win::_P_WAIT, c.program, {" /q "}, c.folder), -1) << c.program;
    EXPECT_EQ(lv::platform::lastError(), c.error) << c.program;
  }
  // No case may have started the recorder, not even the one whose only fault is the working
  // folder.
  EXPECT_FALSE(fs::exists(w.out));
}

TEST(SpawnProcess, PackagesRunThroughTheRunner) {
  struct Case {
    std::string package;
    bool viaToolsFolder;
  } cases[] = {{"C:\\Downloads\\vcredist_x86.exe", false}, {"C:\\Downloads\\python-2.6.6.MSI", true}};
  for (const auto& c : cases) {
    SpawnWorld w;
    writePackage(w.machine->hostPath(c.package));
    const fs::path tools = w.dir.path() / "tools";
    lv::test::writeArgumentRecorder(tools / lv::platform::kPackageRunnerName, w.out, 3);
    EnvironmentOverride toolsVariable(lv::platform::kToolsVariable,
                                      c.viaToolsFolder ? std::optional(tools.string()) : std::nullopt);
    lv::platform::setPackageRunner(c.viaToolsFolder ? fs::path() : tools / lv::platform::kPackageRunnerName);

    // The runner is itself a recorder, exiting with 3. Its exit status is what the spawn returns.
    EXPECT_EQ(spawnProcess(*w.machine, win::_P_WAIT, c.package, {" /q:a /c:\"msiexec /qb\""}), 3) << c.package;
    auto r = lv::test::readRecordedStart(w.out);
    ASSERT_TRUE(r) << c.package;
    // The runner is started as the package would be.
    EXPECT_EQ(r->arguments, "[ /q:a /c:\"msiexec /qb\"]");
    // The runner receives the package as its host path.
    EXPECT_EQ(r->package, w.machine->hostPath(c.package).string());
    // The runner setting is not tied to a machine, so it is cleared before the next case and
    // before any later test.
    lv::platform::setPackageRunner({});
  }
}

TEST(SpawnProcess, RealExecutablesRunAsTheyAre) {
  SpawnWorld w;
  // An ELF program keeps its argv[0] as well; the shell shows its own.
  const fs::path cmdline = w.dir.path() / "cmdline";
  // The shell's own command line is NUL-separated. It shows argv[0] kept verbatim, and the third
  // element's quotes removed by the Windows-style split.
  EXPECT_EQ(spawnProcess(*w.machine, win::_P_WAIT, "/bin/sh",
                         {" /q:a ", "-c", "\"cat /proc/$$/cmdline > '" + cmdline.string() + "'; exit 5\""}),
            5);
  using namespace std::string_literals;
  EXPECT_EQ(lv::test::readFile(cmdline),
            " /q:a \0-c\0cat /proc/$$/cmdline > '"s + cmdline.string() + "'; exit 5\0"s);

  // Unpacked files carry no execute bit; an ELF program runs all the same.
  const fs::path copied = w.machine->hostPath("C:\\Tools\\true.exe");
  fs::create_directories(copied.parent_path());
  // After chmod 0644 the copy has no execute bit. It must still run and return true's exit status,
  // 0.
  fs::copy_file("/bin/true", copied);
  ::chmod(copied.c_str(), 0644);
  EXPECT_EQ(spawnProcess(*w.machine, win::_P_WAIT, "C:\\Tools\\true.exe", {"true.exe"}), 0);
}

TEST(SpawnProcess, NoWaitReturnsAtOnceInTheWorkingFolder) {
  SpawnWorld w;
  const fs::path folder = w.machine->hostPath("C:\\Program Files");
  // The working folder is given in other letter case and mapped to the host's "Program Files". "a
  // b" is split into two arguments because it has no quotes.
  int pid = spawnProcess(*w.machine, win::_P_NOWAIT, "C:\\Setup\\setup.exe", {"setup", "a b"}, "c:\\program files");
  EXPECT_GT(pid, 0);
  // _P_NOWAIT returns the pid at once, so the record is waited for instead of read immediately.
  auto r = lv::test::waitForRecordedStart(w.out);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->arguments, "[setup][a][b]");
  EXPECT_EQ(r->folder, folder.string());
}

TEST(CommandLine, SplitsLikeTheWindowsRuntime) {
  struct Case {
    std::string line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  \t ", {}},
      {" /q:a ", {"/q:a"}},
      {"a  b\tc", {"a", "b", "c"}},
      {"\"C:\\Program Files\\x.msi\" /passive", {"C:\\Program Files\\x.msi", "/passive"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\"a \"\"quoted\"\" b\"", {"a \"quoted\" b"}},
      {"C:\\dir\\ x", {"C:\\dir\\", "x"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\"b", {"a\"b"}},
      {"\"C:\\dir\\\" x", {"C:\\dir\" x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lv::platform::commandLineToArgv(c.line), c.args) << c.line;
}

TEST(CommandLine, QuotedArgumentsComeBackUnchanged) {
  for (const std::string arg : {"", "plain", "with blank", "C:\\dir\\", "C:\\dir with blank\\", "say \"hi\"",
                                "a\\\"b", "tab\there", "\\\\server\\share"}) {
    // Wrapping the argument between x and y shows that its quoting neither merges with the
    // neighbours nor disappears, even when it is empty or ends in a backslash.
    auto args = lv::platform::commandLineToArgv("x " + lv::platform::quoteCommandLineArgument(arg) + " y");
    EXPECT_EQ(args, (std::vector<std::string>{"x", arg, "y"})) << arg;
  }
}
