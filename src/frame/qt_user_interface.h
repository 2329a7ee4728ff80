#pragma once
// The wizard's user interface: real Qt dialogs, owned by the active window.
// Calls from worker threads are carried to the UI thread and wait there.
#include "core/user_interface.h"

namespace lv {

class QtUserInterface : public UserInterface {
 public:
  // A user reads the question: the id only names it for scripts.
  int messageBox(QuestionId id, std::string_view text, std::string_view caption, unsigned style) override;
  DownloadFailureChoice askDownloadFailure(QuestionId id, std::string_view text) override;
  bool askCredentials(QuestionId id, std::string_view server, std::string& user, std::string& password) override;
  int runProgress(ProgressSession& session) override;
  // DPleaseWaitDlg, shown and painted before this returns.
  std::unique_ptr<WaitNotice> showPleaseWait() override;
  // A folder dialog that may create folders (BIF_NEWDIALOGSTYLE).
  std::optional<std::string> browseForFolder(std::string_view title) override;
};

}  // namespace lv
