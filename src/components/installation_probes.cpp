/*
 * Answers, for a component given by name, whether it is on this machine and in which state. The
 * answers come from MSI product data, uninstall registry keys, environment variables and files.
 * detectionFor holds a table that pairs each name with a presence test and an ordered list of
 * rules: isComponentInstalled runs the test, and getComponentState runs the rules and writes the
 * state of the first rule that fires, or Installed. All reads go through one machine database,
 * opened on first use and kept in the shared state. inOneReading marks the calling thread for the
 * length of a read transaction, so the scan for Python 2.6 products runs once per refresh rather
 * than once per question.
 */
#include "components/installation_probes.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>

#include "core/start_up.h"
#include "components/component_states.h"
#include "components/main_application.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/version_resource.h"
#include "platform/windows_installer.h"

namespace lv {

using platform::Hive;
using platform::Registry;
using platform::WindowsInstaller;

namespace {

// Installed-product lookups try the machine context, then user-managed, then user-unmanaged, and
// stop at the first that answers.
constexpr int kContexts[] = {win::MSIINSTALLCONTEXT_MACHINE, win::MSIINSTALLCONTEXT_USERMANAGED,
                             win::MSIINSTALLCONTEXT_USERUNMANAGED};
constexpr const char* kPythonPrefix = "Python 2.6";
// Largest value the uninstall-key queries read.
constexpr std::size_t kUninstallValueBuffer = 2048;

// Full registry path of an uninstall entry: the name formatted into kUninstallKeyFormat.
std::string uninstallKey(std::string_view name) { return format(kUninstallKeyFormat, std::string(name)); }

// Two names per module, release and debug: "core" with "231" gives opencv_core231.dll and
// opencv_core231d.dll. The ffmpeg file comes last.
std::vector<std::string> openCvFiles(const std::vector<const char*>& modules, const char* version,
                                     const char* ffmpeg) {
  std::vector<std::string> files;
  for (const char* m : modules) {
    files.push_back(std::string("opencv_") + m + version + ".dll");
    files.push_back(std::string("opencv_") + m + version + "d.dll");
  }
  files.push_back(ffmpeg);
  return files;
}

}  // namespace

// One core DLL, then for each of the 14 domains a generic DLL and five CPU-specific ones: 85
// names, sorted. The two language-folder message DLLs are appended after the sort, for 87 in all.
std::vector<std::string> InstallationProbes::ippFiles() {
  std::vector<std::string> files{"ippcore-7.0.dll"};
  for (const char* domain : {"ac", "cc", "ch", "cv", "dc", "di", "i", "j", "m", "r", "s", "sc", "vc", "vm"}) {
    files.push_back(std::string("ipp") + domain + "-7.0.dll");
    for (const char* cpu : {"g9", "p8", "s8", "v8", "w7"}) files.push_back(std::string("ipp") + domain + cpu + "-7.0.dll");
  }
  std::sort(files.begin(), files.end());
  files.push_back("1033\\ippmsg.dll");
  files.push_back("1041\\ippmsg.dll");
  return files;
}

// 13 modules, so 27 files.
std::vector<std::string> InstallationProbes::openCv231Files() {
  return openCvFiles({"calib3d", "contrib", "core", "features2d", "flann", "gpu", "highgui", "imgproc", "legacy", "ml",
                      "objdetect", "ts", "video"},
                     "231", "opencv_ffmpeg.dll");
}

// 17 modules, so 35 files.
std::vector<std::string> InstallationProbes::openCv242Files() {
  return openCvFiles({"calib3d", "contrib", "core", "features2d", "flann", "gpu", "highgui", "imgproc", "legacy", "ml",
                      "nonfree", "objdetect", "photo", "stitching", "ts", "video", "videostab"},
                     "242", "opencv_ffmpeg242.dll");
}

std::vector<std::string> InstallationProbes::virovoDerFiles() {
  return {"bionicapi.py", "pybionic24.pyd", "pybionic25.pyd", "pybionic26.pyd"};
}

// Paths relative to the controller folder, split between its gui and client subfolders.
std::vector<std::string> InstallationProbes::controllerFiles() {
  return {"gui\\AxNETRELAYLib.dll",
          "gui\\NETRELAYLib.dll",
          "gui\\NLog.dll",
          "gui\\PXController.client.dll",
          "gui\\PXController.core.dll",
          "gui\\PXController.gui.exe",
          "gui\\PXController.RemoteInterfaces.dll",
          "client\\NLog.dll",
          "client\\PXController.client.dll",
          "client\\PXController.RemoteInterfaces.dll"};
}

bool InstallationProbes::isFile(const std::string& path) const {
  // A folder of the file's name is no file: a half-made install must not
  // pass for a complete one.
  const std::uint32_t attributes = files_.getAttributes(path);
  // INVALID_FILE_ATTRIBUTES covers both a missing path and one whose attributes cannot be read.
  return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Checks the names in order and stops at the first missing one; an empty list counts as complete.
bool InstallationProbes::fileSetComplete(const std::string& folder, const std::vector<std::string>& names) const {
  for (const auto& name : names) {
    if (!isFile(format("%s\\%s", folder, name))) return false;
  }
  return true;
}

// Only whether VersionString can be read matters; the version text itself is dropped.
bool InstallationProbes::isMsiProductInstalled(std::string_view code) const {
  WindowsInstaller msi(machine_, database());
  std::string version;
  for (int context : kContexts) {
    if (msi.getProductInfoEx(code, context, "VersionString", version, 64) == win::ERROR_SUCCESS) return true;
  }
  return false;
}

// An absent product never counts as a mismatch, while an installed one whose name cannot be read
// does. Names compare ignoring case.
bool InstallationProbes::msiProductNameDiffers(std::string_view code, std::string_view name) const {
  if (!isMsiProductInstalled(code)) return false;
  std::string installed;
  if (WindowsInstaller(machine_, database()).getProductInfo(code, "InstalledProductName", installed, 512) != win::ERROR_SUCCESS) {
    return true;
  }
  return !equalsIgnoreCase(installed, name);
}

platform::MachineDatabase& InstallationProbes::database() const {
  // call_once opens the database once per shared state, however many threads or probe objects
  // share it.
  std::call_once(shared_->opened, [this] { shared_->database = std::make_unique<platform::MachineDatabase>(machine_); });
  return *shared_->database;
}

platform::Registry InstallationProbes::registry() const { return Registry(machine_, database()); }

void InstallationProbes::inOneReading(const std::function<void()>& body) const {
  // The transaction holds the connection's lock while the body runs, so the
  // remembered scan below is only ever touched by the reading thread.
  database().transaction(platform::MachineDatabase::Mode::Read, [&] {
    // A nested call just runs the body, so the outer reading keeps its thread mark and its cached
    // scan.
    if (shared_->readingThread.load() == std::this_thread::get_id()) {
      body();  // already inside one
      return win::ERROR_SUCCESS;
    }
    shared_->readingThread = std::this_thread::get_id();
    // The guard clears the cached scan and the thread mark when the body ends, also when it
    // throws, so the next reading scans again.
    struct End {
      Shared& s;
      ~End() {
        s.pythonCodes.reset();
        s.readingThread = std::thread::id();
      }
    } end{*shared_};
    body();
    return win::ERROR_SUCCESS;
  });
}

int InstallationProbes::countPython26Products() const { return static_cast<int>(python26ProductCodes().size()); }

// The result is cached only on the reading thread. Outside a reading each call scans again, so the
// Python row's presence test and its rule share one scan only inside inOneReading.
std::vector<std::string> InstallationProbes::python26ProductCodes() const {
  const bool reading = shared_->readingThread.load() == std::this_thread::get_id();
  if (reading && shared_->pythonCodes) return *shared_->pythonCodes;
  std::vector<std::string> codes = scanPython26Products();
  if (reading) shared_->pythonCodes = codes;
  return codes;
}

std::vector<std::string> InstallationProbes::scanPython26Products() const {
  // Every product in enumeration order, read in one statement: the same
  // answer as asking MsiEnumProducts index by index and each product's
  // "InstalledProductName" into a 256-character buffer (a longer name does
  // not fit and is not read), at a fraction of the cost on a machine with
  // thousands of products.
  std::vector<std::string> codes;
  for (const auto& product : WindowsInstaller(machine_, database()).listProducts()) {
    // rfind at position 0 tests that the name starts with the prefix.
    if (product.name.size() < 256 && product.name.rfind(kPythonPrefix, 0) == 0) codes.push_back(product.code);
  }
  return codes;
}

// Either hive will do, LocalMachine checked before CurrentUser.
bool InstallationProbes::uninstallKeyExists(std::string_view key) const {
  Registry registry(machine_, database());
  const std::string path = uninstallKey(key);
  return registry.keyExists(Hive::LocalMachine, path) || registry.keyExists(Hive::CurrentUser, path);
}

// A missing value, or one that is not a string, reads as empty.
std::string InstallationProbes::readDisplayName(std::string_view key, bool currentUser) const {
  auto v = Registry(machine_, database()).queryValue(currentUser ? Hive::CurrentUser : Hive::LocalMachine, uninstallKey(key),
                                         "DisplayName", kUninstallValueBuffer);
  return v && v->isString() ? v->text : std::string();
}

// An exact, case-sensitive match against the LocalMachine name, then against the CurrentUser one.
bool InstallationProbes::displayNameEquals(std::string_view key, std::string_view text) const {
  if (readDisplayName(key, false) == text) return true;
  return readDisplayName(key, true) == text;
}

// The first string value found wins, LocalMachine before CurrentUser; the result is nullopt when
// neither hive has one.
std::optional<std::string> InstallationProbes::uninstallValue(std::string_view key, std::string_view name) const {
  Registry registry(machine_, database());
  for (Hive hive : {Hive::LocalMachine, Hive::CurrentUser}) {
    auto v = registry.queryValue(hive, uninstallKey(key), name, kUninstallValueBuffer);
    if (v && v->isString()) return v->text;
  }
  return std::nullopt;
}

// Cleared first, so every false return leaves folder empty. True needs the runtime product
// installed under the expected name and its key present. When the path value cannot be read, the
// result is still true but the folder stays empty.
bool InstallationProbes::runtimeInstallFolder(std::string& folder) const {
  folder.clear();
  if (!isMsiProductInstalled(product_code::kRuntime)) return false;
  std::string name;
  if (WindowsInstaller(machine_, database()).getProductInfo(product_code::kRuntime, "InstalledProductName", name, 512) !=
          win::ERROR_SUCCESS ||
      !equalsIgnoreCase(name, main_application::kRuntimeProduct)) {
    return false;
  }
  Registry registry(machine_, database());
  const std::string key = format(main_application::kRuntimeKeyFormat, main_application::kRuntimeProduct);
  if (!registry.keyExists(Hive::LocalMachine, key)) return false;
  auto v = registry.queryValue(Hive::LocalMachine, key, main_application::kInstallPathValue, win::MAX_PATH);
  if (v && v->isString()) folder = v->text;
  return true;
}

// ProgramFiles is preferred. A trailing slash is dropped so that the later joins add exactly one
// separator.
bool InstallationProbes::programFilesFolder(std::string& folder) const {
  auto value = machine_.environmentVariable("ProgramFiles");
  if (!value) value = machine_.environmentVariable("ProgramFiles(x86)");
  if (!value) return false;
  folder = *value;
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return true;
}

// Empty when neither variable is set; callers take an empty folder to mean absent.
std::string InstallationProbes::controllerFolder() const {
  std::string p;
  if (!programFilesFolder(p)) return {};
  return format("%s\\%s\\%s", p, std::string("Norvanta AS"), std::string("PX Controller"));
}

bool InstallationProbes::windowsInstallerVersionOk() const {
  std::string system = machine_.systemDirectory();
  // Separators are made forward and a trailing one is dropped before Msi.dll is appended.
  std::replace(system.begin(), system.end(), '\\', '/');
  if (!system.empty() && system.back() == '/') system.pop_back();
  std::string version;
  if (platform::MsiGetFileVersionA(machine_, format("%s\\Msi.dll", system), version) != win::ERROR_SUCCESS) {
    return false;
  }
  if (version.size() > 255) version.resize(255);  // the caller's buffer
  // atoi stops at the first '.': "4.5.6001.22159" gives 4 and is accepted, while "2.0.2600.0"
  // gives 2 and is rejected.
  return std::atoi(version.c_str()) > 2;  // the number before the first '.'
}

// DisplayVersion is read from LocalMachine, then CurrentUser; only when neither has one is the MSI
// VersionString asked. No version at all counts as differing, and a version that is found must
// equal kTightVncVersion exactly.
bool InstallationProbes::tightVncVersionDiffers() const {
  Registry registry(machine_, database());
  const std::string key = uninstallKey(uninstall_key::kTightVnc);
  std::optional<std::string> version;
  for (Hive hive : {Hive::LocalMachine, Hive::CurrentUser}) {
    auto v = registry.queryValue(hive, key, "DisplayVersion");
    if (v && v->isString()) {
      version = v->text;
      break;
    }
  }
  if (!version && isMsiProductInstalled(product_code::kTightVnc)) {
    std::string v;
    if (WindowsInstaller(machine_, database()).getProductInfo(product_code::kTightVnc, "VersionString", v, 512) ==
        win::ERROR_SUCCESS) {
      version = v;
    }
  }
  return !version || *version != kTightVncVersion;
}

// No folder, or no readable version.txt, means no mismatch. Otherwise the first line, with the
// '\r' of a CRLF ending dropped, must equal kControllerVersionText.
bool InstallationProbes::controllerVersionDiffers() const {
  const std::string folder = controllerFolder();
  if (folder.empty()) return false;
  std::string content;
  if (!files_.readFile(folder + "\\version.txt", content)) return false;
  std::string line = content.substr(0, content.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line != kControllerVersionText;
}

namespace {

// One row of the detection table: present when `present` holds; the first
// rule of `rules` that fires names the state, else "Installed".
struct Rule {
  // Evaluated lazily, only when getComponentState walks the rules.
  std::function<bool()> fires;
  const char* state;
};
struct Detection {
  std::function<bool()> present;
  std::vector<Rule> rules;
};

}  // namespace

// Rebuilds the whole table on each call. Every closure captures p by reference, so the returned
// Detection must be used while p lives, as both callers below do at once.
static Detection detectionFor(const InstallationProbes& p, const std::string& name) {
  namespace cn = component_name;
  namespace uk = uninstall_key;
  using namespace state_text;
  // Each helper returns a closure, so nothing is probed until a test or rule is called.
  auto product = [&p](const char* code) { return [&p, code] { return p.isMsiProductInstalled(code); }; };
  auto key = [&p](const char* k) { return [&p, k] { return p.uninstallKeyExists(k); }; };
  // Shared rule for the Python packages: it fires when the package is there but
  // product_code::kPython266 is not.
  auto noPython = Rule{[&p] { return !p.isMsiProductInstalled(product_code::kPython266); }, kReinstallNeeded};
  auto nameDiffers = [&p](const char* code, const char* expected) {
    return Rule{[&p, code, expected] { return p.msiProductNameDiffers(code, expected); }, kVersionMismatch};
  };
  auto displayNameDiffers = [&p](const char* k, const char* text) {
    return Rule{[&p, k, text] { return !p.displayNameEquals(k, text); }, kVersionMismatch};
  };
  // Present when the named subfolder, appended to the runtime folder, exists.
  auto runtimeFolder = [&p](const char* sub) {
    return [&p, sub] {
      std::string r;
      return p.runtimeInstallFolder(r) && fileExists(platform::Files(p.machine()), r + sub);
    };
  };
  // True when the runtime folder cannot be found or any file of the set is missing below it.
  auto setIncomplete = [&p](const char* sub, std::vector<std::string> (*set)()) {
    return [&p, sub, set] {
      std::string r;
      return !p.runtimeInstallFolder(r) || !p.fileSetComplete(r + sub, set());
    };
  };
  // An OpenCV set also counts as incomplete when numpy or pywin32 shows another display name,
  // product_code::kPython266 is missing, or pyserial has no uninstall key.
  auto openCvIncomplete = [&p, setIncomplete](const char* sub, std::vector<std::string> (*set)()) {
    auto files = setIncomplete(sub, set);
    return Rule{[&p, files] {
                  return files() || !p.displayNameEquals(uk::kNumpy, display_name::kNumpy) ||
                         !p.isMsiProductInstalled(product_code::kPython266) ||
                         !p.displayNameEquals(uk::kPywin32, display_name::kPywin32) ||
                         !p.uninstallKeyExists(uk::kPyserial);
                },
                kIncompleteModule};
  };

  // Names match ignoring case, and the first matching row wins. Rule order decides the state: a
  // machine with two Python 2.6 products reports Multiple Versions before the exact-version check
  // runs. Virovo DER counts as present when its four files sit under "Python" in the runtime
  // folder, and it has no rules.
  const struct {
    const char* name;
    Detection detection;
  } table[] = {
      {cn::kVc2005, {product(product_code::kVc2005), {}}},
      {cn::kVc2008, {product(product_code::kVc2008), {}}},
      {cn::kDotNet,
       {[&p] {
          // Present only when Install is a DWORD equal to 1; a string "1" does not count.
          auto v = p.registry().queryValue(Hive::LocalMachine, kDotNetKey, "Install");
          return v && v->type == win::REG_DWORD && v->number == 1;
        },
        {}}},
      {cn::kWindowsInstaller, {[&p] { return p.windowsInstallerVersionOk(); }, {}}},
      {cn::kPython,
       {[&p] { return p.countPython26Products() > 0; },
        {Rule{[&p] { return p.countPython26Products() > 1; }, kMultipleVersions},
         Rule{[&p] { return !p.isMsiProductInstalled(product_code::kPython266); }, kVersionMismatch}}}},
      {cn::kPywin32, {key(uk::kPywin32), {noPython, displayNameDiffers(uk::kPywin32, display_name::kPywin32)}}},
      {cn::kPyserial, {key(uk::kPyserial), {noPython}}},
      {cn::kScipy, {key(uk::kScipy), {noPython, displayNameDiffers(uk::kScipy, display_name::kScipy)}}},
      {cn::kNumpy, {key(uk::kNumpy), {noPython, displayNameDiffers(uk::kNumpy, display_name::kNumpy)}}},
      {cn::kOpenCv11, {key(uk::kOpenCv11), {}}},
      {cn::kCtypesOpenCv,
       {key(uk::kCtypesOpenCv),
        {noPython, Rule{[&p] { return !p.uninstallKeyExists(uk::kOpenCv11); }, kReinstallNeeded}}}},
      {cn::kOpenCv231, {runtimeFolder("OpenCV23"), {openCvIncomplete("OpenCV23", &InstallationProbes::openCv231Files)}}},
      {cn::kOpenCv242,
       {runtimeFolder("OpenCV242"), {openCvIncomplete("OpenCV242", &InstallationProbes::openCv242Files)}}},
      {cn::kIpp,
       {runtimeFolder("IPP924"), {Rule{setIncomplete("IPP924", &InstallationProbes::ippFiles), kIncompleteModule}}}},
      {cn::kVirovoDer, {[setIncomplete] { return !setIncomplete("Python", &InstallationProbes::virovoDerFiles)(); }, {}}},
      {cn::kCameraDriver,
       {[&p] {
          std::string r;
          // isFile rather than fileExists, so a folder with the driver's name does not count.
          return p.runtimeInstallFolder(r) && p.isFile(r + kCameraDriverFile);
        },
        {}}},
      {cn::kSentinel, {product(product_code::kSentinel), {nameDiffers(product_code::kSentinel, cn::kSentinel)}}},
      {cn::kRuntime, {product(product_code::kRuntime), {nameDiffers(product_code::kRuntime, cn::kRuntime)}}},
      {cn::kPrismetSdk,
       {product(product_code::kPrismetSdk), {nameDiffers(product_code::kPrismetSdk, cn::kPrismetSdk)}}},
      {cn::kVisionSoftware,
       {product(product_code::kVisionSoftware), {nameDiffers(product_code::kVisionSoftware, cn::kVisionSoftware)}}},
      {cn::kTightVnc,
       {[&p] { return p.uninstallKeyExists(uk::kTightVnc) || p.isMsiProductInstalled(product_code::kTightVnc); },
        {Rule{[&p] { return p.tightVncVersionDiffers(); }, kVersionMismatch}}}},
      {cn::kController,
       {[&p] {
          const std::string folder = p.controllerFolder();
          // Present only when every controller file is there.
          return !folder.empty() && p.fileSetComplete(folder, InstallationProbes::controllerFiles());
        },
        {Rule{[&p] { return p.controllerVersionDiffers(); }, kVersionMismatch}}}},
  };
  for (const auto& row : table) {
    if (equalsIgnoreCase(row.name, name)) return row.detection;
  }
  // An unknown name is never present and has no rules, so refreshStates marks it Not Installed
  // without asking for its state.
  return {[] { return false; }, {}};
}

bool InstallationProbes::isComponentInstalled(const ComponentRecord& record) const {
  return detectionFor(*this, record.componentName).present();
}

// The first rule that fires sets its state and gives false. When no rule fires, including for rows
// with no rules, the state is Installed and the result is true.
bool InstallationProbes::getComponentState(const ComponentRecord& record) const {
  for (const auto& rule : detectionFor(*this, record.componentName).rules) {
    if (rule.fires()) {
      record.setState(rule.state);
      return false;
    }
  }
  record.setState(state_text::kInstalled);
  return true;
}

}  // namespace lv
