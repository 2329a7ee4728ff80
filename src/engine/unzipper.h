#pragma once
// Unpacks a zip archive into a folder through the unzip layer of minizip.
// The caller learns only whether every entry was written; entries written
// before a failure stay on disk. Files go through platform::Files, so the
// machine's path mapping and its read-only attribute apply.
//
// Entries that would land outside the destination (a ".." level, an absolute
// name, a drive letter) and symbolic-link entries are refused: the entry
// fails, and with it the archive.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace lv {

struct ZipEntryInfo {
  std::string name;                    // path inside the archive, '/' turned into '\'
  std::uint32_t modificationTime = 0;  // MS-DOS date (high 16 bits) and time (low 16 bits)
  bool isFolder = false;               // the MS-DOS directory attribute is set
  bool isLink = false;                 // a Unix symbolic link stored by a Unix zip
  bool nameTooLong = false;            // the name does not fit the 260-byte buffer
};

class CUnzipper {
 public:
  // Bytes copied per read from an entry into its file.
  static constexpr std::size_t kCopyBuffer = 512 * 1024;

  explicit CUnzipper(platform::Files& files);
  virtual ~CUnzipper();
  CUnzipper(const CUnzipper&) = delete;
  CUnzipper& operator=(const CUnzipper&) = delete;

  // Opens `archive`, extracts every entry into `folder` and closes it again.
  static bool extractArchive(platform::Files& files, std::string_view archive, std::string_view folder);

  bool openArchive(std::string_view path);
  void closeArchive();
  bool extractAllTo(std::string_view folder);
  bool extractCurrentEntry(std::string_view folder);
  bool readEntryInfo(ZipEntryInfo& info);
  bool moveToFirstEntry();
  bool moveToNextEntry();

  bool ensureFolder(std::string_view folder);
  bool ensureParentFolder(std::string_view filePath);
  bool applyEntryTime(std::string_view filePath, std::uint32_t dosDateTime);

  // True for an entry name that stays below the destination folder.
  static bool isSafeEntryName(std::string_view name);

 private:
  bool copyCurrentEntry(platform::FileHandle& file);

  platform::Files& files_;
  void* archive_ = nullptr;  // unzFile
  std::vector<char> buffer_;
};

}  // namespace lv
