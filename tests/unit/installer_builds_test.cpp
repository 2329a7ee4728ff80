/*
 * Checks how installer builds kept in a folder beside the running installer are found, labelled
 * from their stamped file versions, gathered, sorted and switched to. BuildsWorld extends
 * TestWorld: it points the context's exePath at a running installer in appDir and gives files
 * versions by running the lvstamp tool. Each test lays out its files first, then constructs
 * InstallerBuilds on the context and calls list, sortedList, gather, findBuild or switchTo. It
 * then checks the return codes, the texts shown through the UI and which files ended up where on
 * disk.
 */
#include "versions/installer_builds.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "support/child_processes.h"
#include "support/program_fixtures.h"
#include "support/test_support.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// The running installer's file name. The BuildsWorld constructor puts it into exePath but does not
// create the file.
constexpr const char* kRunningName = "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";
// A build with a higher version than the running one; the switch tests stamp it as a release.
constexpr const char* kNewerName = "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe";
// Named as a beta build; Switching stamps it as the private build "Beta 2".
constexpr const char* kBetaName = "LumivantVisionSoftware_9_3_0_525_Installer_Beta.exe";

// A stamp as lvstamp takes it: the version and, when given, the private-build
// argument (an empty one stamps a build without private-build text).
struct Stamp {
  // Passed to lvstamp as given; the short "3.1" case shows the label pads it to four parts.
  std::string version;
  // nullopt leaves the third argument off. An empty string passes an empty argument, which the
  // first test expects to behave like a release build.
  std::optional<std::string> privateBuild;
};

// An application folder with the running installer's path and the builds
// folder beside it; files get their versions from the lvstamp tool.
struct BuildsWorld : test::TestWorld {
  // Only the path is set here, which is what the "no file" case of the running-build test relies
  // on.
  BuildsWorld() { context.exePath = (appDir / kRunningName).string(); }

  // The host path of the kept-builds folder. keptPath gives the same folder in the machine's own
  // path form, as found files report it.
  fs::path keptFolder() const { return appDir / "_LumivantInstallers"; }
  // A kept build's path as the builds folder's search gives it.
  std::string keptPath(const std::string& name) const { return context.appPath + "\\_LumivantInstallers\\" + name; }
  // Follows exePath, so it still points at the running installer if a test changes exePath.
  fs::path running() const { return context.exePath; }

  // Writes `content` into `file` and applies the stamps in order.
  void write(const fs::path& file, const std::string& content, const std::vector<Stamp>& stamps = {}) {
    // The content is written before any stamp. Each stamp is a separate lvstamp run on the same
    // file, so a later stamp replaces an earlier one.
    test::writeFile(file, content);
    for (const Stamp& s : stamps) {
      std::vector<std::string> args{file.string(), s.version};
      if (s.privateBuild) args.push_back(*s.privateBuild);
      // Runs in the test's temp directory; a nonzero status stops this helper and shows the tool's
      // stderr.
      const test::ToolRun run = test::runTool("lvstamp", args, dir.path());
      ASSERT_EQ(run.status, 0) << run.err;
    }
  }
  // The content "kept <name>" lets later checks read a file's prefix to tell which copy ended up
  // where.
  void keep(const std::string& name, const std::vector<Stamp>& stamps) {
    write(keptFolder() / name, "kept " + name, stamps);
  }

  // Returns an empty set for a folder that does not exist, so a missing folder compares equal to
  // an empty expected set. Only direct entries are listed, folders included.
  static std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }
};

// Keeps the labels in list order, so the comparison also checks the sort.
std::vector<std::string> labelsOf(const std::vector<InstallerBuild>& builds) {
  std::vector<std::string> labels;
  for (const InstallerBuild& b : builds) labels.push_back(b.label);
  return labels;
}

}  // namespace

