// lvmachine: looks at and changes a machine from the command line, the way
// reg.exe and the Windows Installer tools would on Windows.
#include <iostream>
#include <string>
#include <vector>

#include "lvmachine_commands.h"
#include "platform/ini_file.h"
#include "platform/machine_database.h"

namespace {

using lvmachine::CommandContext;
using lvmachine::ToolError;

constexpr const char* kUsage =
    "usage: lvmachine [--machine DIR] COMMAND [ARGS]\n"
    "  init                               create the machine when missing\n"
    "  reg query KEY [/v NAME | /ve]      show a key or one value\n"
    "  reg add KEY [/v NAME | /ve] [/t REG_SZ|REG_EXPAND_SZ|REG_DWORD] [/d DATA] [/f]\n"
    "  reg delete KEY [/v NAME | /ve] /f  delete a value, or the key with all below it\n"
    "  msi list                           installed products: code, name, version, context\n"
    "  msi add CODE NAME VERSION [--context 4|1|2] [--location DIR]\n"
    "  msi remove CODE                    configure the product to absent\n"
    "  path WINDOWS_PATH                  the host path of a machine path\n"
    "  env                                the machine's environment block\n"
    "  windows                            open windows: handle, pid, title\n"
    "  windows command TITLE ID           send a window a command (6 is Yes)\n"
    "  windows close TITLE                close a window\n"
    "The machine is --machine DIR, else $LUMIVANT_MACHINE, else the default location.\n";

int runInit(CommandContext& context) {
  if (!context.args.empty()) throw ToolError("init takes no arguments");
  // A machine made before the database existed gets it now (and msiexec,
  // when it had none, came with opening it).
  lv::platform::MachineDatabase database(context.machine);
  if (!database.isOpen()) throw ToolError("cannot open " + context.machine.databasePath().string());
  context.out << "Machine ready: " << context.machine.root().string() << "\n";
  return 0;
}

int runPath(CommandContext& context) {
  if (context.args.size() != 1) throw ToolError("path takes one Windows path");
  // Prints where the machine keeps the given Windows path on the host.
  context.out << context.machine.hostPath(context.args[0]).string() << "\n";
  return 0;
}

int runEnv(CommandContext& context) {
  if (!context.args.empty()) throw ToolError("env takes no arguments");
  auto ini = lv::platform::IniDocument::load(context.machine.iniPath());
  // Names come from the Environment section of the machine's ini file; each is printed with the
  // value environmentVariable gives for it, and a name with no value is left out.
  for (const auto& name : ini.keyNames("Environment")) {
    if (auto value = context.machine.environmentVariable(name)) context.out << name << "=" << *value << "\n";
  }
  return 0;
}

// One row of the dispatch table: the word after the options and the function that gets the
// remaining arguments.
struct Command {
  const char* name;
  int (*run)(CommandContext&);
};

// New subcommands get a row here.
constexpr Command kCommands[] = {
    {"init", runInit}, {"reg", lvmachine::runReg}, {"msi", lvmachine::runMsi},
    {"path", runPath}, {"env", runEnv}, {"windows", lvmachine::runWindows},
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Without --machine the default location is used.
  std::filesystem::path machineDir = lv::platform::Machine::defaultLocation();
  size_t i = 0;
  // Only words starting with -- before the command are options; a later --machine overrides an
  // earlier one, and --help wins wherever it appears among them.
  for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
    if (args[i] == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (args[i] != "--machine") {
      std::cerr << "lvmachine: unknown option " << args[i] << "\n" << kUsage;
      return 1;
    }
    if (i + 1 >= args.size()) {
      std::cerr << "lvmachine: --machine needs a folder\n";
      return 1;
    }
    machineDir = args[++i];
  }
  if (i >= args.size()) {
    std::cerr << "lvmachine: no command given\n" << kUsage;
    return 1;
  }
  const Command* command = nullptr;
  // Linear search of the table; the names are distinct, so at most one row matches.
  for (const auto& c : kCommands) {
    if (args[i] == c.name) command = &c;
  }
  if (!command) {
    std::cerr << "lvmachine: unknown command " << args[i] << "\n" << kUsage;
    return 1;
  }
  try {
    auto machine = lv::platform::Machine::open(machineDir);
    // Every command but init checks the machine's database with requireSound first; init is left
    // out since it is the command that opens the database for a machine that lacks one.
    if (command->run != runInit) lv::platform::MachineDatabase::requireSound(*machine);
    // The command's arguments start after its own name, e.g. lvmachine --machine m reg query HKLM
    // leaves i at 2 and passes {query, HKLM}.
    CommandContext context{*machine, std::vector<std::string>(args.begin() + static_cast<long>(i) + 1, args.end()),
                           std::cout};
    return command->run(context);
  } catch (const std::exception& e) {
    std::cerr << "lvmachine: " << e.what() << "\n";
    return 1;
  }
}
