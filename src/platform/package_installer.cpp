/*
 * Carries out a package install on a Machine. PackageInstaller resolves properties and paths, then
 * writes each folder, payload file and shortcut through an OperationJournal. Next it sets the
 * registry values, the Uninstall key and the product or setup records inside one MachineDatabase
 * transaction, which also closes the journal. Every new folder, file, shortcut, key and value is
 * appended to items_, and the product or setup record stores that list for a later removal.
 * install() creates the journal, points journal_ at it for the run and finally calls finish to
 * keep or undo the file steps. runInstall puts the unattended check and the wait on the user's
 * window in front of install().
 */
#include "platform/package_installer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/desktop_windows.h"
#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/operation_journal.h"
#include "platform/setup_records.h"
#include "platform/shell_link.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "platform/windows_installer.h"

namespace lv::platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Strips trailing '\\' and '/' but keeps a lone one, so a root such as "\\" stays itself rather
// than becoming empty.
std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && isSeparator(path.back())) path.pop_back();
  return path;
}

// An empty folder stays empty rather than becoming a bare "\\".
std::string withTrailingBackslash(std::string folder) {
  if (!folder.empty() && !isSeparator(folder.back())) folder += '\\';
  return folder;
}

// "C:\\a\\b.txt" -> "C:\\a"; "" for a path without a folder.
std::string parentOf(const std::string& path) {
  // Trailing separators go first, so "C:\\a\\" gives "C:" rather than "C:\\a".
  const std::string p = withoutTrailingSeparators(path);
  const auto at = p.find_last_of("\\/");
  return at == std::string::npos ? std::string() : p.substr(0, at);
}

// Every level of a path from the top: "C:", "C:\\a", "C:\\a\\b"; a rooted
// path keeps its root: "/tmp", "/tmp\\a".
std::vector<std::string> pathLevels(const std::string& path) {
  std::vector<std::string> levels;
  // A leading separator is kept as the start of the first level because splitting drops it as an
  // empty part; "/tmp/a" gives "/tmp" then "/tmp\\a".
  std::string current = !path.empty() && isSeparator(path[0]) ? path.substr(0, 1) : std::string();
  for (const auto& piece : split(withoutTrailingSeparators(path), '\\')) {
    for (const auto& part : split(piece, '/')) {
      if (part.empty()) continue;
      // No backslash is added after the root separator, so the root and the first name join as
      // "/tmp".
      current += (current.empty() || isSeparator(current.back()) ? "" : "\\") + part;
      levels.push_back(current);
    }
  }
  return levels;
}

// Splits on spaces, then on tabs, and drops empty pieces, so "/S  /D=x" gives two words; quotes
// get no special treatment.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  for (auto& w : split(text, ' ')) {
    for (auto& part : split(trim(w), '\t')) {
      if (!part.empty()) out.push_back(std::move(part));
    }
  }
  return out;
}

bool isQuietLevel(std::string_view word) {
  // Lower-cased first, so "/QN" counts as "/qn".
  const std::string w = toLower(word);
  if (w == "/passive" || w == "/quiet" || w == "-passive" || w == "-quiet") return true;
  // /q, /qn, /qb, /qn+, /qb-, /qb!- ... (the full-interface /qf and /qr are not quiet).
  if (w.size() < 2 || (w[0] != '/' && w[0] != '-') || w[1] != 'q') return false;
  // Only the third character decides: "/qb!-" is quiet by its 'b', "/qr" is not, and "/q" alone
  // is.
  return w.size() == 2 || w[2] == 'n' || w[2] == 'b';
}

// "0x1F" is read as hex 31, anything else as decimal; readLists has already refused REG_DWORD data
// that fails isDword, so the text fits 32 bits.
std::uint32_t parseDword(const std::string& data) {
  const bool hex = data.size() > 2 && data[0] == '0' && (data[1] == 'x' || data[1] == 'X');
  return static_cast<std::uint32_t>(std::strtoul(data.c_str(), nullptr, hex ? 16 : 10));
}

}  // namespace

