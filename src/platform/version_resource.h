#pragma once
// Version resources of our world: a fixed block that can sit anywhere in a
// file (our installer carries it in an ELF note, a stand-in DLL as plain
// bytes). It holds what GetFileVersionInfoA/VerQueryValueA give the program:
// the VS_FIXEDFILEINFO and the PrivateBuild string.
//
// Layout, little-endian, kVersionBlockSize bytes:
//   0   the marker "LumivantVersion" and a NUL
//   16  VS_FIXEDFILEINFO: signature 0xFEEF04BD, structure version, file
//       version MS/LS, product version MS/LS, flag mask, flags, OS, type,
//       subtype, date MS/LS (13 DWORDs)
//   68  PrivateBuild, NUL-padded, at most kPrivateBuildCapacity - 1 characters
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/win_types.h"

namespace lv::platform {

inline constexpr std::string_view kVersionMarker{"LumivantVersion\0", 16};
inline constexpr std::size_t kFixedFileInfoSize = 13 * 4;
inline constexpr std::size_t kPrivateBuildCapacity = 128;
inline constexpr std::size_t kVersionBlockSize = kVersionMarker.size() + kFixedFileInfoSize + kPrivateBuildCapacity;

struct FileVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
  std::string privateBuild;  // set only with VS_FF_PRIVATEBUILD in flags
  std::uint32_t flags = 0;   // the file flags, already masked by the flag mask
  std::uint32_t fileType = win::VFT_APP;

  // "9.3.0.526"
  std::string text() const;
};

// "9.3.0.526", "3.1": one to four decimal parts of at most 65535; missing
// parts are 0.
std::optional<FileVersion> parseFileVersion(std::string_view text);

using VersionBlock = std::array<char, kVersionBlockSize>;

// The block's bytes. constexpr so that a binary can carry it as initialised data.
constexpr VersionBlock makeVersionBlock(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                        std::uint16_t revision, std::uint32_t fileType,
                                        std::string_view privateBuild) {
  VersionBlock b{};
  size_t at = 0;
  for (char c : kVersionMarker) b[at++] = c;
  auto dword = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at++] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const std::uint32_t ms = (std::uint32_t{major} << 16) | minor;
  const std::uint32_t ls = (std::uint32_t{build} << 16) | revision;
  dword(win::VS_FFI_SIGNATURE);
  dword(win::VS_FFI_STRUCVERSION);
  dword(ms);
  dword(ls);
  dword(ms);  // product version = file version
  dword(ls);
  dword(win::VS_FFI_FILEFLAGSMASK);
  dword(privateBuild.empty() ? 0 : win::VS_FF_PRIVATEBUILD);
  dword(win::VOS_NT_WINDOWS32);
  dword(fileType);
  dword(0);  // subtype
  dword(0);  // date
  dword(0);
  for (size_t i = 0; i < privateBuild.size() && i + 1 < kPrivateBuildCapacity; ++i) b[at + i] = privateBuild[i];
  return b;
}

// Fails (nullopt) for a private-build text that does not fit the block.
std::optional<VersionBlock> encodeVersionBlock(const FileVersion& version);
// The first valid block in `bytes`, and where it starts.
std::optional<FileVersion> decodeVersionBlock(std::string_view bytes, std::size_t* offset = nullptr);

// The version of a file; nullopt with lastError ERROR_FILE_NOT_FOUND for a
// missing file, ERROR_FILE_INVALID for one without a block.
std::optional<FileVersion> readFileVersion(const std::filesystem::path& host);
std::optional<FileVersion> readFileVersion(const Machine& machine, std::string_view path);

// Writes `version` into the file: over its block when it has one (the file
// keeps its size and layout), else as a block appended at its end. A
// read-only file is refused (ERROR_ACCESS_DENIED).
bool writeFileVersion(const std::filesystem::path& host, const FileVersion& version, bool* appended = nullptr);

// MsiGetFileVersionA: ERROR_SUCCESS with the version text, else
// ERROR_FILE_NOT_FOUND or ERROR_FILE_INVALID (a file without version).
std::uint32_t MsiGetFileVersionA(const Machine& machine, std::string_view path, std::string& version);

}  // namespace lv::platform
