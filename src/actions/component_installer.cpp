#include "actions/component_installer.h"

#include <memory>

#include "core/start_up.h"
#include "engine/unzipper.h"
#include "platform/machine_database.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/shell_link.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

using platform::Hive;
using platform::Registry;
using platform::RegistryValue;

namespace {

constexpr const char* kPathValue = "Path";
constexpr const char* kEnvironmentArea = "Environment";
constexpr const char* kVersionFile = "version.txt";
constexpr const char* kControllerGuiFolder = "%s\\gui";
constexpr const char* kControllerProgram = "%s\\PXController.gui.exe";

// Python's path keys in HKLM and their default values; every "%s" is the
// Python folder, which ends with a backslash.
constexpr struct {
  const char* key;
  const char* value;
} kPythonPathKeys[] = {
    {"SOFTWARE\\Python\\PythonCore\\2.6\\PythonPath", "%sLib;%sDLLs;%sLib\\lib-tk"},
    {"SOFTWARE\\Python\\PythonCore\\2.6\\PythonPath\\Pythonwin", "%slib\\site-packages\\Pythonwin"},
    {"SOFTWARE\\Python\\PythonCore\\2.6\\PythonPath\\win32",
     "%slib\\site-packages\\win32;%slib\\site-packages\\win32\\lib"},
    {"SOFTWARE\\Python\\PythonCore\\2.6\\PythonPath\\win32com", "%slib\\site-packages"},
};

std::string fillEvery(std::string text, const std::string& value) {
  for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + value.size())) {
    text.replace(at, 2, value);
  }
  return text;
}

}  // namespace

// An archive unpacked into the runtime's folder.
struct ComponentInstaller::Archive {
  const char* componentName;
  const char* fileName;      // in the record's download folder
  const char* targetFolder;  // appended to the runtime folder; "" is that folder itself
  bool createTarget;
  bool waitNotice;
  const char* pathFolder;  // appended to the runtime folder and added to the Path; nullptr for none
  const char* extractError;
};

const ComponentInstaller::Archive* ComponentInstaller::archiveFor(std::string_view componentName) {
  namespace cn = component_name;
  static constexpr Archive kArchives[] = {
      {cn::kOpenCv231, "OpenCV2.3.1_build_x86_vc10_bin.zip", "OpenCV23", true, true, "OpenCv23",
       kOpenCv231ExtractError},
      {cn::kOpenCv242, "OpenCV2.4.2_bin.zip", "OpenCV242", true, true, "OpenCv242", kOpenCv242ExtractError},
      {cn::kIpp, "Lumivant_9.3.0.524_IPP.zip", "IPP924", true, true, "IPP924", kIppExtractError},
      {cn::kVirovoDer, "bionicapi-1.0.0.3.zip", "Python", false, false, nullptr, kVirovoDerExtractError},
      {cn::kCameraDriver, "MemCamClient-1.0.0.5.zip", "", false, false, nullptr, kCameraDriverExtractError},
  };
  for (const auto& archive : kArchives) {
    if (equalsIgnoreCase(archive.componentName, componentName)) return &archive;
  }
  return nullptr;
}

bool ComponentInstaller::isArchiveComponent(std::string_view componentName) {
  return archiveFor(componentName) || equalsIgnoreCase(componentName, component_name::kController);
}

bool ComponentInstaller::installFromArchive(const ComponentRecord& record) {
  if (equalsIgnoreCase(record.componentName, component_name::kController)) return installController(record);
  const Archive* archive = archiveFor(record.componentName);
  return !archive || unpackIntoRuntime(record, *archive);
}

bool ComponentInstaller::createFolder(const std::string& folder) {
  return !fileExists(context_.files(), folder) && context_.files().createDirectory(folder);
}

void ComponentInstaller::reportExtractFailure(const std::string& reason, const char* extractError) {
  // Why, when the unpacker can tell, then the component's own message.
  if (!reason.empty()) context_.messageBox(reason, win::MB_OK);
  context_.messageBox(extractError, win::MB_OK);
}