std::optional<std::string> packageProperty(const Machine& machine, const PackageManifest& manifest,
                                           std::string_view name) {
  // A folder outside the machine (a host path in the environment) is no
  // folder of this Windows: the package cannot install there.
  auto folder = [&machine](std::string value) -> std::optional<std::string> {
    // An empty value or one the machine does not hold resolves to nothing, so expandProperties
    // leaves "[Name]" as written.
    if (value.empty() || !machine.holds(value)) return std::nullopt;
    return withTrailingBackslash(std::move(value));
  };
  // Manifest properties always resolve, even when empty: a missing ProductCode expands to "",
  // while an unknown name gives nullopt.
  if (equalsIgnoreCase(name, "ProductName")) return manifest.productName;
  if (equalsIgnoreCase(name, "ProductVersion")) return manifest.version;
  if (equalsIgnoreCase(name, "ProductCode")) return manifest.productCode;
  if (equalsIgnoreCase(name, "ProgramFilesFolder")) return folder(machine.environmentVariable("ProgramFiles").value_or(""));
  if (equalsIgnoreCase(name, "SystemFolder")) return folder(machine.systemDirectory());
  if (equalsIgnoreCase(name, "WindowsFolder")) return folder(machine.environmentVariable("SystemRoot").value_or(""));
  if (equalsIgnoreCase(name, "DesktopFolder")) return folder(machine.shellFolder(win::CSIDL_COMMON_DESKTOPDIRECTORY));
  if (equalsIgnoreCase(name, "ProgramMenuFolder")) return folder(machine.shellFolder(win::CSIDL_COMMON_PROGRAMS));
  if (equalsIgnoreCase(name, "PersonalFolder")) return folder(machine.shellFolder(win::CSIDL_PERSONAL));
  return std::nullopt;
}

bool runsUnattended(const PackageManifest& manifest, std::string_view commandLine) {
  const auto given = words(commandLine);
  auto has = [&](const std::string& word) {
    for (const auto& g : given) {
      if (equalsIgnoreCase(g, word)) return true;
    }
    return false;
  };
  switch (manifest.kind) {
    case PackageKind::Setup:
      // Every word of SilentSwitch must appear somewhere in the command line, in any order; an
      // empty SilentSwitch has no words, so any command line then counts as unattended.
      for (const auto& w : words(manifest.silentSwitch)) {
        if (!has(w)) return false;
      }
      return true;
    case PackageKind::Msi: return hasQuietLevel(commandLine);
    // An uninstaller package never waits on a user here.
    case PackageKind::Uninstaller: return true;
  }
  // Reached only for a kind value outside the enum.
  return true;
}

bool hasQuietLevel(std::string_view commandLine) {
  for (const auto& w : words(commandLine)) {
    if (isQuietLevel(w)) return true;
  }
  return false;
}

std::string interactiveWindowTitle(const PackageManifest& manifest) {
  return manifest.kind == PackageKind::Msi ? manifest.productName : manifest.productName + " Setup";
}

std::uint32_t waitForInteractiveUser(const Machine& machine, const PackageManifest& manifest) {
  // The wait is the manifest's InteractiveWait, which parse sets to 0 ms when the key is absent.
  return waitForUser(machine, interactiveWindowTitle(manifest), std::chrono::milliseconds(manifest.interactiveWaitMs));
}

std::uint32_t waitForUser(const Machine& machine, const std::string& title, std::chrono::milliseconds wait) {
  DesktopWindows windows(machine);
  OwnWindow window(windows, title);
  auto answer = window.waitForMessage(wait);
  // A timeout, another message or any other button counts as the user leaving, the same code a
  // cancelled install gives.
  const bool accepted = answer && answer->message == win::WM_COMMAND &&
                        (answer->wParam == static_cast<std::uint32_t>(win::IDYES) ||
                         answer->wParam == static_cast<std::uint32_t>(win::IDOK));
  return accepted ? win::ERROR_SUCCESS : win::ERROR_INSTALL_USEREXIT;
}

PackageInstaller::PackageInstaller(const Machine& machine, const Package& package)
    : machine_(machine),
      package_(package),
      manifest_(package.manifest),
      files_(machine),
      database_(machine),
      registry_(machine, database_) {
  // This runs in the body because expandPath needs machine_ and manifest_ set. installDir_ is
  // still empty here, so an [INSTALLDIR] inside InstallDir expands to nothing. Example:
  // InstallDir=[ProgramFilesFolder]App with ProgramFiles "C:\\Program Files" gives "C:\\Program
  // Files\\App\\".
  if (!manifest_.installDir.empty()) installDir_ = withTrailingBackslash(expandPath(manifest_.installDir));
}

