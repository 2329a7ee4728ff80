/*
 * Finds, reads and writes the fixed version block anywhere in a file's bytes. A file is mapped
 * read-only; decodeVersionBlock tries each marker in turn and decodeAt accepts the first whose
 * VS_FIXEDFILEINFO header and NUL-terminated private-build text check out. writeFileVersion unmaps
 * before writing, then overwrites a found block in place or appends one at the end, and
 * MsiGetFileVersionA turns a read into dotted text. Failures leave lastError set with Windows
 * codes.
 */
#include "platform/version_resource.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/text.h"

namespace lv::platform {

namespace {

// 16, and 16 + 52 = 68: the offsets of the layout in the header.
constexpr std::size_t kFixedInfoAt = kVersionMarker.size();
constexpr std::size_t kPrivateBuildAt = kFixedInfoAt + kFixedFileInfoSize;

std::uint32_t dwordAt(std::string_view block, std::size_t index) {
  std::uint32_t v = 0;
  readLittleEndian(block, kFixedInfoAt + 4 * index, v);
  return v;
}

// A marker alone proves nothing (the reader's own code holds one); the
// signature, structure version and a terminated private-build text do.
std::optional<FileVersion> decodeAt(std::string_view block) {
  // The size test comes first, so dwordAt reads only inside the block; a marker closer than
  // kVersionBlockSize to the file's end fails here.
  if (block.size() < kVersionBlockSize || dwordAt(block, 0) != win::VS_FFI_SIGNATURE ||
      dwordAt(block, 1) != win::VS_FFI_STRUCVERSION) {
    return std::nullopt;
  }
  const std::string_view privateBuild = block.substr(kPrivateBuildAt, kPrivateBuildCapacity);
  const auto end = privateBuild.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  FileVersion v;
  // DWORD 2 holds major and minor, DWORD 3 build and revision: 0x00090003 and 0x0000020E give
  // 9.3.0.526.
  v.major = static_cast<std::uint16_t>(dwordAt(block, 2) >> 16);
  v.minor = static_cast<std::uint16_t>(dwordAt(block, 2) & 0xFFFF);
  v.build = static_cast<std::uint16_t>(dwordAt(block, 3) >> 16);
  v.revision = static_cast<std::uint16_t>(dwordAt(block, 3) & 0xFFFF);
  // DWORD 7 is the flags and DWORD 6 their mask, so a flag bit outside the mask is dropped; DWORD
  // 9 is the file type, after the OS at 8.
  v.flags = dwordAt(block, 7) & dwordAt(block, 6);
  v.fileType = dwordAt(block, 9);
  if (v.flags & win::VS_FF_PRIVATEBUILD) v.privateBuild = std::string(privateBuild.substr(0, end));
  return v;
}

// A read-only view of a whole file; unmapped when it goes.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& host) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error_ = errno;
      return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      error_ = errno;
    } else if (S_ISDIR(st.st_mode)) {
      error_ = EISDIR;
    } else if (st.st_size > 0) {
      void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p == MAP_FAILED) {
        error_ = errno;
      } else {
        data_ = p;
        size_ = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_) ::munmap(data_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  int error() const { return error_; }
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
  int error_ = 0;
};

bool failMapping(int error) {
  // Windows answers "not found" for a missing file whatever level is missing.
  if (error == ENOENT || error == ENOTDIR) {
    setLastError(win::ERROR_FILE_NOT_FOUND);
    return false;
  }
  return failWithErrno(error);
}

}  // namespace

std::string FileVersion::text() const { return format("%d.%d.%d.%d", major, minor, build, revision); }

std::optional<FileVersion> parseFileVersion(std::string_view text) {
  const auto parts = split(text, '.');
  // Empty text splits into one empty part and fails below; more than four parts fail.
  if (parts.empty() || parts.size() > 4) return std::nullopt;
  std::uint16_t numbers[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i) {
    // At most five digits keep n from overflowing; "65536" still passes this and fails the range
    // test. "3.1" gives 3.1.0.0.
    if (parts[i].empty() || parts[i].size() > 5) return std::nullopt;
    unsigned long n = 0;
    for (char c : parts[i]) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    if (n > 0xFFFF) return std::nullopt;
    numbers[i] = static_cast<std::uint16_t>(n);
  }
  FileVersion v;
  v.major = numbers[0];
  v.minor = numbers[1];
  v.build = numbers[2];
  v.revision = numbers[3];
  return v;
}

