#pragma once
// The event log: one timestamped line per event, "2026-12-13 07:49:25.123
// [pid] category: text". Lines go to the run's log file once one is opened
// (the installer opens one per run; the programs it starts inherit it through
// $LUMIVANT_RUN_LOG) and, when $LUMIVANT_LOG names a file (or is "stderr"),
// there too. Without either nothing is written. Safe from any thread; one
// write per line keeps lines of several processes whole.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lv::platform {

void logEvent(std::string_view category, std::string_view text);

// Inherited by started programs, so that their events land in the same file.
inline constexpr const char* kRunLogVariable = "LUMIVANT_RUN_LOG";
// How many of the logs the installer names itself a machine keeps.
inline constexpr int kKeptRunLogs = 20;

// The machine's folder of run logs: <machine>/logs.
std::filesystem::path runLogFolder(const std::filesystem::path& machineRoot);
// Creates installer-YYYYMMDD-HHMMSS.log (local time; "-2", "-3"... appended
// when that name is taken) in `folder`, then deletes the oldest such logs so
// that `keep` remain. Empty when the file cannot be created.
std::filesystem::path createRunLog(const std::filesystem::path& folder, int keep = kKeptRunLogs);
// Makes `file` the run's log (created when missing, its folder too) and
// names it to started programs. False when it cannot be opened.
bool openRunLog(const std::filesystem::path& file);
// The run's log file; empty when none is open.
std::filesystem::path runLogFile();

// The log of the machine's last logged run, kept in its log folder.
void recordLastRunLog(const std::filesystem::path& machineRoot, const std::filesystem::path& file);
std::optional<std::filesystem::path> lastRunLog(const std::filesystem::path& machineRoot);

// A word or a path in a log line: quoted when it holds a blank, a quote or
// nothing, with quotes and backslashes escaped.
std::string logQuoted(std::string_view text);

}  // namespace lv::platform
