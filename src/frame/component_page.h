#pragma once
// What every page of the wizard repeats: its records built from the page's
// rows in the wizard's list, the strings the rows report into, the body that
// shows them, when the page is passed over, and what activation does to the
// sheet's buttons. A page adds its template id, its layout and its texts.
#include <vector>

#include "components/wizard_pages.h"
#include "frame/component_page_body.h"
#include "frame/property_page_base.h"
#include "frame/wizard_sheet.h"

namespace lv {

struct PageConduct {
  unsigned buttons = PSWIZB_BACK | PSWIZB_NEXT;  // SetWizardButtons on activation
  const char* cancelCaption = nullptr;           // null: the caption stays as it is
  // Status pages: Next only while every component of the page is installed
  // and healthy.
  bool nextOnlyWhenInstalled = false;
  // Passed over by Back/Next when every component of the page is installed
  // and healthy.
  bool skippedWhenInstalled = false;
  // Not shown in 'Extensions Only' mode.
  bool hiddenInExtensionsOnly = false;
};

class lvDComponentPage : public lvDPropertyPageBase {
  Q_OBJECT
 public:
  lvDComponentPage(AppContext& context, int templateId, WizardPageId page, PageConduct conduct);

  bool OnSetActive() override;
  bool isPageSkipped() override;
  bool isExtensionsOnlyHidden() override { return conduct_.hiddenInExtensionsOnly; }
  void refreshPageDisplay() override { body_.refresh(); }
  WizardPageId pageId() const { return page_; }

 protected:
  ComponentPageBody& body() { return body_; }
  // Row i of the page's rows reports into rowSinks()[i].
  const std::vector<RowSinks>& rowSinks() const { return rowSinks_; }

 private:
  WizardPageId page_;
  PageConduct conduct_;
  std::vector<RowSinks> rowSinks_;
  ComponentPageBody body_{*this};
};

}  // namespace lv
