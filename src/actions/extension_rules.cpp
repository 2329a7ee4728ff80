/*
 * Holds the table of extension groups and the rules their buttons follow. Rules are looked up by
 * name or by first row. Installing a group runs either the rows from 0 through its last, or, for
 * an OpenCV 2.X version, a fixed row list once the other version has been cleared away. After runs
 * of the Python 2D group, pythonDllStep moves the runtime's Python DLL aside or back, depending on
 * whether a system Python 2.6 is installed. All row work goes through the ExtensionBatches
 * interface.
 */
#include "actions/extension_rules.h"

#include "actions/optional_page_rules.h"
#include "components/component_states.h"
#include "components/installation_probes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

constexpr const char* kPythonDll = "python26.dll";
constexpr const char* kPythonDllAside = "py26.dll";
// Replaces an existing target and returns only once the move is flushed to disk.
constexpr std::uint32_t kMoveFlags = win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_WRITE_THROUGH;

constexpr ExtensionGroup kGroups[] = {
    {"Python 2D", 1029, 1108, 0, 2, 2, {}, -1, true},
    {"Python 3D", 1030, 1109, 3, 4, 4, {}, -1, false},
    {"OpenCV", 1031, 1035, 5, 6, 6, {}, -1, false},
    {"OpenCV 2.3.1", 1036, 1095, 7, 7, -1, {7, 0, 1, 2, 4}, extension_row::kOpenCv242, false},
    {"OpenCV 2.4.2", 1037, 1096, 8, 8, -1, {8, 0, 1, 2, 4}, extension_row::kOpenCv231, false},
};

// The version number of an OpenCV 2.X row, as the questions name it.
const char* openCvNumber(int row) { return row == extension_row::kOpenCv231 ? "2.3.1" : "2.4.2"; }

}  // namespace

std::span<const ExtensionGroup> extensionGroups() { return kGroups; }

const ExtensionGroup* extensionGroupNamed(std::string_view name) {
  for (const ExtensionGroup& g : kGroups) {
    if (equalsIgnoreCase(name, g.name)) return &g;
  }
  return nullptr;
}

// Matches a group's first row only; row 4, for instance, gives null.
const ExtensionGroup* extensionGroupOfRow(int row) {
  for (const ExtensionGroup& g : kGroups) {
    if (g.first == row) return &g;
  }
  return nullptr;
}

// Whether Python is installed is read before the runtime check. The cases are as follows. When
// Python is installed and the DLL is present, any old aside copy is deleted and the DLL is moved
// aside. When Python is not installed and an aside copy exists, that copy is deleted if the DLL is
// also present, and moved back otherwise. Every other case changes nothing and returns 1.
int pythonDllStep(const AppContext& context, bool showMessages) {
  const bool pythonInstalled = InstallationProbes(context.machine()).countPython26Products() > 0;
  std::string runtime;
  if (!runtimeFolder(context, runtime, showMessages)) return -1;
  const std::string dll = runtime + kPythonDll;
  const std::string aside = runtime + kPythonDllAside;
  platform::Files files(context.machine());
  bool renamed = true;
  if (pythonInstalled) {
    if (platform::fileExists(files, dll)) {
      if (platform::fileExists(files, aside)) platform::deleteClearingAttributes(files, aside);
      renamed = files.moveFile(dll, aside, kMoveFlags);
    }
  } else if (platform::fileExists(files, aside)) {
    if (platform::fileExists(files, dll)) {
      platform::deleteClearingAttributes(files, aside);
    } else {
      renamed = files.moveFile(aside, dll, kMoveFlags);
    }
  }
  if (renamed) return 1;
  if (showMessages) context.messageBox(kPythonDllRenameFailed, win::MB_OK);
  return -2;
}

int followPython(const AppContext& context, WithoutRuntime withoutRuntime) {
  std::string runtime;
  // Pass with no runtime returns 1 silently; Tell lets pythonDllStep show its message and return
  // -1.
  if (withoutRuntime == WithoutRuntime::Pass && !runtimeFolder(context, runtime, false)) return 1;
  return pythonDllStep(context, true);
}

bool makeRoomForOpenCv(const AppContext& context, int row, ExtensionBatches& batches) {
  const int other = row == extension_row::kOpenCv231 ? extension_row::kOpenCv242 : extension_row::kOpenCv231;
  // Example: for row 7, row 8 is checked; if it reads "Not Installed", the install goes on without
  // asking.
  if (batches.stateOf(other) == state_text::kNotInstalled) return true;
  const char* mine = openCvNumber(row);
  const char* theirs = openCvNumber(other);
  const std::string question = format(kOpenCvExclusiveFormat, theirs, theirs, mine, mine, theirs);
  if (context.ask(QuestionId::OpenCvExclusive, question, win::MB_YESNO) != win::IDYES) return false;
  batches.uninstallRange(other, other);
  // The state is read again after the uninstall, since that run may fail without saying so.
  if (batches.stateOf(other) == state_text::kNotInstalled) return true;
  context.messageBox(format(kOpenCvStillInstalledFormat, theirs, mine), win::MB_OK);
  return false;
}

int installExtensionGroup(const AppContext& context, const ExtensionGroup& group, ExtensionBatches& batches,
                          WithoutRuntime withoutRuntime) {
  // A negative installLast marks an OpenCV 2.X group, which needs the other version cleared before
  // its row list runs.
  if (group.installLast < 0) {
    if (!makeRoomForOpenCv(context, group.first, batches)) return -1;
    return batches.installSelection(group.installList);
  }
  const int result = batches.installRange(0, group.installLast);
  // A failed DLL step turns the result into -1 even though the rows were installed.
  if (group.pythonDllStep && followPython(context, withoutRuntime) < 0) return -1;
  return result;
}

int uninstallExtensionGroup(const AppContext& context, const ExtensionGroup& group, ExtensionBatches& batches,
                            WithoutRuntime withoutRuntime) {
  // Uninstall touches only the group's own rows, never its prerequisites.
  const int result = batches.uninstallRange(group.first, group.last);
  if (group.pythonDllStep && followPython(context, withoutRuntime) < 0) return -1;
  return result;
}

}  // namespace lv
