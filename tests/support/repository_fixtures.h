#pragma once
// The vendor world for tests: a repository generated from this build's
// programs, served by lvrepo on 127.0.0.1 at ports of its own.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>

#include "engine/unzipper.h"
#include "support/component_fixtures.h"
#include "support/test_support.h"
#include "vendor_world/component_payload.h"
#include "vendor_world/repository_generator.h"

namespace lv::test {

// Options for a repository whose lists name `mainUrl`, with this build's
// main application and installer.
inline vendor::RepositoryOptions repositoryOptions(const std::filesystem::path& folder, const std::string& mainUrl) {
  vendor::RepositoryOptions options;
  options.folder = folder;
  options.mainUrl = mainUrl;
  options.mainApplication = std::filesystem::path(LV_BIN_DIR) / "Lumivant.exe";
  options.installer = LV_INSTALLER_EXE;
  return options;
}

// The regular files below `folder`, '/' separated and sorted.
inline std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(folder).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Unpacks an archive with the installer's own extraction into `folder`.
inline bool unpack(const platform::Machine& machine, const std::filesystem::path& archive,
                   const std::filesystem::path& folder) {
  platform::Files files(machine);
  return CUnzipper::extractArchive(files, archive.string(), folder.string());
}

// `lvrepo serve FOLDER` as a child of the test, with the base URLs it printed.
class RepositoryService {
 public:
  explicit RepositoryService(const std::filesystem::path& folder, const std::vector<std::string>& options = {})
      : output_(folder.parent_path() / (folder.filename().string() + ".serve.out")),
        process_(std::string(LV_BIN_DIR) + "/lvrepo", arguments(folder, options), {}, output_) {
    const std::regex line(R"((main|second): (http://127\.0\.0\.1:\d+)\n)");
    waitFor([&] {
      const std::string text = readFile(output_);
      for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        ((*it)[1] == "main" ? mainUrl_ : secondUrl_) = (*it)[2];
      }
      return (!mainUrl_.empty() && !secondUrl_.empty()) || !process_.running();
    });
    if (mainUrl_.empty() || secondUrl_.empty()) throw std::runtime_error("lvrepo serve printed: " + output());
  }

  const std::string& mainUrl() const { return mainUrl_; }
  const std::string& secondUrl() const { return secondUrl_; }
  ChildProcess& process() { return process_; }
  std::string output() const { return readFile(output_); }

 private:
  static std::vector<std::string> arguments(const std::filesystem::path& folder,
                                            const std::vector<std::string>& options) {
    std::vector<std::string> args{"serve", folder.string()};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }

  std::filesystem::path output_;
  ChildProcess process_;
  std::string mainUrl_;
  std::string secondUrl_;
};

// A whole repository, generated for the URL it is served at.
struct ServedRepository {
  ServedRepository() {
    std::string error;
    vendor::RepositoryGenerator generator(repositoryOptions(folder, service.mainUrl()));
    if (!generator.generate(error)) throw std::runtime_error(error);
  }
  TempDir dir;
  std::filesystem::path folder = dir.path() / "repository";
  RepositoryService service{folder};
};

// Serves the component's file as the vendor world makes it.
inline void serveVendorFile(ComponentWorld& x, const char* name) {
  vendor::VendorContext vendorContext{repositoryOptions(x.w.dir.path() / "vendor", x.server.url(""))};
  const auto file = x.w.dir.path() / "vendor-file";
  std::string error;
  if (!vendor::findComponentPayload(name)->write(vendorContext, x.row(name), file, error))
    throw std::runtime_error(error);
  x.serveComponent(name, readFile(file));
}

}  // namespace lv::test
