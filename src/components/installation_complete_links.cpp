/*
 * Holds the fixed table of quick-start links and starts one when it is clicked. A link's folder
 * field picks the software or runtime install path, which readProductFolders reads again from the
 * machine. openCompleteLink formats the link's file and working-folder patterns with that path and
 * opens the result through the shell. The main application's link is the one exception and goes
 * through main_application::start instead.
 */
#include "components/installation_complete_links.h"

#include "components/installation_probes.h"
#include "components/main_application.h"
#include "platform/shell_execute.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

using enum LinkFolder;

// Working-folder patterns for links below a subfolder; "%s" alone means the product folder itself.
constexpr const char* kDocumentation = "%sDocumentation";
constexpr const char* kSupportApplications = "%sSupport Applications";
constexpr const char* kTestApplications = "%sTest Applications";

// Entries stand in page order; the first entry's text is a pattern, and the other texts are
// literal SysLink markup.
constexpr CompleteLink kLinks[] = {
    {kMainApplicationLinkId, "Lumivant Vision Software", "<a>%s</a>", runtime, main_application::kProgramPathFormat,
     "%s"},
    {1068, "Lumivant Vision Software", "<a>Lumivant Capture</a>", runtime, "%sLumivantCapture.exe", "%s"},
    {1069, "Help Files", "<a>Python26.chm</a>", runtime, "%sDocumentation\\python26.chm", kDocumentation},
    {1053, "Help Files", "<a>ReadMe.txt</a>", runtime, "%sDocumentation\\ReadMe.txt", kDocumentation},
    {1070, "Help Files", "<a>Lumivant Help File</a>", runtime, "%sDocumentation\\Lumivant.chm", kDocumentation},
    {1071, "Help Files", "<a>Lumivant User Manual</a>", runtime, "%sDocumentation\\User manual Lumivant.pdf",
     kDocumentation},
    {1073, "Help Files", "<a>Unibrain Fire-I Help</a>", runtime, "%sDocumentation\\Firei.chm", kDocumentation},
    {1075, "Support Applications", "<a>LPB Editor</a>", software, "%sSupport Applications\\lpbedit.exe",
     kSupportApplications},
    {1076, "Support Applications", "<a>Lumivant Angles</a>", runtime, "%sLumivantAng.exe", "%s"},
    {1080, "Test Applications", "<a>PL5TestApp</a>", software, "%sTest Applications\\PL5TestApp.exe",
     kTestApplications},
    {1126, "Test Applications", "<a>RS232NrvCmdProtocol3Test</a>", software,
     "%sTest Applications\\RS232NrvCmdProtocol3Test.exe", kTestApplications},
};

}  // namespace

std::span<const CompleteLink> installationCompleteLinks() { return kLinks; }

void readProductFolders(const platform::Machine& machine, ProductFolders& folders) {
  main_application::readInstallPath(machine, component_name::kVisionSoftware, folders.software);
  main_application::readInstallPath(machine, component_name::kRuntime, folders.runtime);
}

int openCompleteLink(const platform::Machine& machine, const CompleteLink& link, const ProductFolders& folders) {
  const std::string& folder = link.folder == software ? folders.software : folders.runtime;
  if (folder.empty()) return win::SE_ERR_FNF;
  // The main application's link ignores the table's patterns and is started from the folder by
  // main_application::start.
  if (link.controlId == kMainApplicationLinkId) return main_application::start(machine, folder);
  // The folder is a prefix: with "C:\Lv\", the ReadMe link opens "C:\Lv\Documentation\ReadMe.txt"
  // with "C:\Lv\Documentation" as its working folder.
  return platform::shellExecute(machine, "open", format(link.fileFormat, folder), "",
                                format(link.workingFormat, folder), win::SW_SHOW);
}

}  // namespace lv
