// Python 2.6.6 (an .msi), its packages (bdist_wininst setups whose
// uninstallers ask "Please confirm" and say "Uninstall Finished!") and
// OpenCV 1.1 (an Inno Setup installer with a silent uninstaller).
#include "components/installation_probes.h"
#include "vendor_world/component_payload.h"
#include "vendor_world/stand_in_files.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

using platform::PackageKind;

// Absolute folder used both as Python's install folder and by every bdist_wininst package, so
// their files land in the same tree as python.exe.
constexpr const char* kPythonFolder = "C:\\Python26\\";
// Registry key below which the install path, install group and module path values are written.
constexpr const char* kPythonCoreKey = "SOFTWARE\\Python\\PythonCore\\2.6";

// Builds an .msi directly rather than through setupPackage, so the row and context are unused; the
// package version 2.6.6150 differs from the manifest's four-part file version.
bool writePython(const VendorContext&, const ComponentRow&, const fs::path& file, std::string& error) {
  VendorPackage package(PackageKind::Msi, component_name::kPython, "2.6.6150");
  auto& m = package.manifest();
  m.installDir = kPythonFolder;
  m.fileVersion = "2.6.6150.1001";
  registerProduct(package, product_code::kPython266);
  // Ten files: python26.dll goes to [SystemFolder], the other nine below the install folder.
  for (const char* target : {"[INSTALLDIR]python.exe", "[INSTALLDIR]pythonw.exe", "[SystemFolder]python26.dll",
                             "[INSTALLDIR]DLLs\\_socket.pyd", "[INSTALLDIR]DLLs\\_ctypes.pyd", "[INSTALLDIR]Lib\\os.py",
                             "[INSTALLDIR]Lib\\site.py", "[INSTALLDIR]Lib\\lib-tk\\Tkinter.py",
                             "[INSTALLDIR]LICENSE.txt", "[INSTALLDIR]README.txt"}) {
    package.standIn(target, "Python 2.6.6");
  }
  // The folder values end with a backslash, as the installer reads them.
  package.value(std::string(kPythonCoreKey) + "\\InstallPath", "", "[INSTALLDIR]");
  package.value(std::string(kPythonCoreKey) + "\\InstallPath\\InstallGroup", "", "Python 2.6");
  package.value(std::string(kPythonCoreKey) + "\\PythonPath", "",
                "[INSTALLDIR]Lib;[INSTALLDIR]DLLs;[INSTALLDIR]Lib\\lib-tk");
  package.shortcut("[ProgramMenuFolder]Python 2.6\\Python (command line).lnk", "[INSTALLDIR]python.exe",
                   "[INSTALLDIR]");
  // Returns what package.write reports.
  return package.write(file, error);
}

// A package built with bdist_wininst: files below site-packages, its
// uninstaller and install log beside python.exe, and an Uninstall key whose
// UninstallString runs the uninstaller with the log.
struct WininstPackage {
  // Used as the package's name, as the description of each site-packages file and as the name
  // handed to uninstallerBytes.
  const char* productName;
  // Package version; the Uninstall key itself is written with an empty version.
  const char* version;
  const char* fileVersion;
  // Both the key the uninstaller removes and the key the package writes, so the uninstaller
  // deletes exactly what the installer added.
  const char* uninstallKey;
  // DisplayName of the Uninstall key.
  const char* displayName;
  const char* remover;                       // "Removepywin32.exe"
  const char* log;                           // "pywin32-wininst.log"
  std::initializer_list<const char*> files;  // below Lib\site-packages
};

// Builds the uninstaller first and returns false at once if that fails. Each entry of `files`
// becomes a file below Lib\site-packages and one log line; the uninstaller and the log go beside
// python.exe. For pywin32 the UninstallString reads "[INSTALLDIR]Removepywin32.exe" -u
// "[INSTALLDIR]pywin32-wininst.log", each path quoted.
bool writeWininst(const VendorContext& context, const ComponentRow& row, const WininstPackage& wininst,
                  const fs::path& file, std::string& error) {
  // The uninstaller asks for confirmation in a "Please confirm" window and reports in an
  // "Uninstall Finished!" window; no progress window is set.
  platform::UninstallerBehaviour behaviour;
  behaviour.removes = wininst.uninstallKey;
  behaviour.confirmWindow = "Please confirm";
  behaviour.finishedWindow = "Uninstall Finished!";
  const auto removerBytes = uninstallerBytes(context, wininst.productName, behaviour, error);
  if (!removerBytes) return false;

  // The install folder is the absolute Python folder, not one below Program Files.
  auto package = setupPackage(row, wininst.productName, wininst.version, kPythonFolder);
  package.manifest().fileVersion = wininst.fileVersion;
  // The log opens with a start marker and a source line; one line per copied file follows.
  std::string log = "*** Installation started ***\r\nSource: Lumivant vendor world\r\n";
  for (const char* name : wininst.files) {
    // The log records absolute paths, e.g. "C:\Python26\Lib\site-packages\pywin32.pth", while the
    // package target keeps [INSTALLDIR].
    const std::string target = std::string(kPythonFolder) + "Lib\\site-packages\\" + name;
    package.standIn("[INSTALLDIR]Lib\\site-packages\\" + std::string(name), wininst.productName);
    // One "200 File Copy:" line per file, in the order of `files`, each ending in CRLF.
    log += "200 File Copy: " + target + "\r\n";
  }
  package.document(std::string("[INSTALLDIR]") + wininst.remover, *removerBytes);
  package.document(std::string("[INSTALLDIR]") + wininst.log, log);
  package.uninstallKey(wininst.uninstallKey, wininst.displayName, "",
                       std::string("\"[INSTALLDIR]") + wininst.remover + "\" -u \"[INSTALLDIR]" + wininst.log + "\"");
  // Returns what package.write reports.
  return package.write(file, error);
}

