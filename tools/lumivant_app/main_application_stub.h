#pragma once
// The main application as far as the installer relies on it: it records
// what it was started to do in the machine's lumivant.log, loads a profile
// (it only notes which), and upgrades a profile from a profile archive by
// giving it the archive's VersionLabel.
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace lv::stub {

inline constexpr const char* kLogFile = "lumivant.log";
// The top-level window it keeps open while it runs; closing it ends the program.
inline constexpr const char* kWindowTitle = "Lumivant 9.3";

struct Request {
  enum class Kind { open, loadProfile, upgradeProfile };
  Kind kind = Kind::open;
  std::string profile;  // System= / SYSTEM=: a Windows path of the machine
  std::string archive;  // UPGRADE=
  bool noWindow = false;
  std::string machine;  // --machine DIR
};

// The program's arguments (without argv[0]); nullopt with `error` for words
// it does not know.
std::optional<Request> parseRequest(const std::vector<std::string>& args, std::string& error);

class MainApplicationStub {
 public:
  explicit MainApplicationStub(const platform::Machine& machine) : machine_(machine) {}

  // One line of tab-separated fields in <machine>/lumivant.log.
  void record(const std::vector<std::string>& fields) const;

  // Whether the profile folder holds a profile file.
  bool profileExists(const std::string& profile) const;

  // Sets the profile's VersionLabel to the one in the archive's General.Ini.
  // The previous and the new label come back; false with `error` when the
  // archive holds no profile or the profile has no General.Ini.
  bool upgradeProfile(const std::string& profile, const std::string& archive, std::string& previous,
                      std::string& upgraded, std::string& error) const;

 private:
  const platform::Machine& machine_;
};

}  // namespace lv::stub
