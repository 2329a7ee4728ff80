// The vendor's own products and the utilities: the runtime (with the main
// application, its documentation, its Python DLL and the five builds of the
// array library), the vision software with its support and test
// applications, the Sentinel utility and TightVNC.
#include "components/installation_probes.h"
#include "components/main_application.h"
#include "platform/text.h"
#include "vendor_world/component_payload.h"
#include "vendor_world/pdf_document.h"
#include "vendor_world/stand_in_files.h"

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

using platform::PackageKind;

// Version shared by the runtime and vision software packages, their manifests' file versions and
// the runtime's "Version" registry value.
constexpr const char* kProductVersion = "9.3.0.526";
// Each product's install folder is this plus a subfolder name; the trailing backslash lets the
// subfolder be appended directly.
constexpr const char* kNorvantaFolder = "[ProgramFilesFolder]Norvanta AS\\";

// The array library's builds below "3.0.17.115\": each has files of its own
// sizes and times, so that the one in use is recognised by both.
struct KorlibBuild {
  // Subfolder of the build below the version folder; it also goes into each file's description
  // text, so contents differ from build to build.
  const char* folder;
  // Time given to every file of the build, the binaries and korlibct.py alike.
  const char* time;
  bool second;  // the second-generation build adds KorLib2.dll
};
// Five builds, numbered 1 to 5 by their position, so their padding runs from 512 to 2560 bytes;
// only the last has `second` set.
constexpr KorlibBuild kKorlibBuilds[] = {
    {"Intel-Blend", "2012-03-14 10:12:04", false}, {"Intel-Blend-IPP", "2012-03-14 10:40:18", false},
    {"VC8", "2012-02-27 16:05:42", false},         {"VC8-IPP", "2012-02-27 16:31:10", false},
    {"Korlib2", "2012-06-05 09:12:56", true},
};
// File version of every binary of each build; korlibct.py is written with platform::kNoVersion
// instead.
constexpr const char* kKorlibVersion = "3.0.17.115";

// Writes one build's files into `folder`, which must end in a backslash because names are appended
// to it. `number` sets the sizes: for the third build (VC8), number 3 gives 1536 padding bytes in
// each binary and 24 '#' characters after korlibct.py's line.
void addKorlibBuild(VendorPackage& package, const KorlibBuild& build, std::size_t number, const std::string& folder) {
  // Grows with the build's number, so no two builds' binaries share a size.
  const std::size_t padding = 512 * number;
  // The three binaries of a build share one description and one padding; they differ only in the
  // name written into them.
  for (const char* name : {"KorLib.dll", "pyKorlib26.pyd", "LumivantKorTools.dll"}) {
    package.file(folder + name, standInBinary(name, std::string("array library, ") + build.folder, padding),
                 kKorlibVersion, build.time);
  }
  // Only the Korlib2 entry has this set, so only that build gets a fourth binary.
  if (build.second) {
    package.file(folder + "KorLib2.dll", standInBinary("KorLib2.dll", "second-generation array library", padding),
                 kKorlibVersion, build.time);
  }
  package.file(
      folder + "korlibct.py",
      standInText("korlibct.py", std::string("array library, ") + build.folder) + std::string(8 * number, '#') + "\r\n",
      platform::kNoVersion, build.time);
}

// Builds the PDF through PdfDocument's chained line() calls; empty lines give blank lines, and
// bytes() yields the file's contents.
std::string userManual() {
  return PdfDocument("Lumivant 9.3 User Manual")
      .line("Lumivant Vision Software 9.3.0.526 - User Manual")
      .line("")
      .line("1. Starting Lumivant: open Lumivant 9.3 from the Start menu or the installer's last page.")
      .line("2. Loading a profile: File > Open Profile, or start Lumivant.exe \"System=<profile folder>\".")
      .line("3. Array library builds: choose one on the installer's Optional Lumivant Modules page.")
      .line("")
      .line("Norvanta AS")
      .bytes();
}

// Fails before any package is built if the main application cannot be read, with an error naming
// its path. Otherwise it fills the package and returns what package.write reports.
bool writeRuntime(const VendorContext& context, const ComponentRow& row, const fs::path& file, std::string& error) {
  const auto mainApplication = readBytes(context.options().mainApplication);
  if (!mainApplication) {
    error = "the main application " + context.options().mainApplication.string() + " cannot be read";
    return false;
  }
  // The install folder is the vendor folder plus the runtime's component name and a backslash.
  auto package = setupPackage(row, component_name::kRuntime, kProductVersion,
                              std::string(kNorvantaFolder) + component_name::kRuntime + "\\");
  package.manifest().fileVersion = kProductVersion;
  registerProduct(package, product_code::kRuntime);
  // The main application is a real program of this machine; it keeps its bytes.
  package.document("[INSTALLDIR]" + std::string(main_application::kExecutableName), *mainApplication);
  package.standIn("[INSTALLDIR]LumivantCapture.exe", "Lumivant Capture");
  package.standIn("[INSTALLDIR]LumivantAng.exe", "Lumivant Angles");
  package.file("[INSTALLDIR]python26.dll", standInBinary("python26.dll", "the runtime's own Python 2.6"),
               "2.6.6150.1001");
  package.standIn("[INSTALLDIR]Python\\lumivant.py", "the runtime's Python module");
  // Three help files below Documentation, each from standInHelpFile with its own name as the
  // title.
  for (const char* help : {"python26.chm", "Lumivant.chm", "Firei.chm"}) {
    package.document("[INSTALLDIR]Documentation\\" + std::string(help), standInHelpFile(help));
  }
  package.document("[INSTALLDIR]Documentation\\ReadMe.txt",
                   "Lumivant 9.3.0.526 Runtime\r\n\r\nThe runtime shared by the Lumivant Prismet SDK, the Lumivant "
                   "Vision Apps and the Lumivant Vision Software.\r\n");
  package.document("[INSTALLDIR]Documentation\\User manual Lumivant.pdf", userManual());

  // The version folder below the install folder; each build gets a subfolder of its own name below
  // it.
  const std::string builds = std::string("[INSTALLDIR]") + kKorlibVersion + "\\";
  // i + 1 numbers the builds from 1, so even the first gets padding, and every build's size
  // differs from a file without padding.
  for (std::size_t i = 0; i < std::size(kKorlibBuilds); ++i) {
    addKorlibBuild(package, kKorlibBuilds[i], i + 1, builds + kKorlibBuilds[i].folder + "\\");
  }
  // The first build is the one in use: the same files, the same times.
  addKorlibBuild(package, kKorlibBuilds[0], 1, "[INSTALLDIR]");

  package.value(format(main_application::kRuntimeKeyFormat, component_name::kRuntime),
                main_application::kInstallPathValue, "[INSTALLDIR]");
  package.value(format(main_application::kRuntimeKeyFormat, component_name::kRuntime), "Version", kProductVersion);
  package.shortcut("[ProgramMenuFolder]Lumivant 9.3\\Lumivant 9.3.lnk",
                   "[INSTALLDIR]" + std::string(main_application::kExecutableName), "[INSTALLDIR]");
  // The package's own write result and error become this function's.
  return package.write(file, error);
}