// pywin32: six files, from the .pth file to pywintypes26.dll in pywin32_system32.
bool writePywin32(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  return writeWininst(context, row,
                      {"pywin32-216",
                       "216",
                       "216.0.0.0",
                       uninstall_key::kPywin32,
                       display_name::kPywin32,
                       "Removepywin32.exe",
                       "pywin32-wininst.log",
                       {"pywin32.pth", "win32\\win32api.pyd", "win32\\lib\\win32con.py", "win32com\\__init__.py",
                        "pythonwin\\Pythonwin.exe", "pywin32_system32\\pywintypes26.dll"}},
                      file, error);
}

// pyserial: its display name is a literal here rather than a display_name constant.
bool writePyserial(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  return writeWininst(context, row,
                      {"pyserial-py3k-2.5-rc1",
                       "2.5",
                       "2.5.0.0",
                       uninstall_key::kPyserial,
                       "Python 2.6 pyserial-py3k-2.5-rc1",
                       "Removepyserial-py3k.exe",
                       "pyserial-py3k-wininst.log",
                       {"serial\\__init__.py", "serial\\serialutil.py", "serial\\serialwin32.py"}},
                      file, error);
}

// scipy: four files in the scipy package and its linalg and optimize subpackages.
bool writeScipy(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  return writeWininst(context, row,
                      {"scipy-0.9.0",
                       "0.9.0",
                       "0.9.0.0",
                       uninstall_key::kScipy,
                       display_name::kScipy,
                       "Removescipy.exe",
                       "scipy-wininst.log",
                       {"scipy\\__init__.py", "scipy\\linalg\\__init__.py", "scipy\\linalg\\flapack.pyd",
                        "scipy\\optimize\\_minpack.pyd"}},
                      file, error);
}

// numpy: four files in the numpy package and its core and linalg subpackages.
bool writeNumpy(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  return writeWininst(context, row,
                      {"numpy-1.6.1",
                       "1.6.1",
                       "1.6.1.0",
                       uninstall_key::kNumpy,
                       display_name::kNumpy,
                       "Removenumpy.exe",
                       "numpy-wininst.log",
                       {"numpy\\__init__.py", "numpy\\core\\multiarray.pyd", "numpy\\core\\umath.pyd",
                        "numpy\\linalg\\lapack_lite.pyd"}},
                      file, error);
}

// ctypes-opencv: four modules; its display name is a literal, as with pyserial.
bool writeCtypesOpenCv(const VendorContext& context, const ComponentRow& row, const fs::path& file,
                       std::string& error) {
  return writeWininst(
      context, row,
      {"ctypes-opencv-0.8.0",
       "0.8.0",
       "0.8.0.0",
       uninstall_key::kCtypesOpenCv,
       "Python 2.6 ctypes-opencv-0.8.0",
       "Removectypes-opencv.exe",
       "ctypes-opencv-wininst.log",
       {"ctypes_opencv\\__init__.py", "ctypes_opencv\\cv.py", "ctypes_opencv\\cxcore.py", "ctypes_opencv\\highgui.py"}},
      file, error);
}

// OpenCV 1.1: its Uninstall key's InstallLocation names the folder whose
// "bin" the installer adds to the Path; its uninstaller shows nothing.
bool writeOpenCv11(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  // Only `removes` is set, so the uninstaller opens no window.
  platform::UninstallerBehaviour behaviour;
  behaviour.removes = uninstall_key::kOpenCv11;
  // As elsewhere, a failure to build the uninstaller returns before any package exists.
  const auto removerBytes = uninstallerBytes(context, "OpenCV 1.1pre1a", behaviour, error);
  if (!removerBytes) return false;

  // Installs below Program Files\OpenCV\; that same [INSTALLDIR] becomes the Uninstall key's
  // install location below.
  auto package = setupPackage(row, "OpenCV 1.1pre1a", "1.1", "[ProgramFilesFolder]OpenCV\\");
  package.manifest().fileVersion = "1.1.0.0";
  // Seven files: six DLLs in bin and one header in include\opencv.
  for (const char* name : {"bin\\cv110.dll", "bin\\cvaux110.dll", "bin\\cxcore110.dll", "bin\\cxts001.dll",
                           "bin\\highgui110.dll", "bin\\ml110.dll", "include\\opencv\\cv.h"}) {
    package.standIn("[INSTALLDIR]" + std::string(name), "OpenCV 1.1pre1a");
  }
  package.document("[INSTALLDIR]unins000.exe", *removerBytes);
  package.uninstallKey(uninstall_key::kOpenCv11, "OpenCV 1.1pre1a", "1.1pre1a", "\"[INSTALLDIR]unins000.exe\"",
                       "[INSTALLDIR]");
  // Returns what package.write reports.
  return package.write(file, error);
}

// Seven writers; ctypes-opencv follows OpenCV 1.1 here, though it is written by the common
// bdist_wininst writer.
constexpr ComponentPayload kPayloads[] = {
    {component_name::kPython, writePython},
    {component_name::kPywin32, writePywin32},
    {component_name::kPyserial, writePyserial},
    {component_name::kScipy, writeScipy},
    {component_name::kNumpy, writeNumpy},
    {component_name::kOpenCv11, writeOpenCv11},
    {component_name::kCtypesOpenCv, writeCtypesOpenCv},
};

}  // namespace

// A span over the static table, valid for the whole run.
std::span<const ComponentPayload> pythonPayloads() { return kPayloads; }

}  // namespace lv::vendor
