#pragma once
// The vendor world in small, for the tests of installing, removing and
// repairing components: packages and archives of the components, served over
// HTTP from 127.0.0.1 by a server of the test, to a machine with our tools.
#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "components/wizard_pages.h"
#include "components/installation_probes.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/windows_installer.h"
#include "support/package_fixtures.h"
#include "support/test_http_server.h"
#include "support/test_zip_builder.h"

namespace lv::test {

inline constexpr const char* kRuntimeFolder = "C:\\Program Files\\Norvanta AS\\Lumivant 9.3.0.526 Runtime\\";
inline constexpr const char* kSystemPathKey = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr const char* kPywin32Key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\pywin32-py2.6";
inline constexpr const char* kTightVncKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TightVNC";

// A Python 2.6 Windows Installer package: its product, its folder and the
// InstallPath key that Python's path keys are made from.
inline std::string pythonMsi(const std::string& code = product_code::kPython266,
                             const std::string& name = "Python 2.6.6") {
  return "[Package]\nKind=msi\nProductCode=" + code + "\nProductName=" + name +
         "\nVersion=2.6.6150\nInstallDir=C:\\Python26\n"
         "[File 1]\nSource=python.exe\nTarget=[INSTALLDIR]python.exe\n"
         "[Registry 1]\nKey=SOFTWARE\\Python\\PythonCore\\2.6\\InstallPath\nData=[INSTALLDIR]\n";
}

// A Python package's setup, insisting on " /quiet ", with the uninstaller
// its Uninstall key names: quoted program, blank, arguments.
inline constexpr const char* kPywin32Setup = R"ini([Package]
Kind=setup
ProductName=pywin32-216
Version=216
InstallDir=C:\Python26
SilentSwitch=/quiet

[File 1]
Source=win32api.pyd
Target=[INSTALLDIR]Lib\site-packages\win32\win32api.pyd

[File 2]
Source=Removepywin32.exe
Target=[INSTALLDIR]Removepywin32.exe
Version=none

[Uninstall]
Key=pywin32-py2.6
DisplayName=Python 2.6 pywin32-216
UninstallString=""[INSTALLDIR]Removepywin32.exe" -u "[INSTALLDIR]pywin32-wininst.log""
)ini";

// Asks "Please confirm" and, done, says "Uninstall Finished!".
inline constexpr const char* kPywin32Uninstaller = R"ini([Package]
Kind=uninstaller
ProductName=pywin32-216
[Uninstaller]
Removes=pywin32-py2.6
ConfirmWindow=Please confirm
FinishedWindow=Uninstall Finished!
)ini";

// TightVNC: a Windows Installer package whose Uninstall key names an
// uninstaller that hands its work to a copy of itself and shows
// "<DisplayName> Uninstall " while it works.
inline constexpr const char* kTightVncMsi = R"ini([Package]
Kind=msi
ProductCode={1ACD399C-7F26-43A6-9F16-3AB28F63FDC7}
ProductName=TightVNC
Version=2.5.2.0
InstallDir=[ProgramFilesFolder]TightVNC

[File 1]
Source=tvnserver.exe
Target=[INSTALLDIR]tvnserver.exe

[File 2]
Source=uninstall.exe
Target=[INSTALLDIR]uninstall.exe
Version=none

[Uninstall]
Key=TightVNC
DisplayName=TightVNC
DisplayVersion=2.5.2.0
UninstallString=""[INSTALLDIR]uninstall.exe""
)ini";

inline constexpr const char* kTightVncUninstaller = R"ini([Package]
Kind=uninstaller
[Uninstaller]
Removes=TightVNC
ProgressWindow="[DisplayName] Uninstall "
ProgressHold=1000
Detach=yes
)ini";

// A redistributable's setup that insists on its switch and registers the
// product the probes look for.
inline std::string redistSetup(const std::string& code, const std::string& switchWord = "/q:a") {
  return "[Package]\nKind=setup\nProductCode=" + code +
         "\nProductName=Microsoft Visual C++ Redistributable\nVersion=8.0.61001\n"
         "InstallDir=[WindowsFolder]WinSxS\\vc\nSilentSwitch=" + switchWord +
         "\n[File 1]\nSource=msvcr.dll\nTarget=[INSTALLDIR]msvcr.dll\n";
}

// The bytes of a zip of `names` (backslashes become '/'), each holding its name.
inline std::string zipOf(const TempDir& scratch, const std::vector<std::string>& names) {
  std::vector<ZipItem> items;
  for (std::string name : names) {
    std::replace(name.begin(), name.end(), '\\', '/');
    items.emplace_back(name, "content of " + name);
  }
  const auto file = scratch.path() / "archive.zip";
  if (!writeZip(file, items)) throw std::runtime_error("zip not written");
  return readFile(file);
}

// A machine with our tools, a server for the components' files and the
// records of the pages' rows pointing at it.
struct ComponentWorld : PackageWorld {
 private:
  // Before the server, which serves them until it is gone.
  ServedFiles files_;
  std::vector<RowSinks> sinks_;

 public:
  TestHttpServer server;

  ComponentWorld() {
    files_.attach(server);
    server.start();
    w.context.servers = {server.url(""), server.url("")};
  }

  // The page row of that component.
  static const ComponentRow& row(const std::string& name) {
    for (const WizardPageInfo& page : wizardPages()) {
      for (const ComponentRow& r : page.rows) {
        if (r.componentName == name) return r;
      }
    }
    throw std::runtime_error("no row " + name);
  }

  // The record of the page row named `name`, as the page builds it; with
  // `as`, named so instead (another letter case).
  ComponentRecord record(const std::string& name, const std::string& as = {}) {
    sinks_.emplace_back();
    ComponentRecord r = buildComponentRecord(w.context, row(name), sinks_.back());
    if (!as.empty()) r.componentName = as;
    return r;
  }

  // Serves `bytes` as the file of that component's row.
  void serveComponent(const std::string& name, std::string bytes) {
    const ComponentRow& r = row(name);
    files_.put(std::string(r.serverPath) + r.fileName, std::move(bytes));
  }
  // Serves `bytes` at a path of the server ("/SHA256SUMS").
  void serveFile(const std::string& path, std::string bytes) { files_.put(path, std::move(bytes)); }
  void stopServing(const std::string& path) { files_.remove(path); }
  void servePackage(const std::string& name, const std::string& manifest,
                    const std::map<std::string, std::string>& payload = {}) {
    serveComponent(name, packageBytes(w.dir, manifest, payload));
  }
  void serveArchive(const std::string& name, const std::vector<std::string>& files) {
    serveComponent(name, zipOf(w.dir, files));
  }

  // The runtime the archive components live in: its product, its key and folder.
  void installRuntime() const {
    platform::WindowsInstaller(machine()).addProduct(
        {product_code::kRuntime, component_name::kRuntime, "9.3.0.526", win::MSIINSTALLCONTEXT_MACHINE, {}});
    platform::Registry(machine()).setValue(platform::Hive::LocalMachine,
                                           "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath",
                                           platform::RegistryValue::string(kRuntimeFolder));
    std::filesystem::create_directories(host(kRuntimeFolder));
  }

  std::filesystem::path host(const std::string& path) const { return w.machine->hostPath(path); }
  bool exists(const std::string& path) const { return std::filesystem::exists(host(path)); }
  std::string systemPath() const {
    return platform::Registry(machine()).queryValue(platform::Hive::LocalMachine, kSystemPathKey, "Path")->text;
  }
  std::size_t requests() const { return server.requestCount(); }
};

}  // namespace lv::test
