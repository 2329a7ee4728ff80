#pragma once
// A catalog world for tests: a machine and an application folder, an HTTP
// server on 127.0.0.1 that serves whatever the test puts into its folder of
// the vendor's repository, and the main application stub as the runtime's
// Lumivant.exe.
#include <filesystem>
#include <string>
#include <vector>

#include "catalogs/catalog_source.h"
#include "components/main_application.h"
#include "core/download_server.h"
#include "platform/desktop_windows.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "support/test_http_server.h"
#include "support/test_support.h"
#include "support/test_zip_builder.h"

namespace lv::test {

inline constexpr const char* kCatalogRuntimeFolder = "C:\\Runtime\\";

class CatalogWorld {
 public:
  CatalogWorld() {
    files_.attach(server);
    server.start();
    w.context.servers = {server.url(""), server.url("")};
    readCatalogFolders(w.context, folders);
  }

  // The URL of a file in the repository folder.
  std::string url(const std::string& name) const { return server.url(repositoryPath(name)); }
  void put(const std::string& name, std::string bytes) { files_.put(repositoryPath(name), std::move(bytes)); }
  void remove(const std::string& name) { files_.remove(repositoryPath(name)); }
  void putList(CatalogKind kind, std::string text) { put(catalogInfo(kind).listFile, std::move(text)); }
  // A zip of the given entries ('/' separated) with small texts.
  void putZip(const std::string& name, const std::vector<ZipItem>& items) {
    const auto file = w.dir.path() / ("zip-" + std::to_string(zips_++) + ".zip");
    if (!writeZip(file, items)) throw std::runtime_error("zip not written");
    put(name, readFile(file));
  }

  // The runtime's key naming C:\Runtime\, and the stub there as Lumivant.exe.
  void installRuntime() {
    platform::Registry(*w.machine)
        .setValue(platform::Hive::LocalMachine, "SOFTWARE\\NORVANTA AS\\Lumivant 9.3.0.526 Runtime", "InstallPath",
                  platform::RegistryValue::string(kCatalogRuntimeFolder));
    const auto program = host(std::string(kCatalogRuntimeFolder) + "Lumivant.exe");
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(std::filesystem::path(LV_BIN_DIR) / "Lumivant.exe", program,
                               std::filesystem::copy_options::overwrite_existing);
    readCatalogFolders(w.context, folders);
  }

  // Closes every window of the main application stub and waits until no
  // instance of this machine runs.
  bool closeMainApplications() {
    // A program just started may not have opened its window yet.
    platform::DesktopWindows windows(*w.machine);
    return waitFor([&] {
      for (const auto& window : windows.windows()) {
        if (window.title == "Lumivant 9.3") windows.sendClose(window.handle);
      }
      return main_application::countRunningMainApplications(*w.machine) == 0;
    });
  }

  std::filesystem::path host(const std::string& path) const { return w.machine->hostPath(path); }
  bool exists(const std::string& path) const { return std::filesystem::exists(host(path)); }
  // The lines the main application stub wrote, tab separated fields.
  std::vector<std::string> mainApplicationLog() const {
    const std::string text = readFile(w.machineDir / "lumivant.log");
    return text.empty() ? std::vector<std::string>{} : split(trim(text), '\n');
  }
  std::vector<std::string> messages() const { return w.ui.texts(); }

  TestWorld w;

 private:
  // Before the server, which serves them until it is gone.
  ServedFiles files_;

 public:
  TestHttpServer server;
  CatalogFolders folders;

 private:
  static std::string repositoryPath(const std::string& name) { return download_server::kRepositoryPath + name; }
  int zips_ = 0;
};

// A profile folder's two files, as entries of a profile archive.
inline std::vector<ZipItem> profileEntries(const std::string& folder, const std::string& version) {
  return {{folder + "/Lumivant.Lpb", "profile " + folder},
          {folder + "/General.Ini", "[Identification]\r\nName=" + folder + "\r\nVersionLabel=" + version + "\r\n"}};
}

}  // namespace lv::test
