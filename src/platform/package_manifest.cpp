/*
 * Parses and writes the INI text of a package manifest. PackageManifest::parse runs one
 * ManifestReader through fixed stages: the layout check, [Package], the numbered File, Registry
 * and Shortcut lists, [Uninstall], [Uninstaller], and then the [INSTALLDIR] check. The reader
 * keeps only the first error, and each stage runs only while none is set. PackageManifest::format
 * writes the fields back through IniWriter, quoting values the INI reader would change and
 * numbering list sections from 1. expandProperties replaces [Name] tokens through a caller's
 * lookup, and parsePackageFileTime and the kind-name helpers serve both directions.
 */
#include "platform/package_manifest.h"

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "platform/ini_file.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "platform/windows_installer.h"

namespace lv::platform {

namespace {

constexpr const char* kPackageSection = "Package";
constexpr const char* kUninstallSection = "Uninstall";
constexpr const char* kUninstallerSection = "Uninstaller";
constexpr const char* kFilePrefix = "File";
constexpr const char* kRegistryPrefix = "Registry";
constexpr const char* kShortcutPrefix = "Shortcut";
constexpr const char* kInstallDirProperty = "[INSTALLDIR]";
// Waits longer than a day are typing mistakes.
constexpr long kLongestWaitMs = 24L * 60 * 60 * 1000;

// The allowed keys of one section; for the numbered list sections `name` is the prefix.
struct SectionRules {
  const char* name;
  std::vector<const char*> keys;
};

const SectionRules kPackageKeys{kPackageSection,
                                {"Kind", "ProductCode", "ProductName", "Version", "Context", "InstallDir",
                                 "SilentSwitch", "InteractiveWait", "FileVersion", "Payload"}};
const SectionRules kFileKeys{kFilePrefix, {"Source", "Target", "Version", "Time"}};
const SectionRules kRegistryKeys{kRegistryPrefix, {"Root", "Key", "Name", "Type", "Data"}};
const SectionRules kUninstallKeys{
    kUninstallSection, {"Root", "Key", "DisplayName", "DisplayVersion", "UninstallString", "InstallLocation"}};
const SectionRules kShortcutKeys{kShortcutPrefix, {"Link", "Target", "Arguments", "WorkingFolder"}};
const SectionRules kUninstallerKeys{kUninstallerSection,
                                    {"Removes", "ConfirmWindow", "ConfirmWait", "FinishedWindow", "FinishedWait",
                                     "ProgressWindow", "ProgressHold", "Detach"}};

// "File 3", "file3": the number of a list section of that prefix, else -1.
long listNumber(std::string_view section, std::string_view prefix) {
  // The prefix matches ignoring case, and the trimmed rest must be 1 to 9 digits, which fits a
  // long. "File" alone, "Files" and "File -1" give -1; "file 07" gives 7.
  if (!startsWithIgnoreCase(section, prefix)) return -1;
  const std::string digits = trim(section.substr(prefix.size()));
  if (digits.empty() || digits.size() > 9) return -1;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  return std::strtol(digits.c_str(), nullptr, 10);
}

// A payload name that stays inside the payload: relative, no "..", no
// empty or "." levels; '\\' is turned into '/'.
std::optional<std::string> payloadName(std::string_view source) {
  std::string name(source);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Rejects empty, rooted and drive names; because backslashes were turned first, "\\x" is caught
  // as rooted. "bin\\app.exe" becomes "bin/app.exe", while "a//b", "./a" and "a/../b" fail on one
  // of their levels.
  if (name.empty() || name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return std::nullopt;
  for (const auto& level : split(name, '/')) {
    if (level.empty() || level == "." || level == "..") return std::nullopt;
  }
  return name;
}

// Reads the sections of one manifest; the first problem found is kept and
// every later read answers with a default, so parse can check once at the end.
class ManifestReader {
 public:
  explicit ManifestReader(std::string_view text) : ini_(IniDocument::parse(text)) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void fail(std::string_view section, std::string_view message) {
    // Only the first failure is kept, so later checks cannot replace the message the author must
    // fix first.
    if (ok()) error_ = "[" + std::string(section) + "] " + std::string(message);
  }

  bool hasSection(std::string_view name) const {
    for (const auto& s : ini_.sectionNames()) {
      // Section names compare ignoring case.
      if (equalsIgnoreCase(s, name)) return true;
    }
    return false;
  }

  // Every section known and once only, every key known and once only.
  void checkLayout() {
    // Canonical names make "file3", "File 3" and "File 03" the same section for the duplicate
    // check.
    std::vector<std::string> seen;
    for (const auto& section : ini_.sectionNames()) {
      const SectionRules* rules = rulesFor(section);
      if (!rules) {
        fail(section, "is not a section of a manifest (Package, File N, Registry N, Uninstall, Shortcut N, Uninstaller)");
        return;
      }
      const std::string canonical = canonicalName(section, *rules);
      for (const auto& s : seen) {
        // Stops at the first problem, since only one message is kept anyway.
        if (s == canonical) return fail(section, "appears twice");
      }
      seen.push_back(canonical);
      std::vector<std::string> keys;
      for (const auto& key : ini_.keyNames(section)) {
        bool known = false;
        for (const char* k : rules->keys) known = known || equalsIgnoreCase(key, k);
        if (!known) return fail(section, "has no key " + key);
        for (const auto& k : keys) {
          // Key names compare ignoring case, so "source" after "Source" counts as given twice.
          if (equalsIgnoreCase(k, key)) return fail(section, key + " is given twice");
        }
        keys.push_back(key);
      }
    }
  }

  // The list sections of a prefix, in the order of the file.
  std::vector<std::string> listSections(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& s : ini_.sectionNames()) {
      if (listNumber(s, prefix) >= 0) out.push_back(s);
    }
    return out;
  }

  std::string text(std::string_view section, std::string_view key, bool required = false) {
    auto v = ini_.value(section, key);
    // A required key that is present but empty fails like a missing one; an absent key returns "".
    if ((!v || v->empty()) && required) fail(section, std::string(key) + " is missing");
    return v ? *v : std::string();
  }

  int number(std::string_view section, std::string_view key, int fallback) {
    const std::string v = text(section, key);
    if (v.empty()) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // The first character must be a digit, so signs and leading blanks fail, and the whole text
    // must be used and be at most a day. Example: "1500" gives 1500; "-5", "10ms" and "90000000"
    // fail and return the fallback.
    if (!std::isdigit(static_cast<unsigned char>(v[0])) || *end != '\0' || n > kLongestWaitMs) {
      fail(section, std::string(key) + "=" + v + " is not a number of milliseconds");
      return fallback;
    }
    return static_cast<int>(n);
  }

  bool flag(std::string_view section, std::string_view key) {
    const std::string v = text(section, key);
    // Absent or empty means no; the words compare ignoring case.
    if (v.empty()) return false;
    for (const char* yes : {"yes", "true", "1"}) {
      if (equalsIgnoreCase(v, yes)) return true;
    }
    for (const char* no : {"no", "false", "0"}) {
      if (equalsIgnoreCase(v, no)) return false;
    }
    fail(section, std::string(key) + "=" + v + " is neither yes nor no");
    return false;
  }

  Hive hive(std::string_view section) {
    const std::string v = text(section, "Root");
    // No Root means HKLM; a bad Root records the error and still answers HKLM.
    if (v.empty()) return Hive::LocalMachine;
    auto h = parseHive(v);
    if (!h) fail(section, "Root=" + v + " is neither HKLM nor HKCU");
    return h.value_or(Hive::LocalMachine);
  }

  void forbid(std::string_view section, std::string_view key, std::string_view why) {
    // An empty value counts as absent and is allowed.
    if (!text(section, key).empty()) fail(section, std::string(key) + " " + std::string(why));
  }

 private:
  static const SectionRules* rulesFor(std::string_view section) {
    // Fixed names must match whole, so "Uninstall" and "Uninstaller" stay apart; everything else
    // is tried as a numbered list.
    for (const SectionRules* r : {&kPackageKeys, &kUninstallKeys, &kUninstallerKeys}) {
      if (equalsIgnoreCase(section, r->name)) return r;
    }
    for (const SectionRules* r : {&kFileKeys, &kRegistryKeys, &kShortcutKeys}) {
      if (listNumber(section, r->name) >= 0) return r;
    }
    return nullptr;
  }
  static std::string canonicalName(std::string_view section, const SectionRules& rules) {
    const long n = listNumber(section, rules.name);
    // Example: "registry007" becomes "Registry 7".
    return n >= 0 ? std::string(rules.name) + " " + std::to_string(n) : std::string(rules.name);
  }

  IniDocument ini_;
  std::string error_;
};

// Example: "4294967295" and "0xFFFFFFFF" pass, while "0x" alone and "4294967296" fail; the
// 12-character limit also refuses zero padding beyond "0x" plus ten digits, or twelve decimal
// digits.
bool isDword(const std::string& data) {
  if (data.empty()) return false;
  const bool hex = data.size() > 2 && data[0] == '0' && (data[1] == 'x' || data[1] == 'X');
  for (size_t i = hex ? 2 : 0; i < data.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (hex ? !std::isxdigit(c) : !std::isdigit(c)) return false;
  }
  return std::strtoull(data.c_str(), nullptr, hex ? 16 : 10) <= 0xFFFFFFFFull && data.size() <= 12;
}

std::optional<std::uint32_t> parseRegistryType(std::string_view name) {
  // Only the three types the installer writes are accepted, ignoring case.
  if (equalsIgnoreCase(name, "REG_SZ")) return win::REG_SZ;
  if (equalsIgnoreCase(name, "REG_EXPAND_SZ")) return win::REG_EXPAND_SZ;
  if (equalsIgnoreCase(name, "REG_DWORD")) return win::REG_DWORD;
  return std::nullopt;
}

const char* registryTypeName(std::uint32_t type) {
  switch (type) {
    case win::REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case win::REG_DWORD: return "REG_DWORD";
    // Any other type is written as REG_SZ.
    default: return "REG_SZ";
  }
}

void readPackageSection(ManifestReader& r, PackageManifest& m) {
  const std::string s = kPackageSection;
  const std::string kind = r.text(s, "Kind", true);
  // Without a Kind no further check can be chosen, so the section stops here.
  if (!r.ok()) return;
  auto parsedKind = parsePackageKind(kind);
  if (!parsedKind) return r.fail(s, "Kind=" + kind + " is none of msi, setup, uninstaller");
  m.kind = *parsedKind;
  const bool installs = m.kind != PackageKind::Uninstaller;
  // ProductCode is required only for an msi, but any code that is given must have the braced form.
  m.productCode = r.text(s, "ProductCode", m.kind == PackageKind::Msi);
  if (!m.productCode.empty() && !isProductCode(m.productCode)) {
    r.fail(s, "ProductCode=" + m.productCode + " is not a code like {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
  }
  // ProductName and Version are required for msi and setup and optional for an uninstaller.
  m.productName = r.text(s, "ProductName", installs);
  m.version = r.text(s, "Version", installs);
  m.installDir = r.text(s, "InstallDir");
  m.silentSwitch = r.text(s, "SilentSwitch");
  m.fileVersion = r.text(s, "FileVersion");
  if (!m.fileVersion.empty() && !parseFileVersion(m.fileVersion)) {
    r.fail(s, "FileVersion=" + m.fileVersion + " is not a version like 1.2.3.4");
  }
  const std::string context = r.text(s, "Context");
  if (!context.empty()) {
    // Only the single characters 4, 1 and 2 pass, so context[0] - '0' gives the number.
    if (context != "4" && context != "1" && context != "2") {
      r.fail(s, "Context=" + context + " is none of 4 (machine), 1 (user-managed), 2 (user-unmanaged)");
    } else {
      m.context = context[0] - '0';
    }
  }
  m.interactiveWaitMs = r.number(s, "InteractiveWait", 0);
  const std::string payload = r.text(s, "Payload");
  if (!payload.empty()) {
    if (!payloadName(payload)) r.fail(s, "Payload=" + payload + " must be a folder below the manifest's");
    // Payload is checked as a payload name but stored as written, backslashes included.
    m.payloadFolder = payload;
  }
  // These checks run after all reads; because only the first error is kept, a bad value above
  // takes precedence over them.
  if (m.kind != PackageKind::Setup) r.forbid(s, "SilentSwitch", "belongs to setup packages only");
  if (!installs) {
    for (const char* key : {"ProductCode", "InstallDir", "FileVersion", "Context", "InteractiveWait"}) {
      r.forbid(s, key, "means nothing to an uninstaller");
    }
  }
}

void readLists(ManifestReader& r, PackageManifest& m) {
  for (const auto& s : r.listSections(kFilePrefix)) {
    // Source and Target are required; Source is stored in its '/' form so the installer can look
    // it up in the payload map as it is.
    PackageFile f{r.text(s, "Source", true), r.text(s, "Target", true), r.text(s, "Version"), r.text(s, "Time")};
    if (!f.source.empty()) {
      if (auto name = payloadName(f.source)) {
        f.source = *name;
      } else {
        r.fail(s, "Source=" + f.source + " must be a path inside the payload folder");
      }
    }
    // kNoVersion is allowed as Version to turn version stamping off.
    if (!f.version.empty() && f.version != kNoVersion && !parseFileVersion(f.version)) {
      r.fail(s, "Version=" + f.version + " is not a version like 1.2.3.4 (or none)");
    }
    if (!f.time.empty() && !parsePackageFileTime(f.time)) {
      r.fail(s, "Time=" + f.time + " is not a time like 2012-08-25 09:26:00");
    }
    m.files.push_back(std::move(f));
  }
  for (const auto& s : r.listSections(kRegistryPrefix)) {
    PackageRegistryValue v;
    v.hive = r.hive(s);
    v.key = r.text(s, "Key", true);
    v.name = r.text(s, "Name");
    v.data = r.text(s, "Data");
    const std::string type = r.text(s, "Type");
    // Without Type the struct's own default type stays.
    if (!type.empty()) {
      auto t = parseRegistryType(type);
      if (!t) r.fail(s, "Type=" + type + " is none of REG_SZ, REG_EXPAND_SZ, REG_DWORD");
      v.type = t.value_or(win::REG_SZ);
    }
    // The DWORD check uses the final type, so REG_DWORD data must be decimal or 0x hex.
    if (v.type == win::REG_DWORD && !isDword(v.data)) {
      r.fail(s, "Data=" + v.data + " is not a DWORD (decimal or 0x hex, at most 0xFFFFFFFF)");
    }
    m.registry.push_back(std::move(v));
  }
  for (const auto& s : r.listSections(kShortcutPrefix)) {
    PackageShortcut link{r.text(s, "Link", true), r.text(s, "Target", true), r.text(s, "Arguments"),
                         r.text(s, "WorkingFolder")};
    // Compared in lower case, so ".LNK" passes too.
    if (!link.link.empty() && !toLower(link.link).ends_with(".lnk")) {
      r.fail(s, "Link=" + link.link + " must name a .lnk file");
    }
    m.shortcuts.push_back(std::move(link));
  }
}

void readUninstallSection(ManifestReader& r, PackageManifest& m) {
  // The section is optional; without it the manifest has no uninstallKey.
  if (!r.hasSection(kUninstallSection)) return;
  const std::string s = kUninstallSection;
  PackageUninstallKey u;
  u.hive = r.hive(s);
  u.key = r.text(s, "Key", true);
  // The installer puts Key directly below its Uninstall root, so it must be one name without '\\'
  // or '/'.
  if (u.key.find_first_of("\\/") != std::string::npos) r.fail(s, "Key=" + u.key + " must be one key name");
  u.displayName = r.text(s, "DisplayName", true);
  u.displayVersion = r.text(s, "DisplayVersion");
  u.uninstallString = r.text(s, "UninstallString");
  u.installLocation = r.text(s, "InstallLocation");
  m.uninstallKey = std::move(u);
}

void readUninstallerSection(ManifestReader& r, PackageManifest& m) {
  const std::string s = kUninstallerSection;
  // Any other kind only must not have the section, and its uninstaller stays unset.
  if (m.kind != PackageKind::Uninstaller) {
    if (r.hasSection(s)) r.fail(s, "belongs to packages of Kind=uninstaller only");
    return;
  }
  for (const char* list : {kFilePrefix, kRegistryPrefix, kShortcutPrefix}) {
    // Every list section is reported, but only the first message survives.
    for (const auto& section : r.listSections(list)) r.fail(section, "an uninstaller installs nothing");
  }
  if (r.hasSection(kUninstallSection)) r.fail(kUninstallSection, "an uninstaller installs nothing");
  if (!r.hasSection(s)) return r.fail(s, "is missing: an uninstaller needs Removes=KEY");
  UninstallerBehaviour b;
  b.removes = r.text(s, "Removes", true);
  b.confirmWindow = r.text(s, "ConfirmWindow");
  // The behaviour's own defaults stand for ConfirmWait, FinishedWait and ProgressHold when those
  // keys are left out.
  b.confirmWaitMs = r.number(s, "ConfirmWait", b.confirmWaitMs);
  b.finishedWindow = r.text(s, "FinishedWindow");
  b.finishedWaitMs = r.number(s, "FinishedWait", b.finishedWaitMs);
  b.progressWindow = r.text(s, "ProgressWindow");
  b.progressHoldMs = r.number(s, "ProgressHold", b.progressHoldMs);
  b.detach = r.flag(s, "Detach");
  m.uninstaller = std::move(b);
}

// [INSTALLDIR] in a value while the package names no InstallDir.
void checkInstallDirUse(ManifestReader& r, const PackageManifest& m) {
  // Only a manifest without InstallDir is checked; with one, INSTALLDIR always resolves.
  if (!m.installDir.empty()) return;
  auto check = [&](std::string_view section, std::string_view value) {
    // Matches ignoring case and names the prefix, such as [File], not the numbered section.
    if (containsIgnoreCase(value, kInstallDirProperty)) r.fail(section, "uses [INSTALLDIR] but [Package] has no InstallDir");
  };
  for (const auto& f : m.files) check(kFilePrefix, f.target);
  for (const auto& v : m.registry) check(kRegistryPrefix, v.data);
  for (const auto& l : m.shortcuts) {
    for (const auto* value : {&l.link, &l.target, &l.arguments, &l.workingFolder}) check(kShortcutPrefix, *value);
  }
  if (const auto& u = m.uninstallKey) {
    for (const auto* value : {&u->displayName, &u->displayVersion, &u->uninstallString, &u->installLocation}) {
      check(kUninstallSection, *value);
    }
  }
}

// What the INI reader gives back unchanged: a value with blanks at either
// end, or enclosed in a pair of quotes, gets one more pair.
std::string iniValue(const std::string& v) {
  // Example: a value in single quotes at both ends, or one starting with a space, is written
  // inside double quotes; a value quoted at one end only stays bare.
  const bool blankEnds = !v.empty() && (std::isspace(static_cast<unsigned char>(v.front())) ||
                                        std::isspace(static_cast<unsigned char>(v.back())));
  const bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
  return blankEnds || quoted ? "\"" + v + "\"" : v;
}

class IniWriter {
 public:
  // Every section after the first is preceded by an empty line.
  void section(const std::string& name) { out_ += (out_.empty() ? "[" : "\n[") + name + "]\n"; }
  void key(const char* name, const std::string& value, bool always = false) {
    // Empty values are skipped unless `always` is set, and parse reads an absent key as "", so
    // nothing is lost.
    if (always || !value.empty()) out_ += std::string(name) + "=" + iniValue(value) + "\n";
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace

const char* packageKindName(PackageKind kind) {
  switch (kind) {
    case PackageKind::Msi: return "msi";
    case PackageKind::Setup: return "setup";
    case PackageKind::Uninstaller: return "uninstaller";
  }
  // Reached only for a value outside the enum.
  return "setup";
}

std::optional<PackageKind> parsePackageKind(std::string_view name) {
  for (PackageKind kind : {PackageKind::Msi, PackageKind::Setup, PackageKind::Uninstaller}) {
    // The inverse of packageKindName, ignoring case, so "MSI" gives Msi.
    if (equalsIgnoreCase(name, packageKindName(kind))) return kind;
  }
  return std::nullopt;
}

std::optional<std::int64_t> parsePackageFileTime(std::string_view text) {
  // Exactly "YYYY-MM-DD HH:MM:SS".
  constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    // A digit is required where the shape has '0', and the same separator everywhere else;
    // "2012-8-25 9:26:00" already fails on its length.
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto number = [&](size_t at, size_t length) { return std::atoi(std::string(text.substr(at, length)).c_str()); };
  const std::chrono::year_month_day date{std::chrono::year(number(0, 4)),
                                         std::chrono::month(static_cast<unsigned>(number(5, 2))),
                                         std::chrono::day(static_cast<unsigned>(number(8, 2)))};
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  // date.ok() refuses months above 12 and days past the month's end, such as February 29 in a
  // common year; second 60 is refused.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // Nanoseconds since 1970 in 64 bits reach from 1678 to 2262.
  if (date.year() < std::chrono::year(1678) || date.year() > std::chrono::year(2261)) return std::nullopt;
  const auto when = std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
                    std::chrono::seconds(second);
  // sys_days counts in UTC, so the text is read as a UTC time.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
}

std::optional<PackageManifest> PackageManifest::parse(std::string_view text, std::string& error) {
  ManifestReader r(text);
  PackageManifest m;
  // A missing [Package] is recorded, but checkLayout still runs; only the first message is
  // reported.
  if (!r.hasSection(kPackageSection)) {
    r.fail(kPackageSection, "is missing");
  }
  r.checkLayout();
  // Each stage runs only while no error is set, so a manifest with several problems shows them one
  // at a time.
  if (r.ok()) readPackageSection(r, m);
  if (r.ok()) readLists(r, m);
  if (r.ok()) readUninstallSection(r, m);
  if (r.ok()) readUninstallerSection(r, m);
  if (r.ok()) checkInstallDirUse(r, m);
  if (!r.ok()) {
    error = r.error();
    return std::nullopt;
  }
  return m;
}

std::string PackageManifest::format() const {
  IniWriter w;
  w.section(kPackageSection);
  w.key("Kind", packageKindName(kind), true);
  w.key("ProductCode", productCode);
  w.key("ProductName", productName);
  w.key("Version", version);
  // Context is written only for installing kinds, and only when it differs from the machine
  // context.
  if (kind != PackageKind::Uninstaller && context != win::MSIINSTALLCONTEXT_MACHINE) {
    w.key("Context", std::to_string(context));
  }
  w.key("InstallDir", installDir);
  w.key("SilentSwitch", silentSwitch);
  // A zero wait and, for Payload, the folder "payload" are left out.
  if (interactiveWaitMs != 0) w.key("InteractiveWait", std::to_string(interactiveWaitMs));
  w.key("FileVersion", fileVersion);
  if (payloadFolder != "payload") w.key("Payload", payloadFolder);
  for (size_t i = 0; i < files.size(); ++i) {
    // List sections are numbered from 1 in list order, whatever numbers the parsed text used.
    w.section(std::string(kFilePrefix) + " " + std::to_string(i + 1));
    w.key("Source", files[i].source);
    w.key("Target", files[i].target);
    w.key("Version", files[i].version);
    w.key("Time", files[i].time);
  }
  for (size_t i = 0; i < registry.size(); ++i) {
    const auto& v = registry[i];
    w.section(std::string(kRegistryPrefix) + " " + std::to_string(i + 1));
    // Root is always written: HKLM for LocalMachine, HKCU otherwise.
    w.key("Root", v.hive == Hive::LocalMachine ? "HKLM" : "HKCU");
    w.key("Key", v.key);
    w.key("Name", v.name);
    w.key("Type", registryTypeName(v.type));
    w.key("Data", v.data);
  }
  if (uninstallKey) {
    w.section(kUninstallSection);
    w.key("Root", uninstallKey->hive == Hive::LocalMachine ? "HKLM" : "HKCU");
    w.key("Key", uninstallKey->key);
    w.key("DisplayName", uninstallKey->displayName);
    w.key("DisplayVersion", uninstallKey->displayVersion);
    w.key("UninstallString", uninstallKey->uninstallString);
    w.key("InstallLocation", uninstallKey->installLocation);
  }
  for (size_t i = 0; i < shortcuts.size(); ++i) {
    w.section(std::string(kShortcutPrefix) + " " + std::to_string(i + 1));
    w.key("Link", shortcuts[i].link);
    w.key("Target", shortcuts[i].target);
    w.key("Arguments", shortcuts[i].arguments);
    w.key("WorkingFolder", shortcuts[i].workingFolder);
  }
  if (uninstaller) {
    w.section(kUninstallerSection);
    w.key("Removes", uninstaller->removes);
    w.key("ConfirmWindow", uninstaller->confirmWindow);
    // The uninstaller's waits and Detach are written even at their defaults.
    w.key("ConfirmWait", std::to_string(uninstaller->confirmWaitMs), true);
    w.key("FinishedWindow", uninstaller->finishedWindow);
    w.key("FinishedWait", std::to_string(uninstaller->finishedWaitMs), true);
    w.key("ProgressWindow", uninstaller->progressWindow);
    w.key("ProgressHold", std::to_string(uninstaller->progressHoldMs), true);
    w.key("Detach", uninstaller->detach ? "yes" : "no", true);
  }
  return w.take();
}

// Example: with INSTALLDIR "C:\\App\\", "[INSTALLDIR]bin" becomes "C:\\App\\bin"; an empty answer
// removes the token.
std::string expandProperties(std::string_view text, const PropertyLookup& lookup) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('[', i);
    if (open == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    const size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) {
      // An unclosed '[' and everything after it are copied unchanged by the final append.
      i = open;
      break;
    }
    const std::string_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::string> value;
    // A name that is empty or holds another '[' is not looked up.
    if (!name.empty() && name.find('[') == std::string_view::npos) value = lookup(name);
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      // An unknown name keeps its '[' and scanning resumes just after it, so "[[ProductName]"
      // gives "[" followed by the product name.
      out += '[';
      i = open + 1;
    }
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace lv::platform
