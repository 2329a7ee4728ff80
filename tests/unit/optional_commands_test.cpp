// The korlib command and the extensions' rules in install and uninstall,
// run in the test's process against its machine and server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/extension_rules.h"
#include "actions/korlib_options.h"
#include "actions/optional_page_rules.h"
#include "cli/command_line.h"
#include "cli/component_commands.h"
#include "cli/korlib_command.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "support/component_fixtures.h"
#include "support/korlib_fixtures.h"

using namespace lv;
using test::KorlibBuilds;

namespace {

// Exit status of one command run, with what it wrote to stdout and stderr.
struct CommandRun {
  ExitStatus status;
  std::string out;
  std::string err;
};

// Parses the words as the real command line would, requires that parse to succeed, and captures
// both streams only around the command itself; each capture is paired with exactly one read, so
// nothing leaks into the next run.
template <typename Command>
CommandRun run(Command command, AppContext& context, const std::vector<std::string>& words) {
  const cli::CommandLine commandLine = cli::parseCommandLine(words);
  EXPECT_EQ(commandLine.error, "");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const ExitStatus status = command(context, commandLine);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {status, out, err};
}

// Texts of every ask in order, message boxes and questions alike, so a test can compare the whole
// dialogue at once.
std::vector<std::string> texts(const ScriptedUserInterface& ui) {
  std::vector<std::string> shown;
  for (const auto& a : ui.asked()) shown.push_back(a.text);
  return shown;
}

// 2.3.1's folder under the runtime folder; tests write its core DLL there to make that version
// present.
const std::string kOpenCv23Folder = std::string(test::kRuntimeFolder) + "OpenCV23";

}  // namespace

// Each row starts from build 1 in use; a read prints the build's label, a tab and Ok, and a set
// prints the new label the same way. Labels match regardless of case, while 6, a bare --set and
// extra words are usage errors.
TEST(KorlibCommand, PrintsAndChangesTheBuildInUse) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    bool ipp;
    ExitStatus status;
    const char* out;
    std::vector<std::string> shown;
  };
  const std::string needsIpp = "Error: The Korlib version 'Intel with IPP' needs the Lumivant 9.3.0.524 IPP module. "
                               "Please install it and try again.";
  const std::vector<Case> cases = {
      {"the build in use", {"korlib"}, false, ExitStatus::Done, "Intel Compiler DLL\tOk\n", {}},
      {"set by number", {"korlib", "--set", "5"}, false, ExitStatus::Done, "Korlib2\tOk\n", {}},
      {"set by label", {"korlib", "--set=visual c compiler dll"}, false, ExitStatus::Done,
       "Visual C compiler DLL\tOk\n", {}},
      {"an IPP build with the module", {"korlib", "--set", "2"}, true, ExitStatus::Done, "Intel with IPP\tOk\n", {}},
      {"an IPP build without it", {"korlib", "--set", "Intel with IPP"}, false, ExitStatus::Failed, "", {needsIpp}},
      {"no such build", {"korlib", "--set", "6"}, false, ExitStatus::Usage, "", {}},
      {"--set without a build", {"korlib", "--set"}, false, ExitStatus::Usage, "", {}},
      {"other words", {"korlib", "5"}, false, ExitStatus::Usage, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    KorlibBuilds builds(*w.machine);
    // Build 1 reads back as Intel Compiler DLL, as the first row shows.
    builds.use(1);
    // The IPP module counts as installed when its folder is in the runtime's.
    if (c.ipp) std::filesystem::create_directories(w.machine->hostPath(std::string(test::kRuntimeFolder) + "IPP924"));
    const CommandRun r = run(cli::runKorlib, w.context, c.words);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    // Only the row that sets an IPP build without the module shows anything.
    EXPECT_EQ(texts(w.ui), c.shown);
  }
}

// A build the runtime does not accept prints Incorrect Version and fails; with no runtime at all
// nothing is printed, and the missing-runtime message names it twice.
TEST(KorlibCommand, AWrongBuildOrNoRuntimeFails) {
  {
    test::TestWorld w;
    KorlibBuilds builds(*w.machine);
    builds.use(4);
    const CommandRun r = run(cli::runKorlib, w.context, std::vector<std::string>{"korlib"});
    EXPECT_EQ(r.status, ExitStatus::Failed);
    EXPECT_EQ(r.out, "Visual C with IPP\tIncorrect Version\n");
  }
  {
    test::TestWorld w;
    const CommandRun r = run(cli::runKorlib, w.context, std::vector<std::string>{"korlib"});
    EXPECT_EQ(r.status, ExitStatus::Failed);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(texts(w.ui), std::vector<std::string>{format(kRuntimeMissingFormat, component_name::kRuntime,
                                                            component_name::kRuntime)});
  }
}

