#pragma once
// Shortcuts (.lnk) in the published Shell Link binary format, as IShellLinkA
// with IPersistFile writes them: a ShellLinkHeader, a LinkInfo whose local
// base path is the target, and the description, working folder and arguments
// as Unicode StringData. Our own reader takes back what we write, and the
// same fields from shortcuts of other writers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/win_types.h"

namespace lv::platform {

struct ShellLink {
  std::string path;  // the target, a Windows path
  std::string arguments;
  std::string workingDirectory;
  std::string description;
  int showCommand = win::SW_SHOWNORMAL;

  // What the header says about the target, taken from it when it exists.
  std::uint32_t targetAttributes = win::FILE_ATTRIBUTE_ARCHIVE;
  std::uint32_t targetSize = 0;
  std::int64_t targetWriteTime = 0;  // nanoseconds since 1970-01-01 UTC; 0 unknown
};

// The file's bytes and their reading.
std::string encodeShellLink(const ShellLink& link);
std::optional<ShellLink> decodeShellLink(std::string_view bytes);

// IPersistFile::Save of a link to `target`: fills the target's attributes,
// size and time from the machine, then writes `linkFile`. False with
// lastError set when the file cannot be written.
bool saveShellLink(const Machine& machine, std::string_view linkFile, ShellLink link);
// IPersistFile::Load; nullopt with lastError (ERROR_FILE_INVALID for a file
// that is no shell link).
std::optional<ShellLink> loadShellLink(const Machine& machine, std::string_view linkFile);

}  // namespace lv::platform
