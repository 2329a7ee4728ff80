#pragma once
// A package of ours: an .msi, a vendor's setup .exe or an uninstaller .exe
// is a zip holding "manifest.ini" (see package_manifest.h) and the payload
// below "payload/". The platform starts such a file through the package
// runner (lvsetup); msiexec installs and removes the .msi kind.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/package_manifest.h"

namespace lv::platform {

inline constexpr const char* kManifestEntry = "manifest.ini";
inline constexpr const char* kPayloadPrefix = "payload/";

struct Package {
  std::string manifestText;  // manifest.ini as written
  PackageManifest manifest;
  std::map<std::string, std::string> payload;  // name below payload/ -> content
};

// Reads a package file; nullopt with a message when it is missing, no zip,
// damaged, or its manifest is bad or names payload the zip does not hold.
std::optional<Package> readPackage(const std::filesystem::path& file, std::string& error);

// Writes a package from manifest text and payload (names below payload/,
// '/' separated). The manifest is checked first, and every payload entry a
// [File N] names must be given. The file is written beside its final name
// and renamed into place, so a reader never sees half a package.
bool writePackage(const std::filesystem::path& file, std::string_view manifestText,
                  const std::map<std::string, std::string>& payload, std::string& error);

// What lvpack does: the manifest file, and each [File N] source from the
// payload folder beside it ([Package] Payload, "payload" unless given). The
// manifest's kind must be `kind`.
bool buildPackage(PackageKind kind, const std::filesystem::path& manifestFile, const std::filesystem::path& out,
                  std::string& error);

}  // namespace lv::platform
