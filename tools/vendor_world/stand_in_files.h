#pragma once
// Contents for the files of the vendor world that our machine never runs:
// DLLs, helper programs, help files. Each says what it stands for, and a
// binary can carry a version resource, so that version probes read it as
// they would read the real file.
#include <cstddef>
#include <string>
#include <string_view>

namespace lv::vendor {

// An "MZ" file naming `fileName` and what it is; `padding` bytes more make
// builds of one file tell apart by size.
std::string standInBinary(std::string_view fileName, std::string_view description, std::size_t padding = 0);

// `bytes` with a version resource of `version` ("7.0.205.1024") appended:
// a DLL's for .dll and .pyd names, an application's for others.
std::string withVersionResource(std::string bytes, std::string_view fileName, std::string_view version);

// Whether a file of that name is text (a script, a log, a header, notes).
bool isTextFileName(std::string_view fileName);
// A text file's stand-in: one line naming it, as a comment where the kind
// of file has comments.
std::string standInText(std::string_view fileName, std::string_view description);

// A compiled help file: its signature and a line of text.
std::string standInHelpFile(std::string_view title);

}  // namespace lv::vendor
