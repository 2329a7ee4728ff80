/*
 * Holds the checks that the optional component pages share: whether the runtime is installed under
 * its expected product name, where its folder is, and which warning the first broken row brings.
 */
#include "actions/optional_page_rules.h"

#include "components/component_states.h"
#include "components/installation_probes.h"
#include "platform/text.h"
#include "platform/win_types.h"

namespace lv {

namespace {

struct StateWarning {
  const char* state;
  const char* message;
};

// Rows form the outer loop in stateWarning, so the first broken row picks the message, not the
// order of this table.
constexpr StateWarning kStateWarnings[] = {
    {state_text::kVersionMismatch,
     "Warning: Incorrect version is currently installed for one or more components.\nPlease click on the 'Install' "
     "button to install the required version."},
    {state_text::kReinstallNeeded,
     "Warning: All the dependencies are not installed for one or more components.\nPlease click on the 'Install' "
     "button to install the required dependencies."},
    {state_text::kMultipleVersions,
     "Warning: Multiple versions are currently installed for one or more components.\nPlease click on the 'Install' "
     "button to repair the installation."},
    {state_text::kIncompleteModule,
     "Warning: Installation for one or more components is incomplete.\nPlease click on the 'Install' button to "
     "repair the installation."},
};

}  // namespace

bool runtimePrerequisiteMet(const AppContext& context, bool showMessage) {
  const InstallationProbes probes(context.machine());
  // Both must hold: the runtime's product code is installed, and its product name matches the
  // runtime's name. A product registered under another name fails.
  if (probes.isMsiProductInstalled(product_code::kRuntime) &&
      !probes.msiProductNameDiffers(product_code::kRuntime, component_name::kRuntime)) {
    return true;
  }
  if (showMessage)
    context.messageBox(format(kRuntimeMissingFormat, component_name::kRuntime, component_name::kRuntime), win::MB_OK);
  return false;
}

bool runtimeFolder(const AppContext& context, std::string& folder, bool showMessage) {
  if (InstallationProbes(context.machine()).runtimeInstallFolder(folder) && !folder.empty()) return true;
  // On any failure the folder is cleared, so callers never see a partly filled or empty value as
  // if it were a path.
  folder.clear();
  if (showMessage) context.messageBox(kNoRuntimePathMessage, win::MB_OK);
  return false;
}

const char* stateWarning(const nvInstallManagerBase& table) {
  for (int i = 0; i < table.count(); ++i) {
    for (const StateWarning& w : kStateWarnings) {
      if (table.record(i).state() == w.state) return w.message;
    }
  }
  return nullptr;
}

}  // namespace lv
