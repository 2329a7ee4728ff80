#pragma once
// A zip archive of the vendor world: the module archives, profiles,
// tutorials, templates and the help. Entries keep the order they are added
// in and all carry one fixed time; every folder an entry lies in gets its
// own entry first, as zip tools write them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lv::vendor {

class VendorArchive {
 public:
  // `time`: MS-DOS date and time of every entry (platform::dosDateTime).
  explicit VendorArchive(std::uint32_t time) : time_(time) {}

  // A file entry; `name` is '/' or '\' separated.
  VendorArchive& add(std::string name, std::string content);

  // Written beside `file` and renamed into place.
  bool write(const std::filesystem::path& file, std::string& error) const;

  // The file names, '/' separated, in order (folders left out).
  std::vector<std::string> fileNames() const;

 private:
  std::uint32_t time_;
  std::vector<std::pair<std::string, std::string>> entries_;  // name (folders end with '/'), content
};

}  // namespace lv::vendor
