#pragma once
// The installer's command line: global options, then an optional command
// with its own words. Qt's own options (-platform vnc, -style ...) are let
// through for the wizard.
#include <string>
#include <vector>

namespace lv::cli {

struct CommandLine {
  std::string machine;   // --machine DIR
  std::string server;    // --server URL
  std::string server2;   // --server2 URL
  bool help = false;
  bool version = false;
  int answer = 0;        // --yes: IDYES, --no: IDNO, else 0 (ask)
  std::string onFailure;  // --on-failure retry|ignore|ignore-all|quit, else ask
  std::string command;   // empty: the wizard
  std::vector<std::string> arguments;
  std::string error;     // set when the words make no sense
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText(const std::string& programName);
std::string versionText();

}  // namespace lv::cli
