#pragma once
// Unpacks a zip archive into a folder through the unzip layer of minizip.
// Files go through platform::Files, so the machine's path mapping and its
// read-only attribute apply.
//
// A whole archive is unpacked into a staging folder beside the destination
// and moved into place only when every entry was written with the size it
// declares and its check sum matched: an archive that fails leaves nothing
// new behind (the folders made for the destination included), rather than
// a half-written set of files that a probe may take for an installed
// component. Before anything is written the archive is refused when its
// declared sizes exceed the free space of the destination's disk, or when it
// would unpack to an absurd multiple of its own size.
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
  std::uint64_t compressedSize = 0;    // as the archive declares them
  std::uint64_t uncompressedSize = 0;
  bool isFolder = false;               // the MS-DOS directory attribute is set
  bool isLink = false;                 // a Unix symbolic link stored by a Unix zip
  bool nameTooLong = false;            // the name does not fit the 260-byte buffer
};

class CUnzipper {
 public:
  // Bytes copied per read from an entry into its file.
  static constexpr std::size_t kCopyBuffer = 512 * 1024;
  // An archive that unpacks to more than this many times its compressed
  // size is refused once its content passes kRatioFloor: no installer
  // payload compresses so well, a decompression bomb does.
  static constexpr std::uint64_t kMaxRatio = 1000;
  static constexpr std::uint64_t kRatioFloor = 100ull * 1024 * 1024;

  explicit CUnzipper(platform::Files& files);
  virtual ~CUnzipper();
  CUnzipper(const CUnzipper&) = delete;
  CUnzipper& operator=(const CUnzipper&) = delete;

  // Opens `archive`, extracts every entry into `folder` and closes it again.
  // On failure `reason`, when given, gets the message that says why, or
  // stays empty when there is nothing to add to "unable to extract".
  static bool extractArchive(platform::Files& files, std::string_view archive, std::string_view folder,
                             std::string* reason = nullptr);

  // Reads the whole archive without writing: true when every entry is
  // acceptable and whole, as an extraction would find it.
  static bool verifyArchive(platform::Files& files, std::string_view archive);

  bool openArchive(std::string_view path);
  void closeArchive();
  // All or nothing, through a staging folder (see above).
  bool extractAllTo(std::string_view folder);
  // The current entry straight into `folder`.
  bool extractCurrentEntry(std::string_view folder);
  bool readEntryInfo(ZipEntryInfo& info);
  bool moveToFirstEntry();
  bool moveToNextEntry();

  bool ensureFolder(std::string_view folder);
  bool ensureParentFolder(std::string_view filePath);
  bool applyEntryTime(std::string_view filePath, std::uint32_t dosDateTime);

  // True for an entry name that stays below the destination folder.
  static bool isSafeEntryName(std::string_view name);

  // Why the last extraction failed, as a message; empty when it succeeded
  // or when the archive simply could not be read.
  const std::string& failureReason() const { return failure_; }

 private:
  // Reads every entry's header: refuses unsafe names and archives that
  // cannot fit or would unpack absurdly, before anything is written.
  // Without a folder, the free space is not asked.
  bool checkEntries(std::string_view folder);
  // Refuses (with the reason) a link, an overlong name, or a name that would
  // land outside the destination.
  bool acceptEntry(const ZipEntryInfo& info, std::string_view shownFolder);
  bool stageAndMove(std::string_view folder);
  // The current entry into `folder`; messages name it below `shownFolder`.
  bool extractEntry(std::string_view folder, std::string_view shownFolder);
  // Into `file`, or only read and checked without one.
  bool copyCurrentEntry(platform::FileHandle* file, const ZipEntryInfo& info, const std::string& shown);
  void removeMadeFolders();

  platform::Files& files_;
  void* archive_ = nullptr;  // unzFile
  std::string archivePath_;
  std::vector<char> buffer_;
  std::string failure_;
  std::vector<std::string> madeFolders_;  // by ensureFolder, in the order made
};

// The reasons an extraction gives, in the manner of the callers' messages.
inline constexpr const char* kArchiveNeedsMoreSpace =
    "Error: Not enough free disk space to extract the archive '%s'. Its files need %s, but only %s are free in "
    "'%s'. Please free some disk space and try again.";
inline constexpr const char* kArchiveRatioRefused =
    "Error: The archive '%s' is refused: its %s of data would unpack to %s.";
inline constexpr const char* kArchiveEntryRefused =
    "Error: The archive '%s' is refused: its entry '%s' would be written outside the folder '%s'.";
inline constexpr const char* kArchiveEntryUnusable =
    "Error: The archive '%s' is refused: its entry '%s' is a link or its name is too long.";
inline constexpr const char* kArchiveEntryDamaged =
    "Error: The file '%s' in the archive '%s' is damaged. Please try again.";
inline constexpr const char* kArchiveEntryOversized =
    "Error: The file '%s' in the archive '%s' holds more data than the archive declares. Please try again.";
inline constexpr const char* kFileNotWritten = "Error: Unable to write the file '%s'. Please try again.";
inline constexpr const char* kFileNotWrittenDiskFull =
    "Error: Unable to write the file '%s': the disk is full. Please free some disk space and try again.";
inline constexpr const char* kFolderNotWritten = "Error: Unable to write into the folder '%s'. Please try again.";
inline constexpr const char* kFileNotReplaced =
    "Error: Unable to replace '%s': a read-only file or a folder is in the way. Please try again.";

}  // namespace lv
