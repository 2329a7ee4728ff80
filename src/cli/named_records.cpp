#include "cli/named_records.h"

#include "app/wizard_pages.h"
#include "platform/text.h"

namespace lv::cli {

namespace {

std::vector<const ComponentRow*> allRows() {
  std::vector<const ComponentRow*> rows;
  for (const WizardPageInfo& page : wizardPages()) {
    for (const ComponentRow& row : page.rows) {
      bool seen = false;
      for (const ComponentRow* r : rows) seen = seen || equalsIgnoreCase(r->componentName, row.componentName);
      if (!seen) rows.push_back(&row);
    }
  }
  return rows;
}

void fill(AppContext& context, const std::vector<const ComponentRow*>& rows, NamedRecords& out) {
  std::vector<ComponentRecord> records;
  for (const ComponentRow* row : rows) {
    out.sinks.emplace_back();
    records.push_back(buildComponentRecord(context, *row, out.sinks.back()));
  }
  out.table.fill(records);
}

}  // namespace

void selectNamedRecords(AppContext& context, const std::vector<std::string>& names, NamedRecords& out) {
  const auto rows = allRows();
  std::vector<const ComponentRow*> picked;
  for (const auto& name : names) {
    const ComponentRow* found = nullptr;
    for (const ComponentRow* r : rows) {
      if (equalsIgnoreCase(r->componentName, name)) found = r;
    }
    if (!found) {
      out.error = "Unknown component '" + name + "'. The components are:\n";
      for (const ComponentRow* r : rows) out.error += "  " + std::string(r->componentName) + "\n";
      return;
    }
    bool twice = false;
    for (const ComponentRow* p : picked) twice = twice || p == found;
    if (!twice) picked.push_back(found);
  }
  fill(context, picked, out);
}

void selectAllRecords(AppContext& context, NamedRecords& out) { fill(context, allRows(), out); }

}  // namespace lv::cli
