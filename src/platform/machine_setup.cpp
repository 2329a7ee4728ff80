#include "platform/machine_setup.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/atomic_file.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/operation_journal.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/win_types.h"
#include "platform/version_resource.h"

namespace fs = std::filesystem;

namespace lv::platform {

namespace {

constexpr const char* kDefaultUser = "Operator";
constexpr const char* kEnvironmentKey = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr const char* kSystemPath = "%SystemRoot%\\system32;%SystemRoot%;%SystemRoot%\\System32\\Wbem";
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Windows Installer 3.1: the version its library reports.
constexpr const char* kMsiLibrary = "C:\\Windows\\system32\\Msi.dll";
constexpr const char* kMsiLibraryVersion = "3.1.4000.2435";

// A stand-in for the library: nothing in it but a version resource.
void writeMsiLibrary(const Machine& machine) {
  FileVersion version = *parseFileVersion(kMsiLibraryVersion);
  version.fileType = win::VFT_DLL;
  const VersionBlock block = *encodeVersionBlock(version);
  const std::string stub = "MZ Windows Installer library of the simulated machine\n";
  writeFileAtomically(machine.hostPath(kMsiLibrary), stub + std::string(block.data(), block.size()));
}

std::string freshIni() {
  const std::string user = kDefaultUser;
  const std::string profile = "C:\\Users\\" + user;
  return "[Machine]\n"
         "UserName=" + user + "\n"
         "ComputerName=LUMIVANT-PC\n"
         "\n"
         "[Environment]\n"
         "SystemDrive=C:\n"
         "SystemRoot=C:\\Windows\n"
         "windir=C:\\Windows\n"
         "ProgramFiles=C:\\Program Files\n"
         "ProgramFiles(x86)=C:\\Program Files (x86)\n"
         "CommonProgramFiles=C:\\Program Files\\Common Files\n"
         "ProgramData=C:\\ProgramData\n"
         "ALLUSERSPROFILE=C:\\ProgramData\n"
         "PUBLIC=C:\\Users\\Public\n"
         "USERNAME=" + user + "\n"
         "USERPROFILE=" + profile + "\n"
         "APPDATA=" + profile + "\\AppData\\Roaming\n"
         "LOCALAPPDATA=" + profile + "\\AppData\\Local\n"
         "TEMP=" + profile + "\\AppData\\Local\\Temp\n"
         "TMP=" + profile + "\\AppData\\Local\\Temp\n"
         "\n"
         "[ShellFolders]\n"
         "5=" + profile + "\\Documents\n"
         "23=C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\n"
         "25=C:\\Users\\Public\\Desktop\n";
}

}  // namespace

bool installSystemTools(const Machine& machine) {
  const fs::path host = machine.hostPath(kMsiexecPath);
  std::error_code ec;
  const auto status = fs::symlink_status(host, ec);
  if (fs::is_regular_file(status)) return true;
  // An older machine's link into the host goes; the link itself, not its tool.
  if (fs::is_symlink(status)) fs::remove(host, ec);
  return writeFileAtomically(host, toolLauncherText(kMsiexecTool));
}

void setUpFreshMachine(Machine& machine) {
  const std::string user = kDefaultUser;
  for (const char* folder : {
           "C:\\Windows\\system32",
           "C:\\Program Files\\Common Files",
           "C:\\Program Files (x86)",
           "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
           "C:\\Users\\Public\\Desktop",
       }) {
    fs::create_directories(machine.hostPath(folder));
  }
  for (const char* folder : {"\\Documents", "\\AppData\\Local\\Temp", "\\AppData\\Roaming"}) {
    fs::create_directories(machine.hostPath("C:\\Users\\" + user + folder));
  }
  // The registry and product database with what every Windows has: the
  // system Path and an empty Uninstall list. Set only when missing, in one
  // transaction, since another process may be setting up the same machine.
  MachineDatabase database(machine);
  Registry registry(machine, database);
  std::uint32_t seeded = database.transaction(MachineDatabase::Mode::Write, [&] {
    if (!registry.queryValue(Hive::LocalMachine, kEnvironmentKey, "Path")) {
      registry.setValue(Hive::LocalMachine, kEnvironmentKey, "Path", RegistryValue::expandString(kSystemPath));
    }
    return registry.createKey(Hive::LocalMachine, kUninstallKey);
  });
  if (seeded != win::ERROR_SUCCESS) {
    throw std::runtime_error("Unable to set up the machine database " + machine.databasePath().string());
  }
  writeMsiLibrary(machine);
  installSystemTools(machine);
  // machine.ini last: its presence marks a complete machine.
  writeFileAtomically(machine.iniPath(), freshIni());
}

// Opening a machine is where its first-time layout happens, so it lives
// here, with the layout, and Machine itself needs nothing above it.
namespace {

// What a machine's folder holds; a folder with anything else is somebody's
// folder, never laid out as a machine (nor written to as one).
bool isMachineEntry(const std::string& name) {
  return name == "machine.ini" || name.starts_with("machine.db") || name == "drive_c" || name == "journal" ||
         name.ends_with(".log");
}

}  // namespace

std::shared_ptr<Machine> Machine::open(const fs::path& root) {
  if (root.empty() || fs::absolute(root).lexically_normal() == fs::path("/")) {
    throw std::runtime_error("\"" + root.string() + "\" cannot be a machine folder.");
  }
  std::error_code ec;
  if (!fs::exists(root / "machine.ini", ec) && fs::is_directory(root, ec)) {
    for (const auto& entry : fs::directory_iterator(root, ec)) {
      if (!isMachineEntry(entry.path().filename().string())) {
        throw std::runtime_error("The folder " + root.string() + " holds other files and no machine; name an empty "
                                 "or a new folder for a machine.");
      }
    }
  }
  fs::create_directories(root, ec);
  if (!fs::is_directory(root)) {
    throw std::runtime_error("Unable to create the machine folder " + root.string());
  }
  auto machine = std::make_shared<Machine>(fs::absolute(root));
  if (!fs::exists(machine->iniPath())) {
    setUpFreshMachine(*machine);
  } else {
    // A machine of an older build may lack the launcher.
    installSystemTools(*machine);
    // Before anyone reads the machine: an install or uninstall whose
    // process was killed halfway would show a state that is not true.
    recoverInterruptedOperations(*machine);
  }
  return machine;
}

}  // namespace lv::platform
