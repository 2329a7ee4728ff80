#pragma once
#include <filesystem>
#include <string_view>

namespace lv::platform {

// Writes the whole content to a temporary file beside `file`, flushes it to
// disk and renames it over `file`: a reader or a crash sees the old content
// or the new one, never a mix.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view content);

// Appends `line` (which should end with a line break) in one write to a file
// opened for appending, creating it when missing: lines that several
// processes append never mix.
bool appendLine(const std::filesystem::path& file, std::string_view line);

// fsync of a folder, so that a rename inside it is on disk.
void syncFolder(const std::filesystem::path& folder);

// syncfs of the file system that holds `path`: everything written there is
// on disk, at the cost of one call instead of one per file.
void syncFileSystem(const std::filesystem::path& path);

}  // namespace lv::platform
