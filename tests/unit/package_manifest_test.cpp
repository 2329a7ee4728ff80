#include <gtest/gtest.h>

#include "platform/package_manifest.h"
#include "platform/text.h"

namespace win = lv::win;
using lv::platform::Hive;
using lv::platform::PackageKind;
using lv::platform::PackageManifest;

namespace {

constexpr const char* kPywin32 = R"ini(
; pywin32's setup, as the vendor world has it
[Package]
Kind=setup
ProductName=pywin32-216
Version=216
InstallDir=%SystemDrive%\Python26\
SilentSwitch=/q:a
InteractiveWait=250
FileVersion=2.16.0.0

[File 1]
Source=win32\win32api.pyd
Target=[INSTALLDIR]Lib\site-packages\win32\win32api.pyd

[File 2]
Source=Removepywin32.exe
Target=[INSTALLDIR]Removepywin32.exe
Version=none

[Registry 1]
Root=HKCU
Key=Software\Python\PythonCore\2.6\Modules\pywin32
Name=
Type=REG_DWORD
Data=0x10

[Uninstall]
Key=pywin32-py2.6
DisplayName=Python 2.6 pywin32-216
UninstallString=""[INSTALLDIR]Removepywin32.exe" -u "[INSTALLDIR]pywin32-wininst.log""

[Shortcut 1]
Link=[ProgramMenuFolder]Python 2.6\PythonWin.lnk
Target=[INSTALLDIR]Lib\site-packages\pythonwin\Pythonwin.exe
WorkingFolder=[INSTALLDIR]
)ini";

std::string parseError(const std::string& text) {
  std::string error;
  EXPECT_FALSE(PackageManifest::parse(text, error)) << text;
  return error;
}

}  // namespace

TEST(PackageManifest, ReadsEverySectionInOrder) {
  std::string error;
  auto m = PackageManifest::parse(kPywin32, error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->kind, PackageKind::Setup);
  EXPECT_FALSE(m->registersProduct());
  EXPECT_EQ(m->installDir, "%SystemDrive%\\Python26\\");
  EXPECT_EQ(m->interactiveWaitMs, 250);
  ASSERT_EQ(m->files.size(), 2u);
  // Payload names are '/' separated whatever the manifest wrote.
  EXPECT_EQ(m->files[0].source, "win32/win32api.pyd");
  EXPECT_EQ(m->files[1].version, "none");
  ASSERT_EQ(m->registry.size(), 1u);
  EXPECT_EQ(m->registry[0].hive, Hive::CurrentUser);
  EXPECT_EQ(m->registry[0].name, "");
  EXPECT_EQ(m->registry[0].type, win::REG_DWORD);
  ASSERT_TRUE(m->uninstallKey);
  // One pair of quotes is the INI file's; the program's own stay.
  EXPECT_EQ(m->uninstallKey->uninstallString, "\"[INSTALLDIR]Removepywin32.exe\" -u \"[INSTALLDIR]pywin32-wininst.log\"");
  ASSERT_EQ(m->shortcuts.size(), 1u);
  EXPECT_EQ(m->shortcuts[0].workingFolder, "[INSTALLDIR]");
  EXPECT_FALSE(m->uninstaller);
}

TEST(PackageManifest, FormatReadsBackToTheSameManifest) {
  std::string error;
  PackageManifest setup = *PackageManifest::parse(kPywin32, error);

  PackageManifest msi;
  msi.kind = PackageKind::Msi;
  msi.productCode = "{6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}";
  msi.productName = "Python 2.6.6";
  msi.version = "2.6.6150";
  msi.context = win::MSIINSTALLCONTEXT_USERUNMANAGED;
  msi.installDir = "C:\\Python26";
  msi.payloadFolder = "files/python";
  msi.files = {{"python.exe", "[INSTALLDIR]python.exe", "2.6.6150.1001", "2010-08-24 16:48:00"}};
  msi.registry = {{Hive::LocalMachine, "SOFTWARE\\Python\\PythonCore\\2.6\\InstallPath", "", win::REG_EXPAND_SZ,
                   " %SystemDrive%\\Python26\\ "}};
  msi.uninstallKey = {{Hive::LocalMachine, "[ProductCode]", "Python 2.6.6", "2.6.6150", "'quoted'", "[INSTALLDIR]"}};

  PackageManifest uninstaller;
  uninstaller.kind = PackageKind::Uninstaller;
  uninstaller.uninstaller = {{"TightVNC", "", 10000, "Uninstall Finished!", 0, "[DisplayName] Uninstall ", 1500, true}};

  for (const auto* m : {&setup, &msi, &uninstaller}) {
    const std::string text = m->format();
    auto back = PackageManifest::parse(text, error);
    ASSERT_TRUE(back) << error << "\n" << text;
    EXPECT_EQ(*back, *m) << text;
  }
}

