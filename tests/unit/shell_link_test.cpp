/*
 * Tests the shell-link (.lnk) code against the binary layout of the Windows Shell Link format.
 * Links are saved and loaded on a TestWorld machine, or encoded and decoded in memory. The byte
 * tests walk the fixed 0x4C-byte header, then the LinkInfo block, then the counted StringData,
 * then the four-byte terminal block, and read each field through dword. The remaining tests check
 * that header fields come from an existing target, that bad, missing or truncated files are
 * refused with Windows error codes, and that a read-only link keeps its old content.
 */
#include "platform/shell_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/byte_order.h"
#include "platform/last_error.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
namespace win = lv::win;
using lv::platform::ShellLink;

namespace {

// Reads the little-endian 32-bit field at offset. A read past the end fails the check with the
// offset in the message and returns 0, so a mismatch shows up in the caller's expectation instead
// of stopping the test.
std::uint32_t dword(const std::string& bytes, size_t offset) {
  std::uint32_t v = 0;
  EXPECT_TRUE(lv::platform::readLittleEndian(bytes, offset, v)) << offset;
  return v;
}

}  // namespace

TEST(ShellLink, RoundTripThroughTheFile) {
  // The byte with no Windows-1252 character must still come back unchanged through save and load.
  const std::string latin = "Caf\xE9 \x80 \x8D";  // Windows-1252 e-acute, euro and an unassigned byte
  // The last case is large: 3000 argument characters still fit the 16-bit character count that
  // StringData uses.
  ShellLink cases[] = {
      {"C:\\Program Files\\Norvanta AS\\PX Controller\\gui\\PXController.gui.exe", "",
       "C:\\Program Files\\Norvanta AS\\PX Controller\\gui", ""},
      {"C:\\Runtime\\Lumivant.exe", "\"System=C:\\Profiles\\Demo\" /x", "C:\\Runtime", "Lumivant 9.3"},
      {"C:\\" + latin + "\\app.exe", latin, "C:\\" + latin, latin},
      {"C:\\a.exe", std::string(3000, 'a'), "", std::string(300, 'd')},
  };
  for (const auto& link : cases) {
    // Each case gets a fresh machine, so an earlier save cannot leave a file behind for the next
    // load.
    lv::test::TestWorld w;
    const std::string file = "C:\\Users\\Public\\Desktop\\PX Controller 1.0.0.1(3587).lnk";
    ASSERT_TRUE(lv::platform::saveShellLink(*w.machine, file, link)) << link.path;
    auto back = lv::platform::loadShellLink(*w.machine, file);
    ASSERT_TRUE(back) << link.path;
    EXPECT_EQ(back->path, link.path);
    EXPECT_EQ(back->arguments, link.arguments);
    EXPECT_EQ(back->workingDirectory, link.workingDirectory);
    EXPECT_EQ(back->description, link.description);
    // None of the cases sets a show command, yet each one must come back as SW_SHOWNORMAL.
    EXPECT_EQ(back->showCommand, win::SW_SHOWNORMAL);
  }
}

