#pragma once
// The help window: modeless and resizable, around an HTML view. It starts on
// the "Please wait while the help loads..." page, then shows help topics of
// the unpacked help files. Closing only hides it; the sheet keeps the one
// window for every later request.
#include <QDialog>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>

#include "core/app_context.h"

class QTextBrowser;

namespace lv {

inline constexpr const char* kHelpPlaceholder = "qrc:/help/104.htm";
inline constexpr const char* kHelpTitleFormat = "%s - Help";
// The window's template in dialog units.
inline constexpr int kHelpWidthDlu = 632;
inline constexpr int kHelpHeightDlu = 361;
// The wait for the view after a navigation: at most this many rounds of
// kHelpWaitStepMs.
inline constexpr int kHelpWaitRounds = 21;
inline constexpr int kHelpWaitStepMs = 50;

// What the window needs of an HTML view, so that another view can take the
// text browser's place.
class HelpBrowser {
 public:
  virtual ~HelpBrowser() = default;
  virtual QWidget* widget() = 0;
  // Shows `url` afresh, never from a cache.
  virtual void navigate(const QUrl& url) = 0;
  // READYSTATE_COMPLETE: the page has loaded.
  virtual bool isComplete() const = 0;
  virtual void refresh() = 0;
  virtual QUrl location() const = 0;
};

// A QTextBrowser that shows files of one folder only: links out of it go to
// the system's browser through the shell, and nothing outside is loaded.
std::unique_ptr<HelpBrowser> makeTextHelpBrowser(AppContext& context, std::filesystem::path helpRoot);

class DHTMLHelp : public QDialog {
  Q_OBJECT
 public:
  // `helpRoot` is the host folder whose files the window may show.
  DHTMLHelp(AppContext& context, std::filesystem::path helpRoot, std::unique_ptr<HelpBrowser> browser = {});
  ~DHTMLHelp() override;

  // Title and icon; the view is on its placeholder page from construction.
  void OnInitDialog();
  // A help topic URL as the program builds it (a Windows or host path,
  // "#Page=" and the name): navigates, waits for the view, reloads, shows
  // the window and brings it to the front.
  void showTopic(const std::string& topicUrl);
  HelpBrowser& browser() { return *browser_; }

 private:
  AppContext& context_;
  std::unique_ptr<HelpBrowser> browser_;
};

}  // namespace lv
