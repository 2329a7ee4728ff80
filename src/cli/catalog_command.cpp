/*
 * Runs the catalog command line for one catalog kind. runCatalog checks the verb, the catalog name
 * and the options, loads the catalog list, and builds one CatalogTab per tab name with all its
 * rows. It then lists the rows, downloads items, or runs the wizard's row action on each named
 * item. Items are found by display name across all tabs and carried as a tab name plus row index,
 * so each later call goes back to the tab through tabOf. Each handler returns Done only when every
 * item ends as asked.
 */
#include "cli/catalog_command.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/catalog_tab.h"
#include "catalogs/profile_rows.h"
#include "catalogs/resource_links.h"
#include "catalogs/template_rows.h"
#include "catalogs/tutorial_rows.h"
#include "cli/json_text.h"
#include "cli/named_records.h"
#include "platform/text.h"

namespace lv::cli {

namespace {

// One item of the list: the tab it stands in and its row there.
struct Item {
  // Name of the tab holding the item; tabOf matches it against tabNames to find the built tab.
  std::string tab;
  // Row index within that tab, valid for the rows built by Catalog::build.
  int row = 0;
  std::string name;
};

// Every tab of the list with its rows built in full: the command reaches
// items beyond the rows a page shows.
struct Catalog {
  // Set from catalogNamed in runCatalog before build runs; build reads info->kind.
  const CatalogInfo* info = nullptr;
  // Parallel to tabs: tabNames[t] names tabs[t], and items and listCatalog index both by the same
  // t.
  std::vector<std::string> tabNames;
  std::vector<std::unique_ptr<CatalogTab>> tabs;  // one per tab name

