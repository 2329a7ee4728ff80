#pragma once
// The readme page: the readme notes of this build, fetched once when the
// page's window is made (the cached copy when the server cannot be reached)
// and again on "Refresh Readme File".
#include "frame/component_page.h"

class QLabel;
class QPushButton;

namespace lv {

class RichTextView;

class lvDInstallReleaseNotes : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 158;
  static constexpr int kReadmeViewId = 1135;
  static constexpr int kRefreshButtonId = 1134;
  static constexpr int kNextStepId = 1007;

  explicit lvDInstallReleaseNotes(AppContext& context);

  // Fetches the notes and shows them; false when there are none to show.
  bool loadReadme(bool redownload, bool showErrors);
  bool OnSetActive() override;
  void refreshPageDisplay() override {}

 protected:
  // The controls, then the first load: fetched afresh only when the folder
  // beside the executable can be written, and silently.
  void initControls() override;

 private:
  RichTextView* readmeView_ = nullptr;
  QPushButton* refreshButton_ = nullptr;
  QLabel* nextStepLine_ = nullptr;
};

}  // namespace lv
