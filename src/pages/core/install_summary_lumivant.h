#pragma once
#include <string>

#include "components/installation_complete_links.h"
#include "frame/component_page.h"

namespace lv {

class lvDInstallSummaryLumivant : public lvDComponentPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 142;
  static constexpr int kLaunchLineId = 1058;
  explicit lvDInstallSummaryLumivant(AppContext& context);

  // The products' folders are read again on every activation, so a product
  // installed on another page is found.
  bool OnSetActive() override;
  const std::string& softwareFolder() const { return folders_.software; }
  const std::string& runtimeFolder() const { return folders_.runtime; }

 protected:
  void initControls() override;

 private:
  void layoutLinks(int top, int bottom);
  void openLink(const CompleteLink& link);

  ProductFolders folders_;
};

}  // namespace lv
