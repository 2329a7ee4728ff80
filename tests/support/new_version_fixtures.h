#pragma once
// A download server that announces a newer installer: the upgrade file, its
// release notes and the new build, each on a path the test may change or
// leave out.
#include <string>

#include "core/download_server.h"
#include "support/test_http_server.h"
#include "versions/installer_upgrade_info.h"

namespace lv::test {

inline constexpr const char* kNewerTitle = "Lumivant Vision Software 9.3.0.527 Installer";
inline constexpr const char* kNewerNumber = "9.3.0.527";
inline constexpr const char* kNotesName = "527ReleaseNotes.rtf";
inline constexpr const char* kNotesRtf = "{\\rtf1\\ansi {\\b Fixed:} the camera list of the new build.\\par}";
inline constexpr const char* kNewInstallerName = "LumivantVisionSoftware_9_3_0_527_Installer.exe";
inline constexpr const char* kNewInstallerBody = "MZ the newer installer";
inline constexpr const char* kNewBuildPath = "/lumivant/files/InstallerDownloads/Lumivant9.3/527/";

inline std::string upgradeFilePath() {
  return std::string(download_server::kRepositoryPath) + kUpgradeInfoFileName;
}

// The upgrade file's text; a value given as nullptr leaves its key out.
struct UpgradeFile {
  const char* name = kNewerTitle;
  const char* number = kNewerNumber;
  std::string notesName = kNotesName;
  std::string notesPrefix;  // empty: the server's repository folder
  std::string installerName = kNewInstallerName;
  std::string installerPrefix;  // empty: the server's new-build folder

  std::string text(const TestHttpServer& server) const {
    std::string t = std::string("[") + kUpgradeInfoSection + "]\r\n";
    if (name) t += std::string("LatestVersionName=") + name + "\r\n";
    if (number) t += std::string("LatestVersionNumber=") + number + "\r\n";
    t += "ReleaseNotesFileName=" + notesName + "\r\n";
    t += "ReleaseNotesFilePath=" +
         (notesPrefix.empty() ? server.url(download_server::kRepositoryPath) : notesPrefix) + "\r\n";
    t += "InstallerFileName=" + installerName + "\r\n";
    t += "InstallerFilePath=" + (installerPrefix.empty() ? server.url(kNewBuildPath) : installerPrefix) + "\r\n";
    return t;
  }
};

// Serves `file` (its URLs made when asked, once the port is known), its
// release notes and the new build. Call before start().
inline void serveNewerInstaller(TestHttpServer& server, const UpgradeFile& file = {}, bool withNotes = true) {
  server.routes().Get(upgradeFilePath(), [&server, file](const httplib::Request&, httplib::Response& res) {
    res.set_content(file.text(server), "text/plain");
  });
  if (withNotes) server.serve(std::string(download_server::kRepositoryPath) + kNotesName, kNotesRtf);
  server.serve(std::string(kNewBuildPath) + kNewInstallerName, kNewInstallerBody);
}

}  // namespace lv::test
