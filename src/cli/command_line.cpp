#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/installer_constants.h"
#include "cli/commands.h"
#include "platform/win_types.h"

namespace lv::cli {

namespace {

// Qt options that take a value; they belong to the wizard's QApplication.
constexpr std::array<std::string_view, 11> kQtOptionsWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qmljsdebugger", "-style",
    "-stylesheet", "-session", "-display", "-geometry", "-qwindowgeometry"};

bool isQtOption(std::string_view a) { return a.size() > 1 && a[0] == '-' && a[1] != '-'; }

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!cl.command.empty()) {
      if (a == "--yes") {
        cl.answer = win::IDYES;
      } else if (a == "--no") {
        cl.answer = win::IDNO;
      } else if (a == "--on-failure" || a.rfind("--on-failure=", 0) == 0) {
        const auto eq = a.find('=');
        if (eq != std::string::npos) {
          cl.onFailure = a.substr(eq + 1);
        } else if (i + 1 < args.size()) {
          cl.onFailure = args[++i];
        }
        if (cl.onFailure != "retry" && cl.onFailure != "ignore" && cl.onFailure != "ignore-all" &&
            cl.onFailure != "quit") {
          cl.error = "--on-failure takes retry, ignore, ignore-all or quit.";
          break;
        }
      } else {
        cl.arguments.push_back(a);
      }
      continue;
    }
    auto takeValue = [&](std::string& into) {
      auto eq = a.find('=');
      if (eq != std::string::npos) {
        into = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        into = args[++i];
      } else {
        cl.error = "Option " + a + " needs a value.";
      }
    };
    auto is = [&](std::string_view name) { return a == name || a.rfind(std::string(name) + "=", 0) == 0; };
    if (a == "--help" || a == "-h" || a == "-?") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (is("--machine")) {
      takeValue(cl.machine);
    } else if (is("--server")) {
      takeValue(cl.server);
    } else if (is("--server2")) {
      takeValue(cl.server2);
    } else if (a == "--yes") {
      cl.answer = win::IDYES;
    } else if (a == "--no") {
      cl.answer = win::IDNO;
    } else if (isQtOption(a)) {
      if (std::find(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), a) != kQtOptionsWithValue.end()) ++i;
    } else if (a.rfind("--", 0) == 0) {
      cl.error = "Unknown option " + a + ".";
    } else if (findCommand(a)) {
      cl.command = a;
    } else {
      cl.error = "Unknown command '" + a + "'.";
    }
    if (!cl.error.empty()) break;
  }
  return cl;
}

std::string usageText(const std::string& programName) {
  std::string text =
      "Usage: " + programName + " [--machine DIR] [--server URL] [--server2 URL] [COMMAND ...]\n"
      "\n"
      "Without a command the System Management wizard opens.\n"
      "\n"
      "Options:\n"
      "  --machine DIR   the machine to act on (else $LUMIVANT_MACHINE, else\n"
      "                  $XDG_DATA_HOME/lumivant/machine); created on first use\n"
      "  --server URL    the vendor's download server (else $LUMIVANT_SERVER)\n"
      "  --server2 URL   its second host (else $LUMIVANT_SERVER2)\n"
      "  --yes, --no     the answer to every question a command asks\n"
      "  --on-failure retry|ignore|ignore-all|quit\n"
      "                  the choice after a failed download (else asked)\n"
      "  --help          this text\n"
      "  --version       the installer's version\n";
  const auto& commands = allCommands();
  if (!commands.empty()) {
    text += "\nCommands:\n";
    for (const auto& c : commands) text += "  " + std::string(c.synopsis) + "\n      " + c.summary + "\n";
  }
  text +=
      "\nWithout a display the wizard can be served over VNC:\n"
      "  " + programName + " -platform vnc:size=1024x768   (then connect a viewer to port 5900)\n";
  return text;
}

std::string versionText() { return std::string(kApplicationTitle) + " (build 120825)\n"; }

}  // namespace lv::cli
