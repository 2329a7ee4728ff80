/*
 * Tests importing an older version's documents folder into the current one. nvImportSession finds
 * candidate folders, works out the space texts and runs the copy on a worker that reports through
 * a ProgressChannel; copyFolderTree and rewriteConfigFile do the copying and the path rewriting. A
 * session is used in order: construct it, optionally call setFreeSpace, call initDialog with a
 * channel, call import, then pump the channel until the worker is done. Progress, the idle state
 * and the outcome reach the session only as the channel is pumped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "components/installation_probes.h"
#include "core/headless_progress.h"
#include "import/config_rewrite.h"
#include "import/copy_folder_tree.h"
#include "import/import_session.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

constexpr const char* kDocuments = "C:\\Users\\Operator\\Documents";

// A machine with a documents folder, and a session on it run the way the
// window runs it: this thread plays the user-interface thread.
struct ImportWorld {
  test::TestWorld w;
  std::shared_ptr<QueuedChannel> channel = std::make_shared<QueuedChannel>();

  // Maps a Windows path below the documents folder to its place on the host; an empty argument
  // gives the documents folder itself.
  fs::path docs(const std::string& below = "") const {
    return w.machine->hostPath(below.empty() ? kDocuments : std::string(kDocuments) + "\\" + below);
  }
  // Creates the folder with count files, file0.txt upwards, all holding the same content.
  void makeFiles(const std::string& folder, int count, const std::string& content = "data") const {
    fs::create_directories(docs(folder));
    for (int i = 0; i < count; ++i) test::writeFile(docs(folder) / ("file" + std::to_string(i) + ".txt"), content);
  }
  // Counts regular files at any depth and skips directories; recursive_directory_iterator throws
  // if the folder is missing.
  int filesIn(const std::string& folder) const {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(docs(folder))) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
  // Runs the worker's reports until the session is idle again.
  bool runToEnd(nvImportSession& session) const {
    // Pumping stops when the session is idle or after 30 seconds. The return value tells which, so
    // a hung worker fails the test instead of blocking it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    channel->pump([&] { return !session.running() || std::chrono::steady_clock::now() > deadline; }, [] {},
                  std::chrono::milliseconds(20));
    return !session.running();
  }
};

}  // namespace

TEST(ImportSession, SplitsTheVersionAtItsLastBlankAndDot) {
  // The version must be the text after the last blank: digits, a dot, then digits, with nothing
  // after. A missing side, a sign, a trailing blank or letter, or a major too large for unsigned
  // all fail.
  struct Case {
    const char* text;
    bool ok;
    unsigned major;
    int minor;
  } cases[] = {
      {"Lumivant 9.3", true, 9, 3},   {"Lumivant 10.12", true, 10, 12}, {"Lumivant 9.", false, 0, 0},
      {"Lumivant .3", false, 0, 0},   {"Lumivant9.3", false, 0, 0},     {"Lumivant 9.3 ", false, 0, 0},
      {"Lumivant 9.3a", false, 0, 0}, {"Lumivant -9.3", false, 0, 0},   {"Lumivant 99999999999.3", false, 0, 0},
  };
  for (const auto& c : cases) {
    // Both outputs are preset to 7, so the cases show that a failed split sets them to 0 instead
    // of leaving them.
    unsigned major = 7;
    int minor = 7;
    EXPECT_EQ(nvImportSession::splitVersion(c.text, major, minor), c.ok) << c.text;
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
}

TEST(ImportSession, OlderDataIsOfferedOnlyWithoutTheCurrentFolder) {
  struct Case {
    std::vector<std::string> folders;
    bool offered;
    std::vector<std::string> list;
  } cases[] = {
      {{}, false, {}},
      {{"Lumivant 9.1"}, true, {"Lumivant 9.1"}},
      {{"Lumivant 9.0", "Lumivant 9.2"}, true, {"Lumivant 9.0", "Lumivant 9.2"}},
      {{"Lumivant 9.3", "Lumivant 9.1"}, false, {"Lumivant 9.1"}},
      {{"Lumivant 8.2", "Lumivant 9.4", "Lumivant 10.1"}, false, {}},
      {{"lumivant 9.2"}, true, {"Lumivant 9.2"}},
  };
  // Folder names match in any case and are listed under the canonical name. In these cases only
  // 9.0 to 9.2 are listed, and 8.2, 9.4 and 10.1 never are. When Lumivant 9.3 exists the list is
  // still filled, but nothing is offered.
  for (const auto& c : cases) {
    ImportWorld world;
    for (const auto& f : c.folders) fs::create_directories(world.docs(f));
    // Each case gets its own world and session; with an empty list the expected selected index is
    // -1.
    nvImportSession session(world.w.context);
    EXPECT_EQ(session.hasOlderData(), c.offered) << testing::PrintToString(c.folders);
    session.initDialog(world.channel);
    EXPECT_EQ(session.sourceList, c.list) << testing::PrintToString(c.folders);
    // The newest older version is chosen.
    EXPECT_EQ(session.selected, static_cast<int>(c.list.size()) - 1);
  }
}

TEST(ImportSession, ADocumentsFolderOutsideTheMachineOffersNothing) {
  ImportWorld world;
  const fs::path outside = world.w.dir.path() / "outside";
  fs::create_directories(outside / "Lumivant 9.2");
  // The shell-folder entry in the machine's ini points to a host folder outside the machine, so
  // the session keeps no documents folder, even though a Lumivant 9.2 exists there.
  ASSERT_TRUE(platform::writePrivateProfileString("ShellFolders", "5", outside.string(), world.w.machine->iniPath()));
  nvImportSession session(world.w.context);
  EXPECT_TRUE(session.documentsFolder.empty());
  EXPECT_FALSE(session.hasOlderData());
}

TEST(ImportSession, DiskSpaceTextsFollowTheFreeSpace) {
  ImportWorld world;
  // 100 files of 1500 bytes: 1 KB each once rounded down, 100 KB in all.
  world.makeFiles("Lumivant 9.2", 100, std::string(1500, 'x'));
  // 102400 bytes is 0.0977 MB, shown rounded as 0.10 MB; each free amount below adds it, so the
  // available figure ends in .10.
  const std::uint64_t requiredBytes = 100 * 1024;
  const std::uint64_t mb = 1048576;
  struct Case {
    std::optional<std::uint64_t> free;
    const char* available;
    const char* status;
  } cases[] = {
      {requiredBytes + 2047 * mb, "Disk Space Available: 2047.10 MB", "Status: Low disk space"},
      {requiredBytes + 2048 * mb, "Disk Space Available: 2048.10 MB", "Status: Ok"},
      {requiredBytes - 1, "Disk Space Available: 0.10 MB", "Status: Insufficient disk space"},
      {std::nullopt, "Disk Space Available: 0.00 MB", "Status: Insufficient disk space"},
  };
  // The status turns from Low to Ok between required plus 2047 MB and required plus 2048 MB. One
  // byte short of required is Insufficient, and an unknown free space (nullopt) shows 0.00 MB and
  // is Insufficient.
  for (const auto& c : cases) {
    nvImportSession session(world.w.context);
    std::string asked;
    // The query receives the Windows documents path, not the host path.
    session.setFreeSpace([&](std::string_view folder) {
      asked = folder;
      return c.free;
    });
    session.initDialog(world.channel);
    EXPECT_EQ(asked, kDocuments);
    EXPECT_EQ(session.requiredText, "Disk Space Required: 0.10 MB");
    EXPECT_EQ(session.availableText, c.available);
    EXPECT_EQ(session.statusText, c.status);
    EXPECT_EQ(session.fileCount, 100);
  }
}

TEST(ImportSession, LowOrInsufficientSpaceStopsTheImportUnlessAllowed) {
  ImportWorld world;
  // Three 2048-byte files make 6 KB required.
  world.makeFiles("Lumivant 9.2", 3, std::string(2048, 'x'));
  struct Case {
    std::uint64_t free;
    std::optional<int> answer;  // to the low-space question
    int result;
    const char* told;
  } cases[] = {
      {0, std::nullopt, -1, kInsufficientSpaceMessage},
      {10 * 1048576, win::IDNO, -1, kLowSpaceQuestion},
      {10 * 1048576, win::IDYES, 1, kLowSpaceQuestion},
  };
  // With zero free bytes the insufficient-space message is shown and import returns -1. 10 MB
  // covers 6 KB but is below the low-space margin, so the question is asked and the answer decides
  // between -1 and 1.
  for (const auto& c : cases) {
    // The target is removed each round, so whether it exists afterwards shows whether that case
    // copied.
    fs::remove_all(world.docs("Lumivant 9.3"));
    world.w.ui.clear();
    if (c.answer) world.w.ui.answer(QuestionId::ImportLowSpace, *c.answer);
    nvImportSession session(world.w.context);
    session.setFreeSpace([&](std::string_view) { return c.free; });
    session.initDialog(world.channel);
    EXPECT_EQ(session.import(), c.result);
    ASSERT_EQ(world.w.ui.asked().size(), 1u);
    EXPECT_EQ(world.w.ui.asked()[0].text, c.told);
    // This also holds for a refused import, because the session never started running.
    EXPECT_TRUE(world.runToEnd(session));
    EXPECT_EQ(fs::exists(world.docs("Lumivant 9.3")), c.result == 1);
  }
}

TEST(ImportSession, ProgressComesAtEveryTwentyFiveFilesAndFullAtTheEnd) {
  ImportWorld world;
  // 30 files give one report at 25 and the final one at 30.
  world.makeFiles("Lumivant 9.2\\Profiles", 30);
  nvImportSession session(world.w.context);
  session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 40; });
  std::vector<std::pair<int, std::string>> shown;
  // Records only changes of the percent text, so repeated notifications with the same text
  // collapse into one entry.
  session.changed = [&] {
    if (shown.empty() || shown.back().second != session.percentText) {
      shown.emplace_back(session.progressPosition, session.percentText);
    }
  };
  session.initDialog(world.channel);
  EXPECT_FALSE(session.controls().progressVisible);
  ASSERT_EQ(session.import(), 1);
  EXPECT_EQ(session.progressMaximum, 30);
  const ImportControls running = session.controls();
  EXPECT_FALSE(running.inputsEnabled);
  EXPECT_TRUE(running.abortEnabled);
  EXPECT_TRUE(running.progressVisible);
  ASSERT_TRUE(world.runToEnd(session));
  // 25 of 30 is 83.3%, shown as (83%); the first entry is position 0 with an empty text.
  const std::vector<std::pair<int, std::string>> expected = {{0, ""}, {25, "(83%)"}, {30, "(100%)"}};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(world.filesIn("Lumivant 9.3"), 30);
  const ImportControls idle = session.controls();
  EXPECT_TRUE(idle.inputsEnabled);
  EXPECT_FALSE(idle.abortEnabled);
  // Once an import ran, the bar stays in view, greyed.
  EXPECT_TRUE(idle.progressVisible);
  EXPECT_FALSE(idle.progressEnabled);
  EXPECT_TRUE(session.outcome().ended);
  EXPECT_TRUE(session.outcome().notCopied.empty());
}

TEST(ImportSession, AnEmptySourceEndsFull) {
  ImportWorld world;
  fs::create_directories(world.docs("Lumivant 9.1"));
  nvImportSession session(world.w.context);
  session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 40; });
  session.initDialog(world.channel);
  EXPECT_EQ(session.fileCount, 0);
  ASSERT_EQ(session.import(), 1);
  ASSERT_TRUE(world.runToEnd(session));
  EXPECT_EQ(session.percentText, "(100%)");
  // Even with zero files the bar gets a positive maximum and ends at it, so the text reads (100%).
  EXPECT_EQ(session.progressPosition, session.progressMaximum);
  EXPECT_GT(session.progressMaximum, 0);
  EXPECT_TRUE(fs::is_directory(world.docs("Lumivant 9.3")));
}

TEST(ImportSession, AnAbortStopsTheCopyAndLeavesWhatWasCopied) {
  ImportWorld world;
  world.makeFiles("Lumivant 9.2", 60);
  // Stopped from its report at 25 files: the next entry is not copied.
  {
    std::atomic<bool> abort{false};
    FolderCopy copy(abort);
    // The first report comes at 25 files; setting abort there stops the walk before the 26th file,
    // and copyFolderTree returns false.
    copy.report = [&](int) { abort = true; };
    EXPECT_FALSE(copyFolderTree(world.w.context.files(), std::string(kDocuments) + "\\Lumivant 9.2",
                                std::string(kDocuments) + "\\Lumivant 9.3", false, copy));
    EXPECT_EQ(copy.counter, 25);
    EXPECT_EQ(world.filesIn("Lumivant 9.3"), 25);
  }
  // The session after Abort: idle, the text says so, the copied files stay.
  nvImportSession session(world.w.context);
  session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 40; });
  session.initDialog(world.channel);
  ASSERT_EQ(session.import(), 1);
  // The confirmation is answered yes before abort is called, and abort returns with the session
  // already idle, without any pumping.
  world.w.ui.answer(QuestionId::AbortConfirmation, win::IDYES);
  session.abort();
  EXPECT_FALSE(session.running());
  EXPECT_EQ(session.percentText, kImportAbortedText);
  EXPECT_TRUE(session.outcome().aborted);
  EXPECT_TRUE(session.controls().inputsEnabled);
  // How far the worker got when the abort came is not fixed, so only a lower bound is checked.
  EXPECT_GE(world.filesIn("Lumivant 9.3"), 25);
  EXPECT_TRUE(session.close());
}

TEST(ImportSession, LinksInTheSourceAreNeitherEnteredNorCopied) {
  ImportWorld world;
  world.makeFiles("Lumivant 9.2\\Profiles", 3);
  const fs::path outside = world.w.dir.path() / "outside.txt";
  test::writeFile(outside, "not the user's data");
  // A link to an ancestor would lead the walk round without end.
  fs::create_directory_symlink("..", world.docs("Lumivant 9.2\\Profiles") / "loop");
  fs::create_symlink(outside, world.docs("Lumivant 9.2") / "outside.txt");
  nvImportSession session(world.w.context);
  session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 40; });
  session.initDialog(world.channel);
  // Neither link counts toward the file total.
  EXPECT_EQ(session.fileCount, 3);
  ASSERT_EQ(session.import(), 1);
  ASSERT_TRUE(world.runToEnd(session));
  EXPECT_EQ(session.percentText, "(100%)");
  EXPECT_EQ(world.filesIn("Lumivant 9.3"), 3);
  // symlink_status looks at the link itself, so a copied link would be found even if its target
  // were missing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(world.docs("Lumivant 9.3\\Profiles") / "loop")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(world.docs("Lumivant 9.3") / "outside.txt")));
}

TEST(ImportSession, ExistingFilesAreKeptAndFilesThatCannotBeCopiedAreNamed) {
  ImportWorld world;
  world.makeFiles("Lumivant 9.2", 2, "new");
  // A FIFO cannot be copied as a file; it is still counted, and it is named by its source path in
  // notCopied.
  ASSERT_EQ(::mkfifo((world.docs("Lumivant 9.2") / "pipe").c_str(), 0644), 0);
  fs::create_directories(world.docs("Lumivant 9.3"));
  // An existing FILE0.TXT matches file0.txt in any case, so it is kept and no second file0.txt is
  // written.
  test::writeFile(world.docs("Lumivant 9.3") / "FILE0.TXT", "kept");
  std::atomic<bool> abort{false};
  FolderCopy copy(abort);
  EXPECT_TRUE(copyFolderTree(world.w.context.files(), std::string(kDocuments) + "\\Lumivant 9.2",
                             std::string(kDocuments) + "\\Lumivant 9.3", false, copy));
  // Every file counts, copied or not.
  EXPECT_EQ(copy.counter, 3);
  EXPECT_EQ(copy.notCopied, std::vector<std::string>{std::string(kDocuments) + "\\Lumivant 9.2\\pipe"});
  EXPECT_EQ(test::readFile(world.docs("Lumivant 9.3") / "FILE0.TXT"), "kept");
  EXPECT_FALSE(fs::exists(world.docs("Lumivant 9.3") / "file0.txt"));
  EXPECT_EQ(test::readFile(world.docs("Lumivant 9.3") / "file1.txt"), "new");
  // A second run copies nothing again and replaces nothing.
  FolderCopy again(abort);
  EXPECT_TRUE(copyFolderTree(world.w.context.files(), std::string(kDocuments) + "\\Lumivant 9.2",
                             std::string(kDocuments) + "\\Lumivant 9.3", false, again));
  // The counter is 3 again even though nothing is written.
  EXPECT_EQ(again.counter, 3);
  EXPECT_EQ(test::readFile(world.docs("Lumivant 9.3") / "FILE0.TXT"), "kept");
}

namespace {

// Refuses the worker's first report, as a failing window call would.
class RefusingChannel : public ProgressChannel {
 public:
  explicit RefusingChannel(std::shared_ptr<QueuedChannel> inner) : inner_(std::move(inner)) {}
  // send passes straight through; only post refuses.
  bool send(std::function<void()> call, const std::atomic<bool>& stop) override {
    return inner_->send(std::move(call), stop);
  }
  void post(std::function<void()> call) override {
    // exchange makes only the first post throw, so later posts reach the queue.
    if (!refused_.exchange(true)) throw std::runtime_error("report refused");
    inner_->post(std::move(call));
  }

 private:
  std::shared_ptr<QueuedChannel> inner_;
  std::atomic<bool> refused_{false};
};

}  // namespace

TEST(ImportSession, AnExceptionInTheWorkerStillEndsIdle) {
  ImportWorld world;
  world.makeFiles("Lumivant 9.2", 30);
  nvImportSession session(world.w.context);
  session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 40; });
  session.initDialog(std::make_shared<RefusingChannel>(world.channel));
  ASSERT_EQ(session.import(), 1);
  ASSERT_TRUE(world.runToEnd(session));
  // The exception's text is kept in the outcome, and the controls return to the idle state.
  EXPECT_TRUE(session.outcome().failed);
  EXPECT_EQ(session.outcome().failure, "report refused");
  EXPECT_TRUE(session.controls().inputsEnabled);
  EXPECT_FALSE(session.controls().abortEnabled);
  EXPECT_TRUE(session.close());
}

TEST(ImportSession, TemplatesComeFromTheOlderRuntimeBesideThisOne) {
  struct Case {
    const char* installPath;
    bool copied;
  } cases[] = {
      {"C:\\Program Files\\Norvanta AS\\Lumivant 9.3\\Runtime\\", true},
      // Shorter than the tail that is cut off: no older runtime to find.
      {"C:\\Runtime\\", false},
  };
  for (const auto& c : cases) {
    ImportWorld world;
    world.makeFiles("Lumivant 9.2", 1);
    // The runtime's install path is read from the registry key named by its product version. The
    // older runtime is sought by cutting the Lumivant 9.3 tail off that path and putting the older
    // version in its place.
    platform::WindowsInstaller(*world.w.machine)
        .addProduct({product_code::kRuntime, component_name::kRuntime, "9.3.0.526", win::MSIINSTALLCONTEXT_MACHINE, {}});
    platform::Registry(*world.w.machine)
        .setValue(platform::Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath",
                  platform::RegistryValue::string(c.installPath));
    const fs::path older = world.w.machine->hostPath("C:\\Program Files\\Norvanta AS\\Lumivant 9.2\\Runtime\\Templates");
    fs::create_directories(older);
    test::writeFile(older / "t.stc", "template");
    fs::create_directories(world.w.machine->hostPath(c.installPath));
    nvImportSession session(world.w.context);
    session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 40; });
    session.initDialog(world.channel);
    // Template copying is switched on after initDialog and before import.
    session.importTemplates = true;
    ASSERT_EQ(session.import(), 1);
    ASSERT_TRUE(world.runToEnd(session));
    EXPECT_EQ(fs::exists(world.w.machine->hostPath(std::string(c.installPath) + "Templates\\t.stc")), c.copied)
        << c.installPath;
    // The documents copy goes ahead in both cases.
    EXPECT_EQ(world.filesIn("Lumivant 9.3"), 1);
  }
}

TEST(ImportSession, CloseIsRefusedWhileAnImportRuns) {
  ImportWorld world;
  world.makeFiles("Lumivant 9.2", 3);
  nvImportSession session(world.w.context);
  session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 40; });
  session.initDialog(world.channel);
  ASSERT_EQ(session.import(), 1);
  // Until the user-interface thread hears of the worker's end, it runs.
  EXPECT_FALSE(session.close());
  ASSERT_EQ(world.w.ui.asked().size(), 1u);
  EXPECT_EQ(world.w.ui.asked()[0].text, kImportRunningMessage);
  ASSERT_TRUE(world.runToEnd(session));
  EXPECT_TRUE(session.close());
}

TEST(ConfigRewrite, OldFolderPathsInTheConfigSectionsNameTheNewFolder) {
  const std::string oldFolder = "C:\\Users\\Operator\\Documents\\Lumivant 9.2";
  const std::string newFolder = "C:\\Users\\Operator\\Documents\\Lumivant 9.3";
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"a subfolder in Config", "[Config]\r\nPath=" + oldFolder + "\\Profiles\r\n",
       "[Config]\r\nPath=" + newFolder + "\\Profiles\r\n"},
      {"another section kept", "[Other]\r\nPath=" + oldFolder + "\\Profiles\r\n",
       "[Other]\r\nPath=" + oldFolder + "\\Profiles\r\n"},
      {"the exact path kept", "[Config]\r\nPath=" + oldFolder + "\r\n", "[Config]\r\nPath=" + oldFolder + "\r\n"},
      {"other letter case", "[config.profilehistory]\r\nFile1=" + toLower(oldFolder) + "\\a.avp\r\n",
       "[config.profilehistory]\r\nFile1=" + newFolder + "\\a.avp\r\n"},
      {"only the first in a line", "[Config.ArchiveHistory]\r\nA=" + oldFolder + "\\x;" + oldFolder + "\\y\r\n",
       "[Config.ArchiveHistory]\r\nA=" + newFolder + "\\x;" + oldFolder + "\\y\r\n"},
      {"not at the line's start", "[Config]\r\n" + oldFolder + "\\x\r\n", "[Config]\r\n" + oldFolder + "\\x\r\n"},
      {"lines before any section", "P=" + oldFolder + "\\x\r\n[Config]\r\n", "P=" + oldFolder + "\\x\r\n[Config]\r\n"},
      {"a section ends at the next", "[Config]\r\n[Config.Other]\r\nP=" + oldFolder + "\\x\r\n",
       "[Config]\r\n[Config.Other]\r\nP=" + oldFolder + "\\x\r\n"},
      {"LF lines stay LF, the last gets an end", "[Config]\nP=" + oldFolder + "\\x",
       "[Config]\nP=" + newFolder + "\\x\n"},
  };
  // Only [Config] and [Config.*] sections, in any case, are rewritten. The old folder is replaced
  // only at the start of a value, only when a backslash follows it, and only once per line. Line
  // endings are kept, and a last line without one gets one.
  for (const auto& c : cases) {
    test::TestWorld w;
    const fs::path folder = w.machine->hostPath(newFolder);
    fs::create_directories(folder);
    test::writeFile(folder / "Lumivant.ini", c.before);
    // The file is rewritten in the new folder, and the temporary Lumivant.initmp must be gone
    // afterwards.
    EXPECT_TRUE(rewriteConfigFile(w.context.files(), newFolder, oldFolder, newFolder)) << c.what;
    EXPECT_EQ(test::readFile(folder / "Lumivant.ini"), c.after) << c.what;
    EXPECT_FALSE(fs::exists(folder / "Lumivant.initmp")) << c.what;
  }
}

TEST(ConfigRewrite, AFileThatCannotBeRewrittenStaysAsItWas) {
  const std::string folder = "C:\\Users\\Operator\\Documents\\Lumivant 9.3";
  const std::string text = "[Config]\r\nP=C:\\Old\\x\r\n";
  test::TestWorld w;
  const fs::path host = w.machine->hostPath(folder);
  // A folder where the file should be cannot be read.
  fs::create_directories(host / "Lumivant.ini");
  EXPECT_FALSE(rewriteConfigFile(w.context.files(), folder, "C:\\Old", folder));
  EXPECT_TRUE(fs::is_directory(host / "Lumivant.ini"));
  EXPECT_FALSE(fs::exists(host / "Lumivant.initmp"));
  // A read-only file is not replaced.
  fs::remove(host / "Lumivant.ini");
  test::writeFile(host / "Lumivant.ini", text);
  ASSERT_TRUE(w.context.files().setAttributes(folder + "\\Lumivant.ini", win::FILE_ATTRIBUTE_READONLY));
  // setAttributes takes the Windows path; with the file read-only, rewriteConfigFile returns false
  // and leaves the text as it was.
  EXPECT_FALSE(rewriteConfigFile(w.context.files(), folder, "C:\\Old", folder));
  EXPECT_EQ(test::readFile(host / "Lumivant.ini"), text);
  EXPECT_FALSE(fs::exists(host / "Lumivant.initmp"));
}

TEST(ImportSession, TheCopiedConfigurationNamesTheNewFolder) {
  ImportWorld world;
  fs::create_directories(world.docs("Lumivant 9.2"));
  // The stored path spells the old folder in capitals; after the import it names Lumivant 9.3 in
  // the new folder's spelling.
  test::writeFile(world.docs("Lumivant 9.2") / "Lumivant.ini",
                  std::string("[Config]\r\nLast=") + kDocuments + "\\LUMIVANT 9.2\\Profiles\\a.avp\r\n");
  nvImportSession session(world.w.context);
  session.setFreeSpace([](std::string_view) { return std::uint64_t{1} << 40; });
  session.initDialog(world.channel);
  ASSERT_EQ(session.import(), 1);
  ASSERT_TRUE(world.runToEnd(session));
  EXPECT_EQ(test::readFile(world.docs("Lumivant 9.3") / "Lumivant.ini"),
            std::string("[Config]\r\nLast=") + kDocuments + "\\Lumivant 9.3\\Profiles\\a.avp\r\n");
  EXPECT_FALSE(session.outcome().configRewriteFailed);
}