TEST(ShellLink, HeaderLinkInfoAndStringsFollowTheFormat) {
  struct Case {
    ShellLink link;
    // Expected LinkFlags. For example, 0xB6 = 0x82 + 0x10 + 0x20 + 0x04, because that case has a
    // working folder, arguments and a description; 0x82 alone means none of the three strings is
    // present.
    std::uint32_t flags;
  } cases[] = {
      // HasLinkInfo | IsUnicode, plus HasWorkingDir 0x10, HasArguments 0x20, HasName 0x04.
      {{"C:\\gui\\PX.exe", "", "C:\\gui", ""}, 0x92},
      {{"C:\\gui\\PX.exe", "/a", "C:\\gui", "PX"}, 0xB6},
      {{"C:\\gui\\PX.exe", "", "", ""}, 0x82},
  };
  for (const auto& c : cases) {
    const std::string bytes = lv::platform::encodeShellLink(c.link);
    ASSERT_GE(bytes.size(), 0x4Cu);
    // HeaderSize is fixed at 0x4C. The CLSID follows at offset 4, LinkFlags at 20 and ShowCommand
    // at 60.
    EXPECT_EQ(dword(bytes, 0), 0x4Cu);
    // LinkCLSID 00021401-0000-0000-C000-000000000046.
    EXPECT_EQ(bytes.substr(4, 16), std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
    EXPECT_EQ(dword(bytes, 20), c.flags);
    EXPECT_EQ(dword(bytes, 60), static_cast<std::uint32_t>(win::SW_SHOWNORMAL));

    // LinkInfo right after the header: its local base path is the target.
    const size_t info = 0x4C;
    const std::uint32_t infoSize = dword(bytes, info);
    // A LinkInfo header size of 0x1C means the header has no optional Unicode offset fields.
    EXPECT_EQ(dword(bytes, info + 4), 0x1Cu);
    EXPECT_EQ(dword(bytes, info + 8), 1u);  // VolumeIDAndLocalBasePath
    // VolumeIDOffset and LocalBasePathOffset count from the start of LinkInfo, not from the start
    // of the file.
    const size_t volume = info + dword(bytes, info + 12);
    EXPECT_EQ(dword(bytes, volume + 4), win::DRIVE_FIXED);
    const size_t base = info + dword(bytes, info + 16);
    // The local base path is an 8-bit string ending in NUL, so one byte past the path must be
    // zero.
    EXPECT_EQ(bytes.substr(base, c.link.path.size() + 1), c.link.path + '\0');

    // StringData in their order, as counted UTF-16; the terminal block ends the file.
    std::string expected;
    // The order is description (NAME_STRING), then working folder, then arguments. An empty string
    // gets no entry at all and sets no flag.
    for (const std::string* s : {&c.link.description, &c.link.workingDirectory, &c.link.arguments}) {
      if (s->empty()) continue;
      lv::platform::appendLittleEndian<std::uint16_t>(expected, static_cast<std::uint16_t>(s->size()));
      // Widening each byte equals the real encoding only for ASCII, and these cases are all ASCII.
      // Non-ASCII text is checked separately below.
      for (char ch : *s) lv::platform::appendLittleEndian<std::uint16_t>(expected, static_cast<unsigned char>(ch));
    }
    // The expected bytes start where LinkInfo ends. Any extra data block before the four zero
    // bytes would make this comparison fail.
    EXPECT_EQ(bytes.substr(info + infoSize), expected + std::string(4, '\0'));
  }

  // 8-bit text is Windows-1252: the euro sign is U+20AC in the file.
  const std::string euro = lv::platform::encodeShellLink({"C:\\a.exe", "", "", "\x80\xE9"});
  // Last ten bytes: count 2, U+20AC, U+00E9, then the four-byte terminal block. The description is
  // the only string, so it sits directly before the terminal block.
  EXPECT_EQ(euro.substr(euro.size() - 10), std::string("\x02\x00\xAC\x20\xE9\x00\x00\x00\x00\x00", 10));
}

TEST(ShellLink, HeaderDescribesAnExistingTarget) {
  lv::test::TestWorld w;
  lv::test::writeFile(w.machine->hostPath("C:\\gui\\PX.exe"), std::string(1234, 'x'));
  ASSERT_TRUE(lv::platform::saveShellLink(*w.machine, "C:\\PX.lnk", {"C:\\gui\\PX.exe", "", "C:\\gui", ""}));
  std::string bytes = lv::test::readFile(w.machine->hostPath("C:\\PX.lnk"));
  // FileAttributes at offset 24 comes from the target file written above.
  EXPECT_EQ(dword(bytes, 24), win::FILE_ATTRIBUTE_ARCHIVE);
  // FileSize at offset 52 holds the length of the 1234-byte target.
  EXPECT_EQ(dword(bytes, 52), 1234u);
  // The write time as a FILETIME: 100 ns steps since 1601, after 2020 here.
  std::uint64_t writeTime = 0;
  lv::platform::readLittleEndian(bytes, 44, writeTime);
  // The write time is the 8-byte field at offset 44.
  EXPECT_GT(writeTime, 132223104000000000ull);
}

TEST(ShellLink, InvalidFilesAreRefused) {
  lv::test::TestWorld w;
  lv::test::writeFile(w.machine->hostPath("C:\\not.lnk"), "this is no shortcut at all, only text of some length");
  // An existing file that does not parse gives ERROR_FILE_INVALID. A missing file gives
  // ERROR_FILE_NOT_FOUND, so callers can tell the two apart.
  EXPECT_EQ(lv::platform::loadShellLink(*w.machine, "C:\\not.lnk"), std::nullopt);
  EXPECT_EQ(lv::platform::lastError(), win::ERROR_FILE_INVALID);
  EXPECT_EQ(lv::platform::loadShellLink(*w.machine, "C:\\missing.lnk"), std::nullopt);
  EXPECT_EQ(lv::platform::lastError(), win::ERROR_FILE_NOT_FOUND);

  // Every cut of a valid link reads without running past its end.
  const std::string bytes = lv::platform::encodeShellLink({"C:\\gui\\PX.exe", "/a", "C:\\gui", "PX"});
  // The loop stops at size - 4, so it only tries prefixes that also lack at least the whole
  // terminal block. Each of them must decode to nullopt.
  for (size_t n = 0; n + 4 < bytes.size(); ++n) {
    EXPECT_EQ(lv::platform::decodeShellLink(std::string_view(bytes).substr(0, n)), std::nullopt) << n;
  }
}

TEST(ShellLink, ReadOnlyLinkIsNotOverwritten) {
  lv::test::TestWorld w;
  ASSERT_TRUE(lv::platform::saveShellLink(*w.machine, "C:\\PX.lnk", {"C:\\a.exe", "", "", ""}));
  ::chmod(w.machine->hostPath("C:\\PX.lnk").c_str(), 0444);
  EXPECT_FALSE(lv::platform::saveShellLink(*w.machine, "C:\\PX.lnk", {"C:\\b.exe", "", "", ""}));
  EXPECT_EQ(lv::platform::loadShellLink(*w.machine, "C:\\PX.lnk")->path, "C:\\a.exe");
}
