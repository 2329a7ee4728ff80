#pragma once
// Detection of every component the wizard knows by name: whether it is
// present and which state text describes it. Every call reads the machine
// afresh, so a page shows an install's effect at once; only inside
// inOneReading does a whole refresh read one snapshot. The probes may run on
// any thread; copies share one connection to the machine database.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "components/component_record.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/registry.h"

namespace lv {

namespace product_code {
inline constexpr const char* kVc2005 = "{7299052b-02a4-4627-81f2-1818da5d550d}";
inline constexpr const char* kVc2008 = "{9A25302D-30C0-39D9-BD6F-21E6EC160475}";
inline constexpr const char* kPython266 = "{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}";
inline constexpr const char* kTightVnc = "{1ACD399C-7F26-43A6-9F16-3AB28F63FDC7}";
inline constexpr const char* kSentinel = "{E27C9A54-0B6D-4F83-A1E6-7D4B2C95F018}";
inline constexpr const char* kRuntime = "{5B1D7E40-2C9A-4E61-8F3B-A07C6D2E9F14}";
inline constexpr const char* kPrismetSdk = "{C4A2E817-6D05-4B9E-B1F3-5E29D8A7C063}";
inline constexpr const char* kVisionSoftware = "{8E6F1B23-47AC-4D12-9E05-B3C8F61A2D97}";
}  // namespace product_code

namespace component_name {
inline constexpr const char* kVc2005 = "MS VC++ 2005 SP1 Redist";
inline constexpr const char* kVc2008 = "MS VC++ 2008 SP1 Redist";
inline constexpr const char* kDotNet = "Microsoft .Net 2.0.50727.42 Redist";
inline constexpr const char* kWindowsInstaller = "Windows Installer 3.1";
inline constexpr const char* kPython = "Python 2.6.6";
inline constexpr const char* kPywin32 = "pywin32-216.win32-py2.6";
inline constexpr const char* kPyserial = "pyserial-py3k-2.5-rc1.win32";
inline constexpr const char* kScipy = "scipy-0.9.0-python2.6";
inline constexpr const char* kNumpy = "numpy-1.6.1-python2.6";
inline constexpr const char* kOpenCv11 = "OpenCV_1.1pre1a";
inline constexpr const char* kCtypesOpenCv = "ctypes-opencv-0.8.0-python26";
inline constexpr const char* kOpenCv231 = "OpenCV 2.3.1";
inline constexpr const char* kOpenCv242 = "OpenCV 2.4.2";
inline constexpr const char* kIpp = "Lumivant 9.3.0.524 IPP";
inline constexpr const char* kVirovoDer = "Virovo DER 1.0.0.3 Files";
inline constexpr const char* kCameraDriver = "Shared Memory Camera Driver";
inline constexpr const char* kSentinel = "Lumivant Sentinel 2.0.0.5";
inline constexpr const char* kRuntime = "Lumivant 9.3.0.526 Runtime";
inline constexpr const char* kPrismetSdk = "Lumivant Prismet 9.3.0.526 SDK";
inline constexpr const char* kVisionSoftware = "Lumivant Vision Software 9.3.0.526";
inline constexpr const char* kTightVnc = "TightVNC 2.5.2";
inline constexpr const char* kController = "PX Controller 1.0.0.1(3587)";
}  // namespace component_name

namespace uninstall_key {
inline constexpr const char* kPywin32 = "pywin32-py2.6";
inline constexpr const char* kPyserial = "pyserial-py3k-py2.6";
inline constexpr const char* kScipy = "scipy-py2.6";
inline constexpr const char* kNumpy = "numpy-py2.6";
inline constexpr const char* kCtypesOpenCv = "ctypes-opencv-py2.6";
inline constexpr const char* kOpenCv11 = "Open Source Computer Vision Library_is1";
inline constexpr const char* kTightVnc = "TightVNC";
}  // namespace uninstall_key

// The "DisplayName" the probes expect in the Uninstall keys of these packages.
namespace display_name {
inline constexpr const char* kPywin32 = "Python 2.6 pywin32-216";
inline constexpr const char* kScipy = "Python 2.6 scipy-0.9.0";
inline constexpr const char* kNumpy = "Python 2.6 numpy-1.6.1";
}  // namespace display_name

inline constexpr const char* kUninstallKeyFormat = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s";
inline constexpr const char* kDotNetKey = "SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727";
inline constexpr const char* kControllerVersionText = "PX Controller 1.0.0.1(3587)";
inline constexpr const char* kTightVncVersion = "2.5.2.0";
// The camera driver's one file, in the runtime's folder.
inline constexpr const char* kCameraDriverFile = "MemCamClient.dll";

class InstallationProbes {
 public:
  explicit InstallationProbes(const platform::Machine& machine) : machine_(machine), files_(machine) {}

  bool isComponentInstalled(const ComponentRecord& record) const;
  // Runs `body` with every probe it calls on this thread reading one snapshot
  // of the machine database in one read transaction, and the Python 2.6
  // product scan made once, however many rows ask for it.
  void inOneReading(const std::function<void()>& body) const;
  // Writes the state text; true only for "Installed".
  bool getComponentState(const ComponentRecord& record) const;

  bool isMsiProductInstalled(std::string_view code) const;
  bool msiProductNameDiffers(std::string_view code, std::string_view name) const;
  int countPython26Products() const;
  // The products that countPython26Products counts, in enumeration order.
  std::vector<std::string> python26ProductCodes() const;
  bool uninstallKeyExists(std::string_view key) const;
  bool displayNameEquals(std::string_view key, std::string_view text) const;
  // A text value of the Uninstall key of that name, read with a buffer of
  // 2048 characters in HKLM, else in HKCU; nullopt when neither reads.
  std::optional<std::string> uninstallValue(std::string_view key, std::string_view name) const;
  // The runtime's "InstallPath" (ending with a backslash), only when the
  // right runtime is installed.
  bool runtimeInstallFolder(std::string& folder) const;
  bool programFilesFolder(std::string& folder) const;
  // Msi.dll of the system folder is of Windows Installer 3 or later.
  bool windowsInstallerVersionOk() const;
  bool tightVncVersionDiffers() const;
  bool controllerVersionDiffers() const;

  // The file sets: folder and file names, in the order they are tested.
  static std::vector<std::string> ippFiles();
  static std::vector<std::string> openCv231Files();
  static std::vector<std::string> openCv242Files();
  static std::vector<std::string> virovoDerFiles();
  static std::vector<std::string> controllerFiles();
  // Every file of `names` exists in `folder` (joined with a backslash).
  bool fileSetComplete(const std::string& folder, const std::vector<std::string>& names) const;
  // A file, not a folder, of that path exists.
  bool isFile(const std::string& path) const;
  std::string controllerFolder() const;  // empty when Program Files is unknown
  const platform::Machine& machine() const { return machine_; }
  platform::Registry registry() const;

 private:
  struct Shared {
    std::once_flag opened;
    std::unique_ptr<platform::MachineDatabase> database;
    std::atomic<std::thread::id> readingThread{};
    std::optional<std::vector<std::string>> pythonCodes;
  };
  platform::MachineDatabase& database() const;
  std::vector<std::string> scanPython26Products() const;
  std::string readDisplayName(std::string_view key, bool currentUser) const;
  const platform::Machine& machine_;
  platform::Files files_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace lv
