#include "components/batch_operations.h"

namespace lv {

namespace {
constexpr const char* kNotInstalled = "Not Installed";
}

int refreshStates(AppContext& /*context*/, nvInstallManagerBase& table) {
  // No component is detectable yet: every record reads as absent.
  int result = 1;
  for (int i = 0; i < table.count(); ++i) {
    table.record(i).setState(kNotInstalled);
    result = -1;
  }
  return result;
}

}  // namespace lv
