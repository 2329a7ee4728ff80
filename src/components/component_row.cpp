#include "components/component_row.h"

#include "platform/text.h"

namespace lv {

ComponentRecord buildComponentRecord(const AppContext& context, const ComponentRow& row, const RowSinks& sinks) {
  const std::string& server = row.host == ServerHost::second ? context.servers.second : context.servers.main;
  // The base URL is the host and the folder; the file name follows it
  // directly, blanks and all, as the server's paths are sent as written.
  const std::string baseUrl = server + row.serverPath;
  return ComponentRecord(row.componentName, format("%s%s", baseUrl, row.fileName), row.fileName,
                         row.installArguments, format("%s\\%s", context.appPath, row.cacheFolder), row.isMsiPackage,
                         row.sizeHint, row.forceReload, sinks.nameText, sinks.stateText, sinks.actionText,
                         row.category);
}

std::vector<ComponentRecord> buildComponentRecords(const AppContext& context, std::span<const ComponentRow> rows,
                                                   std::vector<RowSinks>& sinks) {
  // Each element default-constructed on its own: no two rows share a sink.
  sinks = std::vector<RowSinks>(rows.size());
  std::vector<ComponentRecord> records;
  records.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) records.push_back(buildComponentRecord(context, rows[i], sinks[i]));
  return records;
}

}  // namespace lv
