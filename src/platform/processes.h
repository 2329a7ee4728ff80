#pragma once
// Processes of the host as a Windows program sees them: enumeration as
// EnumProcesses/GetModuleBaseNameA give it (a process is known by the base
// name of its executable), and _spawnl, the one place that starts programs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::platform {

class Machine;

struct ProcessEntry {
  int pid = 0;
  std::string baseName;  // "LumivantVisionSoftware_9_3_0_526_Installer_120825.exe"
};

// Every process whose executable can be read; processes that vanish or
// cannot be opened are passed over, as OpenProcess failures are.
std::vector<ProcessEntry> enumerateProcesses();

// How many running processes have an executable of that base name (ignoring case).
int countProcessesNamed(std::string_view baseName);

// What a process was started with, from /proc: its arguments (argv[0]
// first), its environment as it was at the start ("NAME=value"), and its
// current folder. Empty when the process is gone or cannot be read.
std::vector<std::string> processArguments(int pid);
std::vector<std::string> processEnvironment(int pid);
std::filesystem::path processWorkingFolder(int pid);

// The running program's own executable path (GetModuleFileNameA); empty when unknown.
std::string currentExecutablePath();

// When the process started (in clock ticks since boot): with the pid, what
// tells one process from a later one that got the same pid. nullopt for a
// pid with no process or one that has ended and waits to be reaped.
std::optional<std::uint64_t> processStartTime(int pid);
// Whether the process of that pid and start time still runs.
bool processIsRunning(int pid, std::int64_t startTime);

// What starting a file means. Windows has no execute bit, so an ELF file runs
// whatever its mode; a script needs "#!" and the execute bit; one of our
// packages (a zip named .exe or .msi) runs through the package runner; a tool
// launcher (the machine's msiexec.exe) runs the tool it names, found at each
// start with findTool, so the machine holds no path of the host.
enum class ProgramKind { Executable, Script, Package, Tool, Document };
ProgramKind programKind(const std::filesystem::path& host);

// A tool launcher's text: the magic, then the tool's name and a line break.
inline constexpr std::string_view kToolLauncherMagic = "LumivantToolLauncher ";
std::string toolLauncherText(std::string_view toolName);
// The tool a launcher names; empty for any other file.
std::string launcherTool(const std::filesystem::path& host);

// One of our tools (lvsetup, msiexec) is found like a program's helper: in
// $LUMIVANT_TOOLS, beside the running executable, in the bin folder of the
// prefix the program was configured to be installed to, then on PATH. A copy
// of the installer in a fresh folder thus finds the tools an installation put
// on PATH. In the last two places a file of that name may be somebody else's
// (Wine has an msiexec): only one that carries our tool mark is taken.
inline constexpr const char* kToolsVariable = "LUMIVANT_TOOLS";

// Our programs that start others or are started as tools carry this in an
// ELF note near the start of their file; processes.cpp, which all of them
// link, defines it.
inline constexpr std::string_view kToolMark{"LumivantTool\0\0\0\0", 16};
bool carriesToolMark(const std::filesystem::path& file);

struct ToolPlaces {
  std::string variable;             // $LUMIVANT_TOOLS, empty when unset
  std::filesystem::path beside;     // the running executable's folder
  std::filesystem::path installed;  // the configured install prefix's bin folder
  std::string path;                 // $PATH
};
// The places of this process.
ToolPlaces currentToolPlaces();

struct ToolSearch {
  std::filesystem::path found;         // empty when no place holds the tool
  std::vector<std::string> lookedIn;   // each place as a user reads it, in order
};
ToolSearch searchTool(std::string_view name, const ToolPlaces& places);
// Where a tool was looked for, for a message: "$LUMIVANT_TOOLS (not set),
// /srv/app (beside the program), ...".
std::string describeToolSearch(const ToolSearch& search);
// searchTool in this process's places; empty when no place holds it.
std::filesystem::path findTool(std::string_view name);

// The package runner: the tool that plays a setup .exe or an .msi of ours.
// Set explicitly, else found with findTool. Empty when there is none.
inline constexpr const char* kPackageRunnerName = "lvsetup";
void setPackageRunner(const std::filesystem::path& runner);  // empty: back to the lookup
std::filesystem::path packageRunner();

// What a started program finds in its environment besides the inherited one
// and LUMIVANT_MACHINE: the Windows command line it was started with
// (GetCommandLineA) and, for the package runner, the package's host path.
inline constexpr const char* kCommandLineVariable = "LUMIVANT_COMMAND_LINE";
inline constexpr const char* kPackageVariable = "LUMIVANT_PACKAGE";

// Windows exit codes have 32 bits, a POSIX exit status 8. A program of ours
// ends through exitProcess (ExitProcess), which also hands the whole code to
// a spawnProcess waiting for it: it finds a pipe's descriptor in this
// variable. Anyone else sees the low 8 bits (1603 exits with status 67).
inline constexpr const char* kExitCodeVariable = "LUMIVANT_EXIT_CODE_FD";
[[noreturn]] void exitProcess(std::uint32_t code);

// _spawnl: starts `programPath` (a Windows or host path) with `argv`, in the
// mode _P_WAIT (waits; returns the exit code) or _P_NOWAIT (returns the
// process id; the process is reaped in the background). A program that ends
// through exitProcess gives _P_WAIT its whole exit code. -1 with errno and
// lastError() set when nothing could be started; an empty argv[0] is such a
// failure. The child's argv[0] is argv[0] exactly as given; the other
// arguments are joined by blanks into the command line and split again as
// the Windows C runtime splits it, so quotes group and disappear. A
// `workingDirectory` (Windows or host path) becomes the child's current folder.
int spawnProcess(const Machine& machine, int mode, std::string_view programPath,
                 const std::vector<std::string>& argv, std::string_view workingDirectory = {});

// The Windows C runtime's splitting of a command line into arguments:
// blanks and tabs separate outside quotes, quotes group and are removed,
// backslashes are literal except before a quote.
std::vector<std::string> commandLineToArgv(std::string_view commandLine);
// One argument written so that commandLineToArgv gives it back unchanged.
std::string quoteCommandLineArgument(std::string_view argument);

}  // namespace lv::platform
