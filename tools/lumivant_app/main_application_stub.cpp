/*
 * Turns the main program's arguments into a Request and carries out the parts that touch the
 * machine. Those parts are appending tab-separated lines to the machine's log, checking a profile
 * folder for its profile file, and upgrading a profile's version label from an archive. Profile
 * paths are Windows paths of the machine, mapped through hostPath before any file is touched.
 */
#include "main_application_stub.h"

#include <random>

#include "engine/unzipper.h"
#include "platform/atomic_file.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "vendor_world/profile_archive.h"

namespace fs = std::filesystem;

namespace lv::stub {

namespace {

// A profile as the vendor publishes it.
using vendor::kProfileFile;
// The settings file, section and version key come from the vendor's profile definitions, the same
// names an archive's profile uses.
constexpr const char* kSettingsFile = vendor::kProfileSettingsFile;
constexpr const char* kSettingsSection = vendor::kProfileSettingsSection;
constexpr const char* kVersionKey = vendor::kProfileVersionKey;
constexpr std::size_t kValueBuffer = 1024;

// The value after a prefix such as "System=" (ignoring case), or nullopt.
std::optional<std::string> valueAfter(const std::string& arg, std::string_view prefix) {
  if (!startsWithIgnoreCase(arg, prefix)) return std::nullopt;
  return arg.substr(prefix.size());
}

// A profile archive carries the profile's folder: its settings lie one level down.
std::optional<fs::path> findSettings(const fs::path& folder) {
  // Searches the unpacked folder at any depth for a regular file named like the settings file,
  // ignoring case; the first one reached wins, and an iteration error ends the search.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && equalsIgnoreCase(it->path().filename().string(), kSettingsFile)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

std::optional<Request> parseRequest(const std::vector<std::string>& args, std::string& error) {
  Request request;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--no-window") {
      request.noWindow = true;
    } else if (arg == "--machine" && i + 1 < args.size()) {
      request.machine = args[++i];
    } else if (auto profile = valueAfter(arg, "System=")) {
      request.profile = *profile;
      // System= only turns a plain open into a load, so SYSTEM= and UPGRADE= in either order still
      // give an upgrade.
      if (request.kind == Request::Kind::open) request.kind = Request::Kind::loadProfile;
    } else if (auto archive = valueAfter(arg, "UPGRADE=")) {
      request.archive = *archive;
      request.kind = Request::Kind::upgradeProfile;
    } else {
      // Anything unmatched rejects the whole command line, including a trailing --machine with no
      // folder after it.
      error = "unknown argument '" + arg + "'";
      return std::nullopt;
    }
  }
  if (request.kind == Request::Kind::upgradeProfile && request.profile.empty()) {
    error = "UPGRADE= needs SYSTEM= with the profile's folder";
    return std::nullopt;
  }
  return request;
}

void MainApplicationStub::record(const std::vector<std::string>& fields) const {
  std::string line;
  // Fields are joined with one tab between them, e.g. load, C:\P and found become one
  // tab-separated line.
  for (const auto& field : fields) line += (line.empty() ? "" : "\t") + field;
  platform::appendLine(machine_.root() / kLogFile, line + "\n");
}

bool MainApplicationStub::profileExists(const std::string& profile) const {
  return fs::is_regular_file(machine_.hostPath(profile + "\\" + kProfileFile));
}

bool MainApplicationStub::upgradeProfile(const std::string& profile, const std::string& archive, std::string& previous,
                                         std::string& upgraded, std::string& error) const {
  const fs::path settings = machine_.hostPath(profile + "\\" + kSettingsFile);
  if (!fs::is_regular_file(settings)) {
    error = "the profile has no " + std::string(kSettingsFile);
    return false;
  }
  // The archive is unpacked into a folder of its own in the machine's temporary folder.
  const std::string temp = machine_.environmentVariable("TEMP").value_or("C:\\Windows\\Temp");
  // A random suffix keeps upgrades apart, e.g. TEMP C:\Windows\Temp and 0x1a2b give
  // C:\Windows\Temp\LumivantUpgrade00001a2b.
  const std::string folder = format("%s\\LumivantUpgrade%08x", temp, static_cast<unsigned>(std::random_device()()));
  platform::Files files(machine_);
  const bool unpacked = CUnzipper::extractArchive(files, archive, folder);
  const auto archived = unpacked ? findSettings(files.hostPath(folder)) : std::nullopt;
  if (archived) upgraded = platform::IniDocument::load(*archived).value(kSettingsSection, kVersionKey).value_or("");
  std::error_code ec;
  // The unpacked folder is removed before the result is judged, so it goes on failure as well as
  // on success; a removal error is ignored.
  fs::remove_all(files.hostPath(folder), ec);
  if (!archived || upgraded.empty()) {
    error = unpacked ? "the archive holds no profile version" : "the archive cannot be unpacked";
    return false;
  }
  // The profile is read and written only after the archive gave a non-empty label, so a bad
  // archive leaves the profile unchanged.
  previous = platform::getPrivateProfileString(kSettingsSection, kVersionKey, "", kValueBuffer, settings);
  if (!platform::writePrivateProfileString(kSettingsSection, kVersionKey, upgraded, settings)) {
    error = "the profile's " + std::string(kSettingsFile) + " cannot be written";
    return false;
  }
  return true;
}

}  // namespace lv::stub
