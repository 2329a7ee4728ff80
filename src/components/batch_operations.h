#pragma once
// The operations that walk a component table: state refresh, the repair
// prelude of install runs, install and uninstall runs, download runs with
// the failure choice, and deletion of downloaded files. Results: 1 success,
// -1 failure or refusal.
#include <vector>

#include "core/app_context.h"
#include "components/component_actions.h"
#include "components/install_manager_base.h"

namespace lv {

class BatchOperations {
 public:
  BatchOperations(AppContext& context, ComponentActions& actions) : context_(context), actions_(actions) {}

  // 1 when every record is present and "Installed" (an empty table too).
  int refreshStates(nvInstallManagerBase& table);
  int installRange(nvInstallManagerBase& table, int first, int last);
  int installSelection(nvInstallManagerBase& table, const int (&indices)[5]);
  int downloadAll(nvInstallManagerBase& table, bool showSuccess, bool* ignoreAll);
  int downloadSelection(const int* indices, nvInstallManagerBase& table, int count, bool showSuccess,
                        bool* ignoreAll);
  int uninstallRange(nvInstallManagerBase& table, int first, int last);
  int deleteDownloads(bool onlyForceReload, nvInstallManagerBase& table, bool showSuccess);

  // The repair pass alone: offers to repair broken records until none is
  // left; false when the user declines.
  bool repairPrelude(nvInstallManagerBase& table);

  static bool needsRepair(const ComponentRecord& record);

 private:
  void markPending(nvInstallManagerBase& table, const std::vector<int>& inRun);
  std::string cacheRoot() const;

  AppContext& context_;
  ComponentActions& actions_;
};

inline constexpr const char* kRepairQuestion =
    "Errors are observed in existing installations. \nDo you want to repair these components?\n\n"
    "Click 'Yes' to repair and proceed.\nClick 'No' to abort the installation.";
inline constexpr const char* kComponentDownloadFailedFormat = "Error - Unable to download the component '%s'";
inline constexpr const char* kDownloadedMessageFormat = "Successfully downloaded the files.\nDownload directory - %s";
// A run whose failures were ignored names them instead of claiming success.
inline constexpr const char* kSomeNotDownloadedFormat =
    "Error - %d of %d files could not be downloaded:\n%s\nDownload directory - %s";
inline constexpr const char* kDeletedMessageFormat = "Successfully deleted the old downloads.\nFrom directory - %s";

}  // namespace lv
