/*
 * Parses the installer's words into a CommandLine. Each word is first offered to takeRunOption, so
 * run options count both before and after the command name. Until a command is named, global
 * options, help, version and Qt's own options are handled. After that, every other word becomes an
 * argument of the command. The first error stops parsing. Trusted key files from the environment
 * are then added, and applyTrust hands the policy and keys to the shared DownloadTrust under its
 * mutex.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/installer_constants.h"
#include "cli/commands.h"
#include "engine/download_trust.h"
#include "platform/win_types.h"

namespace lv::cli {

namespace {

// Qt options that take a value; they belong to the wizard's QApplication.
constexpr std::array<std::string_view, 11> kQtOptionsWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qmljsdebugger", "-style",
    "-stylesheet", "-session", "-display", "-geometry", "-qwindowgeometry"};

// Any word with one leading dash and more than one character counts as a Qt option. It is tested
// after -h and -?, so those two are not counted as Qt options.
bool isQtOption(std::string_view a) { return a.size() > 1 && a[0] == '-' && a[1] != '-'; }

// The value of an option written "--name VALUE" or "--name=VALUE"; false
// after setting the error when there is none.
bool optionValue(const std::vector<std::string>& args, size_t& i, std::string& into, std::string& error) {
  const std::string& a = args[i];
  // The value is everything after the first '=' and may be empty; for example, "--log=" gives an
  // empty value, which the callers reject on their own.
  if (const auto eq = a.find('='); eq != std::string::npos) {
    into = a.substr(eq + 1);
    return true;
  }
  if (i + 1 < args.size()) {
    // Moves i onto the value word, so the caller's loop skips it.
    into = args[++i];
    return true;
  }
  error = "Option " + a + " needs a value.";
  return false;
}

bool isOption(std::string_view a, std::string_view name) {
  // Matches the exact name or name followed by '=', so "--server2=x" does not match "--server".
  return a == name || (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=');
}

// Reads a minisign public key file into the command line's keys.
void addTrustedKey(const std::string& file, CommandLine& cl) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The stream state is checked after reading, so a file that cannot be opened fails the same way
  // as text that does not parse as a key.
  if (!in || !parsePublicKey(text.str())) {
    cl.error = "The trusted key " + file + " cannot be read as a minisign public key.";
    return;
  }
  // The file's text is stored as read, not the parsed key.
  cl.trustedKeys.push_back(text.str());
}

// Options of the run (answers, --redownload), taken before and after the
// command; false when `a` is none of them.
bool takeRunOption(const std::vector<std::string>& args, size_t& i, CommandLine& cl) {
  const std::string& a = args[i];
  if (a == "--redownload") {
    cl.redownload = true;
    return true;
  }
  if (isOption(a, "--verify")) {
    std::string value;
    // True is returned even after an error, which tells the caller the word was consumed; the
    // caller then stops on the error it set.
    if (!optionValue(args, i, value, cl.error)) return true;
    if (auto policy = verifyPolicyNamed(value)) {
      cl.verify = *policy;
    } else {
      cl.error = "--verify takes require, prefer or off.";
    }
    return true;
  }
  if (isOption(a, "--trusted-key")) {
    std::string file;
    if (optionValue(args, i, file, cl.error)) addTrustedKey(file, cl);
    return true;
  }
  if (a == "--yes" || a == "--no") {
    // win::IDYES and IDNO are the values Answers::all expects for --yes and --no.
    cl.answers.all = a == "--yes" ? win::IDYES : win::IDNO;
    return true;
  }
  std::string value;
  if (isOption(a, "--log")) {
    if (optionValue(args, i, cl.log, cl.error) && cl.log.empty()) cl.error = "--log needs a file.";
    return true;
  }
  if (isOption(a, "--on-failure")) {
    if (!optionValue(args, i, value, cl.error)) return true;
    if (!isAnswerFor(QuestionId::DownloadFailure, value)) {
      cl.error = "--on-failure takes retry, ignore, ignore-all or quit.";
    } else {
      cl.answers.byId[QuestionId::DownloadFailure] = value;
    }
    return true;
  }
  if (isOption(a, "--retries")) {
    if (!optionValue(args, i, value, cl.error)) return true;
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // Rejects empty text, trailing characters and values out of range; for example, "3x" stops
    // strtol at 'x' and fails, while "20" passes.
    if (value.empty() || *end != '\0' || n < 0 || n > 20) {
      cl.error = "--retries takes a number from 0 to 20.";
    } else {
      cl.answers.retries = static_cast<int>(n);
    }
    return true;
  }
  if (isOption(a, "--answer")) {
    if (!optionValue(args, i, value, cl.error)) return true;
    const auto eq = value.find('=');
    // Without '=', substr(0, npos) is the whole value, and the eq check below then rejects it.
    const auto id = questionNamed(value.substr(0, eq));
    if (eq == std::string::npos || !id) {
      cl.error = "--answer takes ID=VALUE with one of the question ids that --help lists.";
    } else if (!isAnswerFor(*id, value.substr(eq + 1))) {
      const QuestionInfo* info = nullptr;
      // Looks up the question's entry to name its allowed answers in the error; the last entry
      // with a matching id is kept.
      for (const QuestionInfo& q : answerableQuestions()) info = q.id == *id ? &q : info;
      cl.error = "--answer " + std::string(info->name) + "= takes " + info->answers + ".";
    } else {
      cl.answers.byId[*id] = value.substr(eq + 1);
    }
    return true;
  }
  return false;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Run options are taken in any position; a word they accept consumes no argument slot.
    if (takeRunOption(args, i, cl)) {
    } else if (!cl.command.empty()) {
      // Once a command is named, every word that is not a run option belongs to it, including ones
      // like --json or --help.
      cl.arguments.push_back(a);
    } else if (a == "--help" || a == "-h" || a == "-?") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (isOption(a, "--machine")) {
      // An empty value or the root would otherwise mean the default machine,
      // or a machine laid out over the whole host.
      if (optionValue(args, i, cl.machine, cl.error) &&
          cl.machine.find_first_not_of('/') == std::string::npos) {
        cl.error = "--machine needs a folder for the machine (not \"" + cl.machine + "\").";
      }
    } else if (isOption(a, "--server2")) {
      if (optionValue(args, i, cl.server2, cl.error) && cl.server2.empty()) cl.error = "--server2 needs a URL.";
    } else if (isOption(a, "--server")) {
      if (optionValue(args, i, cl.server, cl.error) && cl.server.empty()) cl.error = "--server needs a URL.";
    } else if (isQtOption(a)) {
      // Skips the value word of Qt options that take one; other Qt options pass through alone.
      if (std::find(kQtOptionsWithValue.begin(), kQtOptionsWithValue.end(), a) != kQtOptionsWithValue.end()) ++i;
    } else if (a.rfind("--", 0) == 0) {
      cl.error = "Unknown option " + a + ".";
    } else if (findCommand(a)) {
      cl.command = a;
    } else {
      cl.error = "Unknown command '" + a + "'.";
    }
    // Stops at the first error, so later words are not looked at.
    if (!cl.error.empty()) break;
  }
  // Keys from the environment are read only when the words parsed without error, and after the
  // --trusted-key files.
  if (const char* files = std::getenv(kTrustedKeysVariable); files && *files && cl.error.empty()) {
    std::string_view rest = files;
    while (!rest.empty() && cl.error.empty()) {
      const auto colon = rest.find(':');
      // An empty entry is skipped; for example, "a.pub::b.pub" reads a.pub and then b.pub, and a
      // trailing ':' ends the loop.
      if (colon != 0) addTrustedKey(std::string(rest.substr(0, colon)), cl);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  return cl;
}

void applyTrust(const CommandLine& commandLine, DownloadTrust& trust) {
  // Policy and keys are replaced together under the trust's lock.
  std::lock_guard lock(trust.mutex);
  trust.policy = commandLine.verify;
  trust.extraKeys = commandLine.trustedKeys;
}

std::string usageText(const std::string& programName) {
  std::string text =
      "Usage: " + programName + " [--machine DIR] [--server URL] [--server2 URL] [COMMAND ...]\n"
      "\n"
      "Without a command the System Management wizard opens.\n"
      "\n"
      "Options:\n"
      "  --machine DIR   the machine to act on (else $LUMIVANT_MACHINE, else\n"
      "                  $XDG_DATA_HOME/lumivant/machine); created on first use\n"
      "  --server URL    the vendor's download server (else $LUMIVANT_SERVER)\n"
      "  --server2 URL   its second host (else $LUMIVANT_SERVER2)\n"
      "  --yes, --no     the answer to every yes/no question a command asks\n"
      "  --answer ID=VALUE\n"
      "                  the answer to one question, by its id (repeatable; taken\n"
      "                  before --yes/--no); unanswered questions are asked on the\n"
      "                  terminal, or refused when there is none\n"
      "  --on-failure VALUE\n"
      "                  the same as --answer download-failure=VALUE\n"
      "  --redownload    fetch the components' files again even when the cache\n"
      "                  beside the installer holds them\n"
      "  --verify POLICY require, prefer (the default) or off: how downloads are\n"
      "                  held against the server's signed list (SHA256SUMS and its\n"
      "                  minisign signature); prefer checks when the server has one\n"
      "  --trusted-key FILE\n"
      "                  a minisign public key trusted besides the built-in\n"
      "                  development key (repeatable; also $LUMIVANT_TRUSTED_KEYS,\n"
      "                  files separated by ':')\n"
      "  --retries N     how often a scripted retry is given for one file (default 5),\n"
      "                  after waits of 1, 2, 4, 8, 16 seconds; then the run quits\n"
      "  --log FILE      the log of this run (else <machine>/logs/installer-YYYYMMDD-\n"
      "                  HHMMSS.log, the last 20 kept; status writes none unless asked)\n"
      "  --help          this text\n"
      "  --version       the installer's version\n";
  text += "\nQuestion ids for --answer:\n";
  for (const QuestionInfo& q : answerableQuestions()) {
    char line[160];
    // Each question line is formatted into a 160-byte buffer; snprintf truncates any line longer
    // than that.
    std::snprintf(line, sizeof line, "  %-18s %-29s %s\n", q.name, q.answers, q.summary);
    text += line;
  }
  const auto& commands = allCommands();
  // The Commands section is added only when the table has entries.
  if (!commands.empty()) {
    text += "\nCommands:\n";
    for (const auto& c : commands) text += "  " + std::string(c.synopsis) + "\n      " + c.summary + "\n";
  }
  text +=
      "\nWithout a display the wizard can be served over VNC:\n"
      "  " + programName + " -platform vnc:size=1024x768   (then connect a viewer to port 5900)\n";
  return text;
}

std::string versionText() { return std::string(kApplicationTitle) + " (build 120825)\n"; }

}  // namespace lv::cli
