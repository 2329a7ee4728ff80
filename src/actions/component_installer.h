#pragma once
// What follows the download of a component: the archive components are
// unpacked into the runtime's folder (or, the controller, into Program
// Files), and some components get configuration steps: the system Path,
// Python's path keys, the controller's version file and shortcuts. Runs on
// the user-interface thread; failures are told in message boxes.
#include <string>
#include <string_view>

#include "core/app_context.h"
#include "components/component_record.h"
#include "components/installation_probes.h"

namespace lv {

class ComponentInstaller {
 public:
  explicit ComponentInstaller(AppContext& context) : context_(context), probes_(context.machine()) {}

  // The six components whose payload is a zip archive unpacked here.
  static bool isArchiveComponent(std::string_view componentName);

  // Unpacks an archive component and runs its steps; true at once for any
  // other component.
  bool installFromArchive(const ComponentRecord& record);
  // The post-install steps; true for components without any.
  bool runCustomActions(const ComponentRecord& record);

  // Adds `folder` to the system Path unless the Path already holds it
  // (ignoring case), and tells the programs that the environment changed.
  bool appendToSystemPath(const std::string& folder);
  // Python 2.6's "PythonPath" keys, from its install folder.
  bool setPythonPathKeys();
  // The controller's shortcut in `folder`.
  bool createShortcut(const std::string& folder, const std::string& target, const std::string& workingFolder);

 private:
  struct Archive;
  static const Archive* archiveFor(std::string_view componentName);
  bool unpackIntoRuntime(const ComponentRecord& record, const Archive& archive);
  bool installController(const ComponentRecord& record);
  bool writeControllerVersion(const std::string& controllerFolder);
  void reportExtractFailure(const std::string& reason, const char* extractError);
  // CreateDirectoryA when the folder is missing; true when it was made here.
  bool createFolder(const std::string& folder);

  AppContext& context_;
  InstallationProbes probes_;
};

inline constexpr const char* kSystemEnvironmentKey = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr const char* kPythonInstallPathKey = "Software\\Python\\PythonCore\\2.6\\InstallPath";
// The controller's folders and shortcut.
inline constexpr const char* kControllerVendorFolder = "Norvanta AS";
inline constexpr const char* kControllerFolder = "PX Controller";
inline constexpr const char* kStartMenuVendorFolder = "Norvanta Software Solutions";
inline constexpr const char* kShortcutFormat = "%s\\%s.lnk";
inline constexpr const char* kShortcutName = "PX Controller 1.0.0.1(3587)";

inline constexpr const char* kCustomActionsWarning =
    "Warning: Unable to excute custom actions. Continuing with the further installations.";
inline constexpr const char* kPythonPathWarning =
    "Warning: Unable to retrieve the Python 2.6.5 installation path.\nContinuing with the remaining installations.";
inline constexpr const char* kOpenCv231ExtractError = "Error: Unable to extract the OpenCV 2.3.1 files. Please try again.";
inline constexpr const char* kOpenCv242ExtractError = "Error: Unable to extract the OpenCV 2.4.2 files. Please try again.";
inline constexpr const char* kIppExtractError = "Error: Unable to extract the IPP module files. Please try again.";
inline constexpr const char* kVirovoDerExtractError =
    "Error: Unable to extract the Virovo DER module files. Please try again.";
inline constexpr const char* kCameraDriverExtractError =
    "Error: Unable to extract the camera driver files. Please try again.";
inline constexpr const char* kControllerArchiveMissing = "Error: Unable to locate the downloaded file. Please try again.";
inline constexpr const char* kControllerTargetMissing = "Error: Unable to locate the target directory. Please try again.";
inline constexpr const char* kControllerExtractError = "Error: Unable to extract the PX Controller files. Please try again.";
inline constexpr const char* kControllerVersionError = "Error: Unable to create the version info file. Please try again.";

}  // namespace lv
