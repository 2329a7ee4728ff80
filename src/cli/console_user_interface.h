#pragma once
// The user interface of the command line: messages go to the terminal;
// questions are answered by --answer ID=VALUE, then --yes/--no, else asked
// on the terminal (and refused when there is none).
#include <map>
#include <mutex>
#include <string>

#include "cli/command_line.h"
#include "core/user_interface.h"

namespace lv::cli {

class ConsoleUserInterface : public UserInterface {
 public:
  static constexpr int kMaxScriptedRetries = 5;
  // Questions without an answer here are asked on the terminal.
  explicit ConsoleUserInterface(Answers answers = {}) : answers_(std::move(answers)) {}
  int messageBox(QuestionId id, std::string_view text, std::string_view caption, unsigned style) override;
  // Asked on the terminal; without one the batch stops (Quit). A scripted
  // retry is given kMaxScriptedRetries times for one file, then Quit: a
  // download that always fails would otherwise be retried forever.
  DownloadFailureChoice askDownloadFailure(QuestionId id, std::string_view text) override;
  // Asked on the terminal, the password without echo; without one: cancelled.
  bool askCredentials(QuestionId id, std::string_view server, std::string& user, std::string& password) override;
  // A progress line on the terminal while the session runs.
  int runProgress(ProgressSession& session) override;
  // One line on the terminal; nothing to close.
  std::unique_ptr<WaitNotice> showPleaseWait() override;

 private:
  // The scripted answer to `id`; empty when there is none.
  std::string answerFor(QuestionId id) const;
  Answers answers_;
  std::map<std::string, int> scriptedRetries_;  // by failure text (it names the file)
  std::mutex mutex_;
};

}  // namespace lv::cli
