// The four catalogs' lists from the server, as the tab pages read them: the
// first byte picks the catalog, the rest is its list. Every tab is built
// with its rows and their states; nothing installed may be reported for a
// row whose names are no plain names, and no item file name may leave the
// cache folder.
#include <string>

#include "catalogs/catalog_tab.h"
#include "catalogs/profile_rows.h"
#include "catalogs/template_rows.h"
#include "catalogs/tutorial_rows.h"
#include "core/scripted_user_interface.h"
#include "fuzz_support.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  if (size == 0) return 0;
  static ScriptedUserInterface ui;
  static AppContext context(fuzz::machine(), &ui);
  context.appPath = (fuzz::scratch() / "app").string();
  const CatalogKind kind = catalogInfos()[data[0] % catalogInfos().size()].kind;
  const auto list = context.machine().hostPath(catalogListPath(context, kind));
  std::filesystem::create_directories(list.parent_path());
  const auto written = fuzz::writeInput("list.txt", data + 1, size - 1);
  std::filesystem::rename(written, list);

  for (const std::string& name : catalogTabNames(context, kind)) {
    auto tab = makeCatalogTab(context, kind);
    tab->build(toLower(name), 0);
    for (int row = 0; row < tab->rowCount(); ++row) {
      const CatalogItemState state = tab->itemState(row);
      if (state.current && !state.installed) fuzz::fail("current but not installed: " + state.name);
    }
    if (auto* profiles = dynamic_cast<ProfilesTab*>(tab.get())) {
      for (const ProfileRow& row : profiles->rows) {
        if (row.installed && !isPlainName(row.className)) fuzz::fail("installed under " + row.className);
        profileRowView(row);
      }
    }
    if (auto* templates = dynamic_cast<TemplatesTab*>(tab.get())) {
      for (const TemplateRow& row : templates->rows) {
        if (!row.installedVersion.empty() && !isPlainName(row.className)) fuzz::fail("installed " + row.className);
        templateRowView(row);
      }
    }
  }
  if (const auto items = allCatalogItems(context, kind)) {
    for (const CatalogItemRef& item : *items) {
      if (const auto fileName = itemFileName(item.url); fileName && !isPlainName(*fileName)) {
        fuzz::fail("an item file name that is no plain name: " + *fileName);
      }
    }
  }
  return 0;
}
