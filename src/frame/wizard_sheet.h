#pragma once
// What a page asks of the sheet it lives in.
#include <QString>

namespace lv {

// SetWizardButtons flags.
inline constexpr unsigned PSWIZB_BACK = 0x1;
inline constexpr unsigned PSWIZB_NEXT = 0x2;
inline constexpr unsigned PSWIZB_FINISH = 0x4;

class WizardSheet {
 public:
  virtual ~WizardSheet() = default;
  virtual void setWizardButtons(unsigned flags) = 0;
  virtual void setCancelCaption(const QString& caption) = 0;
  virtual int findPreviousPage() = 0;
  virtual int findNextPage() = 0;
  virtual bool extensionsOnlyMode() const = 0;
  virtual void setExtensionsOnlyMode(bool on) = 0;
};

inline constexpr const char* kCaptionCancel = "Cancel";
inline constexpr const char* kCaptionFinish = "Finish";

}  // namespace lv
