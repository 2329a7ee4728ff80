#include "versions/installer_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "actions/machine_component_actions.h"
#include "catalogs/catalog_kind.h"
#include "cli/installer_commands.h"
#include "components/wizard_pages.h"
#include "core/download_server.h"
#include "platform/text.h"
#include "support/child_processes.h"
#include "support/help_fixtures.h"
#include "support/repository_fixtures.h"
#include "support/test_http_server.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// The welcome page's catalogue, as the sheet hands it over: every row of the
// pages a copy serves, and the help record.
struct Catalogue : cli::WelcomeCatalogue {
  nvDownloadTree tree;
  explicit Catalogue(const AppContext& context) {
    fill(context);
    tree.rebuild(records.table);
  }
  // Checks only the entries named (category, entry).
  void chooseOnly(const std::vector<std::pair<std::string, std::string>>& chosen) {
    for (nvDownloadCategory& c : tree.categories)
      for (nvDownloadEntry& e : c.entries) e.checked = 0;
    for (const auto& [category, entry] : chosen) {
      nvDownloadCategory* c = tree.findCategory(category);
      ASSERT_TRUE(c) << category;
      nvDownloadEntry* e = nvDownloadTree::findEntry(*c, entry);
      ASSERT_TRUE(e) << entry;
      e->checked = 1;
    }
  }
};

// The generated repository's main host served by this test's server, which
// records the order of the requests.
struct RecordingRepository {
  RecordingRepository() {
    server.routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      const fs::path file = vendor::RepositoryGenerator::hostFolder(dir.path(), ServerHost::main) /
                            fs::path(request.path).relative_path();
      if (!fs::is_regular_file(file)) {
        response.status = 404;
        return;
      }
      response.set_content(test::readFile(file), "application/octet-stream");
    });
    server.start();
    std::string error;
    vendor::RepositoryGenerator generator(test::repositoryOptions(dir.path(), server.url("")));
    if (!generator.generate(error)) throw std::runtime_error(error);
  }
  // The paths asked for since `first` requests.
  std::vector<std::string> requestedSince(std::size_t first) const {
    std::vector<std::string> paths;
    for (const auto& seen : server.requests()) paths.push_back(seen.path);
    paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(std::min(first, paths.size())));
    return paths;
  }

  test::TempDir dir;
  test::TestHttpServer server;
};

std::string repositoryFile(const char* name) { return std::string(download_server::kRepositoryPath) + name; }

}  // namespace

TEST(InstallerCopy, FetchesWhatIsChosenAndTheCatalogsItemsAfterTheirList) {
  const CatalogInfo& profiles = catalogInfo(CatalogKind::DemoProfiles);
  const ComponentRow& runtime = wizardPage(WizardPageId::CoreComponents).rows[0];
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> chosen;
    std::vector<std::string> firstRequests;  // in this order, at the start
    bool onlyThose;                          // nothing else was asked
    bool helpFiles;
  };
  const Case cases[] = {
      {"help files only", {{kHelpFilesName, kHelpFilesName}}, {test::kHelpArchiveUrlPath}, true, true},
      {"one component", {{runtime.category, runtime.componentName}},
       {std::string(runtime.serverPath) + runtime.fileName}, true, false},
      {"a catalog: its list, then its items", {{profiles.category, profiles.listRecordName}},
       {repositoryFile(profiles.listFile)}, false, false},
  };
  RecordingRepository served;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    w.context.servers = {served.server.url(""), served.server.url("")};
    const fs::path cache = w.appDir / "_LumivantInstallData";
    const std::size_t before = served.server.requests().size();
    // A list fetched before is fetched again.
    test::writeFile(cache / "DemoProfiles" / profiles.listFile, "stale list");
    Catalogue catalogue(w.context);
    catalogue.chooseOnly(c.chosen);
    MachineComponentActions actions(w.context);
    BatchOperations batch(w.context, actions);

    EXPECT_EQ(createInstallerCopy(w.context, batch, catalogue.records.table, catalogue.tree, catalogue.help.table), 1);
    EXPECT_EQ(w.ui.texts(), std::vector<std::string>{});
    const std::vector<std::string> requested = served.requestedSince(before);
    ASSERT_GE(requested.size(), c.firstRequests.size());
    EXPECT_EQ(std::vector<std::string>(requested.begin(), requested.begin() + c.firstRequests.size()),
              c.firstRequests);
    if (c.onlyThose) {
      EXPECT_EQ(requested.size(), c.firstRequests.size());
    } else {
      EXPECT_GT(requested.size(), c.firstRequests.size());
    }
    EXPECT_EQ(fs::exists(test::helpStartHostPath(w.appDir)), c.helpFiles);
    EXPECT_FALSE(fs::exists(cache / "526help.zip"));
    const fs::path list = cache / "DemoProfiles" / profiles.listFile;
    if (c.chosen.front().second == profiles.listRecordName) {
      EXPECT_NE(test::readFile(list), "stale list");
      // Every item asked for after the list is in the catalog's cache.
      for (auto it = requested.begin() + 1; it != requested.end(); ++it) {
        EXPECT_TRUE(fs::exists(cache / "DemoProfiles" / fs::path(*it).filename())) << *it;
      }
    } else {
      EXPECT_FALSE(fs::exists(list));
    }
  }
}

