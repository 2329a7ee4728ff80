#pragma once
// The four catalogs and what is fixed about each: its list file, cache
// folder, record category, control ids, row caps and the texts that name it.
#include <span>
#include <string_view>

#include "components/wizard_pages.h"

namespace lv {

enum class CatalogKind { DemoProfiles, Tutorials, Templates, Resources };

struct CatalogInfo {
  CatalogKind kind;
  WizardPageId page;
  const char* commandName;     // the command's word: "profiles", "tutorials", "templates", "resources"
  const char* pageName;        // "DemoProfiles"
  const char* listRecordName;  // "Lumivant Vision Demo Profiles"
  const char* listFile;        // "526demo.txt"
  bool iniList;                // tutorials and resources; the others are line lists
  const char* cacheFolder;     // below appPath: "_LumivantInstallData\\DemoProfiles"
  const char* category;        // the records' category: "Demo Profiles"
  int pageTemplate;            // 155
  int tabControlId;            // 1129
  const char* tabControlClass; // "DProfilesTabCtrl", for its debug text
  int listTabTemplate;         // 156
  int notAvailableTemplate;    // 159
  int refreshButtonId;         // 1097
  const char* refreshCaption;  // "Refresh Profiles List"
  int maxRows;                 // rows per tab (resources: per column)
  const char* fallbackMessage;      // "Using default list of demo profiles."
  const char* notAvailableMessage;  // text 1096 of the not-available dialog
  const char* itemWord;        // "profile": fills the parse and locate messages
};

std::span<const CatalogInfo> catalogInfos();
const CatalogInfo& catalogInfo(CatalogKind kind);
// By the command's word, ignoring case; nullptr for none.
const CatalogInfo* catalogNamed(std::string_view commandName);

// Row action codes of the row-action message (wParam row, lParam code).
inline constexpr int kRowActionInstall = 0;    // install or upgrade
inline constexpr int kRowActionRun = 1;
inline constexpr int kRowActionUninstall = 2;  // uninstall or remove
inline constexpr int kRowActionOpenPdf = 3;
// The row-action message, WM_USER + 6.
inline constexpr int kRowActionMessage = 0x406;

// Controls every catalog's tab pages share.
inline constexpr int kMessageLineId = 1096;
inline constexpr int kLabelId = 0xFFFF;
inline constexpr int kFirstRowButtonId = 45000;
inline constexpr int kFirstLeftLinkId = 44000;
inline constexpr int kFirstRightLinkId = 44500;
// Row k of a tab page starts at y = kRowTop + kRowPitch * k (resources:
// kLinkTop + kLinkPitch * k in each column).
inline constexpr int kRowTop = 5;
inline constexpr int kRowPitch = 28;
inline constexpr int kLinkTop = 20;
inline constexpr int kLinkPitch = 25;

inline constexpr const char* kUnableToAddTab = "Unable to add Tab item. Please try again.";
inline constexpr const char* kUnableToCreateTabFormat = "%s::createTabContents() - Unable to create tab dialog";
inline constexpr const char* kUnexpectedOperation = "Error: Unexpected operation. Please try again.";
// Formatted with the catalog's item word.
inline constexpr const char* kLocateFormat =
    "Error: Unable to locate the download path for the selected %s. Please try again.";
inline constexpr const char* kParseFormat =
    "Error: Unable to parse the download path for the selected %s. Please try again.";

}  // namespace lv
