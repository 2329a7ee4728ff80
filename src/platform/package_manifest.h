#pragma once
// The manifest of a package of ours (manifest.ini inside an .msi or a setup
// .exe): what the package is, what it puts on the machine and, for an
// uninstaller, how it behaves. tools/README.md documents the INI layout.
//
// Values may name properties in brackets, as Windows Installer's formatted
// text does: [INSTALLDIR] and the standard folders (see expandProperties).
// Paths (InstallDir, file targets, shortcut fields) also expand %NAME% from
// the machine's environment; registry data and Uninstall values do not, so
// that a REG_EXPAND_SZ keeps its %NAME% for whoever reads it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/win_types.h"

namespace lv::platform {

enum class PackageKind {
  Msi,          // a Windows Installer package: msiexec /i installs it, /x removes it
  Setup,        // a vendor's setup .exe
  Uninstaller,  // the uninstaller a setup leaves behind for its Uninstall key
};

// "msi", "setup", "uninstaller".
const char* packageKindName(PackageKind kind);
std::optional<PackageKind> parsePackageKind(std::string_view name);

// A [File N] Version that means: no version stamp on this file.
inline constexpr const char* kNoVersion = "none";

struct PackageFile {
  std::string source;   // the entry below payload/, '/' separated
  std::string target;   // Windows path
  std::string version;  // a version to stamp on it; empty: the package's FileVersion; "none": no stamp
  // Its last-write time, "2012-08-25 09:26:00" in UTC, as an installer
  // keeps the times its cabinet carries; empty: the time it is written.
  std::string time;
  bool operator==(const PackageFile&) const = default;
};

// A [File N] Time value in nanoseconds since 1970-01-01 UTC; nullopt when it
// is not "YYYY-MM-DD HH:MM:SS" with a real date and time.
std::optional<std::int64_t> parsePackageFileTime(std::string_view text);

struct PackageRegistryValue {
  Hive hive = Hive::LocalMachine;
  std::string key;
  std::string name;  // "" is the default value
  std::uint32_t type = win::REG_SZ;
  std::string data;  // text, or a DWORD in decimal or 0x hex
  bool operator==(const PackageRegistryValue&) const = default;
};

// The key under SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall that
// programs and the wizard's probes look for.
struct PackageUninstallKey {
  Hive hive = Hive::LocalMachine;
  std::string key;  // its name: "TightVNC", "pywin32-py2.6"
  std::string displayName;
  std::string displayVersion;
  std::string uninstallString;
  std::string installLocation;
  bool operator==(const PackageUninstallKey&) const = default;
};

struct PackageShortcut {
  std::string link;  // the .lnk file
  std::string target;
  std::string arguments;
  std::string workingFolder;
  bool operator==(const PackageShortcut&) const = default;
};

// What an uninstaller does besides removing: its windows and their waits.
struct UninstallerBehaviour {
  std::string removes;  // the Uninstall key whose installation it undoes
  // Asks first: a window that waits for Yes (command 6); no answer within
  // the wait, or another one, ends it (1602) with nothing removed.
  std::string confirmWindow;
  int confirmWaitMs = 10000;
  // Says it is done: a window that stays until it is closed or the wait ends.
  std::string finishedWindow;
  int finishedWaitMs = 10000;
  // Open while it removes, and at least progressHoldMs long.
  std::string progressWindow;
  int progressHoldMs = 0;
  // Starts a copy of itself and ends at once, leaving the copy to do the
  // work, as uninstallers that must delete their own file do.
  bool detach = false;
  bool operator==(const UninstallerBehaviour&) const = default;
};

struct PackageManifest {
  PackageKind kind = PackageKind::Setup;
  std::string productCode;  // msi: required; setup: registers a product when set
  std::string productName;
  std::string version;
  int context = win::MSIINSTALLCONTEXT_MACHINE;
  std::string installDir;     // INSTALLDIR, as written
  std::string silentSwitch;   // setup: the switch without which it will not run unattended
  int interactiveWaitMs = 0;  // how long a run that is not unattended waits on its window
  std::string fileVersion;    // stamped on every installed file without a version of its own
  std::string payloadFolder = "payload";  // where lvpack takes the payload from, beside the manifest
  std::vector<PackageFile> files;
  std::vector<PackageRegistryValue> registry;
  std::optional<PackageUninstallKey> uninstallKey;
  std::vector<PackageShortcut> shortcuts;
  std::optional<UninstallerBehaviour> uninstaller;

  bool registersProduct() const { return !productCode.empty(); }
  bool operator==(const PackageManifest&) const = default;

  // Reads manifest.ini text; nullopt with a message that names the section
  // and key at fault.
  static std::optional<PackageManifest> parse(std::string_view text, std::string& error);
  // INI text that parse reads back to an equal manifest.
  std::string format() const;
};

// The Uninstall keys' parent, below HKLM or HKCU.
inline constexpr const char* kUninstallRoot = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Replaces every [NAME] that `lookup` knows (ignoring case) by its value;
// other text, and brackets around names it does not know, stay as written.
using PropertyLookup = std::function<std::optional<std::string>(std::string_view name)>;
std::string expandProperties(std::string_view text, const PropertyLookup& lookup);

}  // namespace lv::platform
