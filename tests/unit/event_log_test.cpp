/*
 * Tests the run log. openRunLog names a file that logEvent then appends to, one timestamped line
 * per event, tagged with the process id and a lowercase category. createRunLog makes a uniquely
 * named file in a folder and prunes older run logs. recordLastRunLog and lastRunLog keep the
 * latest path for a machine folder, and logQuoted quotes words for log text. Questions, answers,
 * message boxes and archive unpacks write their own lines, and the command line's --log option
 * carries the path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "engine/unzipper.h"
#include "platform/log.h"
#include "platform/win_types.h"
#include "support/test_support.h"
#include "support/test_zip_builder.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// A trailing newline adds no empty line, since getline stops at the end of input.
std::vector<std::string> linesOf(const fs::path& file) {
  std::istringstream in(test::readFile(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "2026-12-13 07:49:25.123 [pid] category: text"
const std::regex kLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(\d+)\] ([a-z]+): (.*))");

// Collects bare file names so that tests can check membership regardless of iteration order.
std::set<std::string> runLogsIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

TEST(EventLog, OneTimestampedLinePerEventInTheRunLog) {
  test::TempDir dir;
  const fs::path file = dir.path() / "sub" / "run.log";
  // The file sits in a "sub" folder that does not exist yet, so openRunLog has to create it.
  ASSERT_TRUE(platform::openRunLog(file));
  EXPECT_EQ(platform::runLogFile(), file);
  // The opened path is also published through the environment variable named by kRunLogVariable.
  EXPECT_EQ(std::getenv(platform::kRunLogVariable), file.string());
  platform::logEvent("download", "two\nlines");
  platform::logEvent("exit", "status 0");
  const auto lines = linesOf(file);
  ASSERT_EQ(lines.size(), 2u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, kLine)) << lines[0];
  EXPECT_EQ(m[1], std::to_string(::getpid()));
  EXPECT_EQ(m[2], "download");
  // A newline inside the text becomes a space, keeping one event on one line.
  EXPECT_EQ(m[3], "two lines");
  ASSERT_TRUE(std::regex_match(lines[1], m, kLine)) << lines[1];
  EXPECT_EQ(m[3], "status 0");
}

TEST(EventLog, LinesOfManyThreadsStayWhole) {
  test::TempDir dir;
  const fs::path file = dir.path() / "run.log";
  ASSERT_TRUE(platform::openRunLog(file));
  constexpr int kThreads = 8;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // 8 threads times 300 lines gives 2400 lines of over 200 characters each, long enough that
      // writes which were not kept whole would show up as broken lines.
      for (int i = 0; i < kLines; ++i) platform::logEvent("worker", "thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(200, 'x'));
    });
  }
  for (auto& t : threads) t.join();
  const auto lines = linesOf(file);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  std::set<std::string> seen;
  for (const auto& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
    // The run of x's must end the line intact. Because every text is distinct, the set's size
    // equals the line count only if no line was lost or merged.
    ASSERT_TRUE(m[3].str().ends_with(std::string(200, 'x'))) << line;
    seen.insert(m[3]);
  }
  EXPECT_EQ(seen.size(), lines.size());
}

// The installer's own logs in a folder: a new one each run, the last 20
// kept; other files in the folder are left alone.
TEST(EventLog, ANewRunLogKeepsTheLastTwenty) {
  const struct {
    int present;
    size_t kept;
  } cases[] = {{0, 1}, {5, 6}, {19, 20}, {20, 20}, {27, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.present);
    test::TempDir dir;
    const fs::path folder = platform::runLogFolder(dir.path());
    EXPECT_EQ(folder, dir.path() / "logs");
    fs::create_directories(folder);
    std::vector<std::string> old;
    for (int i = 0; i < c.present; ++i) {
      // Older than any run now; a counter orders runs of the same second.
      const std::string name = "installer-20200101-0000" + std::to_string(10 + i / 2) +
                               (i % 2 ? "-" + std::to_string(2 + i) : std::string()) + ".log";
      test::writeFile(folder / name, "old\n");
      old.push_back(name);
    }
    // Neither name fits the installer-date-time pattern, so pruning must leave both alone and the
    // folder ends up holding kept + 2 names.
    test::writeFile(folder / "notes.txt", "kept");
    test::writeFile(folder / "installer-copy.log", "kept");

    const fs::path created = platform::createRunLog(folder);
    ASSERT_FALSE(created.empty());
    EXPECT_TRUE(std::regex_match(created.filename().string(), std::regex(R"(installer-\d{8}-\d{6}\.log)")))
        << created;
    const auto names = runLogsIn(folder);
    EXPECT_EQ(names.size(), c.kept + 2);
    EXPECT_TRUE(names.count(created.filename().string()));
    EXPECT_TRUE(names.count("notes.txt"));
    EXPECT_TRUE(names.count("installer-copy.log"));
    // The oldest went, the newest stayed.
    const size_t gone = c.present + 1 - c.kept;
    for (size_t i = 0; i < old.size(); ++i) EXPECT_EQ(names.count(old[i]), i < gone ? 0u : 1u) << old[i];
  }
}

TEST(EventLog, RunsOfTheSameSecondGetFilesOfTheirOwn) {
  test::TempDir dir;
  std::set<fs::path> files;
  // The five calls usually fall within one second, so the names must differ by more than the
  // timestamp, and none may come back empty.
  for (int i = 0; i < 5; ++i) files.insert(platform::createRunLog(dir.path()));
  EXPECT_EQ(files.size(), 5u);
  EXPECT_FALSE(files.count({}));
}

TEST(EventLog, TheLastRunIsRecordedPerMachine) {
  test::TempDir dir;
  // Nothing has been recorded yet, so lastRunLog gives an empty result.
  EXPECT_FALSE(platform::lastRunLog(dir.path()));
  // A path containing a space comes back unchanged.
  platform::recordLastRunLog(dir.path(), "/var/log/a b.log");
  EXPECT_EQ(platform::lastRunLog(dir.path()), fs::path("/var/log/a b.log"));
}

TEST(EventLog, QuotedWords) {
  const struct {
    const char* text;
    const char* quoted;
  } cases[] = {{"plain", "plain"}, {"", "\"\""}, {"a b", "\"a b\""}, {"C:\\x", "\"C:\\\\x\""}, {"say \"hi\"", "\"say \\\"hi\\\"\""}};
  // Words without spaces stay bare. Empty text and text with spaces are quoted, with backslashes
  // and quotes escaped by a backslash.
  for (const auto& c : cases) EXPECT_EQ(platform::logQuoted(c.text), c.quoted) << c.text;
}

// A question leaves its id and text, then its id and answer; a notice only its text.
TEST(EventLog, QuestionsAreLoggedWithIdAndAnswer) {
  test::TestWorld w;
  const fs::path file = w.dir.path() / "run.log";
  ASSERT_TRUE(platform::openRunLog(file));
  // The scripted answer makes ask return IDNO without a dialog, and the log writes it as "no"
  // after the id "repair".
  w.ui.answer(QuestionId::Repair, win::IDNO);
  EXPECT_EQ(w.context.ask(QuestionId::Repair, "Repair them?", win::MB_YESNO), win::IDNO);
  w.context.messageBox("Done.");
  const auto lines = linesOf(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].ends_with("] question: repair: Repair them?")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("] answer: repair: no")) << lines[1];
  EXPECT_TRUE(lines[2].ends_with("] message: Done.")) << lines[2];
}

TEST(EventLog, LogOptionOfTheCommandLine) {
  EXPECT_EQ(cli::parseCommandLine({"--log", "/tmp/a.log", "status"}).log, "/tmp/a.log");
  EXPECT_EQ(cli::parseCommandLine({"install", "X", "--log=/tmp/b.log"}).log, "/tmp/b.log");
  // --log without a value, whether as the last word or as an empty "--log=", is an error.
  EXPECT_FALSE(cli::parseCommandLine({"--log"}).error.empty());
  EXPECT_FALSE(cli::parseCommandLine({"--log="}).error.empty());
}

// Each unpack leaves a line: the archive, the folder and how it ended.
TEST(EventLog, UnpacksAreLogged) {
  test::TestWorld w;
  const fs::path file = w.dir.path() / "run.log";
  ASSERT_TRUE(platform::openRunLog(file));
  const fs::path good = w.dir.path() / "good.zip";
  const fs::path evil = w.dir.path() / "evil.zip";
  ASSERT_TRUE(test::writeZip(good, {test::ZipItem("a.txt", "a")}));
  ASSERT_TRUE(test::writeZip(evil, {test::ZipItem("../outside.txt", "x")}));
  const fs::path into = w.dir.path() / "into";
  fs::create_directories(into);
  // extractArchive returns true for the plain archive and false for the one whose entry name
  // climbs out with "../"; each call leaves exactly one line.
  EXPECT_TRUE(CUnzipper::extractArchive(w.context.files(), good.string(), into.string()));
  EXPECT_FALSE(CUnzipper::extractArchive(w.context.files(), evil.string(), into.string()));
  const auto lines = linesOf(file);
  ASSERT_EQ(lines.size(), 2u) << test::readFile(file);
  // A success line ends with the duration in seconds to two decimals and then "completed". A
  // failure line ends with "failed" and a reason.
  EXPECT_TRUE(std::regex_search(lines[0], std::regex("\\] unpack: " + good.string() + " into " + into.string() +
                                                     ", \\d+\\.\\d\\d s: completed$")))
      << lines[0];
  EXPECT_TRUE(std::regex_search(lines[1], std::regex("\\] unpack: " + evil.string() + " into .*: failed .+")))
      << lines[1];
}
