// lvmachine windows: the top-level windows of the machine's programs, and
// answering them as a user would (a button's command id, closing).
#include <cstdlib>
#include <ostream>
#include <string>

#include "lvmachine_commands.h"
#include "platform/desktop_windows.h"
#include "platform/text.h"

namespace lvmachine {

namespace {

using lv::platform::DesktopWindows;
using lv::platform::WindowHandle;

// Looks the title up among the machine's windows and fails when no handle comes back, so command
// and close give a clear error for an unknown title.
WindowHandle windowTitled(const DesktopWindows& windows, const std::string& title) {
  WindowHandle window = windows.findWindow(title);
  if (!window) throw ToolError("no window titled \"" + title + "\"");
  return window;
}

std::uint32_t commandId(const std::string& text) {
  char* end = nullptr;
  // Decimal only; the parse must reach the end of the text and the id must be at most 0xFFFF, e.g.
  // 6 passes while 70000 and 6x fail.
  const unsigned long id = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || id > 0xFFFF) throw ToolError("invalid command id " + text + " (6 is Yes)");
  return static_cast<std::uint32_t>(id);
}

}  // namespace

int runWindows(CommandContext& context) {
  const auto& args = context.args;
  DesktopWindows windows(context.machine);
  if (args.empty()) {
    for (const auto& w : windows.windows()) context.out << w.handle << "\t" << w.pid << "\t" << w.title << "\n";
    return 0;
  }
  // Argument counts must match exactly; any other shape falls through to the usage error.
  if (args[0] == "command" && args.size() == 3) {
    // A false return from sendCommand or sendClose is reported as the window having gone after it
    // was found.
    if (!windows.sendCommand(windowTitled(windows, args[1]), commandId(args[2]))) throw ToolError("the window is gone");
    return 0;
  }
  if (args[0] == "close" && args.size() == 2) {
    if (!windows.sendClose(windowTitled(windows, args[1]))) throw ToolError("the window is gone");
    return 0;
  }
  throw ToolError("windows takes no arguments, command TITLE ID, or close TITLE");
}

}  // namespace lvmachine
