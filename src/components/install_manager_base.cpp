/*
 * fill empties the table, then heap-allocates one copy per record, so a record's address holds
 * until the next fill or clear.
 */
#include "components/install_manager_base.h"

namespace lv {

void nvInstallManagerBase::fill(const std::vector<ComponentRecord>& records) {
  clear();
  records_.reserve(records.size());
  for (const auto& r : records) records_.push_back(std::make_unique<ComponentRecord>(r));
}

void nvInstallManagerBase::clear() { records_.clear(); }

}  // namespace lv
