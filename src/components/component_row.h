#pragma once
// A fixed row of a page's component table and the record it becomes. Pages
// keep their rows as constant tables and build their records from them in
// their constructors; the record's texts go into sinks that the page owns.
#include <cstdint>
#include <span>
#include <vector>

#include "core/app_context.h"
#include "components/component_record.h"

namespace lv {

// Sizes a page hands its records: installers take their size from the
// server's answer, list files and the readme notes announce 1 MiB, catalog
// items 4 MiB.
inline constexpr std::uint32_t kInstallerSizeHint = 0;
inline constexpr std::uint32_t kListFileSizeHint = 0x100000;
inline constexpr std::uint32_t kCatalogItemSizeHint = 0x400000;

// Which of the vendor's hosts serves the file: only the Virovo DER archive
// comes from the second one.
enum class ServerHost { main, second };

struct ComponentRow {
  const char* componentName;
  const char* serverPath;  // folder below the host's base URL, with both slashes
  const char* fileName;
  const char* installArguments;  // blanks matter: they reach the installer as written
  const char* cacheFolder;       // below appPath
  bool isMsiPackage;
  std::uint32_t sizeHint;
  bool forceReload;
  const char* category;
  ServerHost host = ServerHost::main;
};

// The three strings one row of a page reports into.
struct RowSinks {
  TextSink nameText = makeSink();
  TextSink stateText = makeSink();
  TextSink actionText = makeSink();
};

// The record of `row` for this installer's servers and folder, reporting
// into `sinks`.
ComponentRecord buildComponentRecord(const AppContext& context, const ComponentRow& row, const RowSinks& sinks);

// One record per row, in row order; `sinks` is replaced by a fresh set per
// row, which the caller keeps for as long as the records live.
std::vector<ComponentRecord> buildComponentRecords(const AppContext& context, std::span<const ComponentRow> rows,
                                                   std::vector<RowSinks>& sinks);

}  // namespace lv
