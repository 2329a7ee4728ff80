/*
 * Looks up the payload writer for a component by name across five payload groups, and builds
 * pieces that payload writers share. setupPackage() makes a Setup package whose silent switch
 * comes from the row, and registerProduct() then gives it a product code and an uninstall entry
 * that refers to that code. uninstallerBytes() produces an Uninstaller package with the given
 * behaviour, in the form the context returns from a written file.
 */
#include "vendor_world/component_payload.h"

#include "platform/text.h"

namespace lv::vendor {

// Names match ignoring case, and groups are searched in the listed order, so the first match wins;
// nullptr when no group has the name.
const ComponentPayload* findComponentPayload(std::string_view componentName) {
  for (auto group :
       {prerequisitePayloads(), productPayloads(), pythonPayloads(), archivePayloads(), catalogPayloads()}) {
    for (const auto& payload : group) {
      if (equalsIgnoreCase(payload.componentName, componentName)) return &payload;
    }
  }
  return nullptr;
}

VendorPackage setupPackage(const ComponentRow& row, std::string productName, std::string version,
                           std::string installDir) {
  VendorPackage package(platform::PackageKind::Setup, std::move(productName), std::move(version));
  package.manifest().silentSwitch = silentSwitchOf(row);
  package.manifest().installDir = std::move(installDir);
  return package;
}

// The entry's install location is "[INSTALLDIR]" only when the manifest has an install folder, so
// setupPackage() must have set installDir before this is called.
void registerProduct(VendorPackage& package, std::string code) {
  auto& m = package.manifest();
  m.productCode = std::move(code);
  package.uninstallKey("[ProductCode]", m.productName, m.version, "MsiExec.exe /X[ProductCode]",
                       m.installDir.empty() ? "" : "[INSTALLDIR]");
}

// The uninstaller package carries the product name and an empty version.
std::optional<std::string> uninstallerBytes(const VendorContext& context, const std::string& productName,
                                            const platform::UninstallerBehaviour& behaviour, std::string& error) {
  VendorPackage uninstaller(platform::PackageKind::Uninstaller, productName, "");
  uninstaller.manifest().uninstaller = behaviour;
  return context.bytesOf([&](const std::filesystem::path& file, std::string& e) { return uninstaller.write(file, e); },
                         error);
}

// The row's install arguments, trimmed, serve as the silent switch.
std::string silentSwitchOf(const ComponentRow& row) { return trim(row.installArguments); }

}  // namespace lv::vendor