TEST(InstallerCopy, DeleteCopyRunsEveryStepWhateverTheEarlierGave) {
  struct Case {
    const char* what;
    bool downloaded;       // a component, the help files and their archive are in the cache
    bool fileUndeletable;  // the component's download cannot be deleted
    int result;
  };
  const Case cases[] = {
      {"nothing was downloaded", false, false, 1},
      {"a copy was made", true, false, 1},
      {"a download cannot be deleted", true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestWorld w;
    Catalogue catalogue(w.context);
    const ComponentRow& redist = wizardPage(WizardPageId::Prerequisites).rows[0];
    const fs::path cache = w.appDir / "_LumivantInstallData";
    const fs::path download = cache / "Prerequisites" / redist.fileName;
    if (c.downloaded) {
      test::writeFile(test::helpStartHostPath(w.appDir), "<html></html>");
      test::writeFile(cache / "526help.zip", "archive");
      test::writeFile(cache / "Other" / "left over.txt", "x");
      // A folder where the file should be cannot be deleted as a file, but
      // the folder tree goes with the cache.
      if (c.fileUndeletable) {
        fs::create_directories(download / "in use");
      } else {
        test::writeFile(download, "redist");
      }
    }
    MachineComponentActions actions(w.context);
    BatchOperations batch(w.context, actions);

    EXPECT_EQ(deleteInstallerCopy(w.context, batch, catalogue.records.table, catalogue.help.table), c.result);
    const std::string told =
        c.fileUndeletable
            ? std::string(kDeleteDownloadFailedPrefix) + redist.componentName + kDeleteDownloadFailedSuffix
            : format(kDeletedMessageFormat, platform::userVisiblePath(w.context.appPath + "\\_LumivantInstallData"));
    EXPECT_EQ(w.ui.texts(), std::vector<std::string>{told});
    EXPECT_FALSE(fs::exists(cache));
  }
}

// A cache that cannot be emptied is no deleted copy, even when the steps
// before it had nothing to complain about. A child without root, since
// permission bits do not stop root.
TEST(InstallerCopy, DeleteCopyFailsWhenTheCacheStays) {
  test::TestWorld w;
  Catalogue catalogue(w.context);
  const fs::path cache = w.appDir / "_LumivantInstallData";
  test::writeFile(cache / "Other" / "left over.txt", "x");
  for (fs::path p = cache / "Other"; p != w.dir.path().parent_path(); p = p.parent_path()) {
    fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  }
  const pid_t child = test::forkChild([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
    MachineComponentActions actions(w.context);
    BatchOperations batch(w.context, actions);
    return deleteInstallerCopy(w.context, batch, catalogue.records.table, catalogue.help.table) == -1 ? 0 : 1;
  });
  EXPECT_EQ(test::waitForChild(child), 0);
  EXPECT_TRUE(fs::exists(cache / "Other" / "left over.txt"));
}

}  // namespace lv
