#pragma once
// Tutorials: a tutorial unpacks into a folder of its own under the
// tutorials folder, holding its PDF document and the archive of its profile,
// which unpacks into the profiles folder. Installed means both the profile
// file and the PDF document are there.
#include <string>
#include <vector>

#include "catalogs/catalog_tab.h"

namespace lv {

struct TutorialRow {
  std::string caption;
  std::string name;  // the tutorial's folder: Name, or the caption when that is empty
  std::string profileName;
  std::string profileZip;
  std::string url;
  std::string pdfName;
  bool installed = false;  // as updateRowStates last found it
};

struct TutorialRowView {
  std::string captionLabel;
  std::string statusLabel;  // "Installed" or "Not Installed"
  bool installEnabled = false;
  bool removeEnabled = false;
  bool runEnabled = false;
  bool pdfEnabled = false;
};

inline constexpr const char* kCaptionRemove = "Remove";
inline constexpr const char* kCaptionPdf = "PDF";
inline constexpr const char* kTutorialExtractFailed = "Error: Unable to extract the tutorial files. Please try again.";
inline constexpr const char* kTutorialProfileExtractFailed =
    "Error: Unable to extract the tutorial files 2. Please try again.";
inline constexpr const char* kTutorialLoadFailedFormat = "Unable to laod the profile. Error code - %d";
inline constexpr const char* kTutorialRemoveFailed = "Unable to remove the tutorial. Please try again.";
inline constexpr const char* kTutorialPdfFailed = "Unable to access the tutorial PDF file. Please try again.";

// Whether the profile file and the PDF document are both there; a row whose
// names are not plain names is never installed.
bool detectTutorial(const AppContext& context, const TutorialRow& row, const CatalogFolders& folders);
TutorialRowView tutorialRowView(const TutorialRow& row);

class TutorialsTab : public CatalogTab {
 public:
  explicit TutorialsTab(AppContext& context);

  void build(std::string_view tabCategory, int maxRows = -1) override;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string displayName(int row) const override;
  CatalogItemState itemState(int row) const override;
  // updateRowStates: detects every row.
  void detectAll() override;

  TutorialRowView view(int row) const { return tutorialRowView(rows.at(static_cast<size_t>(row))); }

  int installTutorial(int row);
  int runTutorialProfile(int row);
  int removeTutorial(int row);
  int openTutorialPdf(int row);

  std::vector<TutorialRow> rows;

 protected:
  bool knowsAction(int action) const override;
  int runAction(int row, int action) override;
};

}  // namespace lv
