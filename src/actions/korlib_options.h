#pragma once
// The runtime's array library: which of its five builds is in use in the
// runtime's folder, and putting another build in its place. The modules page
// and the korlib command share it; only the choosing dialog is the page's.
#include <span>
#include <string>

#include "core/app_context.h"

namespace lv {

struct KorlibVariantInfo {
  int number;          // 1 to 5
  const char* label;
  const char* folder;  // below the runtime's "3.0.17.115\"
  bool needsIpp;       // counts as correct only with the IPP module installed
};

inline constexpr KorlibVariantInfo kKorlibVariants[] = {
    {1, "Intel Compiler DLL", "Intel-Blend", false},
    {2, "Intel with IPP", "Intel-Blend-IPP", true},
    {3, "Visual C compiler DLL", "VC8", false},
    {4, "Visual C with IPP", "VC8-IPP", true},
    {5, "Korlib2", "Korlib2", false},
};

namespace korlib_text {
inline constexpr const char* kUnknownVersion = "Unknown Version";
inline constexpr const char* kDllNotAvailable = "DLL Not Available";
inline constexpr const char* kOk = "Ok";
inline constexpr const char* kIncorrectVersion = "Incorrect Version";
inline constexpr const char* kError = "Error";
inline constexpr const char* kNotSelected = "Error: Korlib version not selected. Please try again.";
inline constexpr const char* kCannotDelete =
    "Error: Unable to delete current Korlib.dll. It may be in use.\nPlease close the Lumivant Vision Software, if its "
    "open; and try again.";
inline constexpr const char* kCannotUse = "Error: Unable to use the selected file. Please try again.";
inline constexpr const char* kWrongVariant =
    "Error: Correct Korlib version not selected. Please select a correct version and try again.";
}  // namespace korlib_text

class nvKorlibOptions {
 public:
  explicit nvKorlibOptions(const AppContext& context) : context_(context) {}

  // 0 none recognised, else 1 to 5.
  int korlibVariant = 0;
  // Empty until the first evaluation.
  std::string korlibVariantLabel;
  std::string korlibVariantState;

  // Reads the build in use from the files in the runtime's folder;
  // `ippStateText` is the state text of the IPP module's row. 1 when the
  // texts were evaluated; -1, after a message, when the runtime or its folder
  // is missing, and nothing changes.
  int recogniseKorlibVariant(const std::string& ippStateText);
  // Puts build `chosen` in place of the one in use and evaluates again. 1
  // when it is in place; -1 after a message otherwise. After any failure
  // once the old files start going, the texts are evaluated again, so that
  // a half-copied build never passes as the one chosen.
  int changeKorlibVariant(int chosen, const std::string& ippStateText);

  // Only "Ok" lets the user leave the modules page with Next or Finish.
  bool isCorrect() const { return korlibVariantState == korlib_text::kOk; }

  static bool ippInstalled(const std::string& ippStateText);
  // The IPP builds can be chosen only with the IPP module installed.
  static bool selectable(int variant, bool ippInstalled);
  static const KorlibVariantInfo* variant(int number);
  // A build by its number ("2") or its label (any letter case); null for none.
  static const KorlibVariantInfo* variantNamed(const std::string& name);

 private:
  // The files of a build, in the order they are copied.
  static std::span<const char* const> filesOf(int variant);

  const AppContext& context_;
};

}  // namespace lv
