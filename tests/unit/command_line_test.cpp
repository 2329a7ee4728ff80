/*
 * Tests the command-line layer. For parseCommandLine it covers global options, errors, the help
 * and version flags, and the answers that script questions. It also covers ConsoleUserInterface's
 * back-off for scripted download retries, RepairQuestionLimit wrapping another user interface, and
 * how resolveServerUrls picks the server base URLs. The retry waits reach the test through a
 * callback, so the recorded seconds can be compared directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_user_interface.h"
#include "cli/repair_question_limit.h"
#include "components/batch_operations.h"
#include "core/download_server.h"
#include "core/scripted_user_interface.h"
#include "platform/win_types.h"

using lv::QuestionId;
using lv::cli::parseCommandLine;

TEST(CommandLine, GlobalOptionsAndQtOptions) {
  // Both "--opt value" and "--opt=value" are read, and the Qt -platform option with its value is
  // passed over, counting neither as an error nor as the command.
  auto cl = parseCommandLine({"--machine", "/m", "--server=http://127.0.0.1:8080/", "-platform", "vnc:size=1024x768",
                              "--server2", "http://h2"});
  EXPECT_TRUE(cl.error.empty()) << cl.error;
  EXPECT_EQ(cl.machine, "/m");
  EXPECT_EQ(cl.server, "http://127.0.0.1:8080/");
  EXPECT_EQ(cl.server2, "http://h2");
  EXPECT_TRUE(cl.command.empty());
}

TEST(CommandLine, BadWordsAreReported) {
  // --machine with no value, an empty value, or a value made only of slashes is an error, as are
  // unknown options and unknown commands; --help and --version set their flags.
  EXPECT_FALSE(parseCommandLine({"--machine"}).error.empty());
  for (const std::vector<std::string>& empty : std::vector<std::vector<std::string>>{
           {"--machine", ""}, {"--machine=/"}, {"--machine", "//"}, {"--server", ""}, {"--server2="}}) {
    EXPECT_FALSE(parseCommandLine(empty).error.empty()) << empty[0];
  }
  EXPECT_FALSE(parseCommandLine({"--frobnicate"}).error.empty());
  EXPECT_FALSE(parseCommandLine({"frobnicate"}).error.empty());
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

// Answers are taken before and after the command, in both spellings; the
// last answer to an id wins.
TEST(CommandLine, AnswersByIdAndForAll) {
  struct Case {
    std::vector<std::string> words;
    int all;
    std::map<QuestionId, std::string> byId;
  } cases[] = {
      {{"--yes", "install", "x"}, lv::win::IDYES, {}},
      {{"install", "x", "--no"}, lv::win::IDNO, {}},
      {{"--answer", "repair=no", "install", "--yes", "x"}, lv::win::IDYES, {{QuestionId::Repair, "no"}}},
      {{"install", "--answer=repair=yes", "--answer", "repair=no"}, 0, {{QuestionId::Repair, "no"}}},
      {{"--on-failure", "ignore-all", "download", "--all"}, 0, {{QuestionId::DownloadFailure, "ignore-all"}}},
      {{"download", "--answer", "download-failure=retry", "--answer", "credentials=no"},
       0,
       {{QuestionId::DownloadFailure, "retry"}, {QuestionId::Credentials, "no"}}},
  };
  for (const Case& c : cases) {
    const auto cl = parseCommandLine(c.words);
    EXPECT_TRUE(cl.error.empty()) << cl.error;
    // all holds IDYES or IDNO from --yes or --no, or 0 if neither was given. --on-failure is a
    // second spelling of an answer to the download-failure question.
    EXPECT_EQ(cl.answers.all, c.all) << c.words[0];
    EXPECT_EQ(cl.answers.byId, c.byId) << c.words[0];
  }
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"install", "--answer"},
                                             {"install", "--answer", "repair"},
                                             {"install", "--answer", "repair=perhaps"},
                                             {"install", "--answer", "abort=yes"},
                                             {"--on-failure=maybe", "download"}}) {
    // These are refused: --answer with no value, with no '=', with a word that is no answer, or
    // with an id that is no question, and an unknown --on-failure value.
    EXPECT_FALSE(parseCommandLine(bad).error.empty()) << bad.back();
  }
  // --server2 is not --server with a suffix, in either spelling.
  const auto servers = parseCommandLine({"--server2=http://two", "--server=http://one"});
  EXPECT_EQ(servers.server, "http://one");
  EXPECT_EQ(servers.server2, "http://two");
}

// Scripted retries wait 1, 2, 4, 8, 16 seconds and then give up; the clock
// here is the test's.
TEST(ConsoleUserInterface, ScriptedRetriesBackOffAndEnd) {
  lv::cli::Answers answers;
  answers.byId[QuestionId::DownloadFailure] = "retry";
  std::vector<long long> waits;
  lv::cli::ConsoleUserInterface ui(answers, [&](std::chrono::seconds s) { waits.push_back(s.count()); });
  for (int i = 0; i < 5; ++i) {
    // The first five asks for the same file are answered Retry, with the waits doubling from one
    // second.
    EXPECT_EQ(ui.askDownloadFailure(QuestionId::DownloadFailure, "Error - a.exe"), lv::DownloadFailureChoice::Retry);
  }
  // The sixth ask for that file quits.
  EXPECT_EQ(ui.askDownloadFailure(QuestionId::DownloadFailure, "Error - a.exe"), lv::DownloadFailureChoice::Quit);
  EXPECT_EQ(waits, (std::vector<long long>{1, 2, 4, 8, 16}));
  // Another file has retries of its own; --retries sets how many.
  EXPECT_EQ(ui.askDownloadFailure(QuestionId::DownloadFailure, "Error - b.exe"), lv::DownloadFailureChoice::Retry);
  // With retries set to 0, a new interface quits at the first failure.
  answers.retries = 0;
  lv::cli::ConsoleUserInterface none(answers, [&](std::chrono::seconds s) { waits.push_back(s.count()); });
  EXPECT_EQ(none.askDownloadFailure(QuestionId::DownloadFailure, "Error - a.exe"), lv::DownloadFailureChoice::Quit);
  EXPECT_EQ(parseCommandLine({"download", "--retries", "3"}).answers.retries, 3);
  // --retries needs a number.
  EXPECT_FALSE(parseCommandLine({"download", "--retries", "x"}).error.empty());
}

// Answered yes forever, a repair that never takes would be offered forever:
// the limit lets it be asked three times, then refuses; other questions pass.
TEST(RepairQuestionLimit, StopsAnEndlessRepairLoop) {
  auto inner = std::make_shared<lv::ScriptedUserInterface>();
  // Ten scripted yeses to Repair plus one general yes are more than the limit lets through.
  for (int i = 0; i < 10; ++i) inner->answer(QuestionId::Repair, lv::win::IDYES);
  inner->answer(lv::win::IDYES);
  lv::cli::RepairQuestionLimit limit(inner);
  // The first kMaxRounds repair questions pass to the inner interface and get its IDYES.
  for (int i = 0; i < lv::cli::RepairQuestionLimit::kMaxRounds; ++i) {
    EXPECT_EQ(limit.messageBox(QuestionId::Repair, lv::kRepairQuestion, "", lv::win::MB_YESNO), lv::win::IDYES);
  }
  // The next repair question is answered IDNO by the limit itself, while a Notice question still
  // reaches the inner interface.
  EXPECT_EQ(limit.messageBox(QuestionId::Repair, lv::kRepairQuestion, "", lv::win::MB_YESNO), lv::win::IDNO);
  EXPECT_EQ(limit.messageBox(QuestionId::Notice, "Other", "", lv::win::MB_YESNO), lv::win::IDYES);
  EXPECT_EQ(inner->asked().size(), 4u);  // the refused fourth repair never reached it
}

TEST(DownloadServer, BaseUrlsFromOptionsEnvironmentOrDefaults) {
  ::unsetenv("LUMIVANT_SERVER");
  ::unsetenv("LUMIVANT_SERVER2");
  // With neither an argument nor an environment variable, the defaults are used.
  auto d = lv::download_server::resolveServerUrls("", "");
  EXPECT_EQ(d.main, lv::download_server::kDefaultMainServer);
  ::setenv("LUMIVANT_SERVER", "http://127.0.0.1:1234/", 1);
  EXPECT_EQ(lv::download_server::resolveServerUrls("", "").main, "http://127.0.0.1:1234");
  // An explicit argument wins over the environment variable.
  EXPECT_EQ(lv::download_server::resolveServerUrls("http://127.0.0.1:5", "").main, "http://127.0.0.1:5");
  ::unsetenv("LUMIVANT_SERVER");
}