// The context is unused. Besides its three programs, the package adds only an install path value
// under the runtime key format filled with its own component name.
bool writeVisionSoftware(const VendorContext&, const ComponentRow& row, const fs::path& file, std::string& error) {
  auto package = setupPackage(row, component_name::kVisionSoftware, kProductVersion,
                              std::string(kNorvantaFolder) + component_name::kVisionSoftware + "\\");
  package.manifest().fileVersion = kProductVersion;
  registerProduct(package, product_code::kVisionSoftware);
  package.standIn("[INSTALLDIR]Support Applications\\lpbedit.exe", "LPB Editor");
  package.standIn("[INSTALLDIR]Test Applications\\PL5TestApp.exe", "PL5 test application");
  package.standIn("[INSTALLDIR]Test Applications\\RS232NrvCmdProtocol3Test.exe", "RS232 command protocol 3 test");
  package.value(format(main_application::kRuntimeKeyFormat, component_name::kVisionSoftware),
                main_application::kInstallPathValue, "[INSTALLDIR]");
  return package.write(file, error);
}

bool writeSentinel(const VendorContext&, const ComponentRow& row, const fs::path& file, std::string& error) {
  auto package =
      setupPackage(row, component_name::kSentinel, "2.0.0.5", std::string(kNorvantaFolder) + "Lumivant Sentinel\\");
  package.manifest().fileVersion = "2.0.0.5";
  registerProduct(package, product_code::kSentinel);
  // All three files carry the same description; only their names tell them apart.
  for (const char* name : {"LumivantSentinel.exe", "SentinelService.exe", "SentinelCore.dll"}) {
    package.standIn("[INSTALLDIR]" + std::string(name), "Lumivant Sentinel");
  }
  return package.write(file, error);
}

// TightVNC: an .msi whose Uninstall key names an uninstaller that hands its
// work to a copy of itself and shows "<DisplayName> Uninstall " meanwhile.
bool writeTightVnc(const VendorContext& context, const ComponentRow&, const fs::path& file, std::string& error) {
  // The uninstaller's behaviour: which Uninstall key it removes, the title of its progress window
  // (the trailing space is part of that title), how long that window is held, and detaching.
  platform::UninstallerBehaviour behaviour;
  behaviour.removes = uninstall_key::kTightVnc;
  behaviour.progressWindow = "[DisplayName] Uninstall ";
  behaviour.progressHoldMs = 1000;
  behaviour.detach = true;
  // The uninstaller is built before the package, so a failure here returns false with the error
  // uninstallerBytes set, and nothing is written.
  const auto removerBytes = uninstallerBytes(context, "TightVNC", behaviour, error);
  if (!removerBytes) return false;

  // Built directly rather than through setupPackage, so the row is unused; the product code and
  // install folder are set on the manifest by hand.
  VendorPackage package(PackageKind::Msi, "TightVNC", kTightVncVersion);
  auto& m = package.manifest();
  m.productCode = product_code::kTightVnc;
  m.installDir = "[ProgramFilesFolder]TightVNC\\";
  m.fileVersion = kTightVncVersion;
  for (const char* name : {"tvnserver.exe", "tvnviewer.exe", "screenhooks32.dll"}) {
    package.standIn("[INSTALLDIR]" + std::string(name), "TightVNC");
  }
  package.document("[INSTALLDIR]uninstall.exe", *removerBytes);
  package.uninstallKey(uninstall_key::kTightVnc, "TightVNC", kTightVncVersion, "\"[INSTALLDIR]uninstall.exe\"",
                       "[INSTALLDIR]");
  package.shortcut("[ProgramMenuFolder]TightVNC\\TightVNC Viewer.lnk", "[INSTALLDIR]tvnviewer.exe", "[INSTALLDIR]");
  return package.write(file, error);
}

// Maps each component name to its writer; every writer shares one signature so the table can hold
// them all.
constexpr ComponentPayload kPayloads[] = {
    {component_name::kRuntime, writeRuntime},
    {component_name::kVisionSoftware, writeVisionSoftware},
    {component_name::kSentinel, writeSentinel},
    {component_name::kTightVnc, writeTightVnc},
};

}  // namespace

// A span over the static table, valid for the whole run.
std::span<const ComponentPayload> productPayloads() { return kPayloads; }

}  // namespace lv::vendor
