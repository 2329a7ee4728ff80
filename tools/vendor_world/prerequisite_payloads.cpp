// The operating-system prerequisites: the two C runtime redistributables
// (setups that insist on their switch and register their products), the
// .NET Framework and the Windows Installer update (setups that run without
// a switch).
#include "components/installation_probes.h"
#include "vendor_world/component_payload.h"
#include "vendor_world/stand_in_files.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

// Shared by both C runtime setups. It installs under [WindowsFolder]WinSxS\<folder>\, registers
// the product code with its Uninstall key, and puts each DLL in [INSTALLDIR] as the bytes
// standInBinary makes.
bool writeRedistributable(const ComponentRow& row, const char* code, const char* productName, const char* version,
                          const char* folder, const char* fileVersion, std::initializer_list<const char*> dlls,
                          const fs::path& file, std::string& error) {
  auto package = setupPackage(row, productName, version, std::string("[WindowsFolder]WinSxS\\") + folder + "\\");
  package.manifest().fileVersion = fileVersion;
  registerProduct(package, code);
  for (const char* dll : dlls) package.file(std::string("[INSTALLDIR]") + dll, standInBinary(dll, productName));
  return package.write(file, error);
}

// The two runtimes differ only in the arguments passed here.
bool writeVc2005(const VendorContext&, const ComponentRow& row, const fs::path& file, std::string& error) {
  return writeRedistributable(row, product_code::kVc2005, "Microsoft Visual C++ 2005 Redistributable", "8.0.61001",
                              "x86_Microsoft.VC80.CRT_1fc8b3b9a1e18e3b_8.0.50727.762_x-ww_6b128700", "8.0.50727.762",
                              {"msvcr80.dll", "msvcp80.dll", "msvcm80.dll"}, file, error);
}

bool writeVc2008(const VendorContext&, const ComponentRow& row, const fs::path& file, std::string& error) {
  return writeRedistributable(row, product_code::kVc2008,
                              "Microsoft Visual C++ 2008 Redistributable - x86 9.0.30729.17", "9.0.30729",
                              "x86_microsoft.vc90.crt_1fc8b3b9a1e18e3b_9.0.30729.1_none_e163563597edeada",
                              "9.0.30729.1", {"msvcr90.dll", "msvcp90.dll", "msvcm90.dll"}, file, error);
}

// The .NET Framework: what the probe reads is its setup key's Install value.
bool writeDotNet(const VendorContext&, const ComponentRow& row, const fs::path& file, std::string& error) {
  // Besides registering a product code, it writes Install as a DWORD of 1 next to a Version
  // string.
  auto package = setupPackage(row, "Microsoft .NET Framework 2.0", "2.0.50727",
                              "[WindowsFolder]Microsoft.NET\\Framework\\v2.0.50727\\");
  package.manifest().fileVersion = "2.0.50727.42";
  registerProduct(package, "{7131646D-CD3C-40F4-97B9-CD9E4E6262EF}");
  for (const char* name : {"mscorlib.dll", "mscorwks.dll", "System.dll", "System.Xml.dll", "csc.exe"}) {
    package.file(std::string("[INSTALLDIR]") + name, standInBinary(name, "Microsoft .NET Framework 2.0"));
  }
  package.value(kDotNetKey, "Install", "1", win::REG_DWORD);
  package.value(kDotNetKey, "Version", "2.0.50727.42");
  return package.write(file, error);
}

// Windows Installer 3.1 v2: a newer Msi.dll than a fresh machine's.
bool writeWindowsInstaller(const VendorContext&, const ComponentRow& row, const fs::path& file, std::string& error) {
  // No install folder is used: the files go straight to [SystemFolder], and instead of
  // registerProduct the package gets only a plain Uninstall key named KB893803v2.
  auto package = setupPackage(row, "Windows Installer 3.1 (KB893803)", "3.1.4001.5512", "");
  package.manifest().fileVersion = "3.1.4001.5512";
  for (const char* name : {"Msi.dll", "msihnd.dll", "msisip.dll"}) {
    package.file(std::string("[SystemFolder]") + name, standInBinary(name, "Windows Installer 3.1"));
  }
  package.uninstallKey("KB893803v2", "Windows Installer 3.1 (KB893803)", "3.1.4001.5512", "");
  return package.write(file, error);
}

// findComponentPayload looks these up by component name, ignoring case. None of these writers uses
// the context.
constexpr ComponentPayload kPayloads[] = {
    {component_name::kVc2005, writeVc2005},
    {component_name::kVc2008, writeVc2008},
    {component_name::kDotNet, writeDotNet},
    {component_name::kWindowsInstaller, writeWindowsInstaller},
};

}  // namespace

// The span views the static array, so it stays valid for as long as the program runs.
std::span<const ComponentPayload> prerequisitePayloads() { return kPayloads; }

}  // namespace lv::vendor
