#pragma once
// A user interface that answers from a script and records every question,
// for tests and for unattended runs that must never block.
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/progress_session.h"
#include "core/user_interface.h"

namespace lv {

class ScriptedUserInterface : public UserInterface {
 public:
  struct Asked {
    // "messageBox", "downloadFailure", "credentials" (text: the server),
    // "browseForFolder" (text: the title), and
    // "pleaseWait" / "pleaseWaitClosed" for the wait notice, in the order
    // they happened.
    std::string kind;
    std::string text;
    std::string caption;
    unsigned style = 0;
    QuestionId id = QuestionId::Notice;
  };

  // Queues the answer to the next question of any id.
  void answer(int result);
  void answer(DownloadFailureChoice choice) { answer(static_cast<int>(choice)); }
  // Queues the answer to the next question of that id; it is taken before
  // any answer queued for every question.
  void answer(QuestionId id, int result);
  void answer(QuestionId id, DownloadFailureChoice choice) { answer(id, static_cast<int>(choice)); }
  // Queues the answer to the next credentials dialog; nullopt cancels it.
  void answerCredentials(std::optional<std::pair<std::string, std::string>> userAndPassword);
  // Queues the folder the next folder browser returns; nullopt cancels it.
  void answerFolder(std::optional<std::string> folder);
  std::vector<Asked> asked() const;

  // What a progress dialog showed: its first and last texts, every bar
  // position and how it ended.
  struct ProgressRun {
    ProgressTexts first;
    ProgressTexts last;
    std::vector<int> positions;
    int result = 0;
  };
  std::vector<ProgressRun> progressRuns() const;
  std::vector<std::string> texts() const;
  void clear();

  // An unscripted OK box is acknowledged; an unscripted question is answered
  // No, so that nothing goes on that the script did not allow.
  int messageBox(QuestionId id, std::string_view text, std::string_view caption, unsigned style) override;
  // Unscripted: Quit.
  DownloadFailureChoice askDownloadFailure(QuestionId id, std::string_view text) override;
  // Unscripted: cancelled.
  bool askCredentials(QuestionId id, std::string_view server, std::string& user, std::string& password) override;
  // Runs the session headless to its end (no abort is ever asked).
  int runProgress(ProgressSession& session) override;
  // Records the notice when it is shown and when it is closed.
  std::unique_ptr<WaitNotice> showPleaseWait() override;
  // Unscripted: no folder chosen.
  std::optional<std::string> browseForFolder(std::string_view title) override;
  // Notices shown and not yet closed.
  int openWaitNotices() const;

 private:
  int next(QuestionId id, int fallback);
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::map<QuestionId, std::deque<int>> answersById_;
  std::deque<std::optional<std::pair<std::string, std::string>>> credentials_;
  std::deque<std::optional<std::string>> folders_;
  std::vector<Asked> asked_;
  std::vector<ProgressRun> progressRuns_;
  int openWaitNotices_ = 0;
};

}  // namespace lv
