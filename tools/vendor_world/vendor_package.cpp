#include "vendor_world/vendor_package.h"

#include <algorithm>

#include "platform/package.h"
#include "vendor_world/stand_in_files.h"

namespace lv::vendor {

namespace {

// The payload name of a target: its Windows path with the properties made
// folders, "[INSTALLDIR]Lib\os.py" -> "INSTALLDIR/Lib/os.py".
std::string payloadNameOf(std::string target) {
  // A drive letter is dropped, so "C:\Tools\a.dll" becomes "Tools/a.dll".
  if (target.size() > 2 && target[1] == ':') target.erase(0, 2);
  std::string name;
  for (char c : target) {
    if (c == '[') continue;
    name += (c == ']' || c == '\\') ? '/' : c;
  }
  while (name.starts_with('/')) name.erase(0, 1);
  return name;
}

}  // namespace

VendorPackage::VendorPackage(platform::PackageKind kind, std::string productName, std::string version) {
  manifest_.kind = kind;
  manifest_.productName = std::move(productName);
  manifest_.version = std::move(version);
}

VendorPackage& VendorPackage::file(const std::string& target, std::string content, std::string version,
                                   std::string time) {
  std::string source = payloadNameOf(target);
  // Two targets of one name and different contents get payload names of their own.
  for (int n = 2; payload_.contains(source) && payload_[source] != content; ++n) {
    source = payloadNameOf(target) + "." + std::to_string(n);
  }
  payload_[source] = std::move(content);
  manifest_.files.push_back({source, target, std::move(version), std::move(time)});
  return *this;
}

VendorPackage& VendorPackage::document(const std::string& target, std::string content) {
  // platform::kNoVersion is passed as the version, so the document gets no stamp.
  return file(target, std::move(content), platform::kNoVersion);
}

VendorPackage& VendorPackage::standIn(const std::string& target, std::string_view description) {
  // The name after the last '\' or ']'; with neither, npos + 1 wraps to 0 and the whole target is
  // used, and "[INSTALLDIR]bin\a.dll" gives "a.dll".
  const std::string name = target.substr(target.find_last_of("\\]") + 1);
  if (isTextFileName(name)) return document(target, standInText(name, description));
  return file(target, standInBinary(name, description));
}

VendorPackage& VendorPackage::value(std::string key, std::string name, std::string data, std::uint32_t type) {
  // Every value goes to HKEY_LOCAL_MACHINE.
  manifest_.registry.push_back({platform::Hive::LocalMachine, std::move(key), std::move(name), type, std::move(data)});
  return *this;
}

VendorPackage& VendorPackage::uninstallKey(std::string key, std::string displayName, std::string displayVersion,
                                           std::string uninstallString, std::string installLocation) {
  // A package holds one uninstall key; a second call replaces the first.
  manifest_.uninstallKey = platform::PackageUninstallKey{platform::Hive::LocalMachine, std::move(key),
                                                         std::move(displayName),       std::move(displayVersion),
                                                         std::move(uninstallString),   std::move(installLocation)};
  return *this;
}

VendorPackage& VendorPackage::shortcut(std::string link, std::string target, std::string workingFolder) {
  // The third field of the shortcut is left empty.
  manifest_.shortcuts.push_back({std::move(link), std::move(target), {}, std::move(workingFolder)});
  return *this;
}

bool VendorPackage::write(const std::filesystem::path& file, std::string& error) const {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The directory error is ignored here; a missing folder makes writePackage fail and report it.
  return platform::writePackage(file, manifest_.format(), payload_, error);
}

}  // namespace lv::vendor