bool ComponentInstaller::unpackIntoRuntime(const ComponentRecord& record, const Archive& archive) {
  platform::Files& files = context_.files();
  const std::string file = format("%s\\%s", record.downloadFolder, std::string(archive.fileName));
  // A missing archive or runtime fails without a message; the row says "Failed".
  if (!fileExists(files, file)) return false;
  std::string runtime;
  if (!probes_.runtimeInstallFolder(runtime)) return false;
  const std::string target = runtime + archive.targetFolder;
  // The runtime's folder comes from the registry: one outside the machine
  // (or none, which leaves a relative path) is no place to unpack into.
  if (!context_.machine().holds(target)) {
    context_.messageBox(archive.extractError, win::MB_OK);
    return false;
  }
  const bool made = archive.createTarget && createFolder(target);
  bool unpacked = false;
  std::string reason;
  {
    std::unique_ptr<WaitNotice> wait;
    if (archive.waitNotice) wait = context_.ui().showPleaseWait();
    unpacked = CUnzipper::extractArchive(files, file, target, &reason);
  }
  if (!unpacked) {
    // A failed archive leaves nothing new, not even an empty folder that a
    // probe would take for a module.
    if (made) files.removeDirectory(target);
    reportExtractFailure(reason, archive.extractError);
    return false;
  }
  return !archive.pathFolder || appendToSystemPath(runtime + archive.pathFolder);
}

bool ComponentInstaller::installController(const ComponentRecord& record) {
  platform::Files& files = context_.files();
  const std::string file = format("%s\\%s", record.downloadFolder, record.fileName);
  if (!fileExists(files, file)) {
    context_.messageBox(kControllerArchiveMissing, win::MB_OK);
    return false;
  }
  std::string programFiles;
  if (!probes_.programFilesFolder(programFiles) || !context_.machine().holds(programFiles)) {
    context_.messageBox(kControllerTargetMissing, win::MB_OK);
    return false;
  }
  const std::string vendor = format("%s\\%s", programFiles, std::string(kControllerVendorFolder));
  const bool madeVendor = createFolder(vendor);
  const std::string controller = format("%s\\%s", vendor, std::string(kControllerFolder));
  const bool madeController = createFolder(controller);
  std::string reason;
  if (!CUnzipper::extractArchive(files, file, controller, &reason)) {
    if (madeController) files.removeDirectory(controller);
    if (madeVendor) files.removeDirectory(vendor);
    reportExtractFailure(reason, kControllerExtractError);
    return false;
  }
  if (!writeControllerVersion(controller)) {
    context_.messageBox(kControllerVersionError, win::MB_OK);
    return false;
  }

  const std::string gui = format(kControllerGuiFolder, controller);
  const std::string program = format(kControllerProgram, gui);
  platform::Machine& machine = context_.machine();
  // A shortcut that cannot be made is not reported.
  if (auto desktop = platform::shGetFolderPath(machine, win::CSIDL_COMMON_DESKTOPDIRECTORY)) {
    createShortcut(*desktop, program, gui);
  }
  if (auto programs = platform::shGetFolderPath(machine, win::CSIDL_COMMON_PROGRAMS)) {
    const std::string menuVendor = format("%s\\%s", *programs, std::string(kStartMenuVendorFolder));
    createFolder(menuVendor);
    const std::string menu = format("%s\\%s", menuVendor, std::string(kControllerFolder));
    createFolder(menu);
    createShortcut(menu, program, gui);
  }
  return true;
}

bool ComponentInstaller::writeControllerVersion(const std::string& controllerFolder) {
  platform::Files& files = context_.files();
  const std::string path = format("%s\\%s", controllerFolder, std::string(kVersionFile));
  if (fileExists(files, path)) {
    files.setAttributes(path, win::FILE_ATTRIBUTE_ARCHIVE);
    files.deleteFile(path);
  }
  platform::FileHandle file = files.createFile(path, win::GENERIC_WRITE, win::CREATE_ALWAYS);
  if (!file.valid()) return false;
  // No line end: the probe compares the first line as it stands.
  const std::string text = kControllerVersionText;
  // A version file left half written would read as another version.
  const bool written = file.write(text.data(), text.size());
  return file.close() && written;
}