// Installing one OpenCV 2.X version while the other is there asks first,
// by name or by group; No installs nothing and fetches nothing.
TEST(ExtensionCommands, OpenCv2ExclusivityIsAsked) {
  // The question names the two versions in the order the format expects; both spellings of the
  // install must ask this same one.
  const std::string question = format(kOpenCvExclusiveFormat, "2.3.1", "2.3.1", "2.4.2", "2.4.2", "2.3.1");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"install", "OpenCV 2.4.2"}, {"install", "--group", "opencv 2.4.2"}}) {
    SCOPED_TRACE(words.back());
    test::ComponentWorld x;
    x.installRuntime();
    test::writeFile(x.host(kOpenCv23Folder + "\\opencv_core231.dll"), "x");
    x.w.context.canWriteAppFolder = true;
    // The answer is No, so the 2.3.1 folder must survive and the server must never be asked.
    x.w.ui.answer(QuestionId::OpenCvExclusive, win::IDNO);
    const CommandRun r = run(cli::runInstall, x.w.context, words);
    EXPECT_EQ(r.status, ExitStatus::Failed);
    EXPECT_EQ(texts(x.w.ui), std::vector<std::string>{question});
    EXPECT_TRUE(x.exists(kOpenCv23Folder));
    EXPECT_EQ(x.requests(), 0u);
  }
  {
    SCOPED_TRACE("Yes: the other version goes first");
    test::ComponentWorld x;
    x.installRuntime();
    test::writeFile(x.host(kOpenCv23Folder + "\\opencv_core231.dll"), "x");
    x.serveArchive(component_name::kOpenCv242, InstallationProbes::openCv242Files());
    x.w.context.canWriteAppFolder = true;
    // With Yes, afterwards the 2.3.1 folder is gone and 2.4.2's exists.
    x.w.ui.answer(QuestionId::OpenCvExclusive, win::IDYES);
    run(cli::runInstall, x.w.context, std::vector<std::string>{"install", "OpenCV 2.4.2"});
    EXPECT_FALSE(x.exists(kOpenCv23Folder));
    EXPECT_TRUE(x.exists(std::string(test::kRuntimeFolder) + "OpenCV242"));
  }
  {
    SCOPED_TRACE("both at once");
    test::ComponentWorld x;
    // Two OpenCV 2 versions in one command are refused as a usage error before any question is
    // asked.
    const CommandRun r = run(cli::runInstall, x.w.context, std::vector<std::string>{"install", "OpenCV 2.3.1", "opencv 2.4.2"});
    EXPECT_EQ(r.status, ExitStatus::Usage);
    EXPECT_TRUE(x.w.ui.asked().empty());
  }
}

TEST(ExtensionCommands, GroupsByNameAndThePythonDllAfterPython) {
  {
    SCOPED_TRACE("an unknown group");
    test::ComponentWorld x;
    const CommandRun r = run(cli::runInstall, x.w.context, std::vector<std::string>{"install", "--group", "OpenCV 2.X"});
    EXPECT_EQ(r.status, ExitStatus::Usage);
    // The usage error lists the known groups, each name on its own indented line.
    EXPECT_NE(r.err.find("  Python 3D\n"), std::string::npos) << r.err;
  }
  {
    SCOPED_TRACE("a group's uninstall: its own rows");
    test::ComponentWorld x;
    x.installRuntime();
    test::writeFile(x.host(kOpenCv23Folder + "\\opencv_core231.dll"), "x");
    const CommandRun r = run(cli::runUninstall, x.w.context, std::vector<std::string>{"uninstall", "--group=OpenCV 2.3.1"});
    EXPECT_EQ(r.status, ExitStatus::Done) << r.err;
    // Exactly one output line, and it starts with the group's name.
    EXPECT_EQ(r.out.rfind("OpenCV 2.3.1 ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_FALSE(x.exists(kOpenCv23Folder));
  }
  {
    SCOPED_TRACE("Python's uninstall puts the runtime's DLL back");
    test::ComponentWorld x;
    x.installRuntime();
    // A runtime copy set aside as py26.dll; after Python's uninstall it is gone and python26.dll
    // exists in its place.
    const std::string aside = std::string(test::kRuntimeFolder) + "py26.dll";
    test::writeFile(x.host(aside), "runtime's");
    run(cli::runUninstall, x.w.context, std::vector<std::string>{"uninstall", "Python 2.6.6"});
    EXPECT_FALSE(x.exists(aside));
    EXPECT_TRUE(x.exists(std::string(test::kRuntimeFolder) + "python26.dll"));
  }
}
