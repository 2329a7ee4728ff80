// msiexec: the machine's C:\Windows\system32\msiexec.exe. Installs an .msi
// of ours (/i PACKAGE) or removes a product (/x CODE or /x PACKAGE); an
// unattended run needs /passive, /quiet or /q. Exit codes are Windows
// Installer's: 0, 1602 cancelled (nobody answered its window), 1603 failed,
// 1605 unknown product, 1619 the package cannot be opened, 1620 it is no
// Windows Installer package, 1639 a bad command line.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/command_log.h"
#include "platform/machine.h"
#include "platform/package.h"
#include "platform/package_installer.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win_types.h"
#include "platform/windows_installer.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using namespace lv::platform;

namespace {

// The program name written into the machine's command log for every start.
constexpr const char* kProgramName = "msiexec.exe";
// The title of Windows Installer's own question before a removal.
constexpr const char* kRemovalWindow = "Windows Installer";
constexpr const char* kUsage =
    "usage: msiexec [--machine DIR] /i PACKAGE [/passive | /quiet | /qn | /qb] [/norestart]\n"
    "       msiexec [--machine DIR] /x {PRODUCT-CODE} | PACKAGE [/passive | /quiet | /qn | /qb] [/norestart]\n";

// action stays 0 until an /i or /x switch is seen, which is how parse() spots a missing or
// repeated action.
struct Request {
  char action = 0;  // 'i' or 'x'
  std::string target;
};

// Exactly one pair of enclosing quotes is removed, and only when both ends have one: "\"a b\""
// becomes a b, "\"a" stays as it is, and "\"\"" becomes empty, which parse() then refuses.
std::string withoutQuotes(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// The switch may start with / or -, and the rest must equal the name whole, ignoring case: "/I",
// "-i" and "/package" all match "i" or "package", while "/" alone is too short.
bool isSwitch(const std::string& arg, const char* name) {
  return arg.size() > 1 && (arg[0] == '/' || arg[0] == '-') && lv::equalsIgnoreCase(arg.substr(1), name);
}

// These switches are accepted and dropped here, as is any /q or -q form such as /qn or /qb.
// Quietness is read later from the whole command line by hasQuietLevel().
bool isIgnoredSwitch(const std::string& arg) {
  for (const char* name : {"norestart", "promptrestart", "forcerestart", "passive", "quiet"}) {
    if (isSwitch(arg, name)) return true;
  }
  return arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-') && (arg[1] == 'q' || arg[1] == 'Q');
}

// The arguments after argv[0]; nullopt for a command line msiexec refuses.
std::optional<Request> parse(const std::vector<std::string>& args) {
  Request request;
  // A second action switch, an action switch given last with no target, or any other argument (a
  // bare path, say) refuses the whole line. For example, "/i a.msi /x b" returns nullopt.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (isSwitch(a, "i") || isSwitch(a, "package") || isSwitch(a, "x") || isSwitch(a, "uninstall")) {
      if (request.action || i + 1 >= args.size()) return std::nullopt;
      request.action = (isSwitch(a, "x") || isSwitch(a, "uninstall")) ? 'x' : 'i';
      request.target = withoutQuotes(args[++i]);
    } else if (!isIgnoredSwitch(a)) {
      return std::nullopt;
    }
  }
  if (!request.action || request.target.empty()) return std::nullopt;
  return request;
}

// The machine path is translated to a host path before reading. `code` is written only on failure,
// so callers start it at success; a readable package of another kind is reset and reported as
// 1620.
std::optional<Package> openPackage(const Machine& machine, const std::string& path, std::uint32_t& code) {
  std::string error;
  auto package = readPackage(machine.hostPath(path), error);
  if (!package) {
    std::cerr << "msiexec: " << error << "\n";
    code = win::ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  } else if (package->manifest.kind != PackageKind::Msi) {
    std::cerr << "msiexec: " << path << " is no Windows Installer package (Kind="
              << packageKindName(package->manifest.kind) << ")\n";
    code = win::ERROR_INSTALL_PACKAGE_INVALID;
    package.reset();
  }
  return package;
}

std::uint32_t install(const Machine& machine, const Request& request, const std::string& commandLine) {
  std::uint32_t code = win::ERROR_SUCCESS;
  auto package = openPackage(machine, request.target, code);
  if (!package) return code;
  std::string error;
  code = runInstall(machine, *package, commandLine, error);
  if (code != win::ERROR_SUCCESS) std::cerr << "msiexec: " << request.target << ": " << error << "\n";
  return code;
}

// A target that is not a product code is taken as a package path, and the product code in its
// manifest is removed instead.
std::uint32_t remove(const Machine& machine, const Request& request, const std::string& commandLine) {
  std::string product = request.target;
  if (!isProductCode(product)) {
    std::uint32_t code = win::ERROR_SUCCESS;
    auto package = openPackage(machine, request.target, code);
    if (!package) return code;
    product = package->manifest.productCode;
  }
  // Without a quiet level, Windows Installer's question window is waited on with a zero timeout,
  // and any non-zero answer is returned as the exit code.
  if (!hasQuietLevel(commandLine)) {
    if (auto code = waitForUser(machine, kRemovalWindow, std::chrono::milliseconds(0))) return code;
  }
  const std::uint32_t code = WindowsInstaller(machine).removeProduct(product);
  if (code == win::ERROR_UNKNOWN_PRODUCT) std::cerr << "msiexec: " << product << " is not installed\n";
  // Success and unknown product pass through unchanged; every other removal result becomes the
  // general failure 1603.
  return code == win::ERROR_SUCCESS || code == win::ERROR_UNKNOWN_PRODUCT ? code : win::ERROR_INSTALL_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  fs::path machineDir = Machine::defaultLocation();
  // --machine is recognised only as the first two arguments; anywhere else parse() refuses it.
  if (args.size() >= 2 && args[0] == "--machine") {
    machineDir = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  try {
    auto machine = Machine::open(machineDir);
    // The recorded argv is argv[0] plus the arguments without the --machine pair.
    std::vector<std::string> started(argv, argv + 1);
    started.insert(started.end(), args.begin(), args.end());
    // A command line handed down in the environment is logged as given. Otherwise one is rebuilt
    // from the started arguments, quoting each one.
    const char* line = std::getenv(kCommandLineVariable);
    std::string commandLine = line ? line : std::string();
    if (!line) {
      for (const auto& a : started) commandLine += (commandLine.empty() ? "" : " ") + quoteCommandLineArgument(a);
    }
    // Recording comes before parsing, so a command line that is refused is logged as well.
    recordCommand(*machine, {kProgramName, commandLine, started});

    auto request = parse(args);
    if (!request) {
      std::cerr << "msiexec: bad command line: " << commandLine << "\n" << kUsage;
      exitProcess(win::ERROR_INVALID_COMMAND_LINE);
    }
    exitProcess(request->action == 'i' ? install(*machine, *request, commandLine)
                                       : remove(*machine, *request, commandLine));
  } catch (const std::exception& e) {
    std::cerr << "msiexec: " << e.what() << "\n";
    exitProcess(win::ERROR_INSTALL_FAILURE);
  }
}
