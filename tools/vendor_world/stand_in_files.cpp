/*
 * Produces file contents. standInBinary gives an "MZ" header, text lines and digit padding;
 * withVersionResource appends an encoded version block; standInText gives one line behind a
 * comment prefix chosen by extension; standInHelpFile gives an eight-byte signature and a line.
 */
#include "vendor_world/stand_in_files.h"

#include <stdexcept>

#include "platform/text.h"
#include "platform/version_resource.h"

namespace lv::vendor {

std::string standInBinary(std::string_view fileName, std::string_view description, std::size_t padding) {
  std::string bytes = "MZ\x90";
  // Three bytes and 61 zeros make 64 bytes before the text.
  bytes += std::string(61, '\0');
  bytes += "This program cannot be run in DOS mode.\r\n";
  bytes += format("%s - %s\r\n", std::string(fileName), std::string(description));
  bytes += "A stand-in of the Lumivant vendor world for a Windows binary.\r\n";
  // Padding cycles through the digits: a padding of 12 adds "012345678901".
  for (std::size_t i = 0; i < padding; ++i) bytes += static_cast<char>('0' + i % 10);
  return bytes;
}

std::string withVersionResource(std::string bytes, std::string_view fileName, std::string_view version) {
  auto parsed = platform::parseFileVersion(version);
  // A version that does not parse throws std::invalid_argument rather than returning the bytes
  // unchanged.
  if (!parsed) throw std::invalid_argument("not a version: " + std::string(version));
  const std::string name = toLower(fileName);
  // The extension is compared in lower case, so "X.PYD" gets the DLL file type.
  parsed->fileType = name.ends_with(".dll") || name.ends_with(".pyd") ? win::VFT_DLL : win::VFT_APP;
  const auto block = platform::encodeVersionBlock(*parsed);
  return bytes + std::string(block->data(), block->size());
}

bool isTextFileName(std::string_view fileName) {
  const std::string name = toLower(fileName);
  // Matched case-insensitively, by the end of the name only.
  for (const char* extension : {".py", ".pth", ".txt", ".log", ".h", ".ini", ".cfg"}) {
    if (name.ends_with(extension)) return true;
  }
  return false;
}

std::string standInText(std::string_view fileName, std::string_view description) {
  const std::string name = toLower(fileName);
  // .py, .pth and .cfg get "# ", .h gets "// ", .ini gets "; ", and every other name, .txt and
  // .log among them, gets no prefix.
  const char* comment = name.ends_with(".py") || name.ends_with(".pth") || name.ends_with(".cfg") ? "# "
                        : name.ends_with(".h")                                                    ? "// "
                        : name.ends_with(".ini")                                                  ? "; "
                                                                                                  : "";
  return format("%s%s - %s (a stand-in of the Lumivant vendor world)\r\n", comment, std::string(fileName),
                std::string(description));
}

std::string standInHelpFile(std::string_view title) {
  // The signature of compiled HTML help; the rest is our own.
  return std::string("ITSF\x03\0\0\0", 8) +
         format("%s (compiled help of the Lumivant vendor world)\r\n", std::string(title));
}

}  // namespace lv::vendor
