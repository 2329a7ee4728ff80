/*
 * Writes one profile into a VendorArchive as two CRLF text files below `folder`. The profile file
 * carries `name` both as the profile's name and as the second tool's name, and the settings file
 * puts `versionLabel` under the version key of the identification section.
 */
#include "vendor_world/profile_archive.h"

#include "platform/text.h"

namespace lv::vendor {

void addProfile(VendorArchive& archive, const std::string& folder, const std::string& name,
                const std::string& versionLabel) {
  archive.add(folder + "/" + kProfileFile, format("[Profile]\r\nName=%s\r\nProduct=Lumivant 9.3\r\nCamera=Camera 1\r\n"
                                                  "[Tool 1]\r\nType=Acquire\r\n[Tool 2]\r\nType=Inspect\r\nName=%s\r\n",
                                                  name, name));
  archive.add(folder + "/" + kProfileSettingsFile,
              format("[%s]\r\nName=%s\r\n%s=%s\r\nProduct=Lumivant Vision Software 9.3.0.526\r\n",
                     std::string(kProfileSettingsSection), name, std::string(kProfileVersionKey), versionLabel));
}

}  // namespace lv::vendor
