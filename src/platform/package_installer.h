#pragma once
// Installing a package of kind msi or setup: files, registry values, the
// Uninstall key, shortcuts and the Windows Installer product, with every
// created thing recorded so that removal undoes exactly that. Files and
// folders come first, each journaled (operation_journal.h); the registry
// values and the registration last, in one transaction that closes the
// journal, so that a run killed halfway is undone by the next program.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/installed_items.h"
#include "platform/machine_database.h"
#include "platform/package.h"
#include "platform/registry.h"

namespace lv::platform {

class Machine;
class OperationJournal;

// The properties every package knows, each folder ending with a backslash:
// ProductName, ProductVersion, ProductCode, ProgramFilesFolder,
// SystemFolder, WindowsFolder, DesktopFolder (all users' desktop),
// ProgramMenuFolder (all users' programs), PersonalFolder (documents).
std::optional<std::string> packageProperty(const Machine& machine, const PackageManifest& manifest,
                                           std::string_view name);

// Whether a command line runs the package unattended: a setup needs every
// word of its silent switch (when it insists on one), an msi one of
// msiexec's quiet levels (/passive, /quiet, /q, /qn, /qb and their +/-
// forms). Words compare ignoring case.
bool runsUnattended(const PackageManifest& manifest, std::string_view commandLine);
// Whether the command line holds one of msiexec's quiet levels.
bool hasQuietLevel(std::string_view commandLine);

// What a package run that is not unattended does: it shows its window
// ("<ProductName> Setup", for an msi "<ProductName>") and waits the
// manifest's InteractiveWait for someone to press Yes or OK. 0 when someone
// did, else ERROR_INSTALL_USEREXIT, as when a user cancels.
std::string interactiveWindowTitle(const PackageManifest& manifest);
std::uint32_t waitForInteractiveUser(const Machine& machine, const PackageManifest& manifest);
// The same for any window title and wait.
std::uint32_t waitForUser(const Machine& machine, const std::string& title, std::chrono::milliseconds wait);

class PackageInstaller {
 public:
  PackageInstaller(const Machine& machine, const Package& package);

  // 0 installed; ERROR_INSTALL_FAILURE with `error` saying why and the
  // machine as it was before the run (new files go, replaced ones get their
  // old content back). An uninstaller
  // package installs nothing and is refused (ERROR_INSTALL_PACKAGE_INVALID).
  std::uint32_t install(std::string& error);

  // INSTALLDIR as this run resolves it, ending with a backslash ("" when
  // the package names none).
  const std::string& installFolder() const { return installDir_; }

 private:
  std::optional<std::string> property(std::string_view name) const;
  // Properties, and for paths first the machine's %NAME% variables.
  std::string expand(std::string_view text) const;
  std::string expandPath(std::string_view text) const;

  bool ensureFolder(const std::string& folder);
  // `write` writes the whole file to the path it gets.
  bool writeRecorded(InstalledItemKind kind, const std::string& path,
                     const std::function<bool(const std::string&)>& write);
  bool putFile(const PackageFile& file);
  using NamedValue = std::pair<std::string, RegistryValue>;
  bool putValues(Hive hive, const std::string& key, const std::vector<NamedValue>& values, bool wholeKey);
  bool putRegistryValue(const PackageRegistryValue& value);
  bool putUninstallKey(const PackageUninstallKey& key);
  bool putShortcut(const PackageShortcut& shortcut);
  bool registerInstallation();
  std::uint32_t recordAll();
  bool fail(const std::string& what, std::uint32_t code);

  const Machine& machine_;
  const Package& package_;
  const PackageManifest& manifest_;
  Files files_;
  MachineDatabase database_;
  Registry registry_;
  OperationJournal* journal_ = nullptr;  // while install() runs
  std::string installDir_;
  std::vector<InstalledItem> items_;
  std::string error_;
};

// What starting a package of kind msi or setup with `commandLine` does (the
// runner's work, and msiexec's for /i): a run that is not unattended waits
// on its window first, then the package installs.
std::uint32_t runInstall(const Machine& machine, const Package& package, std::string_view commandLine,
                         std::string& error);

}  // namespace lv::platform
