#pragma once
// The readme notes as the server holds them, for the page's and the
// command's tests.
#include <string>

namespace lv::test {

inline constexpr const char* kReadmePath =
    "/lumivant/files/InstallerRepositories/Lumivant9.3/526/LumivantVisionSoftware/526readme.rtf";
inline constexpr const char* kReadmeErrorText =
    "Error: Unable to get the 'Readme Notes' from the server.\nPlease try again.";

// A bold, coloured, larger title and one bulleted item with a character of
// code page 1252: "<title>" and "• Café first".
inline std::string readmeNotes(const std::string& title) {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
         "{\\colortbl ;\\red0\\green51\\blue102;}\\pard\\cf1\\b\\fs32 " +
         title + "\\b0\\cf0\\fs20\\par{\\pntext\\f1\\'b7\\tab}\\pard\\fi-360\\li720 Caf\\'e9 first\\par}";
}

}  // namespace lv::test
