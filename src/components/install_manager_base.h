#pragma once
// A page's component table: it owns copies of the records it is filled with.
#include <memory>
#include <vector>

#include "components/component_record.h"

namespace lv {

class nvInstallManagerBase {
 public:
  nvInstallManagerBase() = default;
  virtual ~nvInstallManagerBase() = default;
  nvInstallManagerBase(const nvInstallManagerBase&) = delete;
  nvInstallManagerBase& operator=(const nvInstallManagerBase&) = delete;

  // Replaces the contents by copies of `records` (the copies share the sinks).
  void fill(const std::vector<ComponentRecord>& records);
  void clear();

  int count() const { return static_cast<int>(records_.size()); }
  bool empty() const { return records_.empty(); }
  ComponentRecord& record(int index) { return *records_.at(static_cast<size_t>(index)); }
  const ComponentRecord& record(int index) const { return *records_.at(static_cast<size_t>(index)); }

 private:
  std::vector<std::unique_ptr<ComponentRecord>> records_;
};

}  // namespace lv
