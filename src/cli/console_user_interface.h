#pragma once
// The user interface of the command line: messages go to the terminal;
// questions are answered by --answer ID=VALUE, then --yes/--no, else asked
// on the terminal (and refused when there is none).
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "cli/command_line.h"
#include "core/user_interface.h"

namespace lv::cli {

class ConsoleUserInterface : public UserInterface {
 public:
  // How a wait between scripted retries passes; tests give their own clock.
  using Wait = std::function<void(std::chrono::seconds)>;
  // Questions without an answer here are asked on the terminal.
  explicit ConsoleUserInterface(Answers answers = {}, Wait wait = {});
  int messageBox(QuestionId id, std::string_view text, std::string_view caption, unsigned style) override;
  // Asked on the terminal; without one the batch stops (Quit). A scripted
  // retry is given answers.retries times for one file, each after a wait
  // twice as long as the one before (1, 2, 4 ... seconds), then Quit: a
  // download that always fails would otherwise be asked for without end.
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
  Wait wait_;
  std::map<std::string, int> scriptedRetries_;  // by failure text (it names the file)
  std::mutex mutex_;
};

}  // namespace lv::cli
