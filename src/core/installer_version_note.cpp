#include "core/installer_version_note.h"

namespace lv {

namespace {
constexpr std::uint32_t kNoteTypeVersion = 1;
}

static_assert(sizeof(InstallerVersionNote) % 4 == 0, "ELF notes are made of four-byte words");

// A release build carries no private-build text.
// Four-byte alignment as notes need; the compiler would align an object this
// large to 32 bytes and split the note segment.
[[gnu::used, gnu::section(".note.lumivant.version"), gnu::aligned(4)]] const InstallerVersionNote installerVersionNote{
    sizeof("Lumivant"), platform::kVersionBlockSize, kNoteTypeVersion, "Lumivant",
    platform::makeVersionBlock(9, 3, 0, 526, win::VFT_APP, "")};

}  // namespace lv
