#pragma once
// Demo profiles: a profile unpacks into a folder of its own under the
// profiles folder, holding "Lumivant.Lpb" and "General.Ini", whose section
// "Identification" names its version in "VersionLabel".
#include <string>
#include <vector>

#include "catalogs/catalog_tab.h"

namespace lv {

struct ProfileRow {
  std::string name;
  std::string className;  // the profile's folder: ClassName, or the name when that is empty
  std::string url;
  std::string installedVersion;
  std::string serverVersion;
  bool installed = false;
};

// What the row's controls show (updateRowStates).
struct ProfileRowView {
  std::string nameLabel;
  std::string versionLabel;
  std::string installCaption;  // "Install" or "Upgrade"
  bool installEnabled = false;
  bool uninstallEnabled = false;
  bool runEnabled = false;
};

inline constexpr const char* kProfileFile = "Lumivant.Lpb";
inline constexpr const char* kProfileSettingsFile = "General.Ini";
inline constexpr const char* kProfileSettingsSection = "Identification";
inline constexpr const char* kVersionLabelKey = "VersionLabel";
inline constexpr const char* kCaptionInstall = "Install";
inline constexpr const char* kCaptionUpgrade = "Upgrade";
inline constexpr const char* kCaptionUninstall = "Uninstall";
inline constexpr const char* kCaptionRun = "Run";

inline constexpr const char* kProfileUpgradeRunningQuestion =
    "'Lumivant Vision Software' is running on this computer.\nThis may conflict with the upgrade process.\n"
    "It is advisable to close the 'Lumivant Vision Software' application, before upgrading a profile.\n\n"
    "Do you want to continue the upgrade?";
inline constexpr const char* kProfileInstallFailed =
    "Error: Unable to install/upgrade the selected profile. Please try again.";
inline constexpr const char* kProfileExtractFailed = "Error: Unable to extract the profile files. Please try again.";
inline constexpr const char* kProfileLaunchFailedFormat = "Unable to launch the profile. Error code - %d";
// Profiles and templates share it.
inline constexpr const char* kUninstallFailed = "Unable to uninstall the Lumivant Vision App. Please try again.";

// Sets `installed` and `installedVersion` from the profile folder below
// `profilesFolder`; a class name that is no plain name is never installed.
void detectProfile(const AppContext& context, ProfileRow& row, const std::string& profilesFolder);
ProfileRowView profileRowView(const ProfileRow& row);

class ProfilesTab : public CatalogTab {
 public:
  explicit ProfilesTab(AppContext& context);

  void build(std::string_view tabCategory, int maxRows = -1) override;
  int rowCount() const override { return static_cast<int>(rows.size()); }
  std::string displayName(int row) const override;
  CatalogItemState itemState(int row) const override;
  void detectAll() override;

  ProfileRowView view(int row) const { return profileRowView(rows.at(static_cast<size_t>(row))); }

  // The actions; 1 when the row ends as asked, else -1.
  int installProfile(int row);
  int runProfile(int row);
  int uninstallProfile(int row);

  std::vector<ProfileRow> rows;

 protected:
  bool knowsAction(int action) const override;
  int runAction(int row, int action) override;
};

}  // namespace lv