// Each case stamps one kept build and checks both the direct version read and that build's entry
// in list().
TEST(InstallerBuilds, KeptBuildsAreLabelledByTheirStampedVersion) {
  struct Case {
    const char* what;
    std::vector<Stamp> stamps;
    std::optional<std::string> label;  // nullopt: left out of the list
    std::string privateBuild;
  };
  const Case cases[] = {
      {"release build", {{"9.3.0.527", std::nullopt}}, "9.3.0.527", ""},
      {"empty private-build text", {{"9.3.0.527", ""}}, "9.3.0.527", ""},
      {"private build", {{"9.3.0.525", "Beta 2"}}, "9.3.0.525 (Beta 2)", "Beta 2"},
      {"private build with parentheses", {{"9.3.0.525", "rc (2)"}}, "9.3.0.525 (rc (2))", "rc (2)"},
      {"short version", {{"3.1", "x"}}, "3.1.0.0 (x)", "x"},
      {"largest parts", {{"65535.65535.65535.65535", std::nullopt}}, "65535.65535.65535.65535", ""},
      {"stamped again: the last stamp counts", {{"1.0", "Old"}, {"2.0", std::nullopt}}, "2.0.0.0", ""},
      {"no version block: left out", {}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildsWorld w;
    w.keep(kNewerName, c.stamps);
    const std::string kept = w.keptPath(kNewerName);
    // The "stale" values show that the read overwrites both outputs, even when it fails.
    std::string version = "stale", privateBuild = "stale";
    // It returns 1 when a version block is present and -1 when none is.
    EXPECT_EQ(readInstallerVersion(w.context, kept, version, privateBuild), c.label ? 1 : -1);
    EXPECT_EQ(privateBuild, c.privateBuild);
    if (!c.label) {
      // A failed read leaves the version empty rather than stale.
      EXPECT_EQ(version, "");
    } else {
      EXPECT_EQ(installerLabel(version, privateBuild), *c.label);
    }

    // Index 0 is always the running installer. A kept build without a version block is left out,
    // so the size drops to 1.
    const std::vector<InstallerBuild> builds = InstallerBuilds(w.context).list();
    ASSERT_EQ(builds.size(), c.label ? 2u : 1u);
    if (c.label) {
      EXPECT_EQ(builds[1].label, *c.label);
      EXPECT_EQ(builds[1].privateBuild, c.privateBuild);
      EXPECT_FALSE(builds[1].running);
      // The path is the one keptPath builds, in the machine's form.
      EXPECT_EQ(builds[1].path, kept);
    }
  }
}

// Unlike a kept build, the running one shows "()" even when it has no private-build text.
TEST(InstallerBuilds, TheRunningBuildAlwaysShowsItsParentheses) {
  struct Case {
    const char* what;
    bool present;
    std::vector<Stamp> stamps;
    std::string label;
  };
  const Case cases[] = {
      {"release build", true, {{"9.3.0.526", std::nullopt}}, "9.3.0.526 ()"},
      {"private build", true, {{"9.3.0.526", "Dev"}}, "9.3.0.526 (Dev)"},
      {"no version block", true, {}, kCurrentlyUsedVersion},
      {"no file", false, {}, kCurrentlyUsedVersion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildsWorld w;
    if (c.present) w.write(w.running(), "running", c.stamps);
    InstallerBuilds builds(w.context);
    // Before list() runs, the label is still the placeholder.
    EXPECT_EQ(builds.currentVersionLabel, kCurrentlyUsedVersion);
    const std::vector<InstallerBuild> list = builds.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].running);
    // Without a version block, or without a file at all, the running entry keeps the placeholder
    // label.
    EXPECT_EQ(list[0].label, c.label);
    // list() writes the running build's label back into currentVersionLabel.
    EXPECT_EQ(builds.currentVersionLabel, c.label);
  }
}

