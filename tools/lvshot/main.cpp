// lvshot: pictures of the wizard's pages as a user sees them, without a
// display. lvshot [--machine DIR] [--app DIR] [--server URL] OUTDIR [PAGE...]
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/start_up.h"
#include "core/scripted_user_interface.h"
#include "frame/property_page_base.h"
#include "app/prismet_sdk_installer_sheet.h"
#include "core/download_server.h"

namespace fs = std::filesystem;

// QT_QPA_PLATFORM is set to offscreen before the QApplication exists, so pages render with no
// display; the last argument 0 leaves a platform the caller already set in place.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  std::string machineDir, appDir, server, outDir;
  std::vector<int> pages;
  // The first bare argument becomes OUTDIR and each later one a page index via atoi, so a
  // non-number counts as page 0. A flag given last with no value falls through the same way:
  // "lvshot out --app" records page 0.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--machine" && i + 1 < argc) {
      machineDir = argv[++i];
    } else if (a == "--app" && i + 1 < argc) {
      appDir = argv[++i];
    } else if (a == "--server" && i + 1 < argc) {
      server = argv[++i];
    } else if (outDir.empty()) {
      outDir = a;
    } else {
      pages.push_back(std::atoi(a.c_str()));
    }
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: lvshot [--machine DIR] [--app DIR] [--server URL] OUTDIR [PAGE...]\n");
    return 1;
  }
  // Nested folders are made as needed, and an existing folder is kept.
  fs::create_directories(outDir);
  auto machine = lv::platform::Machine::open(machineDir.empty() ? lv::platform::Machine::defaultLocation()
                                                                : fs::path(machineDir));
  lv::ScriptedUserInterface ui;
  lv::AppContext context(machine, &ui);
  context.appPath = appDir.empty() ? fs::current_path().string() : appDir;
  context.exePath = context.appPath + "/LumivantVisionSoftware_9_3_0_526_Installer_120825.exe";
  // The wizard is told up front whether the app folder can be written, as it would find out at a
  // real start.
  context.canWriteAppFolder = lv::testFolderWritable(context.files(), context.appPath);
  context.servers = lv::download_server::resolveServerUrls(server, "");

  lv::lvDPrismetSDKInstallerSheet sheet(context);
  sheet.show();
  // With no PAGE arguments, every page from 0 to pageCount()-1 is shot in order.
  if (pages.empty()) {
    for (int i = 0; i < sheet.pageCount(); ++i) pages.push_back(i);
  }
  for (int index : pages) {
    // An index the sheet will not activate (out of range or refused) is skipped and leaves no
    // file.
    if (!sheet.setActivePage(index)) continue;
    // Pending events are handled so the newly active page lays itself out and paints before grab()
    // copies it.
    QApplication::processEvents();
    // For example, index 2 gives OUTDIR/page-2-<pageName>.png, with the page's own pageName.
    const std::string file =
        (fs::path(outDir) / ("page-" + std::to_string(index) + "-" + sheet.activePage()->pageName + ".png")).string();
    sheet.grab().save(QString::fromStdString(file));
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
