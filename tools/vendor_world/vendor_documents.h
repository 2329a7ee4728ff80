#pragma once
// The documents of the repository folder that are not catalogs: the readme
// notes, the help archive, and the upgrade information with the release
// notes and the newer installer build it announces.
#include <filesystem>
#include <string>
#include <vector>

#include "components/component_row.h"
#include "vendor_world/vendor_context.h"

namespace lv::vendor {

inline constexpr const char* kHelpArchive = "526help.zip";
inline constexpr const char* kHelpStartDocument = "_Help/LumivantVisionSoftware/index.htm";
inline constexpr const char* kUpgradeInformation = "526UpgradeInfo.ini.txt";
inline constexpr const char* kUpgradeSection = "Version Upgrade Info";
inline constexpr const char* kNewerVersionName = "Lumivant Vision Software 9.3.0.527 Installer";
inline constexpr const char* kNewerVersionNumber = "9.3.0.527";
inline constexpr const char* kNewerInstaller = "LumivantVisionSoftware_9_3_0_527_Installer_121003.exe";
inline constexpr const char* kNewerInstallerPath = "/lumivant/files/InstallerDownloads/Lumivant9.3/527/";
inline constexpr const char* kReleaseNotes = "527ReleaseNotes.rtf";

// The readme notes ("526readme.rtf") of a row.
bool writeReadme(const VendorContext& context, const ComponentRow& row, const std::filesystem::path& file,
                 std::string& error);

struct HelpTopic {
  std::string pageName;  // the anchor "Page=<pageName>"
  std::string title;
};
// The help archive: the folder _Help\LumivantVisionSoftware with index.htm,
// which holds an anchor for every topic.
bool writeHelpArchive(const std::vector<HelpTopic>& topics, const std::filesystem::path& file, std::string& error);

// The upgrade information at `file`, the release notes beside it, and the
// newer installer build below `mainRoot` (the main host's tree).
bool writeUpgradeInformation(const VendorContext& context, const std::filesystem::path& file,
                             const std::filesystem::path& mainRoot, std::string& error);

}  // namespace lv::vendor
