#pragma once
// The one way core code talks to the user. The wizard implements it with Qt
// dialogs, the command line on the terminal, and tests with a script of
// answers. Every call may come from any thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/question_id.h"

namespace lv {

class ProgressSession;

// The modeless "Please wait..." window (DPleaseWaitDlg) shown while a long
// step runs on the user-interface thread; destroying the notice closes it.
class WaitNotice {
 public:
  virtual ~WaitNotice() = default;
};

inline constexpr const char* kPleaseWaitCaption = "Please wait...";
inline constexpr const char* kPleaseWaitText = "Finishing the installation.\nPlease wait...";

// The choice after a failed download in a batch.
enum class DownloadFailureChoice { Retry, Ignore, IgnoreAll, Quit, Closed };

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // MessageBoxA: `style` takes MB_OK, MB_YESNO and the icon flags; the
  // result is IDOK, IDYES, IDNO or IDCANCEL (a box closed without a choice).
  // `id` names the question (QuestionId::Notice for a box that only tells).
  virtual int messageBox(QuestionId id, std::string_view text, std::string_view caption, unsigned style) = 0;

  // The download-failure dialog with its message ("Error - Unable to
  // download the component '...'").
  virtual DownloadFailureChoice askDownloadFailure(QuestionId id, std::string_view text) = 0;

  // The credentials dialog for a server that asked for a login (HTTP 401).
  // True with `user` and `password` filled when the user confirms; false when
  // the dialog is cancelled.
  virtual bool askCredentials(QuestionId id, std::string_view server, std::string& user,
                              std::string& password) = 0;

  // Shows a modal progress dialog (download-and-install, uninstall) until
  // its session ends it; IDOK or IDCANCEL.
  virtual int runProgress(ProgressSession& session) = 0;

  // Shows "Please wait..." and paints it before returning, so that it is seen
  // while the caller blocks the user-interface thread.
  virtual std::unique_ptr<WaitNotice> showPleaseWait() = 0;

  // The shell's folder browser (SHBrowseForFolderA) with `title`: the chosen
  // folder, or nullopt when none was chosen. A front end without one
  // chooses none.
  virtual std::optional<std::string> browseForFolder(std::string_view title) {
    (void)title;
    return std::nullopt;
  }
};

}  // namespace lv
