#pragma once
// The help files: the vendor's help archive, downloaded into the install
// data cache, unpacked into a fixed help folder and deleted again. The sheet
// calls these before it shows a help topic; the welcome page calls them to
// remove the help files and to fetch them for an installer copy. They live
// here, below the windows, because the installer copy and the command line
// need them without Qt.
#include <string>
#include <string_view>

#include "core/app_context.h"
#include "components/install_manager_base.h"

namespace lv {

inline constexpr const char* kHelpFolderName = "_LumivantInstallData\\_Help";
inline constexpr const char* kHelpDocumentSet = "LumivantVisionSoftware";
inline constexpr const char* kHelpExtractFailed = "Error: Unable to extract the help files. Please try again.";
inline constexpr const char* kHelpDeleteFailed =
    "Error: Unable to delete old help files. They may be in use. Please try again.";

// "<appPath>\\_LumivantInstallData\\_Help".
std::string helpFolder(std::string_view appPath);
// "<help folder>\\LumivantVisionSoftware\\index.htm": present exactly when
// the help files are.
std::string helpStartDocument(std::string_view appPath);
// The start document with "#Page=<pageName>".
std::string helpTopicUrl(std::string_view appPath, std::string_view pageName);

class HelpFiles {
 public:
  // `helpTable` holds the one record of the help archive.
  HelpFiles(AppContext& context, nvInstallManagerBase& helpTable) : context_(context), helpTable_(helpTable) {}

  // 1 done (the files are present unless the download left no archive),
  // -1 old files were not removed, -2 the download failed, -3 unpacking failed.
  int ensureHelpFiles(bool refresh, bool* ignoreAll);
  // 1 done, -1 the help folder was not deleted.
  int clearHelpFiles(bool deleteArchive);

  // "<downloadFolder>\\<fileName>" of the help record.
  std::string helpArchive() const;

 private:
  AppContext& context_;
  nvInstallManagerBase& helpTable_;
};

}  // namespace lv