std::optional<VersionBlock> encodeVersionBlock(const FileVersion& v) {
  // One byte of the capacity stays for the terminating NUL that decodeAt requires, so the text
  // holds at most 127 characters; an embedded NUL would cut it short on reading.
  if (v.privateBuild.size() >= kPrivateBuildCapacity || v.privateBuild.find('\0') != std::string::npos) {
    setLastError(win::ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  return makeVersionBlock(v.major, v.minor, v.build, v.revision, v.fileType, v.privateBuild);
}

std::optional<FileVersion> decodeVersionBlock(std::string_view bytes, std::size_t* offset) {
  // ++at after a rejected candidate continues the search past it; offset is where the accepted
  // marker starts.
  for (size_t at = 0; (at = bytes.find(kVersionMarker, at)) != std::string_view::npos; ++at) {
    if (auto v = decodeAt(bytes.substr(at))) {
      if (offset) *offset = at;
      return v;
    }
  }
  return std::nullopt;
}

std::optional<FileVersion> readFileVersion(const std::filesystem::path& host) {
  MappedFile file(host);
  if (file.error()) {
    failMapping(file.error());
    return std::nullopt;
  }
  auto v = decodeVersionBlock(file.bytes());
  if (!v) setLastError(win::ERROR_FILE_INVALID);
  return v;
}

std::optional<FileVersion> readFileVersion(const Machine& machine, std::string_view path) {
  return readFileVersion(machine.hostPath(path));
}

bool writeFileVersion(const std::filesystem::path& host, const FileVersion& version, bool* appended) {
  // Encoding first makes a bad private-build text fail before the file is touched.
  const auto block = encodeVersionBlock(version);
  if (!block) return false;
  std::size_t offset = 0;
  bool found = false;
  off_t end = 0;
  {
    MappedFile file(host);
    if (file.error()) return failMapping(file.error());
    const std::string_view bytes = file.bytes();
    found = decodeVersionBlock(bytes, &offset).has_value();
    end = static_cast<off_t>(bytes.size());
    // A block cut short by the end of the file would be completed by the
    // appended one and read back in its place: such a file is not stamped.
    const std::size_t tail = bytes.size() > kVersionBlockSize ? bytes.size() - kVersionBlockSize + 1 : 0;
    // With 300 bytes and a 196-byte block, tail is 105: a marker at 105 or later cannot hold a
    // whole block.
    if (!found && bytes.find(kVersionMarker, tail) != std::string_view::npos) {
      setLastError(win::ERROR_BAD_FORMAT);
      return false;
    }
  }
  if (Files::isReadOnlyHost(host)) {
    setLastError(win::ERROR_ACCESS_DENIED);
    return false;
  }
  // Opened without truncating or appending: pwrite places the block at the found offset, or at the
  // size the file had when mapped.
  int fd = ::open(host.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failWithErrno(errno);
  const off_t at = found ? static_cast<off_t>(offset) : end;
  ssize_t n = ::pwrite(fd, block->data(), block->size(), at);
  // errno is kept before close can change it; a failed close counts only when the write itself
  // succeeded, and a short write reports ENOSPC.
  int err = errno;
  if (::close(fd) != 0 && n >= 0) {
    err = errno;
    n = -1;
  }
  if (n != static_cast<ssize_t>(block->size())) return failWithErrno(n < 0 ? err : ENOSPC);
  if (appended) *appended = !found;
  return true;
}

std::uint32_t MsiGetFileVersionA(const Machine& machine, std::string_view path, std::string& version) {
  // Cleared first, so a failure leaves no old text; the code returned is the lastError that
  // readFileVersion set.
  version.clear();
  auto v = readFileVersion(machine, path);
  if (!v) return lastError();
  version = v->text();
  return win::ERROR_SUCCESS;
}

}  // namespace lv::platform
