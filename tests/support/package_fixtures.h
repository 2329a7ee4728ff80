#pragma once
// Packages for the tests that install and remove them: a world whose machine
// has our msiexec in system32 and our package runner, and helpers that write
// packages onto it.
#include <map>
#include <string>

#include "platform/package.h"
#include "platform/processes.h"
#include "support/program_fixtures.h"

namespace lv::test {

// The tools come from the build; the override is made before the machine,
// so that the fresh machine links msiexec.
struct PackageWorld {
  PackageWorld() { platform::setPackageRunner({}); }
  EnvironmentOverride tools{platform::kToolsVariable, std::string(LV_BIN_DIR)};
  TestWorld w;
  const platform::Machine& machine() const { return *w.machine; }

  // Writes a package at a Windows path of the machine.
  void writePackage(const std::string& path, const std::string& manifest,
                    const std::map<std::string, std::string>& payload = {}) const {
    std::filesystem::create_directories(w.machine->hostPath(path).parent_path());
    std::string error;
    if (!platform::writePackage(w.machine->hostPath(path), manifest, payload, error)) throw std::runtime_error(error);
  }
};

// The bytes of a package, for a setup that carries it as payload.
inline std::string packageBytes(const TempDir& scratch, const std::string& manifest,
                                const std::map<std::string, std::string>& payload = {}) {
  const auto file = scratch.path() / "inner-package.zip";
  std::string error;
  if (!platform::writePackage(file, manifest, payload, error)) throw std::runtime_error(error);
  return readFile(file);
}

inline constexpr const char* kMsiexec = "C:/Windows/system32\\msiexec.exe";

}  // namespace lv::test
