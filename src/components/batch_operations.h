#pragma once
// Operations that walk a component table.
#include "app/base/app_context.h"
#include "components/install_manager_base.h"

namespace lv {

// Asks the probes for every record and writes its state text. 1 when every
// record is present and healthy (an empty table too), else -1.
int refreshStates(AppContext& context, nvInstallManagerBase& table);

}  // namespace lv
