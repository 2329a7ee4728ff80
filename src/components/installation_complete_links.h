#pragma once
// The quick-start links of the installation-complete page: what each one
// starts, from which of the two products' folders, and how a click starts
// it. The folders are the products' "InstallPath" values, which end with a
// backslash and are used as prefixes.
#include <span>
#include <string>

#include "platform/machine.h"

namespace lv {

inline constexpr const char* kUnableToAccessLink = "Unable to access the link. Error code - %d";

enum class LinkFolder { runtime, software };

struct CompleteLink {
  int controlId;
  const char* group;        // caption of the frame the link stands in
  const char* text;         // SysLink text
  LinkFolder folder;
  const char* fileFormat;   // the file, formatted with the folder
  const char* workingFormat;  // the working folder, formatted with the folder
};

// The eleven links in the order they stand on the page.
std::span<const CompleteLink> installationCompleteLinks();

// The first link's text is formatted with the main application's name.
inline constexpr int kMainApplicationLinkId = 1117;
inline constexpr const char* kMainApplicationLinkName = "Lumivant 9.3";

struct ProductFolders {
  std::string software;  // the vision software's InstallPath
  std::string runtime;   // the runtime's InstallPath
};

// Reads both folders again. A product whose key is missing leaves its folder
// as it was; a key without a readable value (or one longer than 259
// characters) empties it.
void readProductFolders(const platform::Machine& machine, ProductFolders& folders);

// Starts the link's file with "open" in its working folder: the shell's
// result (above 32 on success). A product that is not installed has an empty
// folder, and its links would name paths relative to whatever folder the
// installer runs in; such a link starts nothing and reports a file that is
// not found.
int openCompleteLink(const platform::Machine& machine, const CompleteLink& link, const ProductFolders& folders);

}  // namespace lv