// The prefix and "_Installer" or "Installer" part match with regard to case; only the ".exe"
// extension ignores case.
TEST(InstallerBuilds, InstallerFileNames) {
  const std::pair<const char*, bool> cases[] = {
      {kNewerName, true},
      {"LumivantVisionSoftwareInstaller.exe", true},
      // The extension matches as the folder search does, without regard to case.
      {"LumivantVisionSoftware_Installer.EXE", true},
      {"LumivantVisionSoftware_9_3_0_527_121003.exe", false},
      {"LumivantVisionSoftware_9_3_0_527_installer.exe", false},
      {"lumivantVisionSoftware_Installer.exe", false},
      {"LUMIVANTVISIONSOFTWARE_INSTALLER.EXE", false},
      {"OtherLumivantVisionSoftware_Installer.exe", false},
      {"Lumivant_9_3_0_527_Installer.exe", false},
      {"LumivantVisionSoftware_Installer.exe.txt", false},
      {"LumivantVisionSoftware_Installer.msi", false},
      {"LumivantVisionSoftware_Installer", false},
      {"LumivantVisionSoftware_Installerexe", false},
      {"", false},
  };
  // An empty name is rejected as well.
  for (const auto& [name, expected] : cases) EXPECT_EQ(isInstallerFileName(name), expected) << name;
}

