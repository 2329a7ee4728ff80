#pragma once
// A profile of the main application as the vendor publishes it: a folder
// of its own holding the profile file "Lumivant.Lpb" and "General.Ini",
// whose section "Identification" names the profile's version.
#include <string>

#include "vendor_world/vendor_archive.h"

namespace lv::vendor {

inline constexpr const char* kProfileFile = "Lumivant.Lpb";
inline constexpr const char* kProfileSettingsFile = "General.Ini";
inline constexpr const char* kProfileSettingsSection = "Identification";
inline constexpr const char* kProfileVersionKey = "VersionLabel";

// Adds the profile's files below `folder`/ to the archive.
void addProfile(VendorArchive& archive, const std::string& folder, const std::string& name,
                const std::string& versionLabel);

}  // namespace lv::vendor
