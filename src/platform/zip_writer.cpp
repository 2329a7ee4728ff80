/*
 * Wraps a minizip zipFile handle, kept as void* so the header needs no minizip include. The
 * constructor creates the archive; each add or addFolder opens an entry with the given time and
 * attributes, writes it and closes it before the next, and close() writes the central directory.
 * The destructor closes the archive only when close() was not called.
 */
#include "platform/zip_writer.h"

#include <minizip/zip.h>

#include <algorithm>

namespace lv::platform {

namespace {

// Pieces handed to zlib at a time; its length parameters are 32-bit.
constexpr std::size_t kWritePiece = 1 << 20;
constexpr std::uint32_t kDosFolderAttribute = 0x10;

zipFile handle(void* zip) { return static_cast<zipFile>(zip); }

}  // namespace

ZipWriter::ZipWriter(const std::filesystem::path& file) : zip_(zipOpen64(file.c_str(), APPEND_STATUS_CREATE)) {}

ZipWriter::~ZipWriter() {
  if (zip_) zipClose(handle(zip_), nullptr);
}

bool ZipWriter::open(const std::string& name, std::uint32_t time, std::uint32_t attributes, bool large) {
  if (!zip_) return false;
  zip_fileinfo info{};
  info.dosDate = time;
  info.external_fa = attributes;
  return zipOpenNewFileInZip64(handle(zip_), name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, large ? 1 : 0) == ZIP_OK;
}

bool ZipWriter::add(const std::string& name, std::string_view content, std::uint32_t time) {
  // Zip64 is requested for an entry whose size reaches the 32-bit limit.
  if (!open(name, time, 0, content.size() >= 0xFFFFFFFFu)) return false;
  bool ok = true;
  for (std::size_t at = 0; ok && at < content.size(); at += kWritePiece) {
    const std::size_t n = std::min(kWritePiece, content.size() - at);
    // Each piece is at most 1 MiB, so the cast to unsigned cannot overflow; a failed write ends
    // the loop.
    ok = zipWriteInFileInZip(handle(zip_), content.data() + at, static_cast<unsigned>(n)) == ZIP_OK;
  }
  // The entry is closed even after a failed write so the archive stays usable for later entries.
  return zipCloseFileInZip(handle(zip_)) == ZIP_OK && ok;
}

bool ZipWriter::addFolder(const std::string& name, std::uint32_t time) {
  // "docs" and "docs/" both give the entry "docs/".
  const std::string folder = name.ends_with('/') ? name : name + "/";
  return open(folder, time, kDosFolderAttribute, false) && zipCloseFileInZip(handle(zip_)) == ZIP_OK;
}

bool ZipWriter::close() {
  if (!zip_) return false;
  const bool ok = zipClose(handle(zip_), nullptr) == ZIP_OK;
  // Nulled so the destructor does not close it a second time and isOpen() turns false.
  zip_ = nullptr;
  return ok;
}

}  // namespace lv::platform
