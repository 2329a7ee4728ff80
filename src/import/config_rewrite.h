#pragma once
// The configuration file of a copied version folder names the old folder in
// its history and configuration sections; after the copy they are made to
// name the new one. Every other section stays as it was.
#include <string_view>

#include "platform/files.h"

namespace lv {

inline constexpr const char* kConfigFileFormat = "%s\\Lumivant.ini";
inline constexpr const char* kConfigRewriteFormat = "%s\\Lumivant.initmp";
// The sections whose lines are rewritten, header included.
inline constexpr const char* kRewrittenSections[] = {"Config.ArchiveHistory", "Config.ProfileHistory", "Config"};

// Rewrites "Lumivant.ini" in `folder` through "Lumivant.initmp", putting
// `newFolder` where a line names `oldFolder` (letter case ignored) with
// something after it. Each line keeps its own line end. False, with the
// file left as it was and no temporary file behind, when it cannot be read,
// written or replaced.
bool rewriteConfigFile(platform::Files& files, std::string_view folder, std::string_view oldFolder,
                       std::string_view newFolder);

// The rewrite of one line: the first place the lowercase `oldFolderLower`
// stands after the line's first character, with at least one character
// after it, gets `newFolder`.
std::string rewriteConfigLine(std::string_view line, std::string_view oldFolderLower, std::string_view newFolder);

}  // namespace lv
