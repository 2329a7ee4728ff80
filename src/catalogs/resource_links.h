#pragma once
// Resources: links to documents and web pages in two columns per tab. A
// link to a PDF document is downloaded into the resources' cache folder
// first and opened from there.
#include <string>
#include <string_view>
#include <vector>

#include "catalogs/catalog_tab.h"

namespace lv {

struct ResourceLink {
  std::string name;
  std::string url;
  bool rightColumn = false;  // "Column" is "2", ignoring case
};

class ResourcesTab : public CatalogTab {
 public:
  explicit ResourcesTab(AppContext& context);

  // The links of the tab in file order; each column holds at most `maxRows`.
  void build(std::string_view tabCategory, int maxRows = -1) override;
  int rowCount() const override { return static_cast<int>(links.size()); }
  std::string displayName(int row) const override;
  CatalogItemState itemState(int row) const override;
  void detectAll() override {}

  // The links of one column, in file order.
  std::vector<ResourceLink> left() const;
  std::vector<ResourceLink> right() const;

  // Opens the row's link (action kRowActionOpenPdf): openLink, and on
  // failure showLinkError.
  int openResource(int row);

  std::vector<ResourceLink> links;

 protected:
  bool knowsAction(int action) const override;
  int runAction(int row, int action) override;
};

// The preset target of a link before it is given one.
inline constexpr const char* kDefaultLinkUrl = "http://www.norvanta.com/";
inline constexpr const char* kResourcesCacheFolder = "_LumivantInstallData\\Resources";
inline constexpr const char* kResourceLocateFailed = "Error: Unable to locate the selected resource. Please try again.";
inline constexpr const char* kLinkErrorPrefix = "Unable to open hyperlink:\n\n";

// A target whose last four characters are ".pdf", ignoring case.
bool isPdfTarget(std::string_view url);
// Only these open through the shell as they are: anything else a list names
// (a program, a path, a file: URL) gets the access-denied code instead.
bool isOpenableAddress(std::string_view url);

struct LinkOpening {
  int result = -1;    // 1 opened, -1 failed
  int errorCode = 0;  // the shell's result, or -1 parse, -2 download, -3 missing document
};
// openLink: a web address opens through the shell; a PDF document is
// fetched into the resources' cache (unless cached) and opened from there.
LinkOpening openLink(AppContext& context, std::string_view url, std::string_view text);
// The text of showLinkError's table for a code.
std::string linkErrorText(int errorCode);
// showLinkError: "Unable to open hyperlink:\n\n" and the code's text.
void showLinkError(const AppContext& context, int errorCode);

}  // namespace lv
