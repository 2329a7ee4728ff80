#pragma once
// The runtime's array library in small: five builds below the runtime's
// folder, each file of each build with a size and a last-write time of its
// own, and a build put in use as the change does it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/korlib_options.h"
#include "platform/files.h"
#include "support/component_fixtures.h"

namespace lv::test {

struct KorlibBuilds {
  static constexpr const char* kFiles[] = {"KorLib.dll", "pyKorlib26.pyd", "LumivantKorTools.dll", "korlibct.py"};
  static constexpr const char* kSecond = "KorLib2.dll";
  // A time of the build's own, in seconds since 1970.
  static std::int64_t buildTime(int variant) { return 1331719924 + 3600 * variant; }

  const platform::Machine& machine;
  platform::Files files{machine};

  // The runtime installed, with all five builds and none in use.
  explicit KorlibBuilds(const platform::Machine& m) : machine(m) {
    installRuntimeProduct(machine);
    for (const KorlibVariantInfo& v : kKorlibVariants) {
      std::vector<std::string> names(std::begin(kFiles), std::end(kFiles));
      if (v.number == 5) names.push_back(kSecond);
      for (const std::string& name : names) write(buildFile(v.number, name), name, v.number, buildTime(v.number));
    }
  }

  static std::string buildFile(int variant, const std::string& name) {
    return std::string(kRuntimeFolder) + "3.0.17.115\\" + nvKorlibOptions::variant(variant)->folder + "\\" + name;
  }
  static std::string inUse(const std::string& name) { return std::string(kRuntimeFolder) + name; }

  // A file of `variant`'s size at `path`, written `seconds` after 1970.
  void write(const std::string& path, const std::string& name, int variant, std::int64_t seconds) {
    std::filesystem::create_directories(machine.hostPath(path).parent_path());
    files.writeFile(path, name + " of build " + std::to_string(variant) + std::string(16 * variant, '#'));
    files.setLastWriteTime(path, seconds * 1000000000);
  }
  // The build's files copied in place, keeping their times.
  void use(int variant) {
    for (const char* name : kFiles) files.copyFile(buildFile(variant, name), inUse(name), false);
    if (variant == 5) files.copyFile(buildFile(variant, kSecond), inUse(kSecond), false);
  }
  bool exists(const std::string& path) const { return std::filesystem::exists(machine.hostPath(path)); }
  std::string read(const std::string& path) const { return readFile(machine.hostPath(path)); }
};

}  // namespace lv::test