TEST(PackageManifest, BadManifestsSayWhatIsWrongAndWhere) {
  const std::string setup = "[Package]\nKind=setup\nProductName=X\nVersion=1\n";
  const std::string msi = "[Package]\nKind=msi\nProductCode={6151CF20-0BD8-4023-A4A0-6A86DCFE58E5}\nProductName=X\nVersion=1\n";
  const std::string uninstaller = "[Package]\nKind=uninstaller\n";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "[Package] is missing"},
      {"[Package]\nProductName=X\n", "[Package] Kind is missing"},
      {"[Package]\nKind=zip\n", "Kind=zip is none of msi, setup, uninstaller"},
      {"[Package]\nKind=msi\nProductName=X\nVersion=1\n", "[Package] ProductCode is missing"},
      {"[Package]\nKind=msi\nProductCode={6151CF20}\nProductName=X\nVersion=1\n", "ProductCode={6151CF20} is not a code"},
      {"[Package]\nKind=setup\nVersion=1\n", "[Package] ProductName is missing"},
      {setup + "Context=3\n", "Context=3 is none of 4"},
      {setup + "InteractiveWait=-5\n", "InteractiveWait=-5 is not a number of milliseconds"},
      {setup + "FileVersion=1.x\n", "FileVersion=1.x is not a version"},
      {setup + "Colour=blue\n", "[Package] has no key Colour"},
      {setup + "Version=2\n", "[Package] Version is given twice"},
      {setup + "[Files]\nSource=a\n", "[Files] is not a section of a manifest"},
      {setup + "[File 1]\nSource=a\nTarget=C:\\a\n[file1]\nSource=b\nTarget=C:\\b\n", "[file1] appears twice"},
      {setup + "[File 1]\nTarget=C:\\a\n", "[File 1] Source is missing"},
      {setup + "[File 1]\nSource=..\\..\\etc\\passwd\nTarget=C:\\a\n", "must be a path inside the payload folder"},
      {setup + "[File 1]\nSource=a\nTarget=[INSTALLDIR]a\n", "[File] uses [INSTALLDIR] but [Package] has no InstallDir"},
      {setup + "[File 2]\nSource=a\nTarget=C:\\a\nVersion=new\n", "[File 2] Version=new is not a version"},
      {setup + "[File 1]\nSource=a\nTarget=C:\\a\nTime=2012-02-30 10:00:00\n", "Time=2012-02-30 10:00:00 is not a time"},
      {setup + "[File 1]\nSource=a\nTarget=C:\\a\nTime=2012-08-25 24:00:00\n", "Time=2012-08-25 24:00:00 is not a time"},
      {setup + "[File 1]\nSource=a\nTarget=C:\\a\nTime=2012-8-25 09:26:00\n", "Time=2012-8-25 09:26:00 is not a time"},
      {setup + "[Registry 1]\nRoot=HKCR\nKey=X\n", "Root=HKCR is neither HKLM nor HKCU"},
      {setup + "[Registry 1]\nKey=X\nType=REG_BINARY\n", "Type=REG_BINARY is none of REG_SZ"},
      {setup + "[Registry 1]\nKey=X\nType=REG_DWORD\nData=4294967296\n", "Data=4294967296 is not a DWORD"},
      {setup + "[Uninstall]\nDisplayName=X\n", "[Uninstall] Key is missing"},
      {setup + "[Uninstall]\nKey=A\\B\nDisplayName=X\n", "Key=A\\B must be one key name"},
      {setup + "[Shortcut 1]\nLink=C:\\x.url\nTarget=C:\\x.exe\n", "Link=C:\\x.url must name a .lnk file"},
      {msi + "SilentSwitch=/q\n", "SilentSwitch belongs to setup packages only"},
      {setup + "[Uninstaller]\nRemoves=X\n", "[Uninstaller] belongs to packages of Kind=uninstaller only"},
      {uninstaller, "[Uninstaller] is missing"},
      {uninstaller + "InstallDir=C:\\x\n[Uninstaller]\nRemoves=X\n", "InstallDir means nothing to an uninstaller"},
      {uninstaller + "[Uninstaller]\nRemoves=X\n[File 1]\nSource=a\nTarget=C:\\a\n", "[File 1] an uninstaller installs nothing"},
      {uninstaller + "[Uninstaller]\nRemoves=X\nDetach=maybe\n", "Detach=maybe is neither yes nor no"},
      {uninstaller + "[Uninstaller]\nConfirmWindow=Please confirm\n", "[Uninstaller] Removes is missing"},
  };
  for (const auto& c : cases) {
    const std::string error = parseError(c.text);
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error << "\nwanted: " << c.error;
  }
}

TEST(PackageManifest, PropertiesExpandWhereKnownAndStayOtherwise) {
  auto lookup = [](std::string_view name) -> std::optional<std::string> {
    if (lv::equalsIgnoreCase(name, "INSTALLDIR")) return std::string("C:\\Python26\\");
    if (name == "Empty") return std::string();
    return std::nullopt;
  };
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"[INSTALLDIR]python.exe", "C:\\Python26\\python.exe"},
      {"[installdir]Lib;[INSTALLDIR]DLLs", "C:\\Python26\\Lib;C:\\Python26\\DLLs"},
      {"[Unknown] stays", "[Unknown] stays"},
      {"[[INSTALLDIR]]", "[C:\\Python26\\]"},
      {"[Empty]x", "x"},
      {"[] and [INSTALLDIR", "[] and [INSTALLDIR"},
      {"no brackets", "no brackets"},
  };
  for (const auto& c : cases) EXPECT_EQ(lv::platform::expandProperties(c.text, lookup), c.expanded) << c.text;
}
