#include "actions/korlib_options.h"

#include <cstdint>
#include <optional>

#include "actions/optional_page_rules.h"
#include "components/component_states.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr const char* kBuildsFolder = "3.0.17.115";
constexpr const char* kLibrary = "KorLib.dll";

// A build's files in the order they are copied.
constexpr const char* kFiles[] = {"KorLib.dll", "pyKorlib26.pyd", "LumivantKorTools.dll", "korlibct.py"};
constexpr const char* kSecondFiles[] = {"KorLib.dll", "pyKorlib26.pyd", "LumivantKorTools.dll", "KorLib2.dll",
                                        "korlibct.py"};
// Removed before a copy, where they exist.
constexpr const char* kOtherFilesInUse[] = {"KorLib2.dll", "korlibct.py", "pyKorlib26.pyd", "LumivantKorTools.dll"};

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// CFile::GetStatus of a file: its last-write time in whole seconds and its
// size; none for a missing file.
struct FileStatus {
  std::int64_t seconds;
  std::uint64_t size;
  bool operator==(const FileStatus&) const = default;
};

std::optional<FileStatus> fileStatus(const platform::Files& files, const std::string& path) {
  const auto found = files.find(path);
  if (found.empty() || (found.front().attributes & win::FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  const std::int64_t ns = found.front().lastWriteTime;
  std::int64_t seconds = ns / kNanosecondsPerSecond;
  if (ns % kNanosecondsPerSecond < 0) --seconds;
  return FileStatus{seconds, found.front().size};
}

std::string buildFolder(const std::string& runtime, const KorlibVariantInfo& v) {
  return format("%s%s\\%s\\", runtime, std::string(kBuildsFolder), std::string(v.folder));
}

// A missing file counts as deleted; a read-only one is made deletable first.
bool deleteInUse(platform::Files& files, const std::string& path) {
  return !platform::fileExists(files, path) || platform::deleteClearingAttributes(files, path);
}

}  // namespace

bool nvKorlibOptions::ippInstalled(const std::string& ippStateText) {
  return ippStateText != state_text::kNotInstalled;
}

bool nvKorlibOptions::selectable(int number, bool ippInstalled) {
  const KorlibVariantInfo* v = variant(number);
  return v && (ippInstalled || !v->needsIpp);
}

const KorlibVariantInfo* nvKorlibOptions::variant(int number) {
  for (const KorlibVariantInfo& v : kKorlibVariants) {
    if (v.number == number) return &v;
  }
  return nullptr;
}

const KorlibVariantInfo* nvKorlibOptions::variantNamed(const std::string& name) {
  for (const KorlibVariantInfo& v : kKorlibVariants) {
    if (name == std::to_string(v.number) || equalsIgnoreCase(name, v.label)) return &v;
  }
  return nullptr;
}

std::span<const char* const> nvKorlibOptions::filesOf(int number) {
  if (number == 5) return kSecondFiles;
  return kFiles;
}

int nvKorlibOptions::recogniseKorlibVariant(const std::string& ippStateText) {
  if (!runtimePrerequisiteMet(context_, true)) return -1;
  std::string runtime;
  if (!runtimeFolder(context_, runtime, true)) return -1;
  const platform::Files files(context_.machine());
  const auto inUse = fileStatus(files, runtime + kLibrary);
  if (!inUse) {
    korlibVariant = 0;
    korlibVariantLabel = korlib_text::kDllNotAvailable;
    korlibVariantState = korlib_text::kError;
    return 1;
  }
  korlibVariant = 0;
  for (const KorlibVariantInfo& v : kKorlibVariants) {
    if (fileStatus(files, buildFolder(runtime, v) + kLibrary) == inUse) {
      korlibVariant = v.number;
      break;
    }
  }
  const KorlibVariantInfo* v = variant(korlibVariant);
  if (!v) {
    korlibVariantLabel = korlib_text::kUnknownVersion;
    korlibVariantState = korlib_text::kIncorrectVersion;
    return 1;
  }
  korlibVariantLabel = v->label;
  korlibVariantState = v->needsIpp && !ippInstalled(ippStateText) ? korlib_text::kIncorrectVersion : korlib_text::kOk;
  // A build of which a file is missing in place (a copy that stopped
  // half-way) is no correct build, though its library is recognised.
  for (const char* name : filesOf(v->number)) {
    if (!platform::fileExists(files, runtime + name)) korlibVariantState = korlib_text::kError;
  }
  return 1;
}

int nvKorlibOptions::changeKorlibVariant(int chosen, const std::string& ippStateText) {
  const KorlibVariantInfo* v = variant(chosen);
  if (!v) {
    context_.messageBox(korlib_text::kNotSelected, win::MB_OK);
    return -1;
  }
  korlibVariant = chosen;
  // The folder is had only with the right runtime installed; without it
  // the user hears of the folder, not of the runtime.
  std::string runtime;
  if (!runtimeFolder(context_, runtime, true)) return -1;

  platform::Files files(context_.machine());
  if (!deleteInUse(files, runtime + kLibrary)) {
    context_.messageBox(korlib_text::kCannotDelete, win::MB_OK);
    recogniseKorlibVariant(ippStateText);
    return -1;
  }
  for (const char* name : kOtherFilesInUse) deleteInUse(files, runtime + name);

  const std::string from = buildFolder(runtime, *v);
  for (const char* name : filesOf(chosen)) {
    if (!files.copyFile(from + name, runtime + name, false)) {
      context_.messageBox(korlib_text::kCannotUse, win::MB_OK);
      recogniseKorlibVariant(ippStateText);
      return -1;
    }
  }
  recogniseKorlibVariant(ippStateText);
  return 1;
}

}  // namespace lv
