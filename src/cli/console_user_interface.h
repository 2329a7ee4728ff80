#pragma once
// The user interface of the command line: messages go to the terminal,
// questions are answered by --yes/--no or asked on the terminal.
#include <mutex>
#include <string>

#include "core/user_interface.h"

namespace lv::cli {

class ConsoleUserInterface : public UserInterface {
 public:
  // `answer`: IDYES or IDNO for every question, or 0 to ask.
  // `onFailure`: the fixed choice after a failed download ("retry",
  // "ignore", "ignore-all", "quit"), or empty to ask.
  explicit ConsoleUserInterface(int answer, std::string onFailure = {})
      : answer_(answer), onFailure_(std::move(onFailure)) {}
  int messageBox(std::string_view text, std::string_view caption, unsigned style) override;
  // Asked on the terminal; without one the batch stops (Quit).
  DownloadFailureChoice askDownloadFailure(std::string_view text) override;
  // Asked on the terminal, the password without echo; without one: cancelled.
  bool askCredentials(std::string_view server, std::string& user, std::string& password) override;
  // A progress line on the terminal while the session runs.
  int runProgress(ProgressSession& session) override;
  // One line on the terminal; nothing to close.
  std::unique_ptr<WaitNotice> showPleaseWait() override;

 private:
  int answer_;
  std::string onFailure_;
  std::mutex mutex_;
};

}  // namespace lv::cli
