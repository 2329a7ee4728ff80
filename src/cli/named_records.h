#pragma once
// The records a command acts on, picked from every page's rows by their
// component names (ignoring case), or all of them.
#include <string>
#include <vector>

#include "app/base/app_context.h"
#include "components/component_row.h"
#include "components/install_manager_base.h"

namespace lv::cli {

struct NamedRecords {
  std::vector<RowSinks> sinks;  // the records' texts
  nvInstallManagerBase table;
  std::string error;  // set when a name is unknown; lists the known names
};

// The records named, in the order given; a name shown by several pages
// counts once.
void selectNamedRecords(AppContext& context, const std::vector<std::string>& names, NamedRecords& out);
// Every record of every page, each name once.
void selectAllRecords(AppContext& context, NamedRecords& out);

}  // namespace lv::cli
