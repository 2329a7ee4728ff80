/*
 * Resolves a help page name, makes sure the help files are in the cache beside the installer, and
 * prints a file URL that opens the start document at that page. `parseOptions` validates the words
 * and picks the page from `topics()`. `runHelp` fetches only when --refresh asks for it or the
 * start document is absent, then builds the URL with `fileUrl`.
 */
#include "cli/help_command.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/named_records.h"
#include "components/wizard_pages.h"
#include "platform/text.h"
#include "versions/help_files.h"

namespace lv::cli {

namespace {

constexpr const char* kDefaultPage = "Welcome";

// The help topics: the pages' names, each once (two pairs of pages share one).
std::vector<const char*> topics() {
  std::vector<const char*> names;
  for (const WizardPageInfo& page : wizardPages()) {
    bool known = false;
    // Checks against the names collected so far, so the first page with a given name sets its
    // place in the list.
    for (const char* n : names) known = known || std::string_view(n) == page.pageName;
    if (!known) names.push_back(page.pageName);
  }
  return names;
}

// Always returns false, so a parser can return `usage(...)` directly as its failure.
bool usage(const std::string& problem) {
  std::fprintf(stderr, "help: %s Usage: %s\nPages (names ignore case):\n", problem.c_str(), kHelpUsage);
  for (const char* name : topics()) std::fprintf(stderr, "  %s\n", name);
  return false;
}

bool parseOptions(const std::vector<std::string>& args, bool& refresh, const char*& page) {
  std::optional<std::string> named;
  for (const std::string& a : args) {
    if (a == "--refresh") {
      refresh = true;
    } else if (a.rfind("--", 0) == 0 || named) {
      return usage("unexpected '" + a + "'.");
    } else {
      named = a;
    }
  }
  // Welcome is the page when none is named. On a match, `page` points at the topic's own spelling,
  // so "welcome" yields "Welcome" in the URL.
  page = kDefaultPage;
  if (!named) return true;
  for (const char* name : topics()) {
    if (equalsIgnoreCase(name, *named)) {
      page = name;
      return true;
    }
  }
  return usage("no page '" + *named + "'.");
}

}  // namespace

std::string fileUrl(const std::string& hostPath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : hostPath) {
    // Kept bytes pass through; every other byte becomes '%' and two uppercase hex digits, so a
    // space becomes %20 and each byte of a multibyte character is encoded separately.
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

ExitStatus runHelp(AppContext& context, const CommandLine& commandLine) {
  bool refresh = false;
  const char* page = nullptr;
  if (!parseOptions(commandLine.arguments, refresh, page)) return ExitStatus::Usage;
  const std::string startDocument = helpStartDocument(context.appPath);
  // Fetching needs the cache beside the installer; help files already there
  // are only read.
  if ((refresh || !platform::fileExists(context.files(), startDocument)) && !cacheFolderWritable(context, "help"))
    return ExitStatus::Failed;

  RecordSelection help;
  help.fill(context, {&helpFileRow()});
  bool ignoreAll = false;
  // A result of zero or less from fetching fails the command.
  if (HelpFiles(context, help.table).ensureHelpFiles(refresh, &ignoreAll) <= 0) return ExitStatus::Failed;
  // A download that was ignored leaves no archive and still counts as done;
  // without the start document there is no topic to show.
  if (!platform::fileExists(context.files(), startDocument)) {
    std::fprintf(stderr, "help: Error - there are no help files: %s is missing.\n",
                 platform::userVisiblePath(startDocument).c_str());
    return ExitStatus::Failed;
  }
  // The fragment is appended unencoded; `page` can only be one of the topic names.
  const std::string url = fileUrl(context.files().hostPath(startDocument).string()) + "#Page=" + page;
  std::printf("%s\n", url.c_str());
  std::fflush(stdout);
  return ExitStatus::Done;
}

}  // namespace lv::cli
