#pragma once
// What every page of the wizard repeats: its records built from the page's
// rows in the wizard's list, the strings the rows report into, the body that
// shows them, when the page is passed over, and what activation does to the
// sheet's buttons. A page adds its template id, its layout and its texts.
#include <optional>
#include <vector>

#include "components/wizard_pages.h"
#include "frame/component_page_body.h"
#include "frame/property_page_base.h"
#include "frame/wizard_sheet.h"

namespace lv {

struct PageConduct {
  // SetWizardButtons on activation; none for a page that sets them from the
  // health of its components.
  std::optional<unsigned> buttons = PSWIZB_BACK | PSWIZB_NEXT;
  const char* cancelCaption = nullptr;  // null: the caption stays as it is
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
  // refreshStates of the table; Back and Next with `healthyCaption` when
  // every component is installed and healthy, Back alone with
  // `unhealthyCaption` otherwise (a null caption stays as it is). Returns
  // the refresh result.
  int postButtonsByHealth(const char* healthyCaption, const char* unhealthyCaption);
  // The sheet's buttons and Cancel caption that the page's conduct names.
  void applySheetButtons();
  // Row i of the page's rows reports into rowSinks()[i].
  const std::vector<RowSinks>& rowSinks() const { return rowSinks_; }

 private:
  WizardPageId page_;
  PageConduct conduct_;
  std::vector<RowSinks> rowSinks_;
  ComponentPageBody body_{*this};
};

}  // namespace lv
