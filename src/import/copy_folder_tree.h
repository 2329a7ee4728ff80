#pragma once
// The two walks of the data import over a version folder: measuring it for
// the disk-space texts and copying it into another folder without ever
// replacing a file there. Links inside are neither entered nor copied: a
// link to a folder above would lead the walk round without end, and one to
// a place outside the machine would bring in what is not the user's data.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace lv {

// Progress reaches the window at every this many files.
inline constexpr int kCopyReportStep = 25;

struct FolderSize {
  int files = 0;
  std::uint64_t kilobytes = 0;  // each file's size in KB, rounded down, summed
};

// Nothing when the folder cannot be listed.
std::optional<FolderSize> measureFolder(const platform::Files& files, std::string_view folder);

// One copy's state: the abort flag polled before each entry, the counter of
// files handled (copied or not) and where it is reported.
struct FolderCopy {
  explicit FolderCopy(const std::atomic<bool>& abortFlag) : abort(abortFlag) {}
  const std::atomic<bool>& abort;
  // Called with the counter whenever it reaches a multiple of kCopyReportStep.
  std::function<void(int counter)> report;
  int counter = 0;
  // The source files that could not be copied, as paths.
  std::vector<std::string> notCopied;
};

// Copies the files below `source` into `target`, creating folders as needed.
// A file of the same name (letter case ignored) in the target is replaced
// only with `overwrite`. False when the copy was aborted or a path is empty.
bool copyFolderTree(platform::Files& files, std::string_view source, std::string_view target, bool overwrite,
                    FolderCopy& copy);

}  // namespace lv
