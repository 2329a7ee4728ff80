#pragma once
// The installer's version resource: the version block in an ELF note
// (section .note.lumivant.version, owner "Lumivant"), where the welcome
// page's version reader and MsiGetFileVersionA find it and lvstamp replaces it.
#include <cstdint>

#include "platform/version_resource.h"

namespace lv {

struct InstallerVersionNote {
  std::uint32_t nameSize;
  std::uint32_t descriptionSize;
  std::uint32_t type;
  char name[12];  // "Lumivant", NUL-padded to a multiple of four
  platform::VersionBlock description;
};

extern const InstallerVersionNote installerVersionNote;

}  // namespace lv
