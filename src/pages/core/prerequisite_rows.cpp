/*
 * Holds the table of the four prerequisite installers and lays out the page body that shows them.
 * The installer table and the page rows list the same four items in the same order, with the two
 * runtime redistributables first.
 */
#include "pages/core/prerequisite_rows.h"

#include "engine/download_server.h"

namespace lv {

namespace {

// Each installer is cached in this relative folder after download.
constexpr const char* kCacheFolder = "_LumivantInstallData\\Prerequisites";
constexpr const char* kCategory = "Prerequisites";
// All four installers come from one server path.
constexpr const char* kPath = download_server::kPrerequisitesPath;

// The .NET Framework and Windows Installer packages get a lone blank: they
// run with no switch at all.
constexpr ComponentRow kRows[] = {
    {"MS VC++ 2005 SP1 Redist", kPath, "vc2005sp1 - redist_x86.exe", " /q:a ", kCacheFolder, false,
     kInstallerSizeHint, false, kCategory},
    {"MS VC++ 2008 SP1 Redist", kPath, "vc2008sp1 - redist_x86.exe", " /q:a ", kCacheFolder, false,
     kInstallerSizeHint, false, kCategory},
    {"Microsoft .Net 2.0.50727.42 Redist", kPath, "dotnetfx_2.0.50727.42.exe", " ", kCacheFolder, false,
     kInstallerSizeHint, false, kCategory},
    {"Windows Installer 3.1", kPath, "WindowsInstaller-KB893803-v2-x86.exe", " ", kCacheFolder, false,
     kInstallerSizeHint, false, kCategory},
};

// Only the two runtime redistributables can be uninstalled from the pages.
constexpr PageRow kPageRows[] = {
    {nullptr, {1104, 1105, 1032}, {}, {1112, kUninstallCaption}},
    {nullptr, {1107, 1034, 1110}, {}, {1114, kUninstallCaption}},
    {nullptr, {1108, 1092, 1111}, {}, {}},
    {nullptr, {1109, 1093, 1113}, {}, {}},
};

// The heading and download button here are the same ones the selection and status pages show.
constexpr const char* kHeading = "Pre-requisites Installation Status";
constexpr PageButton kDownload = {1036, kDownloadInstallablesCaption};

}  // namespace

// The span views a static table, so it stays valid for the whole program and always holds four
// entries.
std::span<const ComponentRow> prerequisiteRows() { return kRows; }

// The same `sinks` reach all four page rows, and the bottom line goes in last so that it sits
// below them.
void layoutPrerequisiteBody(ComponentPageBody& body, const std::vector<RowSinks>& sinks,
                            const std::string& bottomLine, int bottomLineId) {
  body.addHeading(kHeading);
  body.addRows(kPageRows, sinks);
  body.addBottom(bottomLine, bottomLineId, kDownload);
}

}  // namespace lv
