#pragma once
// The welcome page's "New Installer Version Available" link: a click opens
// the new-installer-version flow instead of a target.
#include <functional>

#include "controls/dynamic_hyperlink.h"

namespace lv {

inline constexpr const char* kNewVersionLinkText = "New Installer Version Available";
inline constexpr int kNewVersionLinkId = 41001;

class DDynamicHyperlinkNewVersionAvailable : public DDynamicHyperlink {
  Q_OBJECT
 public:
  using DDynamicHyperlink::DDynamicHyperlink;

  // The flow a click starts (the new-version dialog on the application's
  // upgrade record); a click without one does nothing.
  std::function<void()> showNewVersionDialog;

 protected:
  void onClicked() override;
};

}  // namespace lv
