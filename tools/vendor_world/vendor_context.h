#pragma once
// What every part of the vendor world's generation shares: where the
// repository goes, the base URL its own files name, the programs it ships
// and a scratch folder for packages inside packages.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lv::vendor {

struct RepositoryOptions {
  // The repository: the main host's files below folder/main, the second
  // host's below folder/second.
  std::filesystem::path folder;
  // The main host's base URL as the list files and the upgrade information
  // name it (no trailing '/'); the server that serves the tree must answer there.
  std::string mainUrl;
  // The main application, installed by the runtime as Lumivant.exe.
  std::filesystem::path mainApplication;
  // This installer build; a stamped copy is published as the newer build.
  std::filesystem::path installer;
  // The minisign secret key (unencrypted) that signs each host's SHA256SUMS;
  // empty: the development key of tools/vendor_world/keys.
  std::filesystem::path signingKey;
};

class VendorContext {
 public:
  explicit VendorContext(RepositoryOptions options);
  ~VendorContext();
  VendorContext(const VendorContext&) = delete;
  VendorContext& operator=(const VendorContext&) = delete;

  const RepositoryOptions& options() const { return options_; }

  // The main host's URL of a file in a server folder ("/lumivant/.../").
  std::string url(std::string_view serverPath, std::string_view fileName) const;

  // The bytes a writer puts into a file: for an archive or a package that
  // travels inside another one. nullopt with `error` set when it failed.
  using FileWriter = std::function<bool(const std::filesystem::path& file, std::string& error)>;
  std::optional<std::string> bytesOf(const FileWriter& write, std::string& error) const;

 private:
  RepositoryOptions options_;
  std::filesystem::path scratch_;
};

// The whole content of a host file; nullopt when it cannot be read.
std::optional<std::string> readBytes(const std::filesystem::path& file);

// Writes a file of the repository so that a server never hands out half of
// it; its folder is created first.
bool writeRepositoryFile(const std::filesystem::path& file, std::string_view content, std::string& error);

}  // namespace lv::vendor
