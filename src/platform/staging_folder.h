#pragma once
// A hidden folder beside a destination folder, on the destination's file
// system, that an archive is unpacked into before anything of it reaches the
// destination. `commit` moves what it holds into place; whatever is left when
// the object goes is removed, so an unpack that fails leaves nothing behind.
#include <string>
#include <string_view>

#include "platform/files.h"

namespace lv::platform {

class StagingFolder {
 public:
  // `destination` (a Windows or host path) must be an existing folder. The
  // staging folder is made beside it, or inside it when its parent lies on
  // another file system or cannot be written; invalid (lastError set) when
  // neither works. The name holds the process id, so installers of several
  // processes never share one.
  StagingFolder(Files& files, std::string_view destination);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  bool valid() const { return !path_.empty(); }
  // The staging folder as a host path, for the entries to be written into.
  const std::string& path() const { return path_; }

  // Moves every staged folder and file to the same place below the
  // destination: missing folders are made, a file replaces a file of the same
  // name in one rename, and what the destination holds besides stays as it
  // is. Every place is checked before anything moves: a folder where a file
  // goes, a file or a link where a folder goes, or a read-only file to be
  // replaced stops the commit with nothing moved, and `blocked` names that
  // place as the destination's path. A move that fails part-way is undone,
  // putting replaced files back where a copy of them could be kept.
  bool commit(std::string& blocked);

 private:
  Files& files_;
  std::string destination_;
  std::string path_;
};

}  // namespace lv::platform
