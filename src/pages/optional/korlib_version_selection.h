#pragma once
// The choice of the array library's build: five buttons, of which the IPP
// builds can be chosen only with the IPP module installed.
#include <QDialog>

#include "core/app_context.h"

class QRadioButton;

namespace lv {

inline constexpr int kKorlibVersionTemplateId = 154;
inline constexpr int kKorlibVariantButtonIds[] = {1168, 1169, 1171, 1172, 1173};
inline constexpr const char* kPleaseSelectVersion = "Please select a version.";

class DKorlibVersionSelection : public QDialog {
  Q_OBJECT
 public:
  // `selectedVariant`: the build in use, whose button starts checked.
  DKorlibVersionSelection(const AppContext& context, int selectedVariant, bool ippInstalled,
                          QWidget* parent = nullptr);

  // Out: the build chosen, 1 to 5, once the dialog ended with Select.
  int selectedVariant;
  bool ippInstalled;

  int DoModal();

 private:
  void onSelect();

  const AppContext& context_;
  QRadioButton* buttons_[5] = {};
};

}  // namespace lv