// gather should move only stamped installer files other than the running one, and announce it
// once.
TEST(InstallerBuilds, GatheringMovesOnlyOtherProductBuilds) {
  struct File {
    std::string name;
    std::vector<Stamp> stamps;
  };
  struct Case {
    const char* what;
    std::vector<File> beside;
    std::vector<std::string> keptBefore;
    int moved;
    // The running installer and the folder named like an installer are added to this set in the
    // loop.
    std::set<std::string> besideAfter;  // besides the running installer
    // An empty set means the kept folder must not exist afterwards.
    std::set<std::string> keptAfter;    // empty: the folder is not there
  };
  // The release stamp shared by most files in these cases.
  const Stamp v527{"9.3.0.527", std::nullopt};
  // Case one moves only the two stamped files with installer names; unstamped, misnamed and .txt
  // files stay. Case two keeps the existing kept copy, moves only the beta build, and leaves the
  // beside copy of the same name in place.
  const Case cases[] = {
      {"builds with a version move; the rest stays",
       {{kNewerName, {v527}},
        {"LumivantVisionSoftware_9_3_0_525_Installer_Beta.EXE", {{"9.3.0.525", "Beta"}}},
        {"LumivantVisionSoftware_9_3_0_523_Installer.exe", {}},
        {"LumivantVisionSoftware_9_3_0_522.exe", {v527}},
        {"Lumivant_9_3_0_521_Installer.exe", {v527}},
        {"LumivantVisionSoftware_Installer_notes.txt", {v527}}},
       {},
       2,
       {"LumivantVisionSoftware_9_3_0_523_Installer.exe", "LumivantVisionSoftware_9_3_0_522.exe",
        "Lumivant_9_3_0_521_Installer.exe", "LumivantVisionSoftware_Installer_notes.txt"},
       {kNewerName, "LumivantVisionSoftware_9_3_0_525_Installer_Beta.EXE"}},
      {"a kept build of the same name is not replaced",
       {{kNewerName, {v527}}, {kBetaName, {{"9.3.0.525", "Beta"}}}},
       {kNewerName},
       1,
       {kNewerName},
       {kNewerName, kBetaName}},
      {"nothing to move: no notice, no folder", {{"LumivantVisionSoftware_9_3_0_523_Installer.exe", {}}}, {}, 0,
       {"LumivantVisionSoftware_9_3_0_523_Installer.exe"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildsWorld w;
    // The running installer is named as its path gives it, in another case:
    // it is still the running one and stays.
    w.context.exePath = (w.appDir / "lumivantvisionsoftware_9_3_0_526_installer_120825.exe").string();
    // The file on disk uses kRunningName while exePath names it in lower case. Gathering must
    // still treat it as the running build and leave it.
    w.write(w.appDir / kRunningName, "running", {{"9.3.0.526", std::nullopt}});
    for (const File& f : c.beside) w.write(w.appDir / f.name, "beside " + f.name, f.stamps);
    // A directory with an installer's name; folders are never builds, so it stays.
    fs::create_directories(w.appDir / "LumivantVisionSoftware_Folder_Installer.exe");
    // Kept copies made before the gather run, all stamped 9.3.0.527.
    for (const std::string& name : c.keptBefore) w.keep(name, {v527});

    int notices = 0;
    // gather takes the notice callback and returns how many files it moved.
    const int moved = InstallerBuilds(w.context).gather([&] {
      ++notices;
      // The notice comes before the first move, into a folder that exists.
      EXPECT_TRUE(fs::is_directory(w.keptFolder()));
      // At notice time nothing has been moved yet, so the folder holds only what was there before.
      EXPECT_EQ(BuildsWorld::namesIn(w.keptFolder()), std::set<std::string>(c.keptBefore.begin(), c.keptBefore.end()));
    });
    EXPECT_EQ(moved, c.moved);
    // No moves means no notice at all.
    EXPECT_EQ(notices, c.moved > 0 ? 1 : 0);

    std::set<std::string> besideAfter = c.besideAfter;
    besideAfter.insert({kRunningName, "LumivantVisionSoftware_Folder_Installer.exe"});
    // The kept folder appears beside the running installer only when something ended up in it.
    if (!c.keptAfter.empty()) besideAfter.insert("_LumivantInstallers");
    EXPECT_EQ(BuildsWorld::namesIn(w.appDir), besideAfter);
    EXPECT_EQ(BuildsWorld::namesIn(w.keptFolder()), c.keptAfter);
    // The running installer's content is never touched.
    EXPECT_EQ(test::readFile(w.appDir / kRunningName).substr(0, 7), "running");
    for (const std::string& name : c.keptBefore) {
      // Copies kept beforehand keep their content, so a beside file of the same name did not
      // overwrite them.
      EXPECT_EQ(test::readFile(w.keptFolder() / name).substr(0, 5 + name.size()), "kept " + name);
    }
  }
}

// sortedList orders by label text without regard to case.
TEST(InstallerBuilds, TheListIsSortedByLabelWithoutRegardToCase) {
  BuildsWorld w;
  w.write(w.running(), "running", {{"9.3.0.526", std::nullopt}});
  w.keep("LumivantVisionSoftware_A_Installer.exe", {{"9.3.0.527", std::nullopt}});
  w.keep("LumivantVisionSoftware_B_Installer.exe", {{"10.0.0.1", std::nullopt}});
  w.keep("LumivantVisionSoftware_C_Installer.exe", {{"9.3.0.525", "Beta"}});
  w.keep("LumivantVisionSoftware_D_Installer.exe", {{"9.3.0.525", "alpha"}});
  w.keep("LumivantVisionSoftware_E_Installer.exe", {{"9.3.0.525", "beta"}});
  w.keep("LumivantVisionSoftware_F_Installer.exe", {{"9.3.0.525", std::nullopt}});
  // Neither a folder nor another program of the folder is a build.
  fs::create_directories(w.keptFolder() / "LumivantVisionSoftware_G_Installer.exe");
  // This name lacks "_Installer" and the next has another prefix, so neither is a build despite
  // its stamp.
  w.keep("LumivantVisionSoftware_9_3_0_528.exe", {{"9.3.0.528", std::nullopt}});
  w.keep("Other_Installer.exe", {{"9.3.0.529", std::nullopt}});
  InstallerBuilds builds(w.context);
  // list() still puts the running build first.
  EXPECT_TRUE(builds.list().front().running);
  const std::vector<InstallerBuild> sorted = builds.sortedList();
  EXPECT_EQ(labelsOf(sorted), (std::vector<std::string>{"10.0.0.1", "9.3.0.525", "9.3.0.525 (alpha)",
                                                         "9.3.0.525 (Beta)", "9.3.0.525 (beta)", "9.3.0.526 ()",
                                                         "9.3.0.527"}));
  EXPECT_TRUE(sorted[5].running);
  EXPECT_EQ(builds.currentVersionLabel, "9.3.0.526 ()");
}

// switchTo returns 1 after moving a kept build beside the running one, 0 for the placeholder
// label, and -1 with a text shown on failure.
TEST(InstallerBuilds, Switching) {
  struct Case {
    const char* what;
    std::function<void(BuildsWorld&)> setup;
    std::string label;
    int result;
    const char* message;    // nullptr: nothing told
    const char* movedName;  // the kept build now beside the running one
  };
  // Labels match without regard to case, but a release label never matches a private build or the
  // other way round. The running build's own label is not a target unless a kept copy carries it,
  // and that copy's move then fails because it would land on the running file.
  const Case cases[] = {
      {"release build", {}, "9.3.0.527", 1, nullptr, kNewerName},
      {"private build named in another case", {}, "9.3.0.525 (bETA 2)", 1, nullptr, kBetaName},
      {"the running one's placeholder", {}, kCurrentlyUsedVersion, 0, nullptr, nullptr},
      {"the placeholder in another case", {}, "currently USED version", 0, nullptr, nullptr},
      {"unknown version", {}, "9.3.0.999", -1, kSwitchNotFoundText, nullptr},
      {"a private build asked as a release", {}, "9.3.0.525", -1, kSwitchNotFoundText, nullptr},
      {"a release asked as a private build", {}, "9.3.0.527 (Beta 2)", -1, kSwitchNotFoundText, nullptr},
      {"the running one's own label without a kept copy", {}, "9.3.0.526 (Dev)", -1, kSwitchNotFoundText, nullptr},
      {"a kept copy under the running one's own name",
       [](BuildsWorld& w) { w.keep(kRunningName, {{"9.3.0.526", "Dev"}}); }, "9.3.0.526 (Dev)", -1,
       kSwitchMoveFailedText, nullptr},
      {"a kept build whose name differs from the running one's only in case",
       [](BuildsWorld& w) { w.keep("LumivantVisionSoftware_9_3_0_526_Installer_120825.EXE", {{"9.3.0.524", std::nullopt}}); },
       "9.3.0.524", -1, kSwitchMoveFailedText, nullptr},
      {"a read-only file of that name beside",
       [](BuildsWorld& w) {
         // A read-only file of the target name beside the running installer blocks the move.
         test::writeFile(w.appDir / kNewerName, "old");
         ASSERT_TRUE(w.context.files().setAttributes((w.appDir / kNewerName).string(), win::FILE_ATTRIBUTE_READONLY));
       },
       "9.3.0.527", -1, kSwitchMoveFailedText, nullptr},
      {"a folder of that name beside", [](BuildsWorld& w) { fs::create_directories(w.appDir / kNewerName); },
       "9.3.0.527", -1, kSwitchMoveFailedText, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildsWorld w;
    w.write(w.running(), "running", {{"9.3.0.526", "Dev"}});
    w.keep(kNewerName, {{"9.3.0.527", std::nullopt}});
    w.keep(kBetaName, {{"9.3.0.525", "Beta 2"}});
    if (c.setup) c.setup(w);
    const std::set<std::string> keptBefore = BuildsWorld::namesIn(w.keptFolder());

    InstallerBuilds builds(w.context);
    // The list is read before switching, as the UI would do.
    builds.list();
    // "untouched" shows that the out-path is written only after a move.
    std::string moved = "untouched";
    // false asks for the move alone, without starting the moved build.
    EXPECT_EQ(builds.switchTo(c.label, false, &moved), c.result);
    // Only failures put a text in front of the user.
    EXPECT_EQ(w.ui.texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // The running installer is never overwritten, whichever case ran.
    EXPECT_EQ(test::readFile(w.running()).substr(0, 7), "running");
    if (c.movedName) {
      // The moved build's path is in the application folder, in the machine's path form.
      EXPECT_EQ(moved, w.context.appPath + "\\" + c.movedName);
      EXPECT_EQ(test::readFile(w.appDir / c.movedName).substr(0, 5), "kept ");
      std::set<std::string> keptAfter = keptBefore;
      keptAfter.erase(c.movedName);
      // Exactly that one file leaves the kept folder.
      EXPECT_EQ(BuildsWorld::namesIn(w.keptFolder()), keptAfter);
    } else {
      EXPECT_EQ(moved, "untouched");
      // On failure the kept folder is unchanged.
      EXPECT_EQ(BuildsWorld::namesIn(w.keptFolder()), keptBefore);
    }
  }
}

// Two kept builds whose labels differ only in case match the same request.
TEST(InstallerBuilds, OfTwoBuildsWithOneLabelTheFirstFoundIsTaken) {
  BuildsWorld w;
  w.keep("LumivantVisionSoftware_First_Installer.exe", {{"9.3.0.527", "Beta"}});
  w.keep("LumivantVisionSoftware_Second_Installer.exe", {{"9.3.0.527", "BETA"}});
  std::string first;
  // The first name in the folder search's order is taken, which need not be alphabetical.
  for (const platform::FindData& f : w.context.files().find(w.keptFolder().string() + "\\*.exe")) {
    if (first.empty()) first = f.name;
  }
  InstallerBuilds builds(w.context);
  // A lower-case request still finds the build.
  const auto found = builds.findBuild("9.3.0.527 (beta)");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, w.keptPath(first));
  // Switching takes the same first-found build, and the other one stays in the kept folder.
  EXPECT_EQ(builds.switchTo("9.3.0.527 (Beta)", false), 1);
  EXPECT_TRUE(fs::exists(w.appDir / first));
  EXPECT_EQ(BuildsWorld::namesIn(w.keptFolder()).size(), 1u);
}

// A build that starts: the moved file runs in the application folder on the
// same machine, and nothing is told.
TEST(InstallerBuilds, SwitchStartsTheMovedBuild) {
  BuildsWorld w;
  const fs::path record = w.dir.path() / "started.txt";
  // The kept build is a script that records where it was started.
  test::writeArgumentRecorder(w.keptFolder() / kNewerName, record);
  // The version block follows the script's "exit", where the shell never reads.
  w.write(w.keptFolder() / kNewerName, test::readFile(w.keptFolder() / kNewerName), {{"9.3.0.527", std::nullopt}});
  // Set after stamping so the script can be executed.
  fs::permissions(w.keptFolder() / kNewerName, fs::perms::owner_all);

  std::string started;
  // true starts the moved build, and the out-path receives where it was started from.
  EXPECT_EQ(InstallerBuilds(w.context).switchTo("9.3.0.527", true, &started), 1);
  EXPECT_EQ(started, w.context.appPath + "\\" + kNewerName);
  // The start happens asynchronously, so the test waits for the record to appear.
  const auto ran = test::waitForRecordedStart(record);
  ASSERT_TRUE(ran);
  // The started build runs from the application folder, not from the kept folder.
  EXPECT_TRUE(fs::equivalent(ran->folder, w.appDir));
  // The build started acts on the same machine.
  EXPECT_TRUE(fs::equivalent(ran->machine, w.machineDir));
  EXPECT_TRUE(w.ui.texts().empty());
  // The build was moved, not copied.
  EXPECT_FALSE(fs::exists(w.keptFolder() / kNewerName));
}

// A build that cannot start (a setup package with no runner to start it) is
// told with the shell's code and stays beside the running installer.
TEST(InstallerBuilds, ABuildThatCannotStartIsToldAndStaysBeside) {
  // The empty PATH folder, the removed tools variable and the cleared package runner together
  // leave nothing that could start the package.
  BuildsWorld w;
  const fs::path noTools = w.dir.path() / "empty-bin";
  fs::create_directories(noTools);
  test::EnvironmentOverride path("PATH", noTools.string());
  test::EnvironmentOverride tools(platform::kToolsVariable, std::nullopt);
  platform::setPackageRunner({});
  // The explicit length of 4 keeps all four bytes as the file's content.
  w.write(w.keptFolder() / kNewerName, std::string("PK\x03\x04", 4), {{"9.3.0.527", std::nullopt}});

  // The start fails after the move; the text shows the shell's bad-format code through
  // kSwitchStartFailedFormat.
  EXPECT_EQ(InstallerBuilds(w.context).switchTo("9.3.0.527", true), -1);
  EXPECT_EQ(w.ui.texts(), (std::vector<std::string>{
                              format(kSwitchStartFailedFormat, static_cast<int>(win::SE_ERR_BAD_FORMAT))}));
  // The moved file is not put back into the kept folder after the failed start.
  EXPECT_TRUE(fs::exists(w.appDir / kNewerName));
  EXPECT_FALSE(fs::exists(w.keptFolder() / kNewerName));
}

}  // namespace lv
