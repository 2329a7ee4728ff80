/*
 * Walks a folder tree in two ways. measureInto lists each folder with a wildcard search and adds
 * up file counts and kilobytes recursively. copyInto walks open folder handles, creating target
 * folders as it goes and copying files not yet present. Every file, copied or not, is counted
 * through countHandled, which reports at each kCopyReportStep. Reparse points and links are
 * skipped in both walks.
 */
#include "import/copy_folder_tree.h"

#include <unordered_map>

#include "platform/folder_handle.h"
#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

using platform::FolderHandle;

bool measureInto(const platform::Files& files, const std::string& folder, FolderSize& size) {
  const auto found = files.find(format("%s\\*.*", folder));
  // An empty listing counts as a folder that cannot be read; for a subfolder that result is
  // ignored and adds nothing.
  if (found.empty()) return false;
  for (const platform::FindData& entry : found) {
    if (entry.name == "." || entry.name == ".." || (entry.attributes & win::FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (entry.attributes & win::FILE_ATTRIBUTE_DIRECTORY) {
      measureInto(files, format("%s\\%s", folder, entry.name), size);
    } else {
      ++size.files;
      // Each file is rounded down on its own: files of 1500 and 600 bytes add 1 KB together.
      size.kilobytes += entry.size / 1024;
    }
  }
  return true;
}

void countHandled(FolderCopy& copy) {
  ++copy.counter;
  // With a step of 25 the report fires at 25, 50, 75 and so on; a last partial batch is left to
  // the caller.
  if (copy.counter % kCopyReportStep == 0 && copy.report) copy.report(copy.counter);
}

// `target` is invalid when the target folder could not be made: the files
// below still count, as files that were not copied.
bool copyInto(const FolderHandle& source, const FolderHandle& target, const std::string& sourcePath, bool overwrite,
              FolderCopy& copy) {
  // The target's names once, letter case folded as Windows compares them.
  std::unordered_map<std::string, std::string> present;
  if (target.valid()) {
    // Maps each lowered name to its real one, so an existing file or folder is opened and replaced
    // under its own spelling.
    for (auto& entry : target.entries()) present.emplace(toLower(entry.name), std::move(entry.name));
  }
  for (const FolderHandle::Entry& entry : source.entries()) {
    // Polled before each entry; after an abort inside a subfolder, the walk stops here at the next
    // entry.
    if (copy.abort) return false;
    const auto existing = present.find(toLower(entry.name));
    if (entry.kind == FolderHandle::Kind::Folder) {
      const FolderHandle from = source.openChild(entry.name);
      if (!from.valid()) continue;
      // An existing folder is opened under its own name and a missing one is created. Without a
      // valid target, the invalid handle goes down so the subfolder's files count as not copied.
      const FolderHandle to = !target.valid()           ? FolderHandle()
                              : existing != present.end() ? target.openChild(existing->second)
                                                          : target.openOrCreateChild(entry.name);
      copyInto(from, to, format("%s\\%s", sourcePath, entry.name), overwrite, copy);
      continue;
    }
    if (entry.kind == FolderHandle::Kind::Link) continue;
    bool copied = true;
    if (!target.valid()) {
      copied = false;
    } else if (existing == present.end()) {
      // A file that appeared meanwhile is kept as an existing one would be.
      copied = target.copyNewFile(source, entry.name, entry.name) || platform::lastError() == win::ERROR_FILE_EXISTS;
    } else if (overwrite) {
      // The old file is deleted first; if that fails, nothing is copied and the source is listed
      // as not copied. Without overwrite an existing file is kept and counts as copied.
      copied = target.deleteFile(existing->second) && target.copyNewFile(source, entry.name, existing->second);
    }
    if (!copied) copy.notCopied.push_back(format("%s\\%s", sourcePath, entry.name));
    countHandled(copy);
  }
  return true;
}

}  // namespace

std::optional<FolderSize> measureFolder(const platform::Files& files, std::string_view folder) {
  FolderSize size;
  if (folder.empty() || !measureInto(files, std::string(folder), size)) return std::nullopt;
  return size;
}

bool copyFolderTree(platform::Files& files, std::string_view source, std::string_view target, bool overwrite,
                    FolderCopy& copy) {
  if (copy.abort || source.empty() || target.empty()) return false;
  const FolderHandle to = FolderHandle::openOrCreate(files, target);
  const FolderHandle from = FolderHandle::open(files, source);
  // A source that cannot be opened is no failure: nothing is copied and true is returned.
  if (!from.valid()) return true;
  return copyInto(from, to, std::string(source), overwrite, copy);
}

}  // namespace lv
