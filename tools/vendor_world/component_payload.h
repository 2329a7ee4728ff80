#pragma once
// How the vendor world makes the file a page row names: for each component
// name, a writer that puts its installer, package or archive (or, for the
// list rows, the list with every item it names) at the row's server path.
// The rows themselves (file names, server folders, switches) come from the
// pages, so that the repository holds exactly what the wizard asks for.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "components/component_row.h"
#include "vendor_world/vendor_context.h"
#include "vendor_world/vendor_package.h"

namespace lv::vendor {

// The camera driver's archive holds this one file, which the installer
// unpacks into the runtime's folder.
inline constexpr const char* kCameraDriverFile = "MemCamClient.dll";

struct ComponentPayload {
  const char* componentName;
  // Writes `file` (the row's file in its server folder); false with `error`.
  bool (*write)(const VendorContext& context, const ComponentRow& row, const std::filesystem::path& file,
                std::string& error);
};

// The groups, one source file each.
std::span<const ComponentPayload> prerequisitePayloads();
std::span<const ComponentPayload> productPayloads();
std::span<const ComponentPayload> pythonPayloads();
std::span<const ComponentPayload> archivePayloads();
std::span<const ComponentPayload> catalogPayloads();

// The payload of a component name (ignoring case) from every group; nullptr
// when the vendor world has none.
const ComponentPayload* findComponentPayload(std::string_view componentName);

// A setup .exe for a row; it insists on the row's switch when the row
// passes one, and runs without any when the row passes none.
VendorPackage setupPackage(const ComponentRow& row, std::string productName, std::string version,
                           std::string installDir);
// Makes the package register the Windows Installer product `code` and its
// Uninstall key, as an MSI-based installation does.
void registerProduct(VendorPackage& package, std::string code);

// The uninstaller a setup leaves behind for its Uninstall key, as bytes
// to install beside its files.
std::optional<std::string> uninstallerBytes(const VendorContext& context, const std::string& productName,
                                            const platform::UninstallerBehaviour& behaviour, std::string& error);

// The switch a setup insists on: the row's arguments without their blanks
// ("/q:a" of " /q:a "); empty for a row that passes none.
std::string silentSwitchOf(const ComponentRow& row);

}  // namespace lv::vendor
