#pragma once
// The installer's command line: global options, then an optional command
// with its own words. Qt's own options (-platform vnc, -style ...) are let
// through for the wizard.
#include <map>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/question_id.h"

namespace lv::cli {

// How a command's questions are answered: by id first, then --yes/--no for
// every yes/no question; what is left is asked on the terminal.
struct Answers {
  int all = 0;  // --yes: IDYES, --no: IDNO, else 0
  std::map<QuestionId, std::string> byId;  // --answer ID=VALUE, --on-failure VALUE
  // How often a scripted retry is given for one file (--retries N); the
  // waits before them double from one second.
  int retries = 5;
};

struct CommandLine {
  std::string machine;   // --machine DIR
  std::string server;    // --server URL
  std::string server2;   // --server2 URL
  bool help = false;
  bool version = false;
  Answers answers;
  bool redownload = false;  // --redownload: fetch files again even when cached
  std::string log;       // --log FILE: the run's log, else one in the machine's logs folder
  VerifyPolicy verify = VerifyPolicy::Prefer;  // --verify require|prefer|off
  // The public keys of --trusted-key FILE and $LUMIVANT_TRUSTED_KEYS, as read.
  std::vector<std::string> trustedKeys;
  std::string command;   // empty: the wizard
  std::vector<std::string> arguments;
  std::string error;     // set when the words make no sense
};

inline constexpr const char* kTrustedKeysVariable = "LUMIVANT_TRUSTED_KEYS";

// Reads the key files it names; an unreadable key is an error of the words.
CommandLine parseCommandLine(const std::vector<std::string>& args);
// The run's trust as the command line sets it.
void applyTrust(const CommandLine& commandLine, DownloadTrust& trust);

std::string usageText(const std::string& programName);
std::string versionText();

}  // namespace lv::cli
