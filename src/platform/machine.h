#pragma once
// A machine is a folder that holds one Windows computer's state: machine.ini
// (user, environment block, shell folders), machine.db (registry and Windows
// Installer products) and drive_c. Every Windows path the program uses is
// mapped into it; a path that starts with '/' is a host path and stays one.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

class Machine {
 public:
  // Opens the machine in `root`, creating a fresh one (a Windows with nothing
  // but Windows Installer 3.1) when the folder holds none. Throws
  // std::runtime_error when the folder cannot be created.
  static std::shared_ptr<Machine> open(const std::filesystem::path& root);

  // $LUMIVANT_MACHINE, else $XDG_DATA_HOME/lumivant/machine, else
  // ~/.local/share/lumivant/machine.
  static std::filesystem::path defaultLocation();
  // The same rule over another environment ("NAME=value" entries), such as
  // another process's.
  static std::filesystem::path defaultLocation(const std::vector<std::string>& environment);

  // The environment variable children get so that they act on this machine.
  static constexpr const char* kMachineVariable = "LUMIVANT_MACHINE";

  const std::filesystem::path& root() const { return root_; }
  // True when `path` (Windows or host) lands inside this machine's folder. A
  // value that would become an install folder must: a host path read from
  // the environment or the registry ("/srv/x"), or a relative one, must not
  // let an install write outside the machine.
  bool holds(std::string_view path) const;
  std::filesystem::path iniPath() const { return root_ / "machine.ini"; }
  std::filesystem::path databasePath() const { return root_ / "machine.db"; }

  // Maps a Windows path ("C:\\Program Files\\x", "c:/x", "\\Windows") or a host
  // path ("/tmp/app\\file") to the host file system. Both separators count.
  // Each level that does not exist under its exact name is looked up ignoring
  // case, as Windows would; levels that exist under no name keep theirs.
  std::filesystem::path hostPath(std::string_view path) const;

  // The machine's environment block (machine.ini [Environment]). A variable of
  // the same name in the real environment overrides it; set empty there, it
  // counts as not defined (so tests can take ProgramFiles away).
  std::optional<std::string> environmentVariable(std::string_view name) const;
  // Expands %NAME% references from the environment block.
  std::string expandEnvironmentStrings(std::string_view text) const;

  std::string userName() const;
  // A shell folder by its CSIDL number (5 documents, 23 all users' programs,
  // 25 all users' desktop) as a Windows path; empty when unknown.
  std::string shellFolder(int csidl) const;
  // GetSystemDirectoryA: "C:\\Windows\\system32".
  std::string systemDirectory() const;

  explicit Machine(std::filesystem::path root);

 private:
  std::string iniValue(std::string_view section, std::string_view key) const;
  std::filesystem::path root_;
};

// The path-mapping rules alone, for a machine whose root is `machineRoot`;
// `resolveCase` turns the case-insensitive lookup on.
std::filesystem::path mapWindowsPath(const std::filesystem::path& machineRoot, std::string_view path,
                                     bool resolveCase = true);
// Tells the path mapping that this process created `host`, so that the
// listing it keeps of the folder stays current without reading it again.
void noteCreatedEntry(const std::filesystem::path& host);

}  // namespace lv::platform
