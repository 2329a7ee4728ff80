#pragma once
// The vendor's download server as files: every installer, package and
// archive the wizard's pages name, the list files with their items, the
// readme, the help and the upgrade information, below one folder per host
// (folder/main, folder/second), at the paths the rows give. The same
// options give the same bytes.
#include <cstddef>
#include <filesystem>
#include <string>

#include "components/component_row.h"
#include "vendor_world/vendor_context.h"

namespace lv::vendor {

inline constexpr const char* kMainHostFolder = "main";
inline constexpr const char* kSecondHostFolder = "second";

class RepositoryGenerator {
 public:
  explicit RepositoryGenerator(RepositoryOptions options);

  // Replaces the two host folders by a freshly written tree.
  bool generate(std::string& error);

  // How many files the last generate() wrote.
  std::size_t fileCount() const { return fileCount_; }

  // Where a row's file lies below `folder`.
  static std::filesystem::path hostFolder(const std::filesystem::path& folder, ServerHost host);
  static std::filesystem::path rowFile(const std::filesystem::path& folder, const ComponentRow& row);

 private:
  bool writeRows(const VendorContext& context, std::string& error);
  bool writeRepositoryDocuments(const VendorContext& context, std::string& error);

  RepositoryOptions options_;
  std::size_t fileCount_ = 0;
};

}  // namespace lv::vendor