bool ComponentInstaller::createShortcut(const std::string& folder, const std::string& target,
                                        const std::string& workingFolder) {
  platform::ShellLink link;
  link.path = target;
  link.arguments.clear();
  link.workingDirectory = workingFolder;
  return platform::saveShellLink(context_.machine(), format(kShortcutFormat, folder, std::string(kShortcutName)),
                                 link);
}

bool ComponentInstaller::runCustomActions(const ComponentRecord& record) {
  namespace cn = component_name;
  const std::string& name = record.componentName;
  if (equalsIgnoreCase(name, cn::kPywin32)) return setPythonPathKeys();
  if (equalsIgnoreCase(name, cn::kOpenCv11)) {
    auto location = probes_.uninstallValue(uninstall_key::kOpenCv11, "InstallLocation");
    if (!location) return false;
    if (!location->empty() && location->back() == '\\') location->pop_back();
    return appendToSystemPath(*location + "\\bin");
  }
  for (const char* archive : {cn::kOpenCv231, cn::kOpenCv242}) {
    if (!equalsIgnoreCase(name, archive)) continue;
    std::string runtime;
    return probes_.runtimeInstallFolder(runtime) && appendToSystemPath(runtime + archiveFor(archive)->pathFolder);
  }
  return true;
}

bool ComponentInstaller::appendToSystemPath(const std::string& folder) {
  platform::Machine& machine = context_.machine();
  platform::MachineDatabase database(machine);
  Registry registry(machine, database);
  bool found = false;
  bool extended = false;
  // Read and written back in one transaction: two installs extending the
  // Path at once must not lose each other's folder.
  database.transaction(platform::MachineDatabase::Mode::Write, [&] {
    const auto path = registry.queryValue(Hive::LocalMachine, kSystemEnvironmentKey, kPathValue);
    if (!path || !path->isString()) return win::ERROR_FILE_NOT_FOUND;
    found = true;
    if (containsIgnoreCase(path->text, folder)) return win::ERROR_SUCCESS;
    // The whole value is kept and extended, however long it already is. A
    // key that cannot be written is passed over, as the program always did.
    const std::string value = path->text + ";" + folder;
    extended = registry.setValue(Hive::LocalMachine, kSystemEnvironmentKey, kPathValue,
                                 RegistryValue::expandString(value)) == win::ERROR_SUCCESS;
    return win::ERROR_SUCCESS;
  });
  if (extended) {
    platform::logEvent("path", "appended " + platform::logQuoted(folder) + " to the system Path");
    platform::broadcastWinIniChange(machine, kEnvironmentArea);
  }
  return found;
}

bool ComponentInstaller::setPythonPathKeys() {
  Registry registry(context_.machine());
  const Hive hive = registry.keyExists(Hive::LocalMachine, kPythonInstallPathKey) ? Hive::LocalMachine
                                                                                  : Hive::CurrentUser;
  std::string python;
  if (auto v = registry.queryValue(hive, kPythonInstallPathKey, "", win::MAX_PATH); v && v->isString()) {
    python = v->text;
  }
  if (python.empty()) {
    context_.messageBox(kPythonPathWarning, win::MB_OK);
    return false;
  }
  // A key that cannot be created is passed over.
  for (const auto& entry : kPythonPathKeys) {
    const std::string value = fillEvery(entry.value, python);
    const bool set = registry.setValue(Hive::LocalMachine, entry.key, "", RegistryValue::string(value)) ==
                     win::ERROR_SUCCESS;
    platform::logEvent("registry", std::string(set ? "set" : "could not set") + " HKLM\\" + entry.key +
                                       " (default) = " + platform::logQuoted(value));
  }
  return true;
}

}  // namespace lv
