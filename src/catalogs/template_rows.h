#pragma once
// Templates: a template unpacks into a folder named by its class, an
// underscore and a four-part version; several versions may lie side by
// side, and the highest counts as installed.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogs/catalog_tab.h"

namespace lv {

using TemplateVersion = std::array<int, 4>;

struct TemplateRow {
  std::string name;
  std::string className;  // ClassName, or the name when that is empty
  std::string url;
  std::string installedVersion;  // "%d.%d.%d.%d"; empty when none is installed
  std::string serverVersion;
  // 0 same version or not comparable, 1 the server's is higher, 2 the installed one is.
  int versionState = 0;
};

struct TemplateRowView {
  std::string nameLabel;
  std::string versionLabel;
  std::string installCaption;  // always "Install"
  bool installEnabled = false;
  bool uninstallEnabled = false;
};

inline constexpr const char* kTemplateExtractFailed = "Error: Unable to extract the template files. Please try again.";
inline constexpr const char* kTemplateInstallFailed =
    "Error: Unable to install the selected template. Please try again.";

// The version after the last '_' of a folder name; nullopt when there is none.
std::optional<TemplateVersion> parseFolderVersion(std::string_view folderName);
// Four parts separated by dots, each non-empty; nullopt otherwise.
std::optional<TemplateVersion> parseVersionLabel(std::string_view text);
// The highest version among the folders "<className>_*" of the templates
// folder, as "%d.%d.%d.%d"; nullopt when none parses.
std::optional<std::string> findInstalledTemplateVersion(const AppContext& context, std::string_view templatesFolder,
                                                        std::string_view className);
// Sets `installedVersion` and `versionState`; a class name that is no plain
// name is never installed.
void detectTemplate(const AppContext& context, TemplateRow& row, const std::string& templatesFolder);
TemplateRowView templateRowView(const TemplateRow& row);

class TemplatesTab : public CatalogTab {
 public:
  explicit TemplatesTab(AppContext& context);

  void build(std::string_view tabCategory, int maxRows = -1) override;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string displayName(int row) const override;
  CatalogItemState itemState(int row) const override;
  void detectAll() override;

  TemplateRowView view(int row) const { return templateRowView(rows.at(static_cast<size_t>(row))); }

  int installTemplate(int row);
  int uninstallTemplate(int row);

  std::vector<TemplateRow> rows;

 protected:
  bool knowsAction(int action) const override;
  int runAction(int row, int action) override;
};

}  // namespace lv