std::optional<std::string> PackageInstaller::property(std::string_view name) const {
  // INSTALLDIR is answered before the shared properties; it is "" when the package names no
  // install folder.
  if (equalsIgnoreCase(name, "INSTALLDIR")) return installDir_;
  return packageProperty(machine_, manifest_, name);
}

std::string PackageInstaller::expand(std::string_view text) const {
  return expandProperties(text, [this](std::string_view name) { return property(name); });
}

std::string PackageInstaller::expandPath(std::string_view text) const {
  // Environment variables are expanded before properties, so a %VAR% whose value holds
  // "[ProductName]" also gets that property.
  return expand(machine_.expandEnvironmentStrings(text));
}

bool PackageInstaller::fail(const std::string& what, std::uint32_t code) {
  // Always returns false so callers can write return fail(...); each call overwrites the previous
  // message.
  error_ = format("%s (Windows error %u)", what, static_cast<unsigned>(code));
  return false;
}

// Creates the folder with every missing level, each recorded as created.
bool PackageInstaller::ensureFolder(const std::string& folder) {
  // Walks from the top down so each parent exists before its child is created, and items_ lists
  // parents before children. An empty folder has no levels and succeeds at once.
  for (const auto& level : pathLevels(folder)) {
    const std::uint32_t attributes = files_.getAttributes(level);
    // Levels that already exist are neither created nor recorded, so a removal only takes away
    // folders this run made.
    if (attributes != win::INVALID_FILE_ATTRIBUTES) {
      if ((attributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0) return fail(level + " is a file, not a folder", win::ERROR_DIRECTORY);
      continue;
    }
    // The creation runs through the journal with the level's host path; a false answer stops the
    // install with the last Windows error.
    if (!journal_->createFolder(files_.hostPath(level), [&] { return files_.createDirectory(level); })) {
      return fail("cannot create the folder " + level, lastError());
    }
    items_.push_back({InstalledItemKind::Folder, level, {}, Hive::LocalMachine});
  }
  return true;
}

// Writes one file of the run, with its folder, as a whole new file put in
// place of any that was there (a read-only one is refused, as Windows
// refuses to overwrite it).
bool PackageInstaller::writeRecorded(InstalledItemKind kind, const std::string& path,
                                     const std::function<bool(const std::string&)>& write) {
  // The parent folder is made first; a path without a folder gives "", which creates nothing.
  if (!ensureFolder(parentOf(path))) return false;
  const std::uint32_t attributes = files_.getAttributes(path);
  // A read-only file or a folder at the target is refused with ERROR_ACCESS_DENIED before the
  // journal is touched.
  if (attributes != win::INVALID_FILE_ATTRIBUTES &&
      (attributes & (win::FILE_ATTRIBUTE_READONLY | win::FILE_ATTRIBUTE_DIRECTORY))) {
    return fail("cannot write " + path, win::ERROR_ACCESS_DENIED);
  }
  if (!journal_->putFile(files_.hostPath(path), write)) {
    // When `write` failed it has usually set error_ through fail already; only a failure without a
    // message gets the generic one with lastError().
    if (error_.empty()) fail("cannot write " + path, lastError());
    return false;
  }
  // Recorded only after the journal step succeeded, so items_ lists nothing that was not written.
  items_.push_back({kind, path, {}, Hive::LocalMachine});
  return true;
}

bool PackageInstaller::putFile(const PackageFile& file) {
  const std::string target = expandPath(file.target);
  // The manifest parse turned Source into its '/' form, so it matches payload keys directly; a
  // miss fails with ERROR_FILE_NOT_FOUND.
  const auto content = package_.payload.find(file.source);
  if (content == package_.payload.end()) return fail("the payload has no " + file.source, win::ERROR_FILE_NOT_FOUND);
  // A file's own Version wins over [Package] FileVersion; kNoVersion as the file's Version turns
  // stamping off even when FileVersion is set.
  const std::string version = file.version.empty() ? manifest_.fileVersion : file.version;
  return writeRecorded(InstalledItemKind::File, target, [&](const std::string& temporary) {
    if (!files_.writeFile(temporary, content->second)) return fail("cannot write " + target, lastError());
    if (!version.empty() && version != kNoVersion &&
        !writeFileVersion(temporary, *parseFileVersion(version))) {
      return fail("cannot stamp the version of " + target, lastError());
    }
    // The time is set last, after the content and version writes that would otherwise change it.
    if (!file.time.empty() && !files_.setLastWriteTime(temporary, *parsePackageFileTime(file.time))) {
      return fail("cannot set the time of " + target, lastError());
    }
    return true;
  });
}

// Sets values of one key, inside the registration's transaction. The keys
// it creates are recorded (a removal takes them away when they are left
// empty); then each value, or, with `wholeKey`, the key with all in it.
bool PackageInstaller::putValues(Hive hive, const std::string& key, const std::vector<NamedValue>& values,
                                 bool wholeKey) {
  // Existence of every level is checked before any value is set, since setValue creates missing
  // keys. Example: with only Software present, the whole key Software\\A\\B records Software\\A as
  // an empty key and Software\\A\\B as a key.
  const auto levels = pathLevels(key);
  for (const auto& level : levels) {
    if (registry_.keyExists(hive, level)) continue;
    const bool whole = wholeKey && level == levels.back();
    items_.push_back({whole ? InstalledItemKind::RegistryKey : InstalledItemKind::EmptyRegistryKey, level, {}, hive});
  }
  for (const auto& [name, value] : values) {
    // setValue answers a Windows error code, 0 on success; the first failure stops the remaining
    // values.
    if (auto code = registry_.setValue(hive, key, name, value)) {
      return fail(format("cannot set %s\\%s value \"%s\"", hiveName(hive), key, name), code);
    }
    // A whole key is recorded once as a key instead of value by value.
    if (!wholeKey) items_.push_back({InstalledItemKind::RegistryValue, key, name, hive});
  }
  const InstalledItem whole{InstalledItemKind::RegistryKey, key, {}, hive};
  // A key that already existed is still recorded whole; one created above is not recorded a second
  // time.
  if (wholeKey && std::find(items_.begin(), items_.end(), whole) == items_.end()) items_.push_back(whole);
  return true;
}

bool PackageInstaller::putRegistryValue(const PackageRegistryValue& v) {
  // REG_DWORD data is parsed as written, without expansion. Other types get properties but not
  // %VAR% expansion, so REG_EXPAND_SZ data keeps its variables.
  const RegistryValue value = v.type == win::REG_DWORD ? RegistryValue::dword(parseDword(v.data))
                                                       : RegistryValue{v.type, expand(v.data), 0};
  return putValues(v.hive, expand(v.key), {{expand(v.name), value}}, false);
}

bool PackageInstaller::putUninstallKey(const PackageUninstallKey& u) {
  std::vector<NamedValue> values;
  const std::pair<const char*, const std::string*> texts[] = {{"DisplayName", &u.displayName},
                                                               {"DisplayVersion", &u.displayVersion},
                                                               {"UninstallString", &u.uninstallString},
                                                               {"InstallLocation", &u.installLocation}};
  for (const auto& [name, text] : texts) {
    // Empty texts are left out instead of being written as empty values.
    if (!text->empty()) values.push_back({name, RegistryValue::string(expand(*text))});
  }
  // Key is one name, because parse refuses separators in it, so the key sits directly below
  // kUninstallRoot.
  return putValues(u.hive, std::string(kUninstallRoot) + "\\" + expand(u.key), values, true);
}

bool PackageInstaller::putShortcut(const PackageShortcut& shortcut) {
  const std::string link = expandPath(shortcut.link);
  ShellLink target;
  target.path = expandPath(shortcut.target);
  target.arguments = expandPath(shortcut.arguments);
  // The working folder loses trailing separators, except a lone root one.
  target.workingDirectory = withoutTrailingSeparators(expandPath(shortcut.workingFolder));
  return writeRecorded(InstalledItemKind::Shortcut, link,
                       [&](const std::string& temporary) { return saveShellLink(machine_, temporary, target); });
}

// The product with its items, and for a setup the record its uninstaller
// reads.
std::uint32_t PackageInstaller::recordAll() {
  WindowsInstaller installer(machine_, database_);
  SetupRecords records(machine_, database_);
  // An msi always registers a product; a setup does only when registersProduct() says so.
  const bool product = manifest_.kind == PackageKind::Msi || manifest_.registersProduct();
  if (product) {
    const MsiProduct p{manifest_.productCode, manifest_.productName, manifest_.version, manifest_.context,
                       installDir_};
    // A failing code ends the recording and becomes the transaction's result.
    if (auto failed = installer.addProduct(p, items_)) return failed;
  }
  if (manifest_.kind == PackageKind::Setup && manifest_.uninstallKey) {
    SetupRecord record{expand(manifest_.uninstallKey->key), manifest_.productCode, {}};
    // Items are stored once: with the product when there is one, otherwise in the setup record.
    if (!product) record.items = items_;
    if (auto failed = records.store(record)) return failed;
  }
  return win::ERROR_SUCCESS;
}

// The registry values, the Uninstall key and the records, in one
// transaction with the journal's end: the run is installed exactly when
// they are all in.
bool PackageInstaller::registerInstallation() {
  // File and folder steps are synced to the journal before the transaction that closes it opens.
  journal_->syncSteps();
  const std::uint32_t code = database_.transaction(MachineDatabase::Mode::Write, [&] {
    bool ok = true;
    // && stops at the first failure, leaving error_ as that step set it.
    for (const auto& v : manifest_.registry) ok = ok && putRegistryValue(v);
    if (manifest_.uninstallKey) ok = ok && putUninstallKey(*manifest_.uninstallKey);
    if (!ok) return win::ERROR_INSTALL_FAILURE;
    // recordAll runs after the values, so the items_ it stores already include the registry items.
    if (auto failed = recordAll()) return failed;
    // Closing the journal is the transaction's last step, and its code is the transaction's
    // result.
    return journal_->close();
  });
  // Only a failure that has no message yet gets the generic one.
  if (code != win::ERROR_SUCCESS && error_.empty()) return fail("cannot record the installation", code);
  return code == win::ERROR_SUCCESS;
}

std::uint32_t PackageInstaller::install(std::string& error) {
  if (manifest_.kind == PackageKind::Uninstaller) {
    error = "an uninstaller package installs nothing";
    return win::ERROR_INSTALL_PACKAGE_INVALID;
  }
  // State from an earlier run of this object is cleared, so install can be called again.
  items_.clear();
  error_.clear();
  OperationJournal journal(machine_, database_, JournalKind::Install,
                           manifest_.productCode.empty() ? manifest_.productName : manifest_.productCode);
  if (auto code = journal.openError()) {
    error = format("cannot open the journal of the installation (Windows error %u)", static_cast<unsigned>(code));
    return win::ERROR_INSTALL_FAILURE;
  }
  // journal_ points at this local journal and is reset before it goes out of scope; ensureFolder
  // and writeRecorded must only run in between.
  journal_ = &journal;
  // Short-circuiting skips every step after the first failure; INSTALLDIR's folder comes first so
  // that files and shortcuts below it find it.
  bool ok = installDir_.empty() || ensureFolder(installDir_);
  for (const auto& f : manifest_.files) ok = ok && putFile(f);
  for (const auto& s : manifest_.shortcuts) ok = ok && putShortcut(s);
  ok = ok && registerInstallation();
  // Done: the copies of replaced files go. Failed: the journal puts the
  // machine back as it was, and the registry never saw the run.
  journal.finish(ok);
  journal_ = nullptr;
  if (ok) return win::ERROR_SUCCESS;
  // A failed run reports no items.
  items_.clear();
  error = error_;
  return win::ERROR_INSTALL_FAILURE;
}

std::uint32_t runInstall(const Machine& machine, const Package& package, std::string_view commandLine,
                         std::string& error) {
  // The window wait happens only when the command line lacks the unattended switches; a nonzero
  // code from it returns before anything is written.
  if (!runsUnattended(package.manifest, commandLine)) {
    if (auto code = waitForInteractiveUser(machine, package.manifest)) {
      error = "nobody answered the window \"" + interactiveWindowTitle(package.manifest) +
              "\" (the command line lacks the switch for an unattended run)";
      return code;
    }
  }
  return PackageInstaller(machine, package).install(error);
}

}  // namespace lv::platform
