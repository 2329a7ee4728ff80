#pragma once
// The records a command acts on, picked from every page's rows by their
// component names (ignoring case).
#include <string>
#include <vector>

#include "core/app_context.h"
#include "components/component_row.h"
#include "components/install_manager_base.h"

namespace lv::cli {

// Components: what can be installed. Everything: also the list files, the
// readme and the other records fetched afresh each time.
enum class RecordScope { Components, Everything };

// Every page's rows in that scope, each name once.
std::vector<const ComponentRow*> knownRows(RecordScope scope);

// The rows named, in the order given, each once; false after telling on
// standard error which names are unknown and which are known.
bool namedRows(const char* command, const std::vector<std::string>& names, RecordScope scope,
               std::vector<const ComponentRow*>& out);

// Commands that download need the cache beside the installer: false, after
// saying so and naming the folder, when it cannot be written.
bool cacheFolderWritable(const AppContext& context, const char* command);

// A folder named on the command line: a Windows path of the machine stays
// one; a relative host path is taken from the working folder, as a shell
// user means it.
std::string folderNamed(const std::string& dir);
bool isFolder(const platform::Files& files, const std::string& path);

// One table of records and the sinks they report into.
struct RecordSelection {
  std::vector<RowSinks> sinks;
  nvInstallManagerBase table;
  void fill(const AppContext& context, const std::vector<const ComponentRow*>& rows);
};

}  // namespace lv::cli