  // Rebuilds every tab from scratch, so calling it again drops the earlier tabs and their rows.
  void build(AppContext& context) {
    tabs.clear();
    for (const std::string& name : tabNames) {
      tabs.push_back(makeCatalogTab(context, info->kind));
      // The tab is built from the lowercased tab name, and 0 is passed as its row limit where the
      // page passes its own.
      tabs.back()->build(toLower(name), 0);
    }
  }
  // Flattens all tabs into one list in tab order, then row order; namedItems and download --all
  // search or walk this order.
  std::vector<Item> items() const {
    std::vector<Item> out;
    for (size_t t = 0; t < tabs.size(); ++t) {
      for (int r = 0; r < tabs[t]->rowCount(); ++r) out.push_back({tabNames[t], r, tabs[t]->displayName(r)});
    }
    return out;
  }
  // Finds the built tab by name and returns the first tab when no name matches; items made by
  // items() always carry a name from tabNames.
  CatalogTab& tabOf(const Item& item) {
    for (size_t t = 0; t < tabNames.size(); ++t) {
      if (tabNames[t] == item.tab) return *tabs[t];
    }
    return *tabs.front();
  }
};

// Writes the problem and the one-line usage to stderr; callers then return ExitStatus::Usage.
void printUsage(const char* problem) { std::fprintf(stderr, "catalog: %s\nUsage: %s\n", problem, kCatalogUsage); }

// The items named, in the order given, each once; false after naming the
// unknown ones and listing the known ones.
bool namedItems(const Catalog& catalog, const std::vector<std::string>& names, std::vector<Item>& out) {
  // Searching a snapshot of all items means a name present in two tabs resolves to the first one
  // in tab order.
  const std::vector<Item> all = catalog.items();
  std::vector<std::string> unknown;
  for (const std::string& name : names) {
    const Item* found = nullptr;
    for (const Item& item : all) {
      // Only the first case-insensitive match is kept; for example, with "Intro" in two tabs, the
      // first tab's row wins.
      if (!found && equalsIgnoreCase(item.name, name)) found = &item;
    }
    if (!found) {
      unknown.push_back(name);
      continue;
    }
    bool seen = false;
    // Duplicates are compared by tab and row, so naming the same item twice, even in different
    // case, acts on it once.
    for (const Item& item : out) seen = seen || (item.tab == found->tab && item.row == found->row);
    if (!seen) out.push_back(*found);
  }
  if (unknown.empty()) return true;
  for (const std::string& name : unknown) {
    std::fprintf(stderr, "catalog: no %s named '%s' in %s.\n", catalog.info->itemWord, name.c_str(),
                 catalog.info->listFile);
  }
  // The known names are listed only when at least one name was not found, and every unknown name
  // is reported before returning false.
  std::fprintf(stderr, "Known %ss:\n", catalog.info->itemWord);
  for (const Item& item : all) std::fprintf(stderr, "  %s\n", item.name.c_str());
  return false;
}

// Prints one row as fixed columns: name padded to 40, server and installed versions to 16, then
// the state text.
void printState(const CatalogItemState& s) {
  std::printf("%-40s %-16s %-16s %s\n", s.name.c_str(), s.serverVersion.c_str(), s.installedVersion.c_str(),
              s.state.c_str());
}

// Prints every tab and its rows as text, or as one JSON object built by hand with jsonString
// quoting each string.
ExitStatus listCatalog(Catalog& catalog, bool json) {
  if (!json) {
    for (size_t t = 0; t < catalog.tabs.size(); ++t) {
      std::printf("[%s]\n", catalog.tabNames[t].c_str());
      const CatalogTab& tab = *catalog.tabs[t];
      for (int r = 0; r < tab.rowCount(); ++r) {
        std::printf("  ");
        printState(tab.itemState(r));
      }
    }
    std::fflush(stdout);
    return ExitStatus::Done;
  }
  std::string out = "{\"catalog\": " + jsonString(catalog.info->commandName) + ", \"tabs\": [";
  for (size_t t = 0; t < catalog.tabs.size(); ++t) {
    // A comma goes before every tab object but the first, which keeps the array valid for any
    // number of tabs, including none.
    out += std::string(t ? "," : "") + "\n  {\"name\": " + jsonString(catalog.tabNames[t]) + ", \"items\": [";
    const CatalogTab& tab = *catalog.tabs[t];
    for (int r = 0; r < tab.rowCount(); ++r) {
      const CatalogItemState s = tab.itemState(r);
      out += std::string(r ? "," : "") + "\n    {\"name\": " + jsonString(s.name) +
             ", \"serverVersion\": " + jsonString(s.serverVersion) +
             ", \"installedVersion\": " + jsonString(s.installedVersion) +
             ", \"installed\": " + (s.installed ? "true" : "false") +
             ", \"current\": " + (s.current ? "true" : "false") + ", \"state\": " + jsonString(s.state) +
             ", \"url\": " + jsonString(s.url) + "}";
    }
    out += "]}";
  }
  out += "\n]}\n";
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
  return ExitStatus::Done;
}

// The catalog's row action for the command's verb; -1 when the catalog has
// none (a usage error).
int actionOf(CatalogKind kind, const std::string& verb) {
  // Resources have no install or uninstall, so these verbs give -1 there, which runCatalog turns
  // into a usage error.
  if (verb == "install") return kind == CatalogKind::Resources ? -1 : kRowActionInstall;
  if (verb == "uninstall") return kind == CatalogKind::Resources ? -1 : kRowActionUninstall;
  // Only demo profiles and tutorials can be run.
  if (verb == "run") {
    return kind == CatalogKind::DemoProfiles || kind == CatalogKind::Tutorials ? kRowActionRun : -1;
  }
  if (verb == "open") {
    // Open maps to the PDF action for tutorials and resources alone.
    return kind == CatalogKind::Tutorials || kind == CatalogKind::Resources ? kRowActionOpenPdf : -1;
  }
  return -1;
}

// Whether the wizard's button for the action is enabled on the row.
bool buttonEnabled(CatalogTab& tab, int row, int action) {
  // For profiles, any action other than install or run is read as uninstall.
  if (auto* profiles = dynamic_cast<ProfilesTab*>(&tab)) {
    const ProfileRowView v = profiles->view(row);
    return action == kRowActionInstall ? v.installEnabled : action == kRowActionRun ? v.runEnabled : v.uninstallEnabled;
  }
  if (auto* tutorials = dynamic_cast<TutorialsTab*>(&tab)) {
    const TutorialRowView v = tutorials->view(row);
    // For tutorials, any action other than install, run or uninstall is read as the PDF button.
    switch (action) {
      case kRowActionInstall: return v.installEnabled;
      case kRowActionRun: return v.runEnabled;
      case kRowActionUninstall: return v.removeEnabled;
      default: return v.pdfEnabled;
    }
  }
  if (auto* templates = dynamic_cast<TemplatesTab*>(&tab)) {
    const TemplateRowView v = templates->view(row);
    return action == kRowActionInstall ? v.installEnabled : v.uninstallEnabled;
  }
  // Tabs with no view of their own, such as resources, have every action enabled.
  return true;
}

// Runs the action on each item. An install or uninstall whose button is
// disabled has nothing to do: the item already is as asked. Run and open
// need an installed item.
ExitStatus actOnItems(Catalog& catalog, const std::vector<Item>& items, const std::string& verb, int action) {
  ExitStatus status = ExitStatus::Done;
  for (const Item& item : items) {
    CatalogTab& tab = catalog.tabOf(item);
    // A disabled install or uninstall is skipped without failing, since the item already stands as
    // asked; a disabled run or open marks the run Failed.
    if (!buttonEnabled(tab, item.row, action)) {
      if (action == kRowActionRun || action == kRowActionOpenPdf) {
        std::fprintf(stderr, "catalog: the %s '%s' is not installed.\n", catalog.info->itemWord, item.name.c_str());
        status = ExitStatus::Failed;
      }
    } else if (tab.rowAction(item.row, action) < 0) {
      status = ExitStatus::Failed;
    }
    if (verb == "install" || verb == "uninstall") {
      // States are detected again after the action, so the printed line and the check below
      // reflect the item as it is now, not as it was built.
      tab.detectAll();
      const CatalogItemState s = tab.itemState(item.row);
      printState(s);
      // A template's uninstall removes the listed version; an older or
      // newer one may stay.
      const bool asked = verb == "install"                              ? s.current
                         : catalog.info->kind == CatalogKind::Templates ? s.state != "Installed"
                                                                        : !s.installed;
      // For example, an install that leaves s.current false fails even when rowAction returned
      // success.
      if (!asked) status = ExitStatus::Failed;
    }
  }
  std::fflush(stdout);
  return status;
}

ExitStatus downloadItems(AppContext& context, Catalog& catalog, const std::vector<Item>& items) {
  ExitStatus status = ExitStatus::Done;
  for (const Item& item : items) {
    CatalogTab& tab = catalog.tabOf(item);
    std::string url;
    // Exactly one of these casts succeeds for a given tab kind, and that cast picks which row type
    // supplies the URL.
    if (auto* profiles = dynamic_cast<ProfilesTab*>(&tab)) url = profiles->rows[item.row].url;
    if (auto* tutorials = dynamic_cast<TutorialsTab*>(&tab)) url = tutorials->rows[item.row].url;
    if (auto* templates = dynamic_cast<TemplatesTab*>(&tab)) url = templates->rows[item.row].url;
    if (auto* resources = dynamic_cast<ResourcesTab*>(&tab)) {
      url = resources->links[item.row].url;
      // Only documents are fetched; a web address opens where it is.
      if (!isPdfTarget(url)) {
        std::printf("%-40s %s\n", item.name.c_str(), "Link");
        continue;
      }
    }
    const ItemDownload download =
        downloadCatalogItem(context, catalog.info->kind, item.name, url, catalog.info->category);
    std::printf("%-40s %s\n", item.name.c_str(), download.ok() ? "Downloaded" : "Download Error");
    // A failed download marks the run Failed, but the remaining items are still tried.
    if (!download.ok()) status = ExitStatus::Failed;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

// Arguments are verb, catalog name, then options and item names. Run options such as --yes are
// taken by parseCommandLine and never reach here.
ExitStatus runCatalog(AppContext& context, const CommandLine& commandLine) {
  const auto& args = commandLine.arguments;
  if (args.size() < 2) {
    printUsage("name what to do and the catalog.");
    return ExitStatus::Usage;
  }
  const std::string& verb = args[0];
  Catalog catalog;
  catalog.info = catalogNamed(args[1]);
  if (!catalog.info) {
    printUsage(("unknown catalog '" + args[1] + "'; it is profiles, tutorials, templates or resources.").c_str());
    return ExitStatus::Usage;
  }
  bool refresh = false;
  bool json = false;
  bool all = false;
  std::vector<std::string> names;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each option is accepted only with its own verb; any other word starting with "--" is a usage
    // error, and every remaining word is an item name.
    if (verb == "list" && a == "--refresh") {
      refresh = true;
    } else if (verb == "list" && a == "--json") {
      json = true;
    } else if (verb == "download" && a == "--all") {
      all = true;
    } else if (a.rfind("--", 0) == 0) {
      printUsage(("unknown option '" + a + "' for catalog " + verb + ".").c_str());
      return ExitStatus::Usage;
    } else {
      names.push_back(a);
    }
  }
  const int action = actionOf(catalog.info->kind, verb);
  // list and download need no row action, so -1 from actionOf is only an error for the other
  // verbs.
  if (verb != "list" && verb != "download" && action < 0) {
    printUsage(("catalog " + verb + " does not apply to " + catalog.info->commandName + ".").c_str());
    return ExitStatus::Usage;
  }
  const bool single = verb == "run" || verb == "open";
  // download needs exactly one of --all and names: all == !names.empty() is true when both are
  // given or neither is. list takes no names, and run and open take exactly one.
  if ((verb == "list" && !names.empty()) || (verb == "download" && all == !names.empty()) ||
      (verb != "list" && verb != "download" && names.empty()) || (single && names.size() != 1)) {
    printUsage(("wrong items for catalog " + verb + ".").c_str());
    return ExitStatus::Usage;
  }
  const bool fetches = refresh || verb == "download" || verb == "install";
  // Checks that the cache can be written before anything is fetched; verbs that only read the
  // cached list skip this check.
  if (fetches && !cacheFolderWritable(context, "catalog")) return ExitStatus::Failed;

  // As the page does on activation: the cached list, fetched when missing;
  // a refresh fetches it again and falls back to the cached copy.
  const CatalogListLoad load = loadCatalogList(context, catalog.info->kind, refresh, refresh);
  // A failed list load shows the catalog's not-available message through the context and fails the
  // run before any tab is built.
  if (load.result < 0) {
    context.messageBox(catalog.info->notAvailableMessage, 0);
    return ExitStatus::Failed;
  }
  catalog.tabNames = load.tabNames;
  catalog.build(context);
  if (verb == "list") return listCatalog(catalog, json);

  std::vector<Item> items;
  if (all) {
    // --all takes every row of every tab, in the order items() gives.
    items = catalog.items();
  } else if (!namedItems(catalog, names, items)) {
    return ExitStatus::Usage;
  }
  if (verb == "download") return downloadItems(context, catalog, items);
  return actOnItems(catalog, items, verb, action);
}

}  // namespace lv::cli
