/*
 * Builds the Resources tab as a flat list of links split into two columns. A separate row cap is
 * counted for each column. Opening a link goes through openLink. A ".pdf" target is fetched with
 * downloadCatalogItem and opened from the downloaded path. Any other target opens through the
 * shell only if it starts with an allowed scheme. A failure leaves an error code, which
 * showLinkError turns into text through kLinkErrors, or into an "Unknown Error" line for codes not
 * in the table.
 */
#include "catalogs/resource_links.h"

#include "platform/shell_execute.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

struct LinkError {
  int code;
  const char* text;
};

// Searched from the start and the first matching code wins; codes not listed fall back to
// kUnknownLinkErrorFormat.
constexpr LinkError kLinkErrors[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
};
constexpr const char* kUnknownLinkErrorFormat = "Unknown Error (%d) occurred.";

// Addresses a list may name for the shell to open as they are.
constexpr const char* kOpenableSchemes[] = {"http://", "https://", "mailto:"};

// Uses the "open" verb with no parameters or working folder, and returns the shell's result
// unchanged for the callers to judge against 32.
int openThroughShell(const AppContext& context, std::string_view target) {
  return platform::shellExecute(context.machine(), "open", target, "", "", win::SW_SHOW);
}

}  // namespace

ResourcesTab::ResourcesTab(AppContext& context) : CatalogTab(context, CatalogKind::Resources) {}

void ResourcesTab::build(std::string_view category, int maxRows) {
  tabCategory = std::string(category);
  links.clear();
  const IniList list(context_, catalogListPath(context_, kind_));
  // Rows are only limited when cap is above zero.
  const int cap = rowCap(maxRows);
  int left = 0;
  int right = 0;
  for (size_t i = 0; i < list.sectionNames().size(); ++i) {
    if (!sectionInTab(list.sectionNames()[i], tabCategory)) continue;
    // Only "2" puts a link in the right column; any other value, or none, puts it in the left.
    const bool rightColumn = equalsIgnoreCase(list.value(i, "Column"), "2");
    int& count = rightColumn ? right : left;
    // This uses continue rather than break, so once one column is full, later sections for the
    // other column are still added; with a cap of 2, a third left link is skipped but right links
    // keep coming.
    if (cap > 0 && count >= cap) continue;
    ++count;
    links.push_back({list.value(i, "Name"), list.value(i, "URL"), rightColumn});
  }
}

std::string ResourcesTab::displayName(int row) const { return links.at(static_cast<size_t>(row)).name; }

CatalogItemState ResourcesTab::itemState(int row) const {
  const ResourceLink& link = links.at(static_cast<size_t>(row));
  // Links are never installed or current; the status only tells a PDF document from a web link.
  return {link.name, {}, {}, false, false, isPdfTarget(link.url) ? "Document" : "Link", link.url};
}

std::vector<ResourceLink> ResourcesTab::left() const {
  std::vector<ResourceLink> out;
  for (const ResourceLink& link : links) {
    if (!link.rightColumn) out.push_back(link);
  }
  return out;
}

std::vector<ResourceLink> ResourcesTab::right() const {
  std::vector<ResourceLink> out;
  for (const ResourceLink& link : links) {
    if (link.rightColumn) out.push_back(link);
  }
  return out;
}

int ResourcesTab::openResource(int row) {
  const ResourceLink& link = links.at(static_cast<size_t>(row));
  const LinkOpening opening = openLink(context_, link.url, link.name);
  if (opening.result > 0) return 1;
  showLinkError(context_, opening.errorCode);
  return -1;
}

bool ResourcesTab::knowsAction(int action) const { return action == kRowActionOpenPdf; }

// The action is ignored because knowsAction accepts only kRowActionOpenPdf.
int ResourcesTab::runAction(int row, int) { return openResource(row); }

bool isPdfTarget(std::string_view url) {
  // Only the very end of the target counts, so "guide.pdf?v=2" is not a PDF and must pass
  // isOpenableAddress instead.
  return endsWithIgnoreCase(url, ".pdf");
}

bool isOpenableAddress(std::string_view url) {
  for (const char* scheme : kOpenableSchemes) {
    if (startsWithIgnoreCase(url, scheme)) return true;
  }
  return false;
}

LinkOpening openLink(AppContext& context, std::string_view url, std::string_view text) {
  LinkOpening opening;
  if (!isPdfTarget(url)) {
    // A list that names a program or a local file would have it started.
    if (!isOpenableAddress(url)) {
      // This reports the shell's access-denied code, so the user sees the same table text as a
      // real shell refusal.
      opening.errorCode = win::SE_ERR_ACCESSDENIED;
      return opening;
    }
    const int result = openThroughShell(context, url);
    // The raw shell result becomes the error code and is looked up in kLinkErrors.
    if (result > 32) {
      opening.result = 1;
    } else {
      opening.errorCode = result;
    }
    return opening;
  }
  // The category is passed empty.
  const ItemDownload download = downloadCatalogItem(context, CatalogKind::Resources, text, url, "");
  if (!download.parsed) {
    // The negative codes are not in the table, so showLinkError(-1) shows "Unknown Error (-1)
    // occurred.".
    opening.errorCode = -1;
    return opening;
  }
  if (download.dialogResult != win::IDOK) {
    opening.errorCode = -2;
    return opening;
  }
  if (!download.archiveExists) {
    // openResource will also call showLinkError for this -3, so the user gets two messages.
    context.messageBox(kResourceLocateFailed, win::MB_OK);
    opening.errorCode = -3;
    return opening;
  }
  const int result = openThroughShell(context, download.archivePath);
  if (result > 32) {
    opening.result = 1;
  } else {
    opening.errorCode = result;
  }
  return opening;
}

std::string linkErrorText(int errorCode) {
  for (const LinkError& e : kLinkErrors) {
    if (e.code == errorCode) return e.text;
  }
  // For example, code 99 gives "Unknown Error (99) occurred.".
  return format(kUnknownLinkErrorFormat, errorCode);
}

void showLinkError(const AppContext& context, int errorCode) {
  context.messageBox(kLinkErrorPrefix + linkErrorText(errorCode), win::MB_OK);
}

}  // namespace lv
