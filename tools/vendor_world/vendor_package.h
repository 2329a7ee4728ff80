#pragma once
// A package of the vendor world (an .msi, a setup .exe or the uninstaller a
// setup leaves behind) put together in code: the manifest of
// platform/package_manifest.h and the payload its files come from.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/package_manifest.h"

namespace lv::vendor {

class VendorPackage {
 public:
  VendorPackage(platform::PackageKind kind, std::string productName, std::string version);

  platform::PackageManifest& manifest() { return manifest_; }
  const platform::PackageManifest& manifest() const { return manifest_; }

  // A file installed at `target` (a Windows path, properties allowed).
  // `version`: stamped on it (empty: the package's FileVersion; "none": no
  // stamp); `time`: its last-write time ("2012-08-25 09:26:00", UTC).
  VendorPackage& file(const std::string& target, std::string content, std::string version = {}, std::string time = {});
  // A document: installed as it is, without a version stamp.
  VendorPackage& document(const std::string& target, std::string content);
  // A stand-in for the file at `target`: a line of text for a script or a
  // text file, else a binary stamped with the package's FileVersion.
  VendorPackage& standIn(const std::string& target, std::string_view description);
  VendorPackage& value(std::string key, std::string name, std::string data, std::uint32_t type = win::REG_SZ);
  VendorPackage& uninstallKey(std::string key, std::string displayName, std::string displayVersion,
                              std::string uninstallString, std::string installLocation = {});
  VendorPackage& shortcut(std::string link, std::string target, std::string workingFolder);

  bool write(const std::filesystem::path& file, std::string& error) const;

 private:
  platform::PackageManifest manifest_;
  std::map<std::string, std::string> payload_;
};

}  // namespace lv::vendor
